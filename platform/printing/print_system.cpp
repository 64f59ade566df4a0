#include "platform/printing/print_system.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/printing/cups_library.h"

namespace kilovue {
namespace {

int& Waiting() {
    static int waiting = 0;
    return waiting;
}

}  // namespace

bool AskOffThread(std::function<void()> question) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Detached: a question the print system leaves unanswered must not hold
    // the program, nor its end.
    std::thread([done, question = std::move(question)] {
        question();
        done->store(true, std::memory_order_release);
    }).detach();

    ++Waiting();
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done->load(std::memory_order_acquire) || clock.elapsed() >= kPrintSystemWait.count())
            loop.quit();
    });
    poll.start();
    loop.exec();
    --Waiting();
    return done->load(std::memory_order_acquire);
}

bool AskingPrintSystem() { return Waiting() > 0; }

PrintSystemAnswer AskOnOwnConnection(
    std::function<void(http_t* connection, const std::atomic<bool>& abandoned)> question) {
    const CupsLibrary* cups = Cups();
    if (!cups) return PrintSystemAnswer::kUnreachable;
    auto connected = std::make_shared<std::atomic<bool>>(false);
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    const bool ended = AskOffThread([cups, connected, abandoned, question = std::move(question)] {
        const int waitMs = static_cast<int>(kPrintSystemWait.count());
        int cancel = 0;
        http_t* http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                          cups->cupsEncryption(), 1, waitMs, &cancel);
        if (!http) return;
        // The callback says "give up" to every wait that runs out.
        cups->httpSetTimeout(
            http, waitMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
        connected->store(true, std::memory_order_release);
        question(http, *abandoned);
        cups->httpClose(http);
    });
    if (!ended) {
        abandoned->store(true, std::memory_order_release);
        return PrintSystemAnswer::kNoAnswer;
    }
    return connected->load(std::memory_order_acquire) ? PrintSystemAnswer::kAnswered
                                                      : PrintSystemAnswer::kUnreachable;
}

}  // namespace kilovue
