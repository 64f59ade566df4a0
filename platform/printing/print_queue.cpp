#include "platform/printing/print_queue.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "platform/printing/cups_library.h"

namespace kilovue {
namespace {

struct IppFree {
    void operator()(ipp_t* ipp) const { Cups()->ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// The queue's attributes of those names, straight from the scheduler: one
// small request (cupsCopyDestInfo would fetch every attribute, ten times
// slower). Null when the print system cannot answer or has no such queue.
Ipp PrinterAttributes(const QString& queue, std::initializer_list<const char*> names) {
    const CupsLibrary* cups = Cups();
    if (queue.isEmpty() || !cups) return nullptr;
    char uri[HTTP_MAX_URI];
    if (cups->httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                               "/printers/%s", queue.toUtf8().constData()) != HTTP_URI_STATUS_OK)
        return nullptr;
    ipp_t* request = cups->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        static_cast<int>(names.size()), nullptr, names.begin());
    Ipp response(cups->cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response || cups->ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return nullptr;
    return response;
}

// Dots per inch from a figure per inch or per centimetre.
int DotsPerInch(int figure, bool perCentimetre) {
    return perCentimetre ? static_cast<int>(std::lround(figure * 2.54)) : figure;
}

int ResolutionOption(const QStringList& options) {
    for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
        if (options[at] == u"Resolution" || options[at] == u"printer-resolution") {
            if (const int dpi = ParseResolution(options[at + 1]); dpi > 0) return dpi;
        }
    }
    return 0;
}

}  // namespace

int ParseResolution(const QString& value) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d+)(?:x\\d+)?\\s*(dpi|dpcm)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch()) return 0;
    return DotsPerInch(match.captured(1).toInt(),
                       match.captured(2).compare(u"dpcm", Qt::CaseInsensitive) == 0);
}

QueueState AskQueue(const QString& queue, const QStringList& jobOptions) {
    QueueState state;
    const Ipp attributes =
        PrinterAttributes(queue, {"printer-is-accepting-jobs", "printer-resolution-default"});
    if (!attributes) return state;
    const CupsLibrary* cups = Cups();
    ipp_attribute_t* accepting =
        cups->ippFindAttribute(attributes.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.takesJobs = accepting && cups->ippGetBoolean(accepting, 0);
    state.resolution = ResolutionOption(jobOptions);
    ipp_attribute_t* resolution =
        cups->ippFindAttribute(attributes.get(), "printer-resolution-default", IPP_TAG_RESOLUTION);
    if (state.resolution <= 0 && resolution) {
        int vertical = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int horizontal = cups->ippGetResolution(resolution, 0, &vertical, &units);
        if (horizontal > 0) state.resolution = DotsPerInch(horizontal, units == IPP_RES_PER_CM);
    }
    return state;
}

QString DefaultQueue() {
    const CupsLibrary* cups = Cups();
    if (!cups) return QString();
    cups_dest_t* dest = cups->cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return QString();
    QString name = QString::fromLocal8Bit(dest->name);
    if (dest->instance) name += u'/' + QString::fromLocal8Bit(dest->instance);
    cups->cupsFreeDests(1, dest);
    return name;
}

bool LastPrintRequestSucceeded() {
    const CupsLibrary* cups = Cups();
    return cups && cups->cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace kilovue
