/*
 * Tests for TMemo, which splits text into lines at CR LF pairs and wraps long lines to the width
 * of its text area. The fixture gives each test a 457-pixel box with an 11-pixel Liberation Sans
 * font. A table of cases checks how SetText, Add and Clear turn text into lines. Other tests
 * measure wrapped pieces against TextAreaWidth with Measure, wrap again after a resize or a font
 * change, and store very large letters. Lines returns the wrapped pieces, and joining them gives
 * back the added text.
 */
#include "platform/widgets/memo.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The advance of the whole text, laid out as one run without kerning.
qreal Measure(QFont font, const QString& text) {
    // The font is taken by value, so turning kerning off here leaves the caller's font unchanged,
    // and a measurement does not depend on letter pairs.
    font.setKerning(false);
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The box as the letter window has it: 457 pixels wide, an 11-pixel font.
class MemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        memo.setFont(font);
        // At 457 pixels wide the text area is 434 pixels, as the TextAreaWidth test checks.
        memo.setGeometry(88, 16, 457, 233);
    }
    qreal Width(const QString& text) const { return Measure(memo.font(), text); }
    TMemo memo;
};

// One row of the line table; its name also names the generated test.
struct LineCase {
    const char* name;
    QStringList setText;  // empty: no SetText
    QStringList adds;
    QStringList lines;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class MemoLineRules : public MemoTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MemoLineRules, SetAndAdd) {
    const LineCase& c = GetParam();
    // A leftover line is added first, so a case passes only if SetText replaces earlier lines or
    // Clear removes them.
    memo.Clear();
    memo.Add(QStringLiteral("left over"));
    if (!c.setText.isEmpty())
        memo.SetText(c.setText.front());
    else
        memo.Clear();
    for (const QString& s : c.adds) memo.Add(s);
    EXPECT_EQ(memo.Lines(), c.lines);
    // Count must agree with the number of lines that Lines returns.
    EXPECT_EQ(memo.Count(), c.lines.size());
}

// A final CR LF ends a line without opening an empty one ("a\r\nb\r\n" gives a, b). Add keeps the
// empty line after it, so Add("\r\n") gives two empty lines where SetText gives one. A lone CR or
// LF never splits a line.
INSTANTIATE_TEST_SUITE_P(
    MemoTest, MemoLineRules,
    ::testing::Values(
        LineCase{"set_final_crlf_no_line", {QStringLiteral("a\r\nb\r\n")}, {}, {u"a"_s, u"b"_s}},
        LineCase{"set_last_line_without_end", {QStringLiteral("a\r\nb")}, {}, {u"a"_s, u"b"_s}},
        LineCase{"set_empty_no_line", {QString()}, {}, {}},
        LineCase{"set_lone_crlf_one_line", {QStringLiteral("\r\n")}, {}, {QString()}},
        LineCase{
            "set_then_add", {QStringLiteral("h1\r\nh2\r\n")}, {u"x"_s}, {u"h1"_s, u"h2"_s, u"x"_s}},
        LineCase{"add_text_one_line", {}, {u"x"_s}, {u"x"_s}},
        LineCase{"add_empty_one_line", {}, {QString()}, {QString()}},
        LineCase{"add_lone_crlf_two_lines", {}, {QStringLiteral("\r\n")}, {QString(), QString()}},
        LineCase{"add_with_inner_crlf", {}, {QStringLiteral("a\r\nb")}, {u"a"_s, u"b"_s}},
        LineCase{"lone_cr_and_lf_stay_in_line",
                 {},
                 {QStringLiteral("a\rb\nc")},
                 {QStringLiteral("a\rb\nc")}},
        LineCase{"set_replaces", {QStringLiteral("old\r\nold")}, {}, {u"old"_s, u"old"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoTest, TextAreaIsTheBoxLessBorderScrollBarAndMargins) {
    // 457 minus a 2-pixel border on each side, a 17-pixel scroll bar and a 1-pixel margin on each
    // side gives 434.
    EXPECT_EQ(memo.TextAreaWidth(), 457 - 2 * 2 - 17 - 2 * 1);
}

// Every piece but the last: it fits (spaces at its end aside), and taking
// the next piece's first word too would not have fitted.
void ExpectWrappedBetweenWords(const QStringList& pieces, const QFont& font, int width) {
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString piece = pieces[i];
        EXPECT_TRUE(piece.endsWith(u' ')) << "piece " << i << " not broken at a space";
        QString trimmed = piece;
        while (trimmed.endsWith(u' ')) trimmed.chop(1);
        // The 0.01 allowance absorbs floating-point rounding in both directions.
        EXPECT_LE(Measure(font, trimmed), width + 0.01) << "piece " << i;
        // The text before the first space of the next piece is the word that wrapping moved down.
        const QString nextWord = pieces[i + 1].section(u' ', 0, 0);
        EXPECT_GT(Measure(font, piece + nextWord), width - 0.01)
            << "piece " << i << " could hold more";
    }
}

TEST_F(MemoTest, LongLineBreaksBetweenWords) {
    QString line;
    // Words "mot0 ", "mot7 " and so on, then "fin" with no space, so the last piece is the one
    // that ExpectWrappedBetweenWords skips.
    for (int i = 0; i < 60; ++i) line += QStringLiteral("mot%1 ").arg(i * 7);
    line += QStringLiteral("fin");
    memo.Add(line);
    const QStringList pieces = memo.Lines();
    ASSERT_GE(pieces.size(), 3);
    EXPECT_EQ(pieces.join(QString()), line);
    ExpectWrappedBetweenWords(pieces, memo.font(), memo.TextAreaWidth());
}

// Advances are multiples of 1/64 pixel, so 64 equal letters measure a whole
// number of pixels: a box whose text area is exactly that wide keeps them on
// one line, and one letter more breaks.
TEST_F(MemoTest, LineExactlyAsWideAsTheAreaStaysOneLine) {
    const QString line(64, u'x');
    const qreal width = Width(line);
    // TextAreaWidth is an int, so the test can only match a width that is a whole number of
    // pixels.
    ASSERT_EQ(width, std::floor(width)) << "not a whole number of pixels: " << width;
    // memo.width() minus TextAreaWidth() is the fixed overhead of 23 pixels; adding it makes the
    // area exactly as wide as the line.
    memo.resize(static_cast<int>(width) + (memo.width() - memo.TextAreaWidth()), memo.height());
    ASSERT_EQ(memo.TextAreaWidth(), static_cast<int>(width));
    memo.Add(line);
    EXPECT_EQ(memo.Lines(), QStringList{line});
    memo.Clear();
    memo.Add(line + u'x');
    EXPECT_EQ(memo.Lines(), (QStringList{line, u"x"_s}));
}

TEST_F(MemoTest, WordWiderThanTheAreaBreaksInside) {
    // 400 capital Ws are far wider than the 434-pixel area, so no break at a space can hold the
    // word.
    const QString word(400, u'W');
    memo.Add(QStringLiteral("avant ") + word + QStringLiteral(" après"));
    const QStringList pieces = memo.Lines();
    ASSERT_GE(pieces.size(), 4);
    EXPECT_EQ(pieces[0], QStringLiteral("avant "));
    const int area = memo.TextAreaWidth();
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        // Only pieces made of Ws alone are checked; the piece that carries the word's tail and "
        // après" is skipped.
        if (!pieces[i].startsWith(u'W') || pieces[i].contains(u' ')) continue;
        EXPECT_LE(Width(pieces[i]), area + 0.01);
        EXPECT_GT(Width(pieces[i] + u'W'), area - 0.01);
    }
    EXPECT_EQ(pieces.join(QString()), QStringLiteral("avant ") + word + QStringLiteral(" après"));
}

TEST_F(MemoTest, SpacesHangPastTheEdgeAndLeadingSpacesStay) {
    // The 300 spaces are wider than the area but stay in the first piece, leaving "b" alone on the
    // last line.
    const QString line = QStringLiteral("   ") + QString(60, u'a') + QString(300, u' ') + u"b"_s;
    memo.Add(line);
    const QStringList pieces = memo.Lines();
    EXPECT_EQ(pieces.join(QString()), line);
    EXPECT_TRUE(pieces.front().startsWith(QStringLiteral("   ")));
    EXPECT_EQ(pieces.back(), u"b"_s);
}

TEST_F(MemoTest, NarrowerBoxOrLargerFontWrapsAgain) {
    QString line;
    for (int i = 0; i < 30; ++i) line += QStringLiteral("abc def ");
    memo.Add(line);
    const qsizetype atFull = memo.Count();
    // Count is read straight after resize, with no shown widget and no event processing.
    memo.resize(200, 233);  // hidden: no resize event reaches it
    const qsizetype narrow = memo.Count();
    EXPECT_GT(narrow, atFull);
    ExpectWrappedBetweenWords(memo.Lines(), memo.font(), memo.TextAreaWidth());
    QFont big = memo.font();
    big.setPixelSize(22);
    memo.setFont(big);
    EXPECT_GT(memo.Count(), narrow);
    ExpectWrappedBetweenWords(memo.Lines(), memo.font(), memo.TextAreaWidth());
}

TEST_F(MemoTest, HundredThousandLinesAreAllKept) {
    const QString shortLine = QStringLiteral("ligne courte");
    QString longLine;
    for (int i = 0; i < 20; ++i) longLine += QStringLiteral("assez long ");
    memo.Add(longLine);
    // The pieces of one 220-character line; the loop below expects this same count for every copy.
    const qsizetype perLong = memo.Count();
    ASSERT_GE(perLong, 2);
    memo.Clear();
    for (int i = 0; i < 50000; ++i) {
        memo.Add(shortLine);
        memo.Add(longLine);
    }
    // With perLong at 2, for example, this is 50000 × 3 = 150000 lines.
    EXPECT_EQ(memo.Count(), 50000 * (1 + perLong));
    EXPECT_EQ(memo.Lines().front(), shortLine);
}

// A long letter spreads over several blocks of storage, a very long line
// takes one of its own: each line comes back whole and in its place, also
// after the box is wrapped again at another width.
TEST_F(MemoTest, LongLetterComesBackLineByLine) {
    QStringList expected;
    for (int i = 0; i < 300000; ++i) {
        const QString line = i % 3 ? QString::number(i) : QString();
        memo.Add(line);
        expected << line;
    }
    // 1 << 21 is 2,097,152 spaces.
    const QString spaces(1 << 21, u' ');  // spaces hang past the edge: one piece
    memo.Add(spaces + u"x"_s);
    expected << spaces << u"x"_s;
    memo.Add(u"fin"_s);
    expected << u"fin"_s;
    EXPECT_EQ(memo.Count(), expected.size());
    // EXPECT_TRUE with == keeps a failure from printing both lists of 300,000 lines.
    EXPECT_TRUE(memo.Lines() == expected);
    EXPECT_EQ(memo.Line(1), u"1"_s);
    EXPECT_EQ(memo.Line(memo.Count() - 1), u"fin"_s);
    memo.resize(300, 233);
    EXPECT_TRUE(memo.Lines() == expected);
    memo.Clear();
    EXPECT_EQ(memo.Count(), 0);
}

}  // namespace
