#include "letter/window/letter_printing.h"

#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"
#include "platform/printing/print_dialog.h"

namespace kilovue {

namespace {
constexpr int kMargin = 200;  // device units, on every side of the printable area
}

void PrintLetter(TPrintDialog& dialog, const QStringList& lines) {
    PrintLetter(dialog, lines.size(), [&](qsizetype i) { return lines[i]; });
}

void PrintLetter(TPrintDialog& dialog, qsizetype count,
                 const std::function<QString(qsizetype i)>& lineAt) {
    if (!dialog.Execute()) return;
    TPrinter& printer = Printer();
    TRect& frame = Imprime().PageFrame;
    frame = TRect{kMargin, kMargin, printer.PageWidth() - kMargin, printer.PageHeight() - kMargin};
    printer.BeginDoc();
    TPrinterCanvas& canvas = printer.Canvas();
    for (qsizetype line = 0; line < count; ++line) {
        const QString text = lineAt(line);
        const int height = canvas.TextHeight(text);
        const qint64 y = kMargin + qint64{line} * height;
        // Every line has the same height: none after this one is on the page.
        if (y >= printer.PageHeight()) break;
        canvas.TextOut(kMargin, static_cast<int>(y), text);
    }
    canvas.Brush.Color = Qt::black;
    canvas.FrameRect(frame);
    if (const int error = printer.EndDoc()) ThrowIoError(error);
}

}  // namespace kilovue
