#include "platform/printer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPalette>
#include <QPrinter>

#include "base/error.h"
#include "platform/fonts.h"

namespace {

std::unique_ptr<TPrinter>& ProgramPrinter() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

// The printing font at its size in points, so that the painter scales it to
// the printer's resolution. A size given in screen pixels is taken at the
// 96 pixels per inch the windows are designed for.
QFont PrinterFont() {
    QFont font = kilovue::PrintingFont();
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}

}  // namespace

void TPrinterCanvas::Begin(QPainter* painter, int pageWidth, int pageHeight) {
    painter_ = painter;
    pageWidth_ = pageWidth;
    pageHeight_ = pageHeight;
    Brush = TBrush{};
    if (!painter_) return;
    painter_->setFont(PrinterFont());
    painter_->setPen(QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText));
    painter_->setBackgroundMode(Qt::OpaqueMode);
    // The font stays for the whole document: its metrics are taken once.
    const QFontMetrics metrics = painter_->fontMetrics();
    lineHeight_ = metrics.height();
    ascent_ = metrics.ascent();
    painter_->setClipRect(QRect(0, 0, pageWidth_, pageHeight_));
}

int TPrinterCanvas::TextHeight(const QString& /*text*/) const { return lineHeight_; }

void TPrinterCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    // Lines below the page are lost; they are not even put in the job.
    if (y >= pageHeight_ || x >= pageWidth_ || y + lineHeight_ <= 0) return;
    painter_->setBackground(QBrush(Brush.Color));
    painter_->drawText(QPoint(x, y + ascent_), text);
}

void TPrinterCanvas::FrameRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    const QColor color = Brush.Color;
    painter_->fillRect(QRect(rect.Left, rect.Top, width, 1), color);
    painter_->fillRect(QRect(rect.Left, rect.Bottom - 1, width, 1), color);
    painter_->fillRect(QRect(rect.Left, rect.Top, 1, height), color);
    painter_->fillRect(QRect(rect.Right - 1, rect.Top, 1, height), color);
}

TPrinter::TPrinter() : device_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    device_->setResolution(kResolution);
    queue_ = device_->printerName();
}

TPrinter::~TPrinter() {
    if (painter_) painter_->end();
}

int TPrinter::PageWidth() const { return device_->width(); }

int TPrinter::PageHeight() const { return device_->height(); }

void TPrinter::BeginDoc() {
    if (Printing()) throw kilovue::Error("Impression en cours");
    device_->setDocName(QString());
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device_.get())) throw kilovue::Error("Imprimante sélectionnée incorrecte");
    painter_ = std::move(painter);
    canvas_.Begin(painter_.get(), PageWidth(), PageHeight());
}

void TPrinter::EndDoc() {
    if (!Printing()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Ending the painter writes the page and submits the job.
    painter_->end();
    painter_.reset();
    canvas_.Begin(nullptr, 0, 0);
}

TPrintChoices PrintChoicesOf(const QPrinter& printer) {
    TPrintChoices choices;
    choices.PrinterName = printer.printerName();
    choices.Copies = printer.copyCount();
    choices.PrintToFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    choices.FileName = printer.outputFileName();
    return choices;
}

TPrintChoices TPrinter::Choices() const {
    TPrintChoices choices = PrintChoicesOf(*device_);
    choices.PrinterName = queue_;
    return choices;
}

void TPrinter::SetChoices(const TPrintChoices& choices, const QPageLayout* page) {
    // Printing to a file leaves the chosen queue chosen, for the next time.
    if (!choices.PrinterName.isEmpty()) queue_ = choices.PrinterName;
    // Choosing a printer makes Qt read the queue's driver again: only what
    // changed is set.
    if (choices.PrintToFile) {
        if (device_->outputFormat() != QPrinter::PdfFormat)
            device_->setOutputFormat(QPrinter::PdfFormat);
        if (device_->outputFileName() != choices.FileName)
            device_->setOutputFileName(choices.FileName);
    } else if (device_->outputFormat() != QPrinter::NativeFormat ||
               device_->printerName() != queue_) {
        device_->setOutputFileName(QString());
        device_->setOutputFormat(QPrinter::NativeFormat);
        device_->setPrinterName(queue_);
    }
    if (device_->copyCount() != choices.Copies) device_->setCopyCount(choices.Copies);
    if (page && !(device_->pageLayout() == *page)) device_->setPageLayout(*page);
    // A new printer starts at its own resolution.
    if (device_->resolution() != kResolution) device_->setResolution(kResolution);
}

TPrinter& Printer() {
    auto& printer = ProgramPrinter();
    if (!printer) printer = std::make_unique<TPrinter>();
    return *printer;
}

void ResetPrinter() { ProgramPrinter().reset(); }
