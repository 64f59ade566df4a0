/*
 * Runs a check under another user id and reports its failure text. Without root, RunAs can only
 * run the check in this process, and only when the effective uid already equals uid. With root, it
 * forks: the child takes the groups, then the gid, then the uid, runs the check and writes its
 * failure text into a pipe, exiting 1 when that text is non-empty. The parent reads the pipe to
 * its end, reaps the child and turns the exit status into the returned text.
 */
#include "as_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kilovue::testing {

// Root may become any user, and a process already running as uid needs no change; for example,
// euid 1000 asked for 65534 gets the message.
std::optional<std::string> CannotRunAs(uid_t uid) {
    if (::geteuid() == 0 || ::geteuid() == uid) return std::nullopt;
    return "needs root to run as user " + std::to_string(uid);
}

std::string RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                  const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        if (::geteuid() != uid) return "needs root to run as user " + std::to_string(uid);
        return check();
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::string("fork: ") + std::strerror(error);
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string failure;
        // Groups and gid are set before the uid because, once root's uid is given up, the process
        // may no longer change its groups or gid.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 ||
            ::setuid(uid) != 0) {
            failure = "cannot become user " + std::to_string(uid);
        } else {
            failure = check();
        }
        // The exit status says the check failed even when the text cannot
        // be handed over.
        [[maybe_unused]] const ssize_t sent = ::write(pipeFds[1], failure.data(), failure.size());
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string failure;
    char chunk[256];
    // End of file comes only when the child's write end closes, because the parent closed its own
    // copy first; otherwise this read would block forever.
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        failure.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return std::string("waitpid: ") + std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    // Keeps any text the child wrote; only a silent failure gets a made-up reason.
    if (failure.empty()) {
        failure = WIFSIGNALED(status)
                      ? "the child died of signal " + std::to_string(WTERMSIG(status))
                      : "the child failed without saying why";
    }
    return failure;
}

}  // namespace kilovue::testing
