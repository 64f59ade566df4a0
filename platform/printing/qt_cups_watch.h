#pragma once
// Qt's print support asks CUPS on the user-interface thread (its list of
// queues, the default one, a queue's driver file: when a Qt printer is
// made or given a queue, when its dialog is built or another queue is
// chosen in it, when the dialog is confirmed), through libcups' connection
// of that thread, which waits up to a minute for each answer. A print
// server that stops answering would freeze the windows that long.
//
// While a watch lives, a thread of its own looks at the user-interface
// thread: when that thread has not turned its event loop for
// kQtQuestionPatience, the print server is asked, on a connection of the
// program's own, a question it answers at once; when it does not answer
// within kServerProbeWait (kStalledServerWait when it did not answer such
// a question a moment ago), every socket to the print server that is not
// one of the program's own connections (print_system.h) is shut down, and
// again while the thread stays held, so that libcups gives up at once and
// Qt's call returns, with no answer. The program's own questions, on
// their own connections, are never touched. A server that answers the
// question is slow, not stopped: Qt's call is left to wait.

#include <chrono>
#include <functional>

namespace kilovue {

inline constexpr std::chrono::milliseconds kQtQuestionPatience{200};
inline constexpr std::chrono::milliseconds kServerProbeWait{500};
// How long a server that did not answer in the last three seconds has.
inline constexpr std::chrono::milliseconds kStalledServerWait{100};

// On the user-interface thread only. Watches may nest; Qt's questions are
// watched from the first one made to the end of the last.
class QtPrintSystemWatch {
public:
    QtPrintSystemWatch();
    ~QtPrintSystemWatch();
    QtPrintSystemWatch(const QtPrintSystemWatch&) = delete;
    QtPrintSystemWatch& operator=(const QtPrintSystemWatch&) = delete;

    // Whether, since this watch was made, Qt's connection to the print
    // server was shut down: what Qt's print support asked meanwhile got no
    // answer, and what it holds from then (queues, drivers, the printer's
    // queue) is not to be trusted.
    bool Cut() const;

    // Calls handler once, on this thread from its event loop, the first
    // time the event loop turns after Qt's connection was shut down.
    void OnCut(std::function<void()> handler);

private:
    unsigned cutsAtStart_;
    std::function<void()> onCut_;
    bool told_ = false;
};

}  // namespace kilovue
