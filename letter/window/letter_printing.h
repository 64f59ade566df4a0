#pragma once
// The printing of the composed letter, the second half of "Imprimer", once
// the handler's print dialog is confirmed: the page laid out by
// letter/core/page_layout.h, drawn on the printer.

#include <QStringList>
#include <functional>

#include "platform/printing/printer.h"

namespace kilovue {

// Prints lines as one job of one page on printer: sets the letter module's
// PageFrame (200 device units inside each edge of the printable area, kept
// after the letter), starts the job, draws line L (from 0) at x = 200,
// y = 200 + L x the text height in the printing font on a white fill, the
// lines below the printable area lost, then a black one-unit frame at
// PageFrame over them, and ends the job. Shows nothing: the print dialog is
// the caller's. Failures are thrown as kilovue::Error (TPrinter::BeginDoc
// and EndDoc); a file that cannot be written whole gives the I/O error's
// message ("Erreur E/S 112" for a full disk) and is not left behind.
void PrintLetter(TPrinter& printer, const QStringList& lines);

// The same with line i taken from line(i), 0 <= i < count, and only for
// the lines that reach the page, so that a long letter is not copied.
void PrintLetter(TPrinter& printer, qsizetype count,
                 const std::function<QString(qsizetype i)>& line);

}  // namespace kilovue
