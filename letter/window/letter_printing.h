#pragma once
// The printing of the composed letter, the second half of "Imprimer".

#include <QStringList>
#include <functional>

#include "platform/printing/printer.h"

class TPrintDialog;

namespace kilovue {

// Shows the print dialog and, once it is confirmed, prints lines as one job
// of one page: line L (from 0) at x = 200, y = 200 + L x its text height,
// in the printing font on a white fill, then a black one-unit frame at
// the letter module's PageFrame over them (200 device units
// inside each edge of the printable area, kept after the letter). Lines below the printable area
// are lost. Cancelling prints nothing and says nothing. Failures are thrown as kilovue::Error (see
// TPrintDialog::Execute, TPrinter::BeginDoc and EndDoc); a file that cannot
// be written whole gives the I/O error's message ("Erreur E/S 112" for a
// full disk) and is not left behind.
void PrintLetter(TPrintDialog& dialog, const QStringList& lines);

// The same with line i taken from line(i), 0 <= i < count, and only for
// the lines that reach the page, so that a long letter is not copied.
void PrintLetter(TPrintDialog& dialog, qsizetype count,
                 const std::function<QString(qsizetype i)>& line);

}  // namespace kilovue
