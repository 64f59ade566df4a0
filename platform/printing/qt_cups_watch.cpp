#include "platform/printing/qt_cups_watch.h"

#include <sys/socket.h>

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/printing/cups_library.h"
#include "platform/printing/print_system.h"

namespace kilovue {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

// What the watching thread and the user-interface thread share. Never
// destroyed: the watching thread runs until the program ends.
struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool watching = false;       // under mutex
    bool threadStarted = false;  // under mutex
    // When the user-interface thread last turned its event loop.
    std::atomic<std::int64_t> lastTurnMs{0};
    // How many times Qt's connection was shut down, over the run.
    std::atomic<unsigned> cuts{0};
};

Shared& State() {
    static auto* shared = new Shared;
    return *shared;
}

// The user-interface thread's side: the watches alive, and the timer that
// marks each turn of its event loop.
std::vector<QtPrintSystemWatch*>& Watches() {
    static std::vector<QtPrintSystemWatch*> watches;
    return watches;
}
std::unique_ptr<QTimer>& TurnTimer() {
    static std::unique_ptr<QTimer> timer;
    return timer;
}

// Whether the print server answers a question within kServerProbeWait:
// any answer, even an error, is an answer.
bool ServerAnswers() {
    const CupsLibrary* cups = Cups();
    if (!cups) return false;
    http_t* http = ConnectOwn(kServerProbeWait);
    if (!http) return false;
    ipp_t* response = cups->cupsDoRequest(http, cups->ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr;
    if (response) cups->ippDelete(response);
    CloseOwn(http);
    return answered;
}

// Shuts down the sockets to the print server that are not the program's
// own; how many.
int CutQtConnections() {
    int cut = 0;
    ForEachForeignServerSocket(
        [&](int fd) {
            if (::shutdown(fd, SHUT_RDWR) == 0) ++cut;
        },
        std::chrono::milliseconds(50));
    return cut;
}

// A question to the print server on a thread of its own: libcups may take
// longer than asked to give up on a server that does not answer, and the
// watch does not wait for that; a question left so ends alone.
class Probe {
public:
    enum class State { kIdle, kAsking, kAnswered, kNoAnswer };
    // Starts a new question; the last one's answer no longer counts.
    void Ask() {
        result_ = std::make_shared<std::atomic<State>>(State::kAsking);
        askedMs_ = NowMs();
        std::thread([result = result_] {
            result->store(ServerAnswers() ? State::kAnswered : State::kNoAnswer);
        }).detach();
    }
    // What the question under way or last asked gave: kNoAnswer once it has
    // waited kServerProbeWait.
    std::int64_t AgeMs() const { return NowMs() - askedMs_; }
    State Answer() const {
        if (!result_) return State::kIdle;
        const State state = result_->load();
        if (state == State::kAsking && NowMs() - askedMs_ >= kServerProbeWait.count())
            return State::kNoAnswer;
        return state;
    }

private:
    std::shared_ptr<std::atomic<State>> result_;
    std::int64_t askedMs_ = 0;
};

void Watch() {
    Shared& shared = State();
    Probe probe;
    std::int64_t askedTurn = -1;  // the turn after which the server was last asked
    std::int64_t noAnswerMs =
        std::numeric_limits<std::int64_t>::min() / 2;  // when it last did not answer
    for (;;) {
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.watching; });
            shared.wake.wait_for(lock, std::chrono::milliseconds(10));
            if (!shared.watching) continue;
        }
        const std::int64_t turn = shared.lastTurnMs.load();
        if (NowMs() - turn < kQtQuestionPatience.count()) continue;
        // Held: the server is asked once each time the thread is held, and
        // again each second while it stays held and the server answers.
        if (turn != askedTurn ||
            (probe.Answer() == Probe::State::kAnswered && probe.AgeMs() >= 1000)) {
            probe.Ask();
            askedTurn = turn;
        }
        const Probe::State answer = probe.Answer();
        if (answer == Probe::State::kAnswered) continue;
        if (answer == Probe::State::kNoAnswer) noAnswerMs = NowMs();
        // A server that did not answer a moment ago gets less time: a
        // server that answers does so in milliseconds.
        const bool stalledLately = NowMs() - noAnswerMs < 3000;
        if (answer == Probe::State::kAsking &&
            !(stalledLately && probe.AgeMs() >= kStalledServerWait.count()))
            continue;
        // The thread may have gone on meanwhile. libcups may connect again
        // after a connection shut down: each new one is shut down too while
        // the thread is held.
        if (shared.lastTurnMs.load() != turn) continue;
        if (CutQtConnections() > 0) shared.cuts.fetch_add(1);
    }
}

}  // namespace

QtPrintSystemWatch::QtPrintSystemWatch() : cutsAtStart_(State().cuts.load()) {
    Shared& shared = State();
    if (Watches().empty()) {
        shared.lastTurnMs.store(NowMs());
        TurnTimer() = std::make_unique<QTimer>();
        TurnTimer()->setInterval(20);
        QObject::connect(TurnTimer().get(), &QTimer::timeout, TurnTimer().get(), [] {
            State().lastTurnMs.store(NowMs());
            const std::vector<QtPrintSystemWatch*> watches = Watches();
            for (QtPrintSystemWatch* watch : watches) {
                // A handler may end watches: only those still alive.
                const auto& alive = Watches();
                if (std::find(alive.begin(), alive.end(), watch) == alive.end()) continue;
                if (!watch->told_ && watch->onCut_ && watch->Cut()) {
                    watch->told_ = true;
                    watch->onCut_();
                }
            }
        });
        TurnTimer()->start();
        const std::lock_guard lock(shared.mutex);
        shared.watching = true;
        if (!shared.threadStarted) {
            shared.threadStarted = true;
            std::thread(Watch).detach();
        }
        shared.wake.notify_all();
    }
    Watches().push_back(this);
}

QtPrintSystemWatch::~QtPrintSystemWatch() {
    Watches().erase(std::find(Watches().begin(), Watches().end(), this));
    // libcups keeps this thread's connection that was shut down and would
    // fail the next question on it: setting the server again closes it.
    if (Cut()) {
        if (const CupsLibrary* cups = Cups()) cups->cupsSetServer(nullptr);
    }
    if (!Watches().empty()) return;
    TurnTimer().reset();
    Shared& shared = State();
    const std::lock_guard lock(shared.mutex);
    shared.watching = false;
}

bool QtPrintSystemWatch::Cut() const { return State().cuts.load() != cutsAtStart_; }

void QtPrintSystemWatch::OnCut(std::function<void()> handler) { onCut_ = std::move(handler); }

}  // namespace kilovue
