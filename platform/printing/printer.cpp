#include "platform/printing/printer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/io_error.h"
#include "base/write_all.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/tab_stops.h"
#include "platform/fonts/text_cell.h"
#include "platform/printing/cups_library.h"
#include "platform/printing/print_queue.h"
#include "platform/printing/print_system.h"
#include "platform/printing/qt_cups_watch.h"

namespace {

// Where Qt's CUPS print engine keeps a job's CUPS options (page set, page
// order, pages per sheet, the driver's options), as name, value, ... This is
// a Qt internal, not Qt's API: the key PPK_CupsOptions of Qt's private
// header QtPrintSupport/private/qcups_p.h, which the CUPS print engine
// (QCupsPrintEngine) and Qt's print dialog read and write; checked against
// Qt 6.4.2 as Debian 12 ships it (libqt6printsupport6 6.4.2+dfsg). Only
// JobOptions and SetJobOptions below use it; everything else, tests
// included, goes through them.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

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

// Whether a choice of a driver's colour option (ColorModel) prints in
// grey: Gray, FastGray, Grayscale, Mono, Black... as drivers name them.
bool GreyColourChoice(const QString& choice) {
    for (const char* grey : {"gray", "grey", "mono", "black"})
        if (choice.contains(QLatin1String(grey), Qt::CaseInsensitive)) return true;
    return false;
}

// Qt's CUPS engine passes neither the page order nor the colour that its
// dialog shows: the queue would print in its own order and colour mode
// (monochrome on a colour queue whose default it is). Both go into the job
// options as the dialog left them on edited, replacing any given before.
// On a queue the colour shown is the driver's option, on the properties
// dialog's advanced page: a choice of it other than its default is in the
// options, and the colour mode follows it (Qt takes only "Gray" for grey,
// so FastGray would go in colour); left at its default, Qt's reading of it.
QStringList WithShownChoices(QStringList options, const QPrinter& edited) {
    bool colour = edited.colorMode() == QPrinter::Color;
    for (qsizetype at = 0; at + 1 < options.size(); at += 2)
        if (options[at] == QLatin1String("ColorModel")) colour = !GreyColourChoice(options[at + 1]);
    const auto set = [&](const QString& name, const QString& value) {
        for (qsizetype at = 0; at + 1 < options.size(); at += 2) {
            if (options[at] == name) {
                options[at + 1] = value;
                return;
            }
        }
        options << name << value;
    };
    set(QStringLiteral("outputorder"), edited.pageOrder() == QPrinter::LastPageFirst
                                           ? QStringLiteral("reverse")
                                           : QStringLiteral("normal"));
    set(QStringLiteral("print-color-mode"),
        colour ? QStringLiteral("color") : QStringLiteral("monochrome"));
    return options;
}

}  // namespace

void TPrinterCanvas::Begin(QPainter* painter, int pageWidth, int pageHeight) {
    painter_ = painter;
    pageWidth_ = pageWidth;
    pageHeight_ = pageHeight;
    Brush = TBrush{};
    if (!painter_) return;
    painter_->setFont(PrinterFont());
    // Black ink on white paper, whatever the desktop's theme: a dark theme's
    // light window text would be invisible on the page.
    painter_->setPen(QColor(Qt::black));
    painter_->setBackgroundMode(Qt::TransparentMode);
    // The font is the same for every document of the run: its cell is taken
    // once for each resolution.
    static std::map<int, kilovue::TextCell> cells;
    const int resolution = painter_->device()->logicalDpiY();
    auto cell = cells.find(resolution);
    if (cell == cells.end())
        cell = cells.emplace(resolution, kilovue::CellOf(PrinterFont(), painter_->device())).first;
    lineHeight_ = cell->second.Height();
    ascent_ = cell->second.ascent;
    painter_->setClipRect(QRect(0, 0, pageWidth_, pageHeight_));
}

int TPrinterCanvas::TextHeight(const QString& /*text*/) const { return lineHeight_; }

void TPrinterCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    // Lines below the page are lost; they are not even put in the job.
    if (y >= pageHeight_ || x >= pageWidth_ || y + lineHeight_ <= 0) return;
    // Tabs reach the stops of the letter's box (platform/fonts/tab_stops.h):
    // the text goes piece by piece, each from where the last one ended.
    const QFontMetricsF metrics(painter_->font(), painter_->device());
    const qreal stop = kilovue::TabStopDistance(metrics);
    qreal at = 0;
    std::vector<std::pair<qreal, QString>> pieces;
    for (const QString& piece : text.split(u'\t')) {
        if (!pieces.empty()) at = kilovue::NextTabStop(at, stop);
        pieces.emplace_back(at, piece);
        at += metrics.horizontalAdvance(piece);
    }
    const int width = static_cast<int>(std::ceil(at));
    painter_->fillRect(QRect(x, y, width, lineHeight_), Brush.Color);
    for (const auto& [from, piece] : pieces)
        if (!piece.isEmpty()) painter_->drawText(QPointF(x + from, y + ascent_), piece);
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

TPrinter::TPrinter() {
    // A new Qt printer lists the queues and reads the default one's driver.
    const kilovue::QtPrintSystemWatch watch;
    device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    queue_ = device_->printerName();
    madeUnanswered_ = watch.Cut();
    qtUnanswered_ = madeUnanswered_;
    TakeQueueGeometry(/*ask=*/!watch.Cut());
}

TPrinter::~TPrinter() {
    if (painter_) painter_->end();
    CloseFile(/*remove=*/false);
}

int TPrinter::PageWidth() const { return device_->width(); }

int TPrinter::PageHeight() const { return device_->height(); }

int TPrinter::Resolution() const { return device_->resolution(); }

void TPrinter::TakeQueueGeometry(bool ask) {
    int resolution = 0;
    queueTakesJobs_ = false;
    if (ask && device_->outputFormat() == QPrinter::NativeFormat) {
        // A print system that does not answer in time: a queue that cannot
        // be printed on.
        auto queue = std::make_shared<kilovue::QueueState>();
        const QString name = queue_;
        const QStringList options = JobOptions(*device_);
        if (kilovue::AskOnOwnConnection([queue, name, options](http_t*, const std::atomic<bool>&) {
                *queue = kilovue::AskQueue(name, options);
            }) == kilovue::PrintSystemAnswer::kAnswered) {
            queueTakesJobs_ = queue->takesJobs;
            resolution = queue->resolution;
        }
    }
    // A queue that states no resolution, and a file, which has no printer.
    if (resolution <= 0) resolution = kFallbackResolution;
    if (device_->resolution() != resolution) device_->setResolution(resolution);
    const QPageLayout layout = device_->pageLayout();
    if (layout.margins() != layout.minimumMargins())
        device_->setPageMargins(layout.minimumMargins(), layout.units());
}

void TPrinter::BeginDoc() {
    if (Printing()) throw kilovue::Error("Impression en cours");
    const bool toFile = !fileName_.isEmpty();
    // Qt would open a queue that is gone, or that the print system cannot
    // take jobs for, and lose the job without a word; a queue Qt did not
    // switch to (it keeps the last valid one) is the same. The print system
    // was asked when the queue was chosen (the dialog's confirmation); its
    // answer to the job itself is looked at in EndDoc.
    if (!toFile && (device_->printerName() != queue_ || !queueTakesJobs_))
        throw kilovue::Error("Imprimante sélectionnée incorrecte");
    device_->setDocName(QString());
    if (!toFile) {
        // Qt's CUPS engine would spool the page into the temporary folder,
        // hand a cut file over without a word when that folder is full, and
        // wait for the print system on this thread for as long as libcups
        // does. It writes into memory instead (a file name keeps the queue's
        // engine and page, and stops it from handing the job over itself),
        // and EndDoc hands the job over.
        page_.reset(SpoolHook() ? SpoolHook()() : ::memfd_create("kilovue-job", MFD_CLOEXEC));
        if (!page_) kilovue::ThrowIoError(errno);
    } else {
        // Qt's PDF writer drops write errors: it writes into memory, and
        // the program writes the file itself.
        file_.reset(::open(fileName_.toLocal8Bit().constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file_) throw kilovue::Error("Imprimante sélectionnée incorrecte");
        page_.reset(::memfd_create("kilovue-letter", MFD_CLOEXEC));
        if (!page_) {
            CloseFile(/*remove=*/true);
            throw kilovue::Error("Imprimante sélectionnée incorrecte");
        }
    }
    device_->setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(page_.get()));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device_.get())) {
        if (toFile)
            CloseFile(/*remove=*/true);
        else
            DropSpool();
        throw kilovue::Error("Imprimante sélectionnée incorrecte");
    }
    painter_ = std::move(painter);
    canvas_.Begin(painter_.get(), PageWidth(), PageHeight());
}

void TPrinter::EndDoc() {
    if (!painter_) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool toFile = !fileName_.isEmpty();
    // Ending the painter writes the page, into the spool or the file's
    // memory copy.
    painter_->end();
    painter_.reset();
    canvas_.Begin(nullptr, 0, 0);
    if (toFile) {
        if (const int error = WriteFile()) kilovue::ThrowIoError(error);
        return;
    }
    HandOver();
}

namespace {

// The CUPS options Qt's CUPS engine gives a job of printer (its
// closePrintDevice, Qt 6.4.2): the paper, the copies and their collation,
// the sides, the orientation, then the queue's job options.
std::vector<std::pair<QByteArray, QByteArray>> HandOverOptions(const QPrinter& printer) {
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    const int copies = printer.copyCount();
    if (copies > 1) options.emplace_back("copies", QByteArray::number(copies));
    if (copies > 1 && printer.collateCopies()) options.emplace_back("Collate", "True");
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
        case QPrinter::DuplexNone:
            options.emplace_back("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            options.emplace_back("sides",
                                 portrait ? "two-sided-long-edge" : "two-sided-short-edge");
            break;
        case QPrinter::DuplexLongSide:
            options.emplace_back("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            options.emplace_back("sides", "two-sided-short-edge");
            break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    const QStringList jobOptions = JobOptions(printer);
    for (qsizetype at = 0; at + 1 < jobOptions.size(); at += 2)
        options.emplace_back(jobOptions[at].toLocal8Bit(), jobOptions[at + 1].toLocal8Bit());
    return options;
}

// 0 when the spooled PDF is whole (Qt's writer ends it with its trailer),
// else the errno that stands for what cut it.
int SpoolError(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    char tail[16] = {};
    const off_t at = info.st_size > static_cast<off_t>(sizeof tail)
                         ? info.st_size - static_cast<off_t>(sizeof tail)
                         : 0;
    const ssize_t got = ::pread(fd, tail, sizeof tail, at);
    if (got < 0) return errno;
    if (std::string_view(tail, static_cast<std::size_t>(got)).find("%%EOF") !=
        std::string_view::npos)
        return 0;
    // Qt's writer does not say why a write failed: a full disk shows as one.
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) == 0 && disk.f_bavail == 0) return ENOSPC;
    return EIO;
}

// A job on its way to the print system: what the thread that hands it
// over owns.
struct Job {
    kilovue::UniqueFd spool;
    QByteArray queue;
    std::vector<std::pair<QByteArray, QByteArray>> options;
    int id = 0;
};

// Hands job over on http: the job created, its one document sent. The
// job's number when the print system took it whole, else 0. A job the
// caller stopped waiting for (abandoned) is cancelled as soon as that is
// seen, so that a letter reported as not printed never prints later.
int Submit(const Job& job, http_t* http, const std::atomic<bool>& abandoned) {
    const kilovue::CupsLibrary* cups = kilovue::Cups();
    std::vector<cups_option_t> options;
    for (const auto& [name, value] : job.options)
        options.push_back(
            {const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
    const char* queue = job.queue.constData();
    const int id = cups->cupsCreateJob(http, queue, "", static_cast<int>(options.size()),
                                       options.empty() ? nullptr : options.data());
    if (id <= 0) return 0;
    const auto cancel = [&] {
        cups->cupsCancelJob2(http, queue, id, 0);
        return 0;
    };
    if (abandoned.load(std::memory_order_acquire)) return cancel();
    if (cups->cupsStartDocument(http, queue, id, nullptr, CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return cancel();
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(job.spool.get(), buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || abandoned.load(std::memory_order_acquire)) {
            cups->cupsFinishDocument(http, queue);
            return cancel();
        }
        if (got == 0) break;
        if (cups->cupsWriteRequestData(http, buffer, static_cast<std::size_t>(got)) !=
            HTTP_STATUS_CONTINUE) {
            cups->cupsFinishDocument(http, queue);
            return cancel();
        }
        at += got;
    }
    if (cups->cupsFinishDocument(http, queue) > IPP_STATUS_OK_EVENTS_COMPLETE) return cancel();
    if (abandoned.load(std::memory_order_acquire)) return cancel();
    return id;
}

}  // namespace

void TPrinter::HandOver() {
    device_->setOutputFileName(QString());
    kilovue::UniqueFd spool = std::move(page_);
    if (const int error = SpoolError(spool.get())) kilovue::ThrowIoError(error);

    // The print system takes the job on a thread of its own, on a
    // connection whose every wait is bounded; this thread keeps handling
    // the user's input meanwhile, the job still under way (Printing()).
    auto job = std::make_shared<Job>();
    job->spool = std::move(spool);
    // CUPS knows the queue without its instance; the instance only chose
    // the options.
    job->queue = queue_.section(u'/', 0, 0).toLocal8Bit();
    job->options = HandOverOptions(*device_);
    handingOver_ = true;
    const kilovue::PrintSystemAnswer answer =
        kilovue::AskOnOwnConnection([job](http_t* http, const std::atomic<bool>& abandoned) {
            job->id = Submit(*job, http, abandoned);
        });
    handingOver_ = false;
    if (answer != kilovue::PrintSystemAnswer::kAnswered || job->id <= 0)
        throw kilovue::Error("Imprimante sélectionnée incorrecte");
}

void TPrinter::DropSpool() {
    page_.reset();
    device_->setOutputFileName(QString());
}

kilovue::TestHook<int()>& TPrinter::SpoolHook() {
    static kilovue::TestHook<int()> hook;
    return hook;
}

int TPrinter::WriteFile() {
    int error = 0;
    struct stat info {};
    if (::fstat(page_.get(), &info) != 0) error = errno;
    void* pdf = MAP_FAILED;
    if (!error && info.st_size > 0) {
        pdf = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE,
                     page_.get(), 0);
        if (pdf == MAP_FAILED) error = errno;
    }
    if (!error && pdf != MAP_FAILED)
        error = kilovue::WriteAll(file_.get(), static_cast<const char*>(pdf),
                                  static_cast<std::size_t>(info.st_size));
    if (pdf != MAP_FAILED) ::munmap(pdf, static_cast<std::size_t>(info.st_size));
    // A full disk may show only when the file's last blocks are written.
    if (!error && ::fsync(file_.get()) != 0 && errno != EINVAL) error = errno;
    if (const int closed = file_.Close(); !error) error = closed;
    // A cut PDF is no letter: it is not left behind.
    CloseFile(/*remove=*/error != 0);
    return error;
}

void TPrinter::CloseFile(bool remove) {
    page_.reset();
    file_.reset();
    if (remove) ::unlink(fileName_.toLocal8Bit().constData());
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

QStringList JobOptions(const QPrinter& printer) {
    return printer.printEngine()->property(kCupsOptions).toStringList();
}

void SetJobOptions(QPrinter& printer, const QStringList& options) {
    printer.printEngine()->setProperty(kCupsOptions, options);
}

TPrintChoices TPrinter::Choices() const {
    TPrintChoices choices;
    choices.PrinterName = queue_;
    choices.Copies = device_->copyCount();
    choices.PrintToFile = !fileName_.isEmpty();
    choices.FileName = fileName_;
    return choices;
}

void TPrinter::SetChoices(const TPrintChoices& choices, const QPrinter* edited) {
    // Printing to a file leaves the chosen queue chosen, for the next time.
    if (!choices.PrinterName.isEmpty()) queue_ = choices.PrinterName;
    // Choosing a printer makes Qt list the queues and read the queue's
    // driver again: only what changed is set. Qt's questions unanswered, the
    // printer is on no queue that can be trusted: it takes no job.
    const kilovue::QtPrintSystemWatch watch;
    if (choices.PrintToFile && !choices.FileName.isEmpty()) {
        fileName_ = choices.FileName;
        if (device_->outputFormat() != QPrinter::PdfFormat)
            device_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        fileName_.clear();
        // Qt may have kept a queue whose driver it could not read when its
        // questions went unanswered: it reads the queue again from the
        // start, as for a queue newly chosen after a file.
        if (qtUnanswered_ && device_->outputFormat() == QPrinter::NativeFormat)
            device_->setOutputFormat(QPrinter::PdfFormat);
        if (device_->outputFormat() != QPrinter::NativeFormat || device_->printerName() != queue_) {
            device_->setOutputFileName(QString());
            device_->setOutputFormat(QPrinter::NativeFormat);
            device_->setPrinterName(queue_);
        }
    }
    if (device_->copyCount() != choices.Copies) device_->setCopyCount(choices.Copies);
    if (edited) {
        if (!(device_->pageLayout() == edited->pageLayout()))
            device_->setPageLayout(edited->pageLayout());
        device_->setDuplex(edited->duplex());
        device_->setCollateCopies(edited->collateCopies());
        device_->setColorMode(edited->colorMode());
        device_->setPageOrder(edited->pageOrder());
        if (device_->outputFormat() == QPrinter::NativeFormat)
            SetJobOptions(*device_, WithShownChoices(JobOptions(*edited), *edited));
    }
    qtUnanswered_ = watch.Cut();
    TakeQueueGeometry(/*ask=*/!watch.Cut());
}

TPrinter& Printer() {
    auto& printer = ProgramPrinter();
    if (!printer) printer = std::make_unique<TPrinter>();
    return *printer;
}

bool PrinterPrinting() { return ProgramPrinter() && ProgramPrinter()->Printing(); }

bool PrinterMadeUnanswered() { return ProgramPrinter() && ProgramPrinter()->MadeUnanswered(); }

void ResetPrinter() { ProgramPrinter().reset(); }
