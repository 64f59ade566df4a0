/*
 * Asks CUPS about one queue through libcups. AskQueue makes one Get-Printer-Attributes request for
 * whether the queue accepts jobs and for its default resolution. It then takes the resolution from
 * the job's options, else from the driver's print-quality choice, else from that default. Requests
 * go over QuestionConnection(), the current thread's own connection. That connection is null
 * outside AskOnOwnConnection, and libcups then uses its default connection.
 */
#include "platform/printing/print_queue.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "platform/printing/cups_library.h"
#include "platform/printing/print_system.h"

namespace kilovue {
namespace {

// Frees the response on every return path. The request itself is freed by cupsDoRequest.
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
    Ipp response(cups->cupsDoRequest(QuestionConnection(), request, "/"));
    // Status codes up to successful-ok-events-complete are the successful ones; anything above is
    // treated as no answer.
    if (!response || cups->ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return nullptr;
    return response;
}

// Dots per inch from a figure per inch or per centimetre.
int DotsPerInch(int figure, bool perCentimetre) {
    // There are 2.54 cm in an inch, and the product is rounded: 236 dpcm gives 599.44, so 599 dpi;
    // 118 dpcm gives 300.
    return perCentimetre ? static_cast<int>(std::lround(figure * 2.54)) : figure;
}

int ResolutionOption(const QStringList& options) {
    // Options come as flat name, value pairs; a trailing name without a value is skipped. The
    // first pair whose value parses wins, and one that does not parse is passed over for later
    // pairs.
    for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
        if (options[at] == u"Resolution" || options[at] == u"printer-resolution") {
            if (const int dpi = ParseResolution(options[at + 1]); dpi > 0) return dpi;
        }
    }
    return 0;
}

// The quality a job's options choose, as the driver's choice is named;
// empty when they choose none.
QString QualityOption(const QStringList& options) {
    for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
        if (options[at] == u"cupsPrintQuality" || options[at] == u"print-quality")
            return options[at + 1];
    }
    return QString();
}

// The queue's driver file as the print system serves it; empty for a queue
// without one.
QByteArray DriverFile(const QString& queue) {
    const CupsLibrary* cups = Cups();
    if (queue.isEmpty() || !cups) return QByteArray();
    char path[1024] = "";
    time_t modified = 0;
    // Only the part before "/" is sent, so "Office/draft" asks for the driver of "Office".
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    // Called with an empty path, libcups writes the driver into a temporary file and puts that
    // file's name into path.
    if (cups->cupsGetPPD3(QuestionConnection(), name.constData(), &modified, path, sizeof path) !=
        HTTP_STATUS_OK)
        return QByteArray();
    QFile file(QString::fromLocal8Bit(path));
    QByteArray text;
    if (file.open(QIODevice::ReadOnly)) text = file.readAll();
    ::unlink(path);
    return text;
}

// The driver file's choice names for the IPP print-quality values.
QString QualityChoice(const QString& quality) {
    // Matching ignores case and surrounding spaces: " HIGH " gives "High". Any other value is
    // returned trimmed with its case kept, so "Best" stays "Best".
    const QString value = quality.trimmed().toLower();
    if (value == u"3" || value == u"draft") return QStringLiteral("Draft");
    if (value == u"4" || value == u"normal") return QStringLiteral("Normal");
    if (value == u"5" || value == u"high") return QStringLiteral("High");
    return quality.trimmed();
}

}  // namespace

int QualityResolution(const QByteArray& ppd, const QString& quality) {
    QString choice = QualityChoice(quality);
    const QString text = QString::fromLatin1(ppd);
    if (choice.isEmpty()) {
        static const QRegularExpression byDefault(
            QStringLiteral("^\\*DefaultcupsPrintQuality:\\s*(\\S+)"),
            QRegularExpression::MultilineOption);
        // The first token after the first *DefaultcupsPrintQuality line is taken; a driver without
        // such a line gives 0.
        choice = byDefault.match(text).captured(1);
        if (choice.isEmpty()) return 0;
    }
    // *cupsPrintQuality Draft/Brouillon: "<</HWResolution[300 300]>>setpagedevice"
    const QRegularExpression code(
        QStringLiteral("^\\*cupsPrintQuality\\s+%1(?:/[^:]*)?:\\s*\"([^\"]*)\"")
            .arg(QRegularExpression::escape(choice)),
        QRegularExpression::MultilineOption);
    static const QRegularExpression hwResolution(
        QStringLiteral("/HWResolution\\s*\\[\\s*(\\d+)(?:\\s+\\d+)?\\s*\\]"));
    // With no matching choice the captured code is empty and the match fails, giving 0. Only the
    // first, horizontal figure is taken: [300 600] gives 300.
    const QRegularExpressionMatch dpi = hwResolution.match(code.match(text).captured(1));
    return dpi.hasMatch() ? dpi.captured(1).toInt() : 0;
}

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
    // When the print system does not answer, the job's options are not consulted either: the
    // result is false and 0.
    if (!attributes) return state;
    const CupsLibrary* cups = Cups();
    ipp_attribute_t* accepting =
        cups->ippFindAttribute(attributes.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // A missing attribute counts as not accepting jobs.
    state.takesJobs = accepting && cups->ippGetBoolean(accepting, 0);
    state.resolution = ResolutionOption(jobOptions);
    // Driverless queues choose the resolution through the print quality.
    if (state.resolution <= 0)
        state.resolution = QualityResolution(DriverFile(queue), QualityOption(jobOptions));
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
    // A null name asks libcups for the default destination, the user's own settings included.
    cups_dest_t* dest = cups->cupsGetNamedDest(QuestionConnection(), nullptr, nullptr);
    if (!dest) return QString();
    QString name = QString::fromLocal8Bit(dest->name);
    // An instance is appended as "queue/instance", the form Qt uses.
    if (dest->instance) name += u'/' + QString::fromLocal8Bit(dest->instance);
    cups->cupsFreeDests(1, dest);
    return name;
}

bool LastPrintRequestSucceeded() {
    const CupsLibrary* cups = Cups();
    // Without libcups this is false. Otherwise it reads libcups' last error for this thread, and a
    // status up to successful-ok-events-complete counts as success.
    return cups && cups->cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace kilovue
