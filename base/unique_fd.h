#pragma once
// One owner for a file descriptor: closed when the owner goes, or earlier
// through Close(), which reports what close said.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kilovue {

class UniqueFd {
public:
    UniqueFd() noexcept = default;
    // Takes fd (or -1, owning nothing).
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd() { reset(); }

    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }

    // Closes the descriptor held, ignoring any error, and takes fd.
    void reset(int fd = -1) noexcept {
        const int old = std::exchange(fd_, fd);
        if (old >= 0) ::close(old);
    }

    // Closes the descriptor held now. Returns 0, or the errno of close;
    // EINTR counts as closed, since Linux releases the descriptor whatever
    // close answers. The owner holds nothing afterwards either way.
    [[nodiscard]] int Close() noexcept {
        const int fd = release();
        if (fd < 0 || ::close(fd) == 0 || errno == EINTR) return 0;
        return errno;
    }

private:
    int fd_ = -1;
};

}  // namespace kilovue
