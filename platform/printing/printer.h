#pragma once
// The program's printer: one Qt printer for the whole run, the drawing
// surface of its page and the choices the print dialog makes for it.
//
// Device units are printer pixels at the resolution the print queue states
// (asked from CUPS: Qt answers 72 or 1200 for every queue). Where the queue
// states none, and when printing to a file, which has no printer, the
// printer is driven at kFallbackResolution, the usual one of office laser
// printers.
//
// The page is the printable area that the queue declares (its driver's
// imageable area, which Qt reports as the page layout's minimum margins):
// PageWidth and PageHeight are its size and the canvas has its origin at
// its top-left corner. Nothing is drawn outside it.

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "base/rect.h"
#include "base/test_hook.h"
#include "base/unique_fd.h"

class QPainter;
class QPrinter;

// What the print dialog chooses: a print queue, or a PDF file.
struct TPrintChoices {
    QString PrinterName;  // the queue; stays chosen while PrintToFile
    int Copies = 1;
    bool PrintToFile = false;
    QString FileName;  // the PDF written when PrintToFile
};

// The choices a Qt printer holds.
TPrintChoices PrintChoicesOf(const QPrinter& printer);

// The CUPS options of a Qt printer's next job (page set, page order, pages
// per sheet, the driver's options), as name, value, name, value...; none
// for a printer that prints to a file. The one place that reaches Qt's
// internal print-engine key for them (printer.cpp says which).
QStringList JobOptions(const QPrinter& printer);
void SetJobOptions(QPrinter& printer, const QStringList& options);

// The drawing surface of the page under way, valid between BeginDoc and
// EndDoc. Each document starts with a fresh surface: the printing font in
// black, whatever the application's palette, and a white brush.
class TPrinterCanvas {
public:
    struct TBrush {
        // The fill behind text (TextOut) and the colour of FrameRect.
        QColor Color = Qt::white;
    };
    TBrush Brush;

    // The height of the current font's character cell (platform/fonts/text_cell.h),
    // in device units; the same for every text, empty or not.
    int TextHeight(const QString& text) const;
    // Draws text glyph by glyph, without ligatures or kerning, with the
    // top-left corner of its first character cell at (x, y), on a fill of
    // the brush colour over its cells; a tab moves to the next tab stop from
    // x (platform/fonts/tab_stops.h, the rule of the letter's box). A text
    // entirely outside the page draws nothing.
    void TextOut(int x, int y, const QString& text);
    // Draws a one-unit outline in the brush colour along the inside edges
    // of rect: columns Left and Right - 1, rows Top and Bottom - 1. An
    // empty rectangle draws nothing.
    void FrameRect(const TRect& rect);

private:
    friend class TPrinter;
    void Begin(QPainter* painter, int pageWidth, int pageHeight);

    QPainter* painter_ = nullptr;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;  // the cell's top to the baseline
};

class TPrinter {
public:
    static constexpr int kFallbackResolution = 600;

    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The printable area of the page, in device units.
    int PageWidth() const;
    int PageHeight() const;

    // The device units per inch.
    int Resolution() const;

    // Starts a job with an empty document name and begins its page.
    // Throws kilovue::Error "Impression en cours" while a job of the
    // program is under way (which is left alone), and "Imprimante
    // sélectionnée incorrecte" when the printer cannot be opened: when it
    // was last chosen (SetChoices), the queue was gone, the print system
    // could not be reached or the queue rejected jobs; or the chosen file
    // cannot be created.
    void BeginDoc();
    // Ends the page and the job and hands it to the print system, or
    // writes the chosen file. Input already waiting is dispatched first,
    // with the job still under way, so a handler it runs sees Printing()
    // true. Failures are thrown as kilovue::Error, the job ended either way:
    // "Imprimante sélectionnée incorrecte" when the print system did not
    // take the job (nothing is printed then); the I/O error's message
    // (kilovue::IoErrorMessage: "Erreur E/S 112" for a full disk) when the
    // file could not be written whole, the file then removed. Does nothing
    // when no job is under way.
    //
    // The job goes to the print system on a thread of its own with a
    // bounded wait (kilovue::kPrintSystemWait), the page having been made
    // in memory; meanwhile the user's input keeps being handled, with
    // Printing() true, and a print system that does not answer in time is
    // "Imprimante sélectionnée incorrecte". A page that could not be made
    // whole is never handed over: its I/O error's message.
    void EndDoc();
    bool Printing() const { return painter_ != nullptr || handingOver_; }

    // Gives the descriptor the page of a job for a queue is made into (an
    // unnamed file in memory), or -1 and errno; for tests.
    static kilovue::TestHook<int()>& SpoolHook();

    // The surface of the page under way; precondition: Printing().
    TPrinterCanvas& Canvas() { return canvas_; }

    TPrintChoices Choices() const;
    // Makes the choices the printer's (an empty PrinterName keeps the
    // queue chosen before) and takes the queue's printable area and
    // resolution. edited is the printer the dialog edited, or null: its
    // paper and orientation, two-sided printing, collation, colour, page
    // order and the queue's job options (page set, order, pages per sheet,
    // the driver's options) come with the choices; the page order and the
    // colour also go into the job options ("outputorder" normal or reverse,
    // "print-color-mode" color or monochrome), which Qt's engine would not
    // pass. Precondition: not Printing().
    void SetChoices(const TPrintChoices& choices, const QPrinter* edited = nullptr);

    // The Qt printer itself, for the print dialog and for tests.
    QPrinter& Device() { return *device_; }

    // Whether Qt's questions to the print system went unanswered while the
    // printer was made (kilovue::QtPrintSystemWatch): it knows no queue,
    // not even the default one, and takes no job.
    bool MadeUnanswered() const { return madeUnanswered_; }

private:
    // Asks the print system about the queue (when ask; else the queue takes
    // no job); takes its resolution and printable area on the device.
    void TakeQueueGeometry(bool ask = true);
    // Writes the PDF made in memory to the chosen file and closes both;
    // 0, or the errno met, the file then removed.
    int WriteFile();
    // Closes the file and its memory copy; removes the file when it holds
    // no whole letter.
    void CloseFile(bool remove);
    // Hands the spooled page over to the queue; throws what EndDoc does.
    void HandOver();
    // Forgets the page spooled for a queue.
    void DropSpool();

    std::unique_ptr<QPrinter> device_;
    QString queue_;                // the last queue chosen, kept while printing to a file
    bool queueTakesJobs_ = false;  // as the print system last said
    bool madeUnanswered_ = false;  // see MadeUnanswered
    bool qtUnanswered_ = false;    // so when last made or given its queue: Qt's queue is suspect
    QString fileName_;             // the chosen file; Qt writes into page_ meanwhile
    kilovue::UniqueFd page_;       // the PDF of the page under way, made by Qt in memory
    kilovue::UniqueFd file_;       // the chosen file, opened by BeginDoc
    bool handingOver_ = false;     // the job is on its way to the print system
    std::unique_ptr<QPainter> painter_;
    TPrinterCanvas canvas_;
};

// The program-wide printer, created on first use on the system's default
// printer (or the last one the dialog chose). Needs the QApplication.
TPrinter& Printer();
// Whether the program-wide printer exists and has a job under way; never
// creates it.
bool PrinterPrinting();
// Whether the program-wide printer exists and was made while Qt's questions
// to the print system went unanswered (TPrinter::MadeUnanswered); never
// creates it.
bool PrinterMadeUnanswered();
// Drops the program-wide printer, so the next Printer() is a new one on
// the system's current default. For tests; precondition: not printing.
void ResetPrinter();
