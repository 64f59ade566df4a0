/*
 * Answers questions about CUPS print queues. It reports a queue's resolution in dots per inch,
 * whether a queue accepts jobs, and whether the last CUPS request on this thread succeeded. For
 * the resolution, QueueResolution tries three sources in order: the job's options, then the
 * queue's default options, then the queue's default "printer-resolution" attribute. The first
 * positive value wins, and 0 means none was found. The destinations and destination info taken
 * from CUPS are owned by unique_ptrs whose deleters free them.
 */
#include "platform/print_queue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace kilovue {
namespace {

// Frees a single destination, matching the one that cupsGetNamedDest returns.
struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// An empty queue name gives null without asking CUPS.
Dest NamedDest(const QString& queue) {
    if (queue.isEmpty()) return nullptr;
    return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr));
}

// Options come as flat name/value pairs, and a trailing unpaired name is skipped. The first pair
// that parses to a positive value wins, so a later valid pair cannot override an earlier one.
int ResolutionOption(const QStringList& options) {
    for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
        if (options[at] == u"Resolution" || options[at] == u"printer-resolution") {
            if (const int dpi = ParseResolution(options[at + 1]); dpi > 0) return dpi;
        }
    }
    return 0;
}

}  // namespace

// Examples: "600x600dpi" gives 600, and " 300 DPI " gives 300. "236dpcm" gives lround(599.44) =
// 599. Anything else, such as "600" without a unit, gives 0.
int ParseResolution(const QString& value) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d+)(?:x\\d+)?\\s*(dpi|dpcm)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch()) return 0;
    const int figure = match.captured(1).toInt();
    if (match.captured(2).compare(u"dpcm", Qt::CaseInsensitive) == 0)
        return static_cast<int>(std::lround(figure * 2.54));
    return figure;
}

int QueueResolution(const QString& queue, const QStringList& jobOptions) {
    if (const int dpi = ResolutionOption(jobOptions); dpi > 0) return dpi;
    const Dest dest = NamedDest(queue);
    if (!dest) return 0;
    QStringList defaults;
    for (int at = 0; at < dest->num_options; ++at)
        defaults << QString::fromUtf8(dest->options[at].name)
                 << QString::fromUtf8(dest->options[at].value);
    if (const int dpi = ResolutionOption(defaults); dpi > 0) return dpi;
    const std::unique_ptr<cups_dinfo_t, DestInfoFree> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) return 0;
    ipp_attribute_t* resolution =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
    // Only an attribute that actually has the resolution type is read. Any other type gives 0.
    if (!resolution || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION) return 0;
    int vertical = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    // Only the first value's horizontal figure is used. The vertical figure is read but ignored.
    const int horizontal = ippGetResolution(resolution, 0, &vertical, &units);
    if (horizontal <= 0) return 0;
    return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(horizontal * 2.54)) : horizontal;
}

bool QueueTakesJobs(const QString& queue) {
    const Dest dest = NamedDest(queue);
    if (!dest) return false;
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // The option must be present and exactly "true". An absent option counts as not accepting
    // jobs.
    return accepting && QByteArray(accepting) == "true";
}

// Every status up to IPP_STATUS_OK_EVENTS_COMPLETE counts as success, which covers the successful
// IPP status codes CUPS defines.
bool LastPrintRequestSucceeded() { return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace kilovue
