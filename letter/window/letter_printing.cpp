/*
 * Prints the letter as one page. The list overload forwards to the callback overload, which sets
 * PageFrame, starts the job, draws only the lines that LayOutPage says reach the page, frames
 * them, and ends the job.
 */
#include "letter/window/letter_printing.h"

#include "letter/core/letter_module.h"
#include "letter/core/page_layout.h"

namespace kilovue {

void PrintLetter(TPrinter& printer, const QStringList& lines) {
    PrintLetter(printer, lines.size(), [&](qsizetype i) { return lines[i]; });
}

void PrintLetter(TPrinter& printer, qsizetype count,
                 const std::function<QString(qsizetype i)>& lineAt) {
    const PageSize page{printer.PageWidth(), printer.PageHeight()};
    TRect& frame = Imprime().PageFrame;
    // PageFrame is set before BeginDoc, so it holds the new frame even when starting the job
    // throws.
    frame = PageFrameOf(page);
    printer.BeginDoc();
    TPrinterCanvas& canvas = printer.Canvas();
    // Every text has the one height of the printing font's cell
    // (TPrinterCanvas::TextHeight), so it is measured once.
    const PageLayout layout = LayOutPage(page, canvas.TextHeight(QString()), count);
    for (qsizetype line = 0; line < layout.linesOnPage; ++line) {
        const LinePosition at = layout.Line(line);
        canvas.TextOut(at.x, at.y, lineAt(line));
    }
    canvas.Brush.Color = Qt::black;
    canvas.FrameRect(frame);
    printer.EndDoc();
}

}  // namespace kilovue
