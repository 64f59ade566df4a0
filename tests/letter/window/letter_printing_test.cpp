// The letter printed for real, as "Imprimer" prints it once its print
// dialog is confirmed: through a private cupsd whose cups-pdf queue turns
// the job into a PDF, or printed to a PDF file, then read back with
// poppler's tools: its text, its page count, and its raster at the
// printer's resolution for the frame and the lines' positions. The printer
// and the print dialog on their own are tested in tests/platform/printing;
// the page's layout without a printer in tests/letter/core.

#include "letter/window/letter_printing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <optional>
#include <vector>

#include "base/error.h"
#include "letter/core/letter_module.h"
#include "pdf_pages.h"
#include "platform/dialogs/error_report.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/tab_stops.h"
#include "platform/fonts/text_cell.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/printer.h"
#include "platform/widgets/memo.h"
#include "print_server.h"
#include "printing_test.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PdfLines;
using kilovue::testing::PdfPages;
using kilovue::testing::PrintServer;
using kilovue::testing::Raster;
using kilovue::testing::Rasterize;
using kilovue::testing::RunProgram;

namespace {

[[maybe_unused]] const bool started = kilovue::testing::StartPrintServer(PrintServer::Kind::Pdf);

// A letter as composed for the worked example, accents included.
const QStringList kLetter = {
    u"Dr. Jeanne Martin"_s,
    u"12 rue des Lilas"_s,
    u"75011 Paris"_s,
    u"     123456789"_s,
    u"Tél: 01 23 45 67 89"_s,
    QString(),
    QString(),
    u"              Enfant Léa Durand"_s,
    QString(),
    QString(),
    u"Cher confrère,"_s,
    u"je vous adresse cet enfant afin de comprendre sa perte de poids."_s,
    QString(),
    QString(),
    u"Poids de base : 3500 g."_s,
    u"Poids mesuré : 3200 g."_s,
    u"Soit, 300.00 g. de perdu."_s,
    u"Ce qui équivaut à 8.57 % de son poids de base."_s,
    QString(),
    QString(),
    u"  1% -----> 3465 g."_s,
    u"  2% -----> 3430 g."_s,
    u"  9% -----> 3185 g."_s,
    u" 10% -----> 3150 g."_s,
};

// Capitals only, so that every line's ink starts at the same height in its
// cell and no descender joins two lines.
const QStringList kCapitals = {u"LIGNE UN"_s, u"LIGNE DEUX"_s, QString(),      u"LIGNE TROIS"_s,
                               QString(),     QString(),       u"LIGNE SEPT"_s};

QStringList NonEmptySimplified(const QStringList& letter) {
    QStringList lines;
    for (const QString& line : letter)
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

enum class Destination { Queue, File };

// Where a letter goes, and what its queue declares there: its resolution and
// its printable area's distance from each edge of the A4 sheet.
struct Target {
    const char* name;
    Destination destination;
    const char16_t* queue;  // null: the queue stays the printer's
    int resolution;         // dots per inch
    double marginPt;        // points
};
// tools/private-cupsd's two queues, and a file, which has no printer.
const Target kFullSheet{"full_sheet_300dpi", Destination::Queue, u"kilovue_pdf", 300, 0};
const Target kMargins{"margins_12pt_600dpi", Destination::Queue, u"kilovue_margins", 600, 12};
const Target kFile{"file_600dpi", Destination::File, nullptr, 600, 0};
const Target kTargets[] = {kFullSheet, kMargins, kFile};

// Where the printed page lies on the sheet, in device units.
struct Geometry {
    double originX = 0;  // the printable area's top-left corner on the sheet
    double originY = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int lineHeight = 0;  // the character cell
    int ascent = 0;
    int capHeight = 0;
};

// The page of the printer as the target's queue declares it, after checking
// that the printer's resolution and printable area are the queue's.
Geometry PrinterGeometry(const Target& target) {
    TPrinter& printer = Printer();
    EXPECT_EQ(printer.Resolution(), target.resolution);
    const double origin = target.marginPt * target.resolution / 72.0;
    const QSizeF sheet = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const double perPoint = target.resolution / 72.0;
    EXPECT_NEAR(printer.PageWidth(), (sheet.width() - 2 * target.marginPt) * perPoint, 1.0);
    EXPECT_NEAR(printer.PageHeight(), (sheet.height() - 2 * target.marginPt) * perPoint, 1.0);
    const kilovue::TextCell cell = kilovue::CellOf(kilovue::PrintingFont(), &printer.Device());
    const QFontMetrics metrics(QFont(kilovue::PrintingFont(), &printer.Device()));
    return Geometry{origin,
                    origin,
                    printer.PageWidth(),
                    printer.PageHeight(),
                    cell.Height(),
                    cell.ascent,
                    static_cast<int>(metrics.capHeight())};
}

// The column (vertical) or row along which the frame's edge runs: the one
// dark over the whole span within 4 units of expected; nullopt unless there
// is exactly one.
std::optional<int> FindEdge(const Raster& raster, bool vertical, double expected, int from,
                            int to) {
    std::optional<int> found;
    for (int at = static_cast<int>(expected) - 4; at <= static_cast<int>(expected) + 4; ++at) {
        int dark = 0;
        for (int along = from; along < to; ++along)
            dark += vertical ? raster.Dark(at, along) : raster.Dark(along, at);
        if (dark == to - from) {
            if (found) return std::nullopt;
            found = at;
        }
    }
    return found;
}

// The frame one unit wide, 200 units inside each edge of the printable area.
// Checked where no text is: the lower half for the sides, the right quarter
// for the top and bottom.
void ExpectFrame(const Raster& raster, const Geometry& g) {
    ASSERT_GT(raster.width, 0) << "no raster";
    const double left = g.originX + 200;
    const double top = g.originY + 200;
    const double right = g.originX + g.pageWidth - 200 - 1;
    const double bottom = g.originY + g.pageHeight - 200 - 1;
    const int rowsFrom = static_cast<int>(g.originY + g.pageHeight / 2);
    const int rowsTo = static_cast<int>(bottom) - 10;
    const int columnsFrom = static_cast<int>(g.originX + g.pageWidth * 3 / 4);
    const int columnsTo = static_cast<int>(right) - 10;
    const struct {
        const char* name;
        bool vertical;
        double expected;
        int from, to;
    } edges[] = {{"left", true, left, rowsFrom, rowsTo},
                 {"right", true, right, rowsFrom, rowsTo},
                 {"top", false, top, columnsFrom, columnsTo},
                 {"bottom", false, bottom, columnsFrom, columnsTo}};
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.name);
        const std::optional<int> found =
            FindEdge(raster, edge.vertical, edge.expected, edge.from, edge.to);
        ASSERT_TRUE(found.has_value()) << "no single one-unit edge near " << edge.expected;
        // The unit-wide strip [expected, expected + 1) blackens the pixel
        // whose centre it covers.
        EXPECT_EQ(*found, static_cast<int>(std::ceil(edge.expected - 0.5)))
            << "expected at " << edge.expected;
    }
}

// The rows with ink inside the frame, grouped in bands: {first, last}.
std::vector<std::pair<int, int>> InkBands(const Raster& raster, const Geometry& g) {
    const int x0 = static_cast<int>(g.originX + 200) + 3;
    const int x1 = static_cast<int>(g.originX + g.pageWidth - 200) - 4;
    const int y0 = static_cast<int>(g.originY + 200) + 3;
    const int y1 = static_cast<int>(g.originY + g.pageHeight - 200) - 4;
    std::vector<std::pair<int, int>> bands;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) ink = raster.Dark(x, y);
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

// The first column with ink in rows [top, bottom], right of the frame.
int FirstInkColumn(const Raster& raster, const Geometry& g, int top, int bottom) {
    for (int x = static_cast<int>(g.originX + 200) + 2; x < raster.width; ++x)
        for (int y = top; y <= bottom; ++y)
            if (raster.Dark(x, y)) return x;
    return -1;
}

class PrintLetterTest : public kilovue::testing::PrintingTest {
protected:
    // "Imprimer" once its letter is composed, as TForm2::IAeverButton2Click
    // goes on: the print dialog, then, once it is confirmed, the letter.
    void Imprimer(const QStringList& lines) {
        if (dialog_.Execute()) kilovue::PrintLetter(Printer(), lines);
    }

    // Prints lines as a user confirming the dialog with the target's
    // output; returns the PDF that results, or an empty text.
    QString Print(const QStringList& lines, const Target& target) {
        const Destination destination = target.destination;
        const QString file = files_.filePath(u"letter-%1.pdf"_s.arg(++printed_));
        Answer([&](TPrintChoices& choices) {
            if (target.queue) choices.PrinterName = QString::fromUtf16(target.queue);
            choices.PrintToFile = destination == Destination::File;
            choices.FileName = destination == Destination::File ? file : QString();
            return true;
        });
        const int before = server->LastJob();
        Imprimer(lines);
        if (destination == Destination::File) return QFile::exists(file) ? file : QString();
        return server->WaitForJobAfter(before);
    }

    int printed_ = 0;
};

TEST_F(PrintLetterTest, OnePageWithTheLinesInOrderInsideTheFrame) {
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        const QString pdf = Print(kLetter, target);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF";
        const Geometry geometry = PrinterGeometry(target);
        EXPECT_EQ(PdfPages(pdf), 1);
        // Glyph by glyph: "afin" is four letters, not a ligature.
        const QStringList text = PdfLines(pdf);
        EXPECT_EQ(text, NonEmptySimplified(kLetter));
        EXPECT_TRUE(text.join(u' ').contains(u"afin de"_s));
        ExpectFrame(Rasterize(pdf, target.resolution), geometry);
        EXPECT_EQ(kilovue::Imprime().PageFrame.Left, 200);
        EXPECT_EQ(kilovue::Imprime().PageFrame.Top, 200);
        EXPECT_EQ(kilovue::Imprime().PageFrame.Right, geometry.pageWidth - 200);
        EXPECT_EQ(kilovue::Imprime().PageFrame.Bottom, geometry.pageHeight - 200);
    }
}

TEST_F(PrintLetterTest, LinesStartAtTheFrameCornerOneCellHeightApart) {
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        const QString pdf = Print(kCapitals, target);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF";
        const Geometry g = PrinterGeometry(target);
        const Raster raster = Rasterize(pdf, target.resolution);
        ASSERT_GT(raster.width, 0);
        const std::vector<std::pair<int, int>> bands = InkBands(raster, g);
        const std::vector<int> lineOf = {0, 1, 3, 6};  // the non-empty lines
        ASSERT_EQ(bands.size(), lineOf.size());
        // A capital's ink starts ascent - cap height below its cell's top.
        const double firstCellTop = g.originY + 200;
        for (std::size_t band = 0; band < bands.size(); ++band) {
            SCOPED_TRACE(band);
            const double cellTop = firstCellTop + lineOf[band] * g.lineHeight;
            EXPECT_NEAR(bands[band].first, cellTop + g.ascent - g.capHeight, 2.0);
            EXPECT_LT(bands[band].second, cellTop + g.ascent + 2);
            // The pitch is the cell: same ink, whole cells apart.
            EXPECT_NEAR(bands[band].first - bands[0].first, lineOf[band] * g.lineHeight, 1.0);
        }
        // The first capital's stem touches the frame's left edge, less
        // its left side bearing.
        const int firstInk = FirstInkColumn(raster, g, bands[0].first, bands[0].second);
        EXPECT_GE(firstInk, g.originX + 200);
        EXPECT_LT(firstInk, g.originX + 200 + g.lineHeight / 4);
    }
}

// The cell's ascent leaves room above the accents: the first line's ink
// starts below the frame's top row. (Tahoma's È and Ô rise above its own
// Windows ascent, so they are left out.)
TEST_F(PrintLetterTest, AccentsOfTheFirstLineStayBelowTheFrame) {
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        const QString pdf = Print({u"Dr. Élodie Hélène Lefèvre"_s}, target);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF";
        const Geometry g = PrinterGeometry(target);
        const Raster raster = Rasterize(pdf, target.resolution);
        ASSERT_GT(raster.width, 0);
        const int topRow = static_cast<int>(g.originY) + 200;
        const int x0 = static_cast<int>(g.originX) + 201;
        const int x1 = static_cast<int>(g.originX + g.pageWidth) - 201;
        std::vector<int> inkRows;
        for (int y = std::max(0, topRow - g.lineHeight); y < topRow + g.lineHeight; ++y) {
            if (y == topRow) continue;  // the frame's row
            for (int x = x0; x < x1; ++x) {
                if (raster.Dark(x, y)) {
                    inkRows.push_back(y);
                    break;
                }
            }
        }
        ASSERT_FALSE(inkRows.empty()) << "no ink in the first line";
        EXPECT_GT(inkRows.front(), topRow) << "ink above the frame's top row";
    }
}

// A tabbed body line: the letter's box breaks it where its tab stops put
// the words, and the page prints each piece at the same stop, so the box's
// lines are the printed lines: as many pieces on the first printed line as
// on the box's, each at its stop from the frame.
TEST_F(PrintLetterTest, TabsReachTheSameStopsInTheBoxAndOnThePage) {
    TMemo memo;
    memo.setFont(kilovue::MsSansSerif(11));
    memo.resize(457, 233);  // the letter's box
    QString line = u"I"_s;
    for (int i = 0; i < 14; ++i) line += u"\tI"_s;
    memo.SetText(line);
    const QFontMetricsF screen(kilovue::MsSansSerif(11));
    const qreal screenStop = kilovue::TabStopDistance(screen);
    // The first line ends with the last I that the box holds at its stop.
    int fitting = 0;
    while (fitting * screenStop + screen.horizontalAdvance(u'I') <= memo.TextAreaWidth()) ++fitting;
    const QStringList lines = memo.Lines();
    ASSERT_GE(lines.size(), 2) << "a line wider than the box with its tabs was not broken";
    EXPECT_EQ(lines[0].count(u'I'), fitting);
    EXPECT_EQ(lines.join(QString()), line);

    const QString pdf = Print(lines, kFile);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF";
    const Geometry g = PrinterGeometry(kFile);
    const Raster raster = Rasterize(pdf, kFile.resolution);
    ASSERT_GT(raster.width, 0);
    const std::vector<std::pair<int, int>> bands = InkBands(raster, g);
    ASSERT_GE(bands.size(), 2u);
    // The columns where ink starts after a blank, along the first line.
    std::vector<int> starts;
    bool inInk = false;
    const int frameRight = static_cast<int>(g.originX + g.pageWidth - 200) - 2;
    for (int x = static_cast<int>(g.originX + 200) + 2; x < frameRight; ++x) {
        bool ink = false;
        for (int y = bands[0].first; y <= bands[0].second && !ink; ++y) ink = raster.Dark(x, y);
        if (ink && !inInk) starts.push_back(x);
        inInk = ink;
    }
    TPrinter& printer = Printer();
    const QFontMetricsF page(QFont(kilovue::PrintingFont(), &printer.Device()));
    const qreal pageStop = kilovue::TabStopDistance(page);
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(fitting));
    for (std::size_t piece = 0; piece < starts.size(); ++piece) {
        SCOPED_TRACE(piece);
        EXPECT_NEAR(starts[piece] - (g.originX + 200), piece * pageStop, g.lineHeight / 4.0);
    }
}

TEST_F(PrintLetterTest, TwoLettersInARunLookTheSame) {
    const QString first = Print(kLetter, kFullSheet);
    const QString second = Print(kLetter, kFullSheet);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NE(first, second);
    const Raster a = Rasterize(first, kFullSheet.resolution);
    ASSERT_GT(a.width, 0);
    EXPECT_TRUE(a == Rasterize(second, kFullSheet.resolution));
}

TEST_F(PrintLetterTest, LongLetterLosesItsLastLinesAndStaysOnOnePage) {
    QStringList lines;
    for (int line = 0; line < 150; ++line) lines << u"LIGNE %1"_s.arg(line, 3, 10, QChar(u'0'));
    const QString pdf = Print(lines, kFile);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPages(pdf), 1);
    const Geometry g = PrinterGeometry(kFile);
    const int whole = (g.pageHeight - 200) / g.lineHeight;  // lines entirely on the page
    ASSERT_LT(whole, lines.size());
    const QStringList text = PdfLines(pdf);
    EXPECT_EQ(text.mid(0, whole), lines.mid(0, whole));
    // At most the one line cut by the page's bottom edge comes after them.
    EXPECT_LE(text.size(), whole + 1);
    EXPECT_FALSE(text.contains(lines.last()));
}

TEST_F(PrintLetterTest, CancelPrintsNothingChangesNothingAndPrintingWorksAtOnce) {
    ASSERT_FALSE(Print(kLetter, kFullSheet).isEmpty());
    const TPrintChoices chosen = Printer().Choices();
    const TRect frame = kilovue::Imprime().PageFrame;
    const int lastJob = server->LastJob();
    int shown = 0;
    Answer([&](TPrintChoices& choices) {
        ++shown;
        choices.Copies = 5;
        choices.PrintToFile = true;
        choices.FileName = files_.filePath(u"cancelled.pdf"_s);
        return false;
    });
    Imprimer(kLetter);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(Printer().Choices().Copies, chosen.Copies);
    EXPECT_EQ(Printer().Choices().PrintToFile, false);
    EXPECT_EQ(Printer().Choices().PrinterName, chosen.PrinterName);
    EXPECT_FALSE(QFile::exists(files_.filePath(u"cancelled.pdf"_s)));
    EXPECT_EQ(kilovue::Imprime().PageFrame.Bottom, frame.Bottom);
    // Job numbers follow one another: the next letter's job is the one
    // right after the last, so the cancelled one left none behind.
    const QString next = Print(kLetter, kFullSheet);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_TRUE(next.endsWith(u"-job_%1.pdf"_s.arg(lastJob + 1))) << next.toStdString();
}

TEST_F(PrintLetterTest, InputDuringTheHandoverCannotStartASecondJob) {
    QString nested;
    QObject context;
    // Runs as pending input would, while the first job is being handed over.
    QTimer::singleShot(0, &context, [&] {
        try {
            Imprimer({u"SECONDE LETTRE"_s});
            nested = u"printed"_s;
        } catch (const kilovue::Error& error) {
            nested = QString::fromUtf8(error.what());
        }
    });
    const int before = server->LastJob();
    const QString pdf = Print(kLetter, kFullSheet);
    EXPECT_EQ(nested, u"Impression en cours"_s);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfLines(pdf), NonEmptySimplified(kLetter));
    EXPECT_EQ(server->LastJob(), before + 1);
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintLetterTest, PrinterThatCannotBeOpenedIsAnErrorAndTheNextLetterPrints) {
    Answer([](TPrintChoices& choices) {
        choices.PrintToFile = true;
        choices.FileName = u"/nonexistent-kilovue-dir/letter.pdf"_s;
        return true;
    });
    try {
        Imprimer(kLetter);
        ADD_FAILURE() << "no error";
    } catch (const kilovue::Error& error) {
        EXPECT_STREQ(error.what(), "Imprimante sélectionnée incorrecte");
    }
    EXPECT_FALSE(Printer().Printing());
    const QString pdf = Print(kLetter, kFullSheet);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfLines(pdf), NonEmptySimplified(kLetter));
}

// A small disk that fills up while the PDF is written.
class SmallDisk {
public:
    explicit SmallDisk(const QString& at) : at_(at) {
        int code = 0;
        RunProgram(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, at_},
                   &code);
        mounted_ = code == 0;
        // All but 8 KiB taken: the letter's PDF, with its font, is larger.
        QFile filler(at_ + u"/filler"_s);
        if (mounted_ && filler.open(QIODevice::WriteOnly))
            mounted_ = filler.write(QByteArray(56 * 1024, 'x')) == 56 * 1024 && filler.flush();
    }
    ~SmallDisk() { RunProgram(u"umount"_s, {at_}); }
    bool Mounted() const { return mounted_; }

private:
    QString at_;
    bool mounted_ = false;
};

TEST_F(PrintLetterTest, FullDiskIsReportedAndLeavesNoCutFile) {
    QTemporaryDir mountPoint;
    const SmallDisk disk(mountPoint.path());
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs";
    const QString file = mountPoint.filePath(u"letter.pdf"_s);
    Answer([&](TPrintChoices& choices) {
        choices.PrintToFile = true;
        choices.FileName = file;
        return true;
    });
    QStringList reports;
    {
        const kilovue::ScopedHook reportHook(kilovue::ErrorReportHook(),
                                             [&](const QString& text) { reports << text; });
        kilovue::RunHandler([&] { Imprimer(kLetter); });
    }
    EXPECT_EQ(reports, QStringList{u"Erreur E/S 112."_s});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(Printer().Printing());
    // The same letter fits once the disk has room.
    ASSERT_TRUE(QFile::remove(mountPoint.filePath(u"filler"_s)));
    kilovue::RunHandler([&] { Imprimer(kLetter); });
    EXPECT_EQ(PdfLines(file), NonEmptySimplified(kLetter));
}

}  // namespace
