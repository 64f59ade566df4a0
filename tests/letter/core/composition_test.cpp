/*
 * Tests ComposeLetter, which reads a header file and a body file from the program folder and
 * builds a letter as lines: ten header lines, then the body lines, then eighteen closing lines
 * built from the main window's texts in the current weight unit. ComposeLetterLines writes both
 * files from plain values so that whole letters can be checked. The ComposeFromFiles fixture
 * writes raw bytes instead, and it resets the letter module before each test because composition
 * reads and updates that module's shared unit, header text and line buffer. Other tests check the
 * outcome when either file is missing or is not a regular file, and when the program folder is
 * unknown.
 */
#include "letter/core/composition.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"
#include "temp_dir.h"

namespace kilovue {
namespace {

using testing::TempDir;
using Lines = std::vector<std::string>;

// Seven header lines in file order. The expected letter below puts the first two after "Dr.", the
// third on its own line, the fourth and fifth together on one line, the sixth indented and the
// seventh after a prefix.
const HeaderLines kHeader = {"Jean",  "Martin",    "1 rue Haute",   "75001",
                             "Paris", "123456789", "01 02 03 04 05"};
// The same seven lines as the file holds them, each ended by CR LF, for the fixtures that write
// raw bytes.
const std::string kHeaderBytes =
    "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\n01 02 03 04 05\r\n";

// The main window after 3500 / 3200 g and "Calculer".
MainWindowTexts WorkedExample() {
    // The figures agree with each other: 3500 - 3200 = 300 lost, and 300 / 3500 = 8.57 %. Each
    // threshold is 3500 less k percent, so 1 % gives 3465 and 10 % gives 3150. The tests below
    // that use inconsistent figures show that the letter copies these texts and does not recompute
    // them.
    MainWindowTexts f;
    f.label1 = "Poids de base :";
    f.editpb = "3500";
    f.label2 = "Poids mesur\xe9 :";
    f.editpa = "3200";
    f.staticText1 = "300.00";
    f.labpour = "8.57 %";
    f.thresholds = {"3465", "3430", "3395", "3360", "3325", "3290", "3255", "3220", "3185", "3150"};
    return f;
}

// The main window as it is before any computation.
MainWindowTexts NeverComputed() {
    // Only the labels and a lone percent sign are set; the weights, the weight lost and the
    // thresholds are left empty, and no unit box is touched.
    MainWindowTexts f;
    f.label1 = "Poids de base :";
    f.label2 = "Poids mesur\xe9 :";
    f.labpour = "%";
    return f;
}

// The one composition, run on files written from plain values: the header
// lines, the body lines (each ended by CR LF) and the unit word left by an
// earlier letter, which comes back updated.
Lines ComposeLetterLines(const HeaderLines& header, const ChildNames& child, const Lines& body,
                         const MainWindowTexts& figures, std::string& unit) {
    // Each call uses a fresh temporary folder, so files written for one composition never reach
    // the next.
    TempDir dir;
    std::string headerBytes;
    for (const std::string& line : header) headerBytes += line + "\r\n";
    dir.Write(kHeaderFileName, headerBytes);
    std::string bodyBytes;
    for (const std::string& line : body) bodyBytes += line + "\r\n";
    dir.Write(kBodyFileName, bodyBytes);
    // The unit is shared module state. It is seeded before composing and read back afterwards, so
    // that a caller can chain letters the way the program would.
    WeightUnitText() = unit;
    const Composition letter = ComposeLetter(dir.Dir(), child, figures);
    EXPECT_EQ(letter.outcome, CompositionOutcome::kComposed);
    unit = WeightUnitText();
    return letter.lines;
}

// Builds the 18 expected closing lines: two blank lines, the four figure sentences, two more
// blanks, then ten threshold lines. Empty texts are joined with their spaces kept, so an empty
// weight gives two spaces before the unit.
Lines Closing(const MainWindowTexts& f, const std::string& u) {
    Lines lines = {"",
                   "",
                   f.label1 + " " + f.editpb + " " + u,
                   f.label2 + " " + f.editpa + " " + u,
                   "Soit, " + f.staticText1 + " " + u + " de perdu.",
                   "Ce qui \xe9quivaut \xe0 " + f.labpour + " de son poids de base.",
                   "",
                   ""};
    const char* prefixes[] = {"  1% -----> ", "  2% -----> ", "  3% -----> ", "  4% -----> ",
                              "  5% -----> ", "  6% -----> ", "  7% -----> ", "  8% -----> ",
                              "  9% -----> ", " 10% -----> "};
    for (int k = 0; k < 10; ++k) lines.push_back(prefixes[k] + f.thresholds[k] + " " + u);
    return lines;
}

TEST(Composition, WorkedExampleLineByLine) {
    std::string unit;
    const Lines lines = ComposeLetterLines(kHeader, {"Lucie", "Bernard"}, {"Cher confr\xe8re,"},
                                           WorkedExample(), unit);
    const Lines expected = {
        "Dr. Jean Martin",
        "1 rue Haute",
        "75001 Paris",
        "     123456789",
        "T\xe9l: 01 02 03 04 05",
        "",
        "",
        "              Enfant Lucie Bernard",
        "",
        "",
        "Cher confr\xe8re,",
        "",
        "",
        "Poids de base : 3500 g.",
        "Poids mesur\xe9 : 3200 g.",
        "Soit, 300.00 g. de perdu.",
        "Ce qui \xe9quivaut \xe0 8.57 % de son poids de base.",
        "",
        "",
        "  1% -----> 3465 g.",
        "  2% -----> 3430 g.",
        "  3% -----> 3395 g.",
        "  4% -----> 3360 g.",
        "  5% -----> 3325 g.",
        "  6% -----> 3290 g.",
        "  7% -----> 3255 g.",
        "  8% -----> 3220 g.",
        "  9% -----> 3185 g.",
        " 10% -----> 3150 g.",
    };
    EXPECT_EQ(lines, expected);
    // The unit went in empty and comes back as "g.", so composing sets it from the window.
    EXPECT_EQ(unit, "g.");
}

// An empty header file leaves every field empty but keeps the fixed words and spacing. "Dr. " plus
// an empty first name, one space and a last name gives "Dr.  ", and the child line gets two spaces
// before "Bernard".
TEST(Composition, EmptyHeaderFileAndEmptyFirstName) {
    std::string unit;
    const Lines lines = ComposeLetterLines({}, {"", "Bernard"}, {"x"}, WorkedExample(), unit);
    // The size is checked before slicing, so a short result fails here instead of reading past the
    // end.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(
        Lines(lines.begin(), lines.begin() + 8),
        (Lines{"Dr.  ", "", " ", "     ", "T\xe9l: ", "", "", "              Enfant  Bernard"}));
}

// The expected closing shows that the "Kg" left by an earlier letter is replaced by "g." for this
// window.
TEST(Composition, NeverComputedWindowInGrams) {
    std::string unit = "Kg";  // left by an earlier letter
    const Lines lines = ComposeLetterLines(kHeader, {"a", "b"}, {"x"}, NeverComputed(), unit);
    // The body has one line, so the closing starts at index 10 + 1 = 11.
    const Lines closing(lines.begin() + 11, lines.end());
    EXPECT_EQ(closing, Closing(NeverComputed(), "g."));
    EXPECT_EQ(closing[2], "Poids de base :  g.");
    EXPECT_EQ(closing[4], "Soit,  g. de perdu.");
    EXPECT_EQ(closing[5], "Ce qui \xe9quivaut \xe0 % de son poids de base.");
    EXPECT_EQ(closing[8], "  1% ----->  g.");
}

TEST(Composition, AfterEffacerTheWeightLostStays) {
    MainWindowTexts f = NeverComputed();
    f.labpour = "0%";
    f.staticText1 = "300.00";  // "Effacer" leaves the weight lost as it was
    std::string unit;
    const Lines lines = ComposeLetterLines(kHeader, {"a", "b"}, {"x"}, f, unit);
    EXPECT_EQ(lines[13], "Poids de base :  g.");
    EXPECT_EQ(lines[15], "Soit, 300.00 g. de perdu.");
    EXPECT_EQ(lines[16], "Ce qui \xe9quivaut \xe0 0% de son poids de base.");
}

// In the first run, checking kilograms turns "g." into "Kg" and every weight line uses it. In the
// second run no box is checked, so "Kg", carried over from the first run, stays.
TEST(Composition, UnitIsTheOneCheckedNowAndKeptWhenNoneIs) {
    MainWindowTexts f = WorkedExample();
    f.gramsChecked = false;
    f.kilogramsChecked = true;
    std::string unit = "g.";
    Lines lines = ComposeLetterLines(kHeader, {"a", "b"}, {"x"}, f, unit);
    EXPECT_EQ(unit, "Kg");
    EXPECT_EQ(lines[13], "Poids de base : 3500 Kg");
    EXPECT_EQ(lines.back(), " 10% -----> 3150 Kg");

    f.kilogramsChecked = false;
    lines = ComposeLetterLines(kHeader, {"a", "b"}, {"x"}, f, unit);
    EXPECT_EQ(lines[14], "Poids mesur\xe9 : 3200 Kg");
}

// Writes raw bytes under the literal file names, and resets the letter module first so that the
// unit, the header text and the line buffer start empty.
class ComposeFromFiles : public ::testing::Test {
protected:
    void SetUp() override { ResetLetterModule(); }
    Composition Compose() {
        return ComposeLetter(dir.Dir(), {"Lucie", "Bernard"}, WorkedExample());
    }
    // Ten header lines come first and eighteen closing lines come last, so the body is whatever
    // lies between them.
    Lines Body(const Composition& c) {
        // Lines 11 .. 10 + n.
        return Lines(c.lines.begin() + 10, c.lines.end() - 18);
    }
    TempDir dir;
};

struct BodyCase {
    const char* name;
    std::string bytes;
    Lines body;
};

class BodyFiles : public ComposeFromFiles, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(BodyFiles, GiveTheBodyLines) {
    dir.Write("entete.txt", kHeaderBytes);
    dir.Write("courrier.txt", GetParam().bytes);
    const Composition c = Compose();
    ASSERT_EQ(c.outcome, CompositionOutcome::kComposed);
    // The letter is 28 fixed lines plus the body, so an empty body file still yields one empty
    // body line, 29 lines in all.
    EXPECT_EQ(c.lines.size(), 28 + GetParam().body.size());
    EXPECT_EQ(Body(c), GetParam().body);
    EXPECT_EQ(Lines(c.lines.end() - 18, c.lines.end()), Closing(WorkedExample(), "g."));
}

// Lines end with CR LF. A final CR LF adds no extra line, and a last line without one is still
// kept. A 0x1A byte ends the body wherever it appears, and anything after it is ignored.
INSTANTIATE_TEST_SUITE_P(
    Composition, BodyFiles,
    ::testing::Values(
        BodyCase{"empty_file_29_lines", "", {""}},
        BodyCase{"last_line_without_end", "a\r\nb", {"a", "b"}},
        BodyCase{"final_crlf_no_extra_line", "a\r\nb\r\n", {"a", "b"}},
        BodyCase{"empty_lines_and_leading_spaces", "\r\n  a\r\n\r\nb", {"", "  a", "", "b"}},
        BodyCase{"ctrlz_after_last_line_end", "a\r\n\x1a", {"a"}},
        BodyCase{"ctrlz_ends_the_body",
                 "a\r\n\x1a"
                 "b\r\n",
                 {"a"}},
        BodyCase{"only_ctrlz", "\x1a", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// LF-only endings still split lines, and the five missing fields come out empty. After composing,
// HeaderText is empty, the unit is "g." and LineBuffer holds the last body line read.
TEST_F(ComposeFromFiles, HeaderComesFromTheFileAsLastSaved) {
    dir.Write("entete.txt", "Anne\nRoux\n");  // LF only, five lines missing
    dir.Write("courrier.txt", "x");
    const Composition c = Compose();
    ASSERT_EQ(c.outcome, CompositionOutcome::kComposed);
    EXPECT_EQ(Lines(c.lines.begin(), c.lines.begin() + 5),
              (Lines{"Dr. Anne Roux", "", " ", "     ", "T\xe9l: "}));
    EXPECT_EQ(HeaderText(), "");
    EXPECT_EQ(WeightUnitText(), "g.");
    EXPECT_EQ(LineBuffer(), "x");
}

// Without a header file nothing is composed, and the unit keeps the empty value from the reset.
TEST_F(ComposeFromFiles, MissingHeaderStopsBeforeTheBodyIsLookedAt) {
    const Composition c = Compose();  // courrier.txt missing too
    EXPECT_EQ(c.outcome, CompositionOutcome::kHeaderMissing);
    EXPECT_TRUE(c.lines.empty());
    EXPECT_EQ(WeightUnitText(), "");
}

// The ten header lines, with the child line at index 7, are returned. No body or closing lines are
// added, and the unit stays unset.
TEST_F(ComposeFromFiles, MissingBodyStopsAfterTheChildLine) {
    dir.Write("entete.txt", kHeaderBytes);
    const Composition c = Compose();
    EXPECT_EQ(c.outcome, CompositionOutcome::kBodyMissing);
    EXPECT_EQ(c.lines.size(), 10u);
    EXPECT_EQ(c.lines[7], "              Enfant Lucie Bernard");
    EXPECT_EQ(WeightUnitText(), "");
}

TEST_F(ComposeFromFiles, LargeBodyIsReadWhole) {
    // 100,000 lines of about 100 bytes: 10 MB.
    std::string bytes;
    const std::string filler(95, 'a');
    // Each line is 95 + 1 + 2 = 98 bytes. The digit is i % 10, so the first body line ends in 0
    // and the last one, i = 99999, ends in 9.
    for (int i = 0; i < 100000; ++i) bytes += filler + std::to_string(i % 10) + "\r\n";
    dir.Write("entete.txt", kHeaderBytes);
    dir.Write("courrier.txt", bytes);
    const Composition c = Compose();
    ASSERT_EQ(c.lines.size(), 28u + 100000u);
    EXPECT_EQ(c.lines[10], filler + "0");
    EXPECT_EQ(c.lines[10 + 99999], filler + "9");
    EXPECT_EQ(c.lines.back(), " 10% -----> 3150 g.");
}

// A pipe or a device at the header's or at the body's name.
struct NotAFileCase {
    const char* name;
    const char* file;
    void (*make)(const std::string& path);
    CompositionOutcome outcome;
    friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }
};

// A FIFO with no writer would block an ordinary open for reading, and a link to /dev/zero yields
// bytes without end. Either one at a file's name must give that file's missing outcome.
void MakePipe(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }
void MakeLinkToZero(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }

class NotAFileAtEitherName : public ComposeFromFiles,
                             public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileAtEitherName, CannotBeOpened) {
    dir.Write(kHeaderFileName, kHeaderBytes);
    dir.Write(kBodyFileName, "x");
    // The regular file is removed first so that mkfifo or create_symlink can take its name.
    std::filesystem::remove(dir.File(GetParam().file));
    GetParam().make(dir.File(GetParam().file));
    EXPECT_EQ(Compose().outcome, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    ComposeFromFiles, NotAFileAtEitherName,
    ::testing::Values(NotAFileCase{"pipe_as_header", kHeaderFileName, MakePipe,
                                   CompositionOutcome::kHeaderMissing},
                      NotAFileCase{"pipe_as_body", kBodyFileName, MakePipe,
                                   CompositionOutcome::kBodyMissing},
                      NotAFileCase{"dev_zero_as_header", kHeaderFileName, MakeLinkToZero,
                                   CompositionOutcome::kHeaderMissing},
                      NotAFileCase{"dev_zero_as_body", kBodyFileName, MakeLinkToZero,
                                   CompositionOutcome::kBodyMissing}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty program folder must throw Error carrying kProgramDirUnknown rather than compose from
// the current directory.
TEST_F(ComposeFromFiles, UnknownProgramDirectoryIsAnError) {
    try {
        ComposeLetter("", {"Lucie", "Bernard"}, WorkedExample());
        FAIL() << "composed from the current directory";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kProgramDirUnknown);
    }
}

}  // namespace
}  // namespace kilovue
