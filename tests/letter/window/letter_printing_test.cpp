// The letter printed for real: through a private cupsd whose cups-pdf queue
// turns the job into a PDF, or printed to a PDF file, then read back with
// poppler's tools: its text, its page count, and its raster at the
// printer's resolution for the frame and the lines' positions.

#include "letter/window/letter_printing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <optional>
#include <vector>

#include "base/error.h"
#include "letter/core/letter_module.h"
#include "platform/dialogs/error_report.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/text_cell.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/print_queue.h"
#include "platform/printing/printer.h"
#include "print_dialog_answer.h"
#include "print_server.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PrintServer;
using kilovue::testing::RunProgram;

namespace {

PrintServer* server = nullptr;

class PrintServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        kilovue::RegisterFonts();  // the program's printing font, as at start-up
        server = new PrintServer(PrintServer::Kind::Pdf);
    }
    void TearDown() override {
        delete server;
        server = nullptr;
    }
};
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PrintServerEnvironment);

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

struct Raster {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    bool Dark(int x, int y) const {
        return static_cast<unsigned char>(pixels[qsizetype{y} * width + x]) < 128;
    }
    bool operator==(const Raster&) const = default;
};

// The first page at resolution dots per inch, grey, without anti-aliasing.
Raster Rasterize(const QString& pdf, int resolution) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(u"page"_s);
    int code = 0;
    RunProgram(u"pdftoppm"_s,
               {u"-r"_s, QString::number(resolution), u"-gray"_s, u"-aa"_s, u"no"_s, u"-aaVector"_s,
                u"no"_s, u"-singlefile"_s, pdf, prefix},
               &code);
    Raster raster;
    QFile file(prefix + u".pgm"_s);
    if (code != 0 || !file.open(QIODevice::ReadOnly)) return raster;
    const QByteArray bytes = file.readAll();
    // "P5\n<width> <height>\n255\n" then one byte a pixel.
    const QList<QByteArray> header = bytes.left(64).split('\n');
    if (header.size() < 4 || header[0] != "P5") return raster;
    const QList<QByteArray> size = header[1].split(' ');
    raster.width = size.value(0).toInt();
    raster.height = size.value(1).toInt();
    const qsizetype offset = header[0].size() + header[1].size() + header[2].size() + 3;
    raster.pixels = bytes.mid(offset);
    if (raster.pixels.size() != qsizetype{raster.width} * raster.height) raster = Raster{};
    return raster;
}

// The non-empty lines of the PDF's text, each with its runs of spaces made one.
QStringList PdfLines(const QString& pdf) {
    const QString text = QString::fromUtf8(RunProgram(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty() && simple != u"\f"_s) lines << simple;
    }
    return lines;
}

QStringList NonEmptySimplified(const QStringList& letter) {
    QStringList lines;
    for (const QString& line : letter)
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

int PdfPages(const QString& pdf) {
    const QString info = QString::fromUtf8(RunProgram(u"pdfinfo"_s, {pdf}));
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(u"Pages:"_s)) return line.mid(6).trimmed().toInt();
    return -1;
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

class PrintLetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server, nullptr);
        if (!server->Started()) GTEST_SKIP() << server->Problem().toStdString();
        ResetPrinter();
        Answer([](TPrintChoices&) { return true; });
    }
    void TearDown() override { dialogHook_.reset(); }

    // The print dialog answered by answer, until the next call.
    void Answer(std::function<bool(TPrintChoices&)> answer) {
        dialogHook_.reset();
        dialogHook_.emplace(TPrintDialog::ExecuteHook(), std::move(answer));
    }
    std::optional<kilovue::ScopedHook<bool(TPrintChoices&)>> dialogHook_;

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
        kilovue::PrintLetter(dialog_, lines);
        if (destination == Destination::File) return QFile::exists(file) ? file : QString();
        return server->WaitForJobAfter(before);
    }

    TPrintDialog dialog_;
    QTemporaryDir files_;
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
    kilovue::PrintLetter(dialog_, kLetter);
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
            kilovue::PrintLetter(dialog_, {u"SECONDE LETTRE"_s});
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
        kilovue::PrintLetter(dialog_, kLetter);
        ADD_FAILURE() << "no error";
    } catch (const kilovue::Error& error) {
        EXPECT_STREQ(error.what(), "Imprimante sélectionnée incorrecte");
    }
    EXPECT_FALSE(Printer().Printing());
    const QString pdf = Print(kLetter, kFullSheet);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfLines(pdf), NonEmptySimplified(kLetter));
}

TEST_F(PrintLetterTest, QueueRemovedAfterItWasChosenIsAnError) {
    int code = 0;
    RunProgram(u"lpadmin"_s, {u"-p"_s, u"kilovue_gone"_s, u"-E"_s, u"-v"_s, u"file:/dev/null"_s},
               &code);
    ASSERT_EQ(code, 0);
    Answer([](TPrintChoices& choices) {
        choices.PrinterName = u"kilovue_gone"_s;
        return true;
    });
    ASSERT_TRUE(dialog_.Execute());
    RunProgram(u"lpadmin"_s, {u"-x"_s, u"kilovue_gone"_s}, &code);
    ASSERT_EQ(code, 0);
    Answer([](TPrintChoices&) { return true; });
    try {
        kilovue::PrintLetter(dialog_, kLetter);
        ADD_FAILURE() << "no error";
    } catch (const kilovue::Error& error) {
        EXPECT_STREQ(error.what(), "Imprimante sélectionnée incorrecte");
    }
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintLetterTest, DialogOffersTheLastConfirmedChoicesAgain) {
    std::vector<TPrintChoices> offered;
    const QString file = files_.filePath(u"kept.pdf"_s);
    const std::vector<std::function<void(TPrintChoices&)>> answers = {
        [](TPrintChoices& c) { c.Copies = 3; },
        [&](TPrintChoices& c) {
            c.PrintToFile = true;
            c.FileName = file;
        },
        [](TPrintChoices& c) {
            c.PrintToFile = false;
            c.FileName.clear();
        },
        [](TPrintChoices&) {},
    };
    for (const auto& answer : answers) {
        Answer([&](TPrintChoices& choices) {
            offered.push_back(choices);
            answer(choices);
            return true;
        });
        ASSERT_TRUE(dialog_.Execute());
    }
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0].PrinterName, u"kilovue_pdf"_s);  // the system's default
    EXPECT_EQ(offered[0].Copies, 1);
    EXPECT_EQ(offered[1].Copies, 3);
    EXPECT_EQ(offered[1].PrinterName, u"kilovue_pdf"_s);
    EXPECT_TRUE(offered[2].PrintToFile);
    EXPECT_EQ(offered[2].FileName, file);
    EXPECT_FALSE(offered[3].PrintToFile);
    EXPECT_EQ(offered[3].PrinterName, u"kilovue_pdf"_s);
    EXPECT_EQ(offered[3].Copies, 3);
}

// The real dialog, answered by a timer once it is up: cancelled, confirmed
// as it opens, and confirmed when it opens on printing to a file.
TEST_F(PrintLetterTest, RealDialogOffersPrintToFileOnlyAndAnswersAsTheUser) {
    dialogHook_.reset();
    const QString file = files_.filePath(u"real-dialog.pdf"_s);
    const struct {
        const char* name;
        bool confirm;
        bool toFileBefore;
    } cases[] = {{"cancel", false, false}, {"confirm", true, false}, {"confirm_file", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        if (c.toFileBefore) Printer().SetChoices({QString(), 1, true, file});
        bool sawDialog = false;
        bool rangeOrSelection = true;
        bool copiesShown = false;
        bool toFile = false;
        const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
            sawDialog = true;
            toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
            rangeOrSelection = dialog->testOption(QAbstractPrintDialog::PrintPageRange) ||
                               dialog->testOption(QAbstractPrintDialog::PrintSelection) ||
                               dialog->testOption(QAbstractPrintDialog::PrintCurrentPage);
            // Nor can the user reach one, with the options open, on either
            // queue.
            auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().contains(u"Options >>"_s)) button->click();
            for (const QString& queue : {u"kilovue_margins"_s, u"kilovue_pdf"_s}) {
                if (printers && !c.toFileBefore)
                    printers->setCurrentIndex(printers->findText(queue));
                for (const char* name :
                     {"printAll", "printRange", "pagesRadioButton", "printSelection",
                      "printCurrentPage", "from", "to", "pagesLineEdit", "pageSetCombo"}) {
                    auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(name));
                    if (control && control->isVisibleTo(dialog)) rangeOrSelection = true;
                }
            }
            // The copies are there to be chosen.
            auto* copies = dialog->findChild<QSpinBox*>(u"copies"_s);
            copiesShown = copies && copies->isVisibleTo(dialog);
            c.confirm ? dialog->accept() : dialog->reject();
        });
        const bool confirmed = dialog_.Execute();
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(confirmed, c.confirm);
        EXPECT_TRUE(toFile);
        EXPECT_FALSE(rangeOrSelection);
        EXPECT_TRUE(copiesShown);
        const TPrintChoices now = Printer().Choices();
        EXPECT_EQ(now.PrinterName, u"kilovue_pdf"_s);
        EXPECT_EQ(now.PrintToFile, c.toFileBefore);
        if (c.toFileBefore) {
            EXPECT_EQ(now.FileName, file);
            Printer().BeginDoc();
            Printer().Canvas().TextOut(200, 200, u"LIGNE"_s);
            EXPECT_EQ(Printer().EndDoc(), 0);
            EXPECT_EQ(PdfLines(file), QStringList{u"LIGNE"_s});
        }
    }
}

// Successive real dialogs of one letter window: each opens on the program's
// printer and its choices, never on what a cancelled dialog was left at,
// and shows nothing that its own user did not choose.
TEST_F(PrintLetterTest, RealDialogOpensOnTheProgramsChoicesEachTime) {
    dialogHook_.reset();
    struct Shown {
        QString queue;
        int copies = -1;
        bool reverse = true;
    };
    const struct {
        const char* name;
        Shown expected;  // as the dialog opens
        QString queue;   // chosen in it, if not empty
        int copies;      // chosen in it
        bool reverse;    // chosen in it
        bool confirm;
    } steps[] = {
        // The system's default with one copy, then changed and cancelled.
        {"default_then_cancelled",
         {u"kilovue_pdf"_s, 1, false},
         u"kilovue_margins"_s,
         3,
         true,
         false},
        {"same_again_confirmed_reversed", {u"kilovue_pdf"_s, 1, false}, {}, 2, true, true},
        // The page order is not kept: a new printer's is offered.
        {"copies_kept_order_not",
         {u"kilovue_pdf"_s, 2, false},
         u"kilovue_margins"_s,
         2,
         false,
         true},
        {"other_queue_kept", {u"kilovue_margins"_s, 2, false}, {}, 1, false, true},
    };
    ResetPrinter();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Shown shown;
        const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
            auto* copies = dialog->findChild<QSpinBox*>(u"copies"_s);
            auto* reverse = dialog->findChild<QCheckBox*>(u"reverse"_s);
            if (printers && copies && reverse) {
                shown = {printers->currentText(), copies->value(), reverse->isChecked()};
                if (!step.queue.isEmpty())
                    printers->setCurrentIndex(printers->findText(step.queue));
                copies->setValue(step.copies);
                reverse->setChecked(step.reverse);
            }
            step.confirm ? dialog->accept() : dialog->reject();
        });
        const TPrintChoices before = Printer().Choices();
        EXPECT_EQ(dialog_.Execute(), step.confirm);
        EXPECT_EQ(shown.queue.toStdString(), step.expected.queue.toStdString());
        EXPECT_EQ(shown.copies, step.expected.copies);
        EXPECT_EQ(shown.reverse, step.expected.reverse);
        const TPrintChoices after = Printer().Choices();
        const QString queue = step.queue.isEmpty() ? before.PrinterName : step.queue;
        EXPECT_EQ(after.PrinterName.toStdString(),
                  (step.confirm ? queue : before.PrinterName).toStdString());
        EXPECT_EQ(after.Copies, step.confirm ? step.copies : before.Copies);
    }
}

// The real dialog: the queue with two-sided printing, 2 copies and
// two-sided on the long edge chosen in it; the job cupsd took says so.
TEST_F(PrintLetterTest, CopiesAndTwoSidedChosenInTheDialogReachTheJob) {
    dialogHook_.reset();
    bool answered = false;
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
        auto* copies = dialog->findChild<QSpinBox*>(u"copies"_s);
        auto* duplexLong = dialog->findChild<QRadioButton*>(u"duplexLong"_s);
        if (printers && copies && duplexLong) {
            printers->setCurrentIndex(printers->findText(u"kilovue_margins"_s));
            copies->setValue(2);
            answered = duplexLong->isEnabled();
            duplexLong->setChecked(true);
        }
        dialog->accept();
    });
    const int before = server->LastJob();
    kilovue::PrintLetter(dialog_, kLetter);
    ASSERT_TRUE(answered) << "the dialog's printer, copies or two-sided controls are missing";
    const QString pdf = server->WaitForJobAfter(before);
    ASSERT_FALSE(pdf.isEmpty());
    const int job = server->LastJob();
    QString logged;
    for (const QString& line : server->PageLog())
        if (line.section(u' ', 2, 2) == QString::number(job)) logged = line;
    // "queue user job [date] total impressions copies sides title"
    const QStringList fields = logged.split(u' ');
    ASSERT_GE(fields.size(), 9) << logged.toStdString();
    EXPECT_EQ(fields[0], u"kilovue_margins"_s);
    EXPECT_EQ(fields[7], u"2"_s) << logged.toStdString();
    EXPECT_EQ(fields[8], u"two-sided-long-edge"_s) << logged.toStdString();
}

// A printer that cannot take the letter once the dialog is confirmed: the
// standard error report says so, and no job reaches the print system.
TEST_F(PrintLetterTest, PrinterLostAfterTheDialogIsReportedAndNothingPrints) {
    auto run = [](const QString& program, const QStringList& arguments) {
        int code = 0;
        RunProgram(program, arguments, &code);
        return code == 0;
    };
    const struct {
        const char* name;
        std::function<bool(TPrintChoices&)> whileOpen;  // then the user confirms
        std::function<void()> duringHandover;           // input dispatched by EndDoc
        std::function<bool()> restore;
    } cases[] = {
        {"queue_removed_while_the_dialog_is_open",
         [&](TPrintChoices& choices) {
             choices.PrinterName = u"kilovue_gone"_s;
             return run(u"lpadmin"_s, {u"-x"_s, u"kilovue_gone"_s});
         },
         nullptr, [] { return true; }},
        {"cupsd_stopped_after_the_dialog", [&](TPrintChoices&) { return server->Halt(); }, nullptr,
         [] { return server->Resume(); }},
        {"queue_rejecting_jobs",
         [&](TPrintChoices& choices) {
             choices.PrinterName = u"kilovue_margins"_s;
             return run(u"cupsreject"_s, {u"kilovue_margins"_s});
         },
         nullptr, [&] { return run(u"cupsaccept"_s, {u"kilovue_margins"_s}); }},
        {"cupsd_stopped_while_the_job_is_handed_over", [](TPrintChoices&) { return true; },
         [] { server->Halt(); }, [] { return server->Resume(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        ASSERT_TRUE(
            run(u"lpadmin"_s, {u"-p"_s, u"kilovue_gone"_s, u"-E"_s, u"-v"_s, u"file:/dev/null"_s}));
        const int lastJob = server->LastJob();
        const int logged = server->PageLog().size();
        bool prepared = false;
        Answer([&](TPrintChoices& choices) {
            prepared = c.whileOpen(choices);
            return true;
        });
        QObject context;
        if (c.duringHandover) QTimer::singleShot(0, &context, c.duringHandover);
        QStringList reports;
        {
            const kilovue::ScopedHook reportHook(kilovue::ErrorReportHook(),
                                                 [&](const QString& text) { reports << text; });
            kilovue::RunHandler([&] { kilovue::PrintLetter(dialog_, kLetter); });
        }
        EXPECT_TRUE(prepared);
        ASSERT_TRUE(c.restore());
        EXPECT_EQ(reports, QStringList{u"Imprimante sélectionnée incorrecte."_s});
        EXPECT_FALSE(Printer().Printing());
        // No job was taken: the next letter's job number follows the last.
        ResetPrinter();
        const QString next = Print(kLetter, kFullSheet);
        ASSERT_FALSE(next.isEmpty());
        EXPECT_TRUE(next.endsWith(u"-job_%1.pdf"_s.arg(lastJob + 1))) << next.toStdString();
        EXPECT_EQ(server->PageLog().size(), logged + 1);
        run(u"lpadmin"_s, {u"-x"_s, u"kilovue_gone"_s});
    }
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
        kilovue::RunHandler([&] { kilovue::PrintLetter(dialog_, kLetter); });
    }
    EXPECT_EQ(reports, QStringList{u"Erreur E/S 112."_s});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(Printer().Printing());
    // The same letter fits once the disk has room.
    ASSERT_TRUE(QFile::remove(mountPoint.filePath(u"filler"_s)));
    kilovue::RunHandler([&] { kilovue::PrintLetter(dialog_, kLetter); });
    EXPECT_EQ(PdfLines(file), NonEmptySimplified(kLetter));
}

// The resolution is the queue's as the print system states it, the job's
// own Resolution option first; 600 where the queue states none.
TEST_F(PrintLetterTest, DeviceUnitsAreTheQueuesPixels) {
    int code = 0;
    RunProgram(u"lpadmin"_s, {u"-p"_s, u"kilovue_raw"_s, u"-E"_s, u"-v"_s, u"file:/dev/null"_s},
               &code);
    ASSERT_EQ(code, 0);
    const struct {
        const char* name;
        QString queue;
        QStringList jobOptions;  // as Qt's CUPS engine keeps them
        int resolution;
    } cases[] = {
        {"driver_default_300", u"kilovue_pdf"_s, {}, 300},
        {"driver_default_600", u"kilovue_margins"_s, {}, 600},
        {"chosen_for_the_job", u"kilovue_pdf"_s, {u"Resolution"_s, u"150dpi"_s}, 150},
        {"queue_without_a_driver", u"kilovue_raw"_s, {}, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        QPrinter edited(QPrinter::HighResolution);
        edited.setPrinterName(c.queue);
        edited.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                          c.jobOptions);
        Printer().SetChoices({c.queue, 1, false, QString()}, &edited);
        EXPECT_EQ(Printer().Resolution(), c.resolution);
        EXPECT_EQ(Printer().Device().resolution(), c.resolution);
    }
    RunProgram(u"lpadmin"_s, {u"-x"_s, u"kilovue_raw"_s});
    // The option's spellings.
    EXPECT_EQ(kilovue::ParseResolution(u"600dpi"_s), 600);
    EXPECT_EQ(kilovue::ParseResolution(u"300x600dpi"_s), 300);
    EXPECT_EQ(kilovue::ParseResolution(u"118dpcm"_s), 300);
    EXPECT_EQ(kilovue::ParseResolution(u"draft"_s), 0);
}

}  // namespace
