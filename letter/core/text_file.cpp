/*
 * Reads a regular file through a 64 KiB buffer, one line per ReadLine call. Fill reads a new chunk
 * only once pos_ reaches end_, and adds each chunk to taken_ against the limit. ReadLine calls Eof
 * before it starts, so the byte-26 check applies only where a line begins. Open resets the buffer
 * and counters, so a reader can be opened again after Close.
 */
#include "letter/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/error.h"

namespace kilovue {
namespace {
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

TextReader::TextReader(bool stopAtCtrlZ, std::size_t limit)
    : stopAtCtrlZ_(stopAtCtrlZ), limit_(limit) {}

bool TextReader::Open(const std::string& path) {
    fd_.reset();
    // Without blocking: opening a named pipe would wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return false;
    struct stat info {};
    // Only regular files pass, so a directory or named pipe gives false here.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    fd_ = std::move(fd);
    ended_ = false;
    taken_ = 0;
    buffer_.resize(kChunk);
    pos_ = end_ = 0;
    return true;
}

bool TextReader::Fill() {
    if (pos_ < end_) return true;
    if (ended_ || !fd_) return false;
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer_.data(), buffer_.size());
        if (got > 0) {
            taken_ += static_cast<std::size_t>(got);
            // The total is checked after each chunk, so the file is refused on the read that
            // carries it past the limit, not at an exact byte.
            if (taken_ > limit_) ThrowIoError(EFBIG);
            pos_ = 0;
            end_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        // A read interrupted by a signal is retried; any other failure throws.
        if (errno != EINTR) ThrowIoError(errno);
    }
}

bool TextReader::Eof() {
    if (!Fill()) return true;
    if (stopAtCtrlZ_ && buffer_[pos_] == '\x1a') {
        ended_ = true;
        pos_ = end_;
        return true;
    }
    return false;
}

void TextReader::ReadLine(std::string& line) {
    line.clear();
    if (Eof()) return;
    while (Fill()) {
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const void* lf = std::memchr(start, '\n', available);
        const std::size_t take =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
        // Every carriage return goes: the one before the line feed is part
        // of the line end, a lone one is dropped.
        for (std::size_t i = 0; i < take;) {
            const void* cr = std::memchr(start + i, '\r', take - i);
            const std::size_t stop =
                cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : take;
            line.append(start + i, stop - i);
            // This skips the carriage return itself: for "ab\rc" in one chunk, "ab" and then "c"
            // are appended.
            i = stop + 1;
        }
        if (lf) {
            pos_ += take + 1;
            return;
        }
        // With no line feed in this chunk, the rest of it belongs to the line and the loop reads
        // on, so a line longer than the buffer is joined whole.
        pos_ = end_;
    }
}

void TextReader::Close() {
    if (const int error = fd_.Close()) ThrowIoError(error);
}

}  // namespace kilovue
