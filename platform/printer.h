#pragma once
// The program's printer: one Qt printer for the whole run, the drawing
// surface of its page and the choices the print dialog makes for it.
//
// Device units are printer pixels at kResolution dots per inch. Qt's print
// support does not report a print queue's own resolution (a CUPS queue
// answers 72 whatever its driver says) and sends vector pages anyway, so
// the printer is driven at one fixed resolution, the usual one of office
// laser printers.
//
// The page is the printable area as Qt reports it, inside Qt's minimum
// margins: PageWidth and PageHeight are its size and the canvas has its
// origin at its top-left corner. Nothing is drawn outside it.

#include <QColor>
#include <QString>
#include <cstdint>
#include <memory>

#include "base/rect.h"

class QPainter;
class QPageLayout;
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

// The drawing surface of the page under way, valid between BeginDoc and
// EndDoc. Each document starts with a fresh surface: the printing font in
// the window-text colour and a white brush.
class TPrinterCanvas {
public:
    struct TBrush {
        // The fill behind text (TextOut) and the colour of FrameRect.
        QColor Color = Qt::white;
    };
    TBrush Brush;

    // The height of a line of text in the current font (ascent plus
    // descent), in device units; the same for every text, empty or not.
    int TextHeight(const QString& text) const;
    // Draws text with the top-left corner of its first character cell at
    // (x, y), on a fill of the brush colour. A text entirely outside the
    // page draws nothing.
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
    int ascent_ = 0;
};

class TPrinter {
public:
    static constexpr int kResolution = 600;

    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The printable area of the page, in device units.
    int PageWidth() const;
    int PageHeight() const;

    // Starts a job with an empty document name and begins its page.
    // Throws kilovue::Error "Impression en cours" while a job of the
    // program is under way (which is left alone), and "Imprimante
    // sélectionnée incorrecte" when the printer cannot be opened (its file
    // cannot be written). A queue removed since it was chosen is not
    // noticed here (Qt then loses the job): TPrintDialog::Execute checks it.
    void BeginDoc();
    // Ends the page and the job and hands it to the print system. Input
    // already waiting is dispatched first, with the job still under way,
    // so a handler it runs sees Printing() true. Does nothing when no job
    // is under way.
    void EndDoc();
    bool Printing() const { return painter_ != nullptr; }

    // The surface of the page under way; precondition: Printing().
    TPrinterCanvas& Canvas() { return canvas_; }

    TPrintChoices Choices() const;
    // Makes the choices the printer's (an empty PrinterName keeps the
    // queue chosen before); page is the paper and orientation
    // chosen with them, or null to keep the current ones. Precondition:
    // not Printing().
    void SetChoices(const TPrintChoices& choices, const QPageLayout* page = nullptr);

    // The Qt printer itself, for the print dialog and for tests.
    QPrinter& Device() { return *device_; }

private:
    std::unique_ptr<QPrinter> device_;
    QString queue_;  // the last queue chosen, kept while printing to a file
    std::unique_ptr<QPainter> painter_;
    TPrinterCanvas canvas_;
};

// The program-wide printer, created on first use on the system's default
// printer (or the last one the dialog chose). Needs the QApplication.
TPrinter& Printer();
// Drops the program-wide printer, so the next Printer() is a new one on
// the system's current default. For tests; precondition: not printing.
void ResetPrinter();
