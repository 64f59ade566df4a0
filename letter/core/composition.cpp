#include "letter/core/composition.h"

#include <cstddef>
#include <string_view>

#include "base/line_breaks.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"

namespace kilovue {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// What goes before and after each header line in the header text, which
// starts with "Dr. ".
constexpr std::string_view kBeforeHeaderLine[kHeaderLineCount] = {"", "",      "",        "",
                                                                  "", "     ", "T\xe9l: "};
constexpr std::string_view kAfterHeaderLine[kHeaderLineCount] = {" ",    "\r\n", "\r\n", " ",
                                                                 "\r\n", "\r\n", "\r\n"};

// The line rules of the letter's text box (see base/line_breaks.h).
void AppendPieces(std::vector<std::string>& lines, std::string_view text, bool keepEmptyLast) {
    ForEachCrLfLine(text, keepEmptyLast, [&](std::string_view line) { lines.emplace_back(line); });
}

// Setting the whole text: the empty piece after a final CR LF is no line.
void SetText(std::vector<std::string>& lines, std::string_view text) {
    lines.clear();
    AppendPieces(lines, text, /*keepEmptyLast=*/false);
}

// Adding a text: it goes after the last line, followed by CR LF, so a text
// without line breaks is one line and a lone CR LF is two empty lines.
void Add(std::vector<std::string>& lines, std::string_view text) {
    AppendPieces(lines, text, /*keepEmptyLast=*/true);
}

// Header line i (0-based) with what goes before and after it.
void AppendHeaderLine(std::string& headerText, std::size_t i, const std::string& line) {
    headerText.append(kBeforeHeaderLine[i]).append(line).append(kAfterHeaderLine[i]);
}

// Steps 5 to 8: lines 1 to 10.
std::vector<std::string> Opening(const std::string& headerText, const ChildNames& child) {
    std::vector<std::string> lines;
    SetText(lines, headerText);
    Add(lines, kCrLf);
    Add(lines, "              Enfant " + child.first + " " + child.last);
    Add(lines, kCrLf);
    return lines;
}

// Steps 13 to 20: the lines after the body.
void AppendClosing(std::vector<std::string>& lines, const MainWindowTexts& figures,
                   std::string& unit) {
    Add(lines, kCrLf);
    if (figures.gramsChecked) unit = "g.";
    if (figures.kilogramsChecked) unit = "Kg";
    Add(lines, figures.label1 + " " + figures.editpb + " " + unit);
    Add(lines, figures.label2 + " " + figures.editpa + " " + unit);
    Add(lines, "Soit, " + figures.staticText1 + " " + unit + " de perdu.");
    Add(lines, "Ce qui \xe9quivaut \xe0 " + figures.labpour + " de son poids de base.");
    Add(lines, kCrLf);
    for (std::size_t k = 1; k <= figures.thresholds.size(); ++k) {
        std::string prefix = k < 10 ? "  " : " ";
        prefix += std::to_string(k) + "% -----> ";
        Add(lines, prefix + figures.thresholds[k - 1] + " " + unit);
    }
}

}  // namespace

Composition ComposeLetter(const std::string& dir, const ChildNames& child,
                          const MainWindowTexts& figures) {
    Composition result;
    const bool opened = ReadHeader(dir, [](std::size_t i, const std::string& line) {
        if (i == 0) HeaderText() = "Dr. ";  // the file is open
        AppendHeaderLine(HeaderText(), i, line);
    });
    if (!opened) {
        result.outcome = CompositionOutcome::kHeaderMissing;
        return result;
    }
    result.lines = Opening(HeaderText(), child);
    HeaderText().clear();

    TextReader body(/*stopAtCtrlZ=*/true);
    if (!body.Open(dir + kBodyFileName)) {
        result.outcome = CompositionOutcome::kBodyMissing;
        return result;
    }
    do {
        body.ReadLine(LineBuffer());
        Add(result.lines, LineBuffer());
    } while (!body.Eof());
    body.Close();

    AppendClosing(result.lines, figures, WeightUnitText());
    return result;
}

}  // namespace kilovue
