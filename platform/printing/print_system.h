#pragma once
// Questions to the print system that never hold the user-interface thread
// for long: a print server that stops answering (a stopped cupsd, a
// network server gone quiet) would otherwise freeze the windows for as long
// as libcups waits, half a minute a request.

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <functional>

namespace kilovue {

// How long the program waits for the print system's answer to a question.
inline constexpr std::chrono::milliseconds kPrintSystemWait{4000};

// Runs question on a thread of its own and, meanwhile, keeps the calling
// (user-interface) thread handling its events, the user's input included,
// for at most kPrintSystemWait. True when question ran to its end in that
// time; false when it did not, and then question goes on alone until
// libcups gives up: it must own everything it uses (capture by value, a
// shared result), since it may outlive the call. question gets nothing but
// the print system: no Qt object of the caller's thread.
bool AskOffThread(std::function<void()> question);

// Whether an AskOffThread of this thread is waiting (a handler run from its
// event loop is inside it).
bool AskingPrintSystem();

// Runs question with a connection of its own to the print system, every
// wait of which (connecting, sending, each answer) gives up after
// kPrintSystemWait, on a thread of its own as AskOffThread does. null is
// never given: when no connection can be made, question does not run.
// abandoned turns true when the caller stopped waiting (kNoAnswer): what
// question does after that, nobody hears of, so it should undo it.
enum class PrintSystemAnswer { kAnswered, kUnreachable, kNoAnswer };
PrintSystemAnswer AskOnOwnConnection(
    std::function<void(http_t* connection, const std::atomic<bool>& abandoned)> question);

// The connection of the AskOnOwnConnection question running on this
// thread; outside one, CUPS_HTTP_DEFAULT (libcups' own connection of the
// thread, whose waits are libcups' own).
http_t* QuestionConnection();

// The program's own connections to the print system, as AskOnOwnConnection
// makes them: every wait gives up after wait. Each is recorded from before
// it exists to after it is closed, so that the watch of Qt's questions
// (qt_cups_watch.h) tells them from libcups' connections of Qt's. Null
// when no connection can be made.
http_t* ConnectOwn(std::chrono::milliseconds wait);
void CloseOwn(http_t* connection);
// Calls visit(fd) for every socket to the print server (cupsServer(),
// ippPort()) that is not one of the program's own connections, with no
// own connection being made or closed meanwhile; fd is a copy of the
// socket's descriptor, closed after the call (shutting it down shuts the
// socket down). False, having visited none, when an own connection has
// been under way for longer than patience.
bool ForEachForeignServerSocket(const std::function<void(int fd)>& visit,
                                std::chrono::milliseconds patience);

}  // namespace kilovue
