#include "platform/printing/print_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "platform/printing/cups_library.h"

namespace kilovue {
namespace {

int& Waiting() {
    static int waiting = 0;
    return waiting;
}

// The sockets of the program's own connections, and the lock under which
// one is made, recorded and closed. Never destroyed: questions left alone
// may still close theirs while the program ends.
std::timed_mutex& OwnLock() {
    static auto* lock = new std::timed_mutex;
    return *lock;
}
std::set<int>& OwnSockets() {
    static auto* sockets = new std::set<int>;
    return *sockets;
}

thread_local http_t* questionConnection = nullptr;

// Whether the socket's peer is the print server: its domain socket, or
// one of its addresses at its port.
class ServerAddress {
public:
    ServerAddress() {
        const CupsLibrary* cups = Cups();
        if (!cups) return;
        const char* server = cups->cupsServer();
        if (!server || !*server) return;
        if (server[0] == '/') {
            path_ = server;
            return;
        }
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(cups->ippPort());
        if (::getaddrinfo(server, port.c_str(), &hints, &found) != 0) return;
        for (addrinfo* at = found; at; at = at->ai_next)
            addresses_.emplace_back(reinterpret_cast<const char*>(at->ai_addr), at->ai_addrlen);
        ::freeaddrinfo(found);
    }
    bool IsPeerOf(int fd) const {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
        if (peer.ss_family == AF_UNIX) {
            const auto& local = reinterpret_cast<const sockaddr_un&>(peer);
            return !path_.empty() && length > offsetof(sockaddr_un, sun_path) &&
                   ::strncmp(local.sun_path, path_.c_str(), sizeof local.sun_path) == 0;
        }
        for (const std::string& address : addresses_)
            if (address.size() == length && std::memcmp(address.data(), &peer, length) == 0)
                return true;
        return false;
    }

private:
    std::string path_;
    std::vector<std::string> addresses_;  // sockaddr bytes
};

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
    if (!Cups()) return PrintSystemAnswer::kUnreachable;
    auto connected = std::make_shared<std::atomic<bool>>(false);
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    const bool ended = AskOffThread([connected, abandoned, question = std::move(question)] {
        http_t* http = ConnectOwn(kPrintSystemWait);
        if (!http) return;
        connected->store(true, std::memory_order_release);
        questionConnection = http;
        question(http, *abandoned);
        questionConnection = nullptr;
        CloseOwn(http);
    });
    if (!ended) {
        abandoned->store(true, std::memory_order_release);
        return PrintSystemAnswer::kNoAnswer;
    }
    return connected->load(std::memory_order_acquire) ? PrintSystemAnswer::kAnswered
                                                      : PrintSystemAnswer::kUnreachable;
}

http_t* QuestionConnection() { return questionConnection; }

http_t* ConnectOwn(std::chrono::milliseconds wait) {
    const CupsLibrary* cups = Cups();
    if (!cups) return nullptr;
    const int waitMs = static_cast<int>(wait.count());
    int cancel = 0;
    const std::lock_guard hold(OwnLock());
    http_t* http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                      cups->cupsEncryption(), 1, waitMs, &cancel);
    if (!http) return nullptr;
    // The callback says "give up" to every wait that runs out.
    cups->httpSetTimeout(
        http, waitMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    OwnSockets().insert(cups->httpGetFd(http));
    return http;
}

void CloseOwn(http_t* connection) {
    const CupsLibrary* cups = Cups();
    const std::lock_guard hold(OwnLock());
    OwnSockets().erase(cups->httpGetFd(connection));
    cups->httpClose(connection);
}

bool ForEachForeignServerSocket(const std::function<void(int fd)>& visit,
                                std::chrono::milliseconds patience) {
    const ServerAddress server;
    const std::unique_lock hold(OwnLock(), patience);
    if (!hold.owns_lock()) return false;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return true;
    const int listing = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == listing) continue;
        // Own connections are neither made nor closed meanwhile, so an own
        // number stays own. Another may be closed and its number reused by
        // another thread at any time: what is looked at and visited is a
        // copy, the same socket for both.
        if (OwnSockets().count(static_cast<int>(fd)) != 0) continue;
        const UniqueFd copy(::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0));
        if (!copy) continue;
        struct stat info {};
        if (::fstat(copy.get(), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        if (server.IsPeerOf(copy.get())) visit(copy.get());
    }
    ::closedir(fds);
    return true;
}

}  // namespace kilovue
