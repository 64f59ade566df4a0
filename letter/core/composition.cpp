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

using LineSink = std::function<void(std::string_view line)>;

// The line rules of the letter's text box (see base/line_breaks.h).
// Setting the whole text: the empty piece after a final CR LF is no line.
void SetText(const LineSink& lines, std::string_view text) {
    ForEachCrLfLine(text, /*keepEmptyLast=*/false, lines);
}

// Adding a text: it goes after the last line, followed by CR LF, so a text
// without line breaks is one line and a lone CR LF is two empty lines.
void Add(const LineSink& lines, std::string_view text) {
    ForEachCrLfLine(text, /*keepEmptyLast=*/true, lines);
}

// Header line i (0-based) with what goes before and after it.
void AppendHeaderLine(std::string& headerText, std::size_t i, const std::string& line) {
    headerText.append(kBeforeHeaderLine[i]).append(line).append(kAfterHeaderLine[i]);
}

// The opening, lines 1 to 10: the header text and the child's name.
void Opening(const LineSink& lines, const std::string& headerText, const ChildNames& child) {
    SetText(lines, headerText);
    Add(lines, kCrLf);
    Add(lines, "              Enfant " + child.first + " " + child.last);
    Add(lines, kCrLf);
}

// The closing, the lines after the body: the weights with their unit, then the figures.
void Closing(const LineSink& lines, const MainWindowTexts& figures, std::string& unit) {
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

CompositionOutcome ComposeLetter(const std::string& dir, const ChildNames& child,
                                 const MainWindowTexts& figures, const LineSink& onLine) {
    const bool opened = ReadHeader(dir, [](std::size_t i, const std::string& line) {
        if (i == 0) HeaderText() = "Dr. ";  // the file is open
        AppendHeaderLine(HeaderText(), i, line);
    });
    if (!opened) return CompositionOutcome::kHeaderMissing;
    Opening(onLine, HeaderText(), child);
    HeaderText().clear();

    TextReader body(/*stopAtCtrlZ=*/true);
    if (!body.Open(dir + kBodyFileName)) return CompositionOutcome::kBodyMissing;
    do {
        body.ReadLine(LineBuffer());
        Add(onLine, LineBuffer());
    } while (!body.Eof());
    body.Close();

    Closing(onLine, figures, WeightUnitText());
    return CompositionOutcome::kComposed;
}

Composition ComposeLetter(const std::string& dir, const ChildNames& child,
                          const MainWindowTexts& figures) {
    Composition result;
    result.outcome = ComposeLetter(dir, child, figures,
                                   [&](std::string_view line) { result.lines.emplace_back(line); });
    return result;
}

}  // namespace kilovue
