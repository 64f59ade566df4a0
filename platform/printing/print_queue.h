#pragma once
// What the print system (CUPS) itself says about a print queue, asked
// through libcups at the moment of the call. Qt's print support reports
// neither a queue's resolution (72 or 1200 dpi for every queue) nor whether
// the queue still takes jobs.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kilovue {

// What the print system says of a queue now, in one request.
struct QueueState {
    // The print system has the queue and the queue accepts jobs.
    bool takesJobs = false;
    // The resolution the queue prints at, in dots per inch: the Resolution
    // or printer-resolution option in jobOptions (the job's own options, as
    // name, value, name, value...); else the resolution that the print
    // quality sets in the queue's driver (QualityResolution), the quality
    // being the job's cupsPrintQuality or print-quality option or the
    // driver's default; else the queue's printer-resolution-default (which
    // CUPS takes from its driver's DefaultResolution); 0 when the queue
    // states none or the print system cannot be asked.
    int resolution = 0;
};
QueueState AskQueue(const QString& queue, const QStringList& jobOptions = {});

// The system's default printer, named as Qt names print queues ("queue" or
// "queue/instance"): the one the user's own settings (PRINTER, LPDEST,
// lpoptions) name, else the print system's default. Empty when there is
// none or the print system cannot be reached. One request, which answers
// with the queue's attributes only, where Qt's own look-up lists every
// queue and reads the default one's driver.
QString DefaultQueue();

// True when the last request this thread made to the print system
// succeeded: Qt hands a finished job to CUPS without looking at the answer.
bool LastPrintRequestSucceeded();

// The dots per inch that a resolution option's value gives: "600dpi",
// "600x1200dpi" (the first figure), "236dpcm"; 0 for anything else.
int ParseResolution(const QString& value);

// The resolution, in dots per inch, that a driver file (PPD) sets for a
// print quality: the HWResolution of its cupsPrintQuality choice of that
// name ("Draft", "Normal", "High"; the IPP print-quality values 3, 4, 5 and
// draft, normal, high name the same three), or of its default choice when
// quality is empty. 0 when the driver has no such choice or the choice sets
// no resolution.
int QualityResolution(const QByteArray& ppd, const QString& quality);

}  // namespace kilovue
