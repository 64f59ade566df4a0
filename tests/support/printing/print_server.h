#pragma once
// A private print server for one test program (tools/private-cupsd): the
// program's printing goes to it through CUPS_SERVER, never to a system one.
// libcups reads CUPS_SERVER once, so a program starts one server before it
// prints anything and keeps it to the end.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

namespace kilovue::testing {

using namespace Qt::Literals::StringLiterals;

// Runs a program to its end; returns its standard output. exitCode gets -1
// when it could not be started or did not end within a minute.
inline QByteArray RunProgram(const QString& program, const QStringList& arguments,
                             int* exitCode = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    const bool ended = process.waitForStarted() && process.waitForFinished(60000);
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

class PrintServer {
public:
    // Pdf: two cups-pdf queues, "kilovue_pdf" (the default destination: the
    // whole A4 sheet printable, 300 dpi) and "kilovue_margins" (12 pt
    // margins, 600 dpi, two-sided printing). Driverless: the same and
    // "kilovue_eve", a driverless queue on an emulated printer on localhost
    // (PWG raster at 300 or 600 dpi, kept in EveOutDir). Empty: a server
    // without any queue. None: CUPS_SERVER names a socket nobody listens on.
    enum class Kind { Pdf, Driverless, Empty, None };

    explicit PrintServer(Kind kind) : kind_(kind) {
        QByteArray pattern = QDir::tempPath().toUtf8() + "/kilovue-cups-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = QString::fromUtf8(pattern);
        // A printer named in the environment would override the default.
        ::unsetenv("PRINTER");
        ::unsetenv("LPDEST");
        if (kind == Kind::None) {
            ::setenv("CUPS_SERVER", (dir_ + u"/cups.sock"_s).toUtf8().constData(), 1);
            started_ = true;
            return;
        }
        if (::geteuid() != 0) {
            problem_ = QStringLiteral("a private cupsd needs root");
            return;
        }
        int code = 0;
        const QString verb = kind == Kind::Pdf          ? u"start"_s
                             : kind == Kind::Driverless ? u"start-driverless"_s
                                                        : u"start-empty"_s;
        const QByteArray env = RunProgram(Script(), {verb, dir_}, &code);
        if (code == 77) {
            problem_ = QStringLiteral("tools/private-cupsd lacks a tool (tools/install-deps)");
            return;
        }
        if (code != 0) {
            problem_ = QStringLiteral("tools/private-cupsd failed (%1)").arg(code);
            return;
        }
        for (const QByteArray& line : env.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals <= 0) continue;
            const QByteArray name = line.left(equals);
            const QByteArray value = line.mid(equals + 1);
            ::setenv(name.constData(), value.constData(), 1);
            if (name == "KILOVUE_PDF_OUT") out_ = QString::fromUtf8(value);
            if (name == "KILOVUE_EVE_OUT") eveOut_ = QString::fromUtf8(value);
        }
        started_ = true;
    }

    ~PrintServer() {
        if (kind_ != Kind::None) RunProgram(Script(), {u"stop"_s, dir_});
        QDir(dir_).removeRecursively();
    }

    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    bool Started() const { return started_; }
    QString Problem() const { return problem_; }
    QString Dir() const { return dir_; }
    // Where the queue writes its PDFs.
    QString OutDir() const { return out_; }
    // Where the emulated printer keeps what it received ("<job>-<name>.pwg").
    QString EveOutDir() const { return eveOut_; }

    // Stops the server, keeping its queues and job numbers, and starts it
    // again; true when it worked.
    bool Halt() const { return RunScript(u"halt"_s); }
    bool Resume() const { return RunScript(u"resume"_s); }
    // Stops the server's process (SIGSTOP) without ending it, as a print
    // server that no longer answers, and lets it go on (SIGCONT); true when
    // the signal was sent.
    bool Freeze() const { return Signal(SIGSTOP); }
    bool Thaw() const { return Signal(SIGCONT); }

    // The page log: a line for each job the queues printed, "queue user
    // job [date] total impressions copies sides title" (impressions count
    // the blank backs that two-sided copies add).
    QStringList PageLog() const {
        QFile file(dir_ + u"/log/page_log"_s);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The highest job number among the PDFs written so far, 0 for none.
    int LastJob() const {
        int last = 0;
        for (const QFileInfo& file : QDir(out_).entryInfoList({u"*-job_*.pdf"_s}, QDir::Files))
            last = std::max(last, JobOf(file.fileName()));
        return last;
    }

    // Waits until the queue is empty and the PDF of a job after afterJob
    // is complete; returns its path, or an empty text after timeoutMs.
    QString WaitForJobAfter(int afterJob, int timeoutMs = 60000) const {
        return WhenQueuesEmpty(timeoutMs, [&] {
            for (const QFileInfo& file :
                 QDir(out_).entryInfoList({u"*-job_*.pdf"_s}, QDir::Files, QDir::Name)) {
                if (JobOf(file.fileName()) > afterJob && file.size() > 0)
                    return file.absoluteFilePath();
            }
            return QString();
        });
    }

    // Waits until the print server's queues are empty and the emulated
    // printer holds a file it did not hold in before; returns its path, or
    // an empty text after timeoutMs.
    QString WaitForReceivedFile(const QStringList& before, int timeoutMs = 60000) const {
        return WhenQueuesEmpty(timeoutMs, [&] {
            for (const QFileInfo& file : QDir(eveOut_).entryInfoList(QDir::Files, QDir::Name))
                if (!before.contains(file.fileName()) && file.size() > 0)
                    return file.absoluteFilePath();
            return QString();
        });
    }
    // The attributes of the last job waiting on queue as the print server
    // holds them, one "name (type) = value" a line (ipptool's); empty when
    // none waits. A job waits while its queue is stopped (cupsdisable).
    QStringList WaitingJobAttributes(const QString& queue) const {
        const QString jobs = QString::fromUtf8(RunProgram(u"lpstat"_s, {u"-o"_s, queue}));
        static const QRegularExpression id(u"^\\S+-(\\d+)\\s"_s,
                                           QRegularExpression::MultilineOption);
        QString job;
        for (auto match = id.globalMatch(jobs); match.hasNext();) job = match.next().captured(1);
        if (job.isEmpty()) return {};
        const QString test = dir_ + u"/job-attributes.test"_s;
        QFile file(test);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        file.write(
            "{\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
            " ATTR charset attributes-charset utf-8\n"
            " ATTR naturalLanguage attributes-natural-language en\n"
            " ATTR uri printer-uri $uri\n ATTR integer job-id " +
            job.toUtf8() + "\n ATTR keyword requested-attributes all\n STATUS successful-ok\n}\n");
        file.close();
        // The server's socket as the host of the printer's address.
        const QString socket = QString::fromUtf8(
            QUrl::toPercentEncoding(QString::fromLocal8Bit(::getenv("CUPS_SERVER"))));
        const QString text = QString::fromUtf8(RunProgram(
            u"ipptool"_s, {u"-tv"_s, u"ipp://%1/printers/%2"_s.arg(socket, queue), test}));
        QStringList attributes;
        for (const QString& line : text.split(u'\n'))
            if (line.contains(u" = "_s)) attributes << line.trimmed();
        return attributes;
    }

    QStringList ReceivedFiles() const { return QDir(eveOut_).entryList(QDir::Files); }

private:
    // Every 50 ms until timeoutMs: once the print server's queues are
    // empty, the path that find gives; an empty text when none came.
    template <typename Find>
    QString WhenQueuesEmpty(int timeoutMs, Find find) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            int code = 0;
            const QByteArray queued = RunProgram(u"lpstat"_s, {u"-o"_s}, &code);
            if (code == 0 && queued.trimmed().isEmpty()) {
                QString found = find();
                if (!found.isEmpty()) return found;
            }
            QThread::msleep(50);
        }
        return QString();
    }

    bool Signal(int signal) const {
        QFile file(dir_ + u"/cupsd.pid"_s);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const pid_t pid = file.readAll().trimmed().toInt();
        return pid > 0 && ::kill(pid, signal) == 0;
    }
    bool RunScript(const QString& action) const {
        int code = 0;
        RunProgram(Script(), {action, dir_}, &code);
        return code == 0;
    }
    static QString Script() {
        const char* source = ::getenv("KILOVUE_SOURCE_DIR");
        return QString::fromUtf8(source ? source : ".") + u"/tools/private-cupsd"_s;
    }
    static int JobOf(const QString& fileName) {
        static const QRegularExpression job(u"-job_(\\d+)\\.pdf$"_s);
        const QRegularExpressionMatch match = job.match(fileName);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    Kind kind_;
    QString dir_;
    QString out_;
    QString eveOut_;
    QString problem_;
    bool started_ = false;
};

}  // namespace kilovue::testing
