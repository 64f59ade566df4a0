#include "letter/composition.h"

#include <cstddef>
#include <string_view>

#include "letter/text_file.h"

namespace kilovue {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// What goes before and after each header line in the header text, which
// starts with "Dr. ".
constexpr std::string_view kBeforeHeaderLine[kHeaderLineCount] = {"", "",      "",        "",
                                                                  "", "     ", "T\xe9l: "};
constexpr std::string_view kAfterHeaderLine[kHeaderLineCount] = {" ",    "\r\n", "\r\n", " ",
                                                                 "\r\n", "\r\n", "\r\n"};

// The line rules of the letter's text box: each CR LF of a text ends a
// line, and the piece after the last one is a line too when keepEmptyLast
// is set or when it is not empty.
void AppendPieces(std::vector<std::string>& lines, std::string_view text, bool keepEmptyLast) {
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(kCrLf, start);
        if (end == std::string_view::npos) break;
        lines.emplace_back(text.substr(start, end - start));
        start = end + kCrLf.size();
    }
    if (keepEmptyLast || start < text.size()) lines.emplace_back(text.substr(start));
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

std::string& HeaderText() {
    static std::string text;
    return text;
}

std::string& WeightUnitText() {
    static std::string text;
    return text;
}

void ResetLetterModuleForTesting() {
    SetAppDirForTesting(std::string());
    LineBuffer().clear();
    HeaderText().clear();
    WeightUnitText().clear();
}

std::string HeaderTextFrom(const HeaderLines& header) {
    std::string text = "Dr. ";
    for (std::size_t i = 0; i < kHeaderLineCount; ++i) AppendHeaderLine(text, i, header[i]);
    return text;
}

std::vector<std::string> ComposeLetterLines(const HeaderLines& header, const ChildNames& child,
                                            const std::vector<std::string>& body,
                                            const MainWindowTexts& figures,
                                            std::string& weightUnitText) {
    std::vector<std::string> lines = Opening(HeaderTextFrom(header), child);
    if (body.empty()) {
        Add(lines, std::string_view());
    } else {
        for (const std::string& line : body) Add(lines, line);
    }
    AppendClosing(lines, figures, weightUnitText);
    return lines;
}

Composition ComposeLetter(const std::string& dir, const ChildNames& child,
                          const MainWindowTexts& figures) {
    Composition result;
    {
        TextReader header;
        if (!header.Open(dir + kHeaderFileName)) {
            result.outcome = CompositionOutcome::kHeaderMissing;
            return result;
        }
        HeaderText() = "Dr. ";
        for (std::size_t i = 0; i < kHeaderLineCount; ++i) {
            header.ReadLine(LineBuffer());
            AppendHeaderLine(HeaderText(), i, LineBuffer());
        }
        header.Close();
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
