#pragma once
// Writing a whole buffer to a file descriptor.

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kilovue {

// Writes all size bytes of data to fd through write (::write, or a test's
// stand-in), again after an interruption. Returns 0, or the errno of the
// first failure; a write that takes nothing counts as a full device
// (ENOSPC), so a device that stops taking bytes cannot hold the loop.
template <typename Write = ssize_t (*)(int, const void*, std::size_t)>
int WriteAll(int fd, const char* data, std::size_t size, Write write = ::write) {
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote > 0) {
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        } else if (wrote == 0) {
            return ENOSPC;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace kilovue
