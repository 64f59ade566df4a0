#include "letter/core/header_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/error.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"

namespace kilovue {
namespace {

ssize_t WriteSome(int fd, const void* data, std::size_t size) {
    if (HeaderWriteHook()) return HeaderWriteHook()(fd, data, size);
    return ::write(fd, data, size);
}

void WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = WriteSome(fd, content.data() + done, content.size() - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
        } else if (wrote == 0) {
            ThrowIoError(ENOSPC);  // no progress: the device takes no more
        } else if (errno != EINTR) {
            ThrowIoError(errno);
        }
    }
}

// The directory part of path, with its trailing "/" ("./" when none).
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The new content's file until it has replaced the old one: removed when
// the save stops before that.
class TempFile {
public:
    explicit TempFile(const std::string& dir) {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ =
                dir + ".entete.txt." + std::to_string(::getpid()) + "." + std::to_string(counter++);
            // 0666 so that a new header file gets the usual umask rights.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) return;
            if (errno == EEXIST) continue;
            // A missing directory is a path not found, not a missing file.
            ThrowIoError(errno == ENOENT ? ENOTDIR : errno);
        }
        ThrowIoError(EEXIST);
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) ThrowIoError(errno);
    }
    void Release() { path_.clear(); }

private:
    std::string path_;
    int fd_ = -1;
};

// Flushes the directory entry of the rename. A directory that cannot be
// opened or flushed (some file systems refuse) is left to the system.
void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS) ThrowIoError(error);
}

}  // namespace

TestHook<ssize_t(int, const void*, std::size_t)>& HeaderWriteHook() {
    static TestHook<ssize_t(int, const void*, std::size_t)> hook;
    return hook;
}

bool ReadHeader(const std::string& dir,
                const std::function<void(std::size_t index, const std::string& line)>& onLine) {
    TextReader reader;
    if (!reader.Open(dir + kHeaderFileName)) return false;
    for (std::size_t i = 0; i < kHeaderLineCount; ++i) {
        reader.ReadLine(LineBuffer());
        onLine(i, LineBuffer());
    }
    reader.Close();
    return true;
}

void SaveHeader(const std::string& dir, const HeaderLines& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }

    std::string target = dir + kHeaderFileName;
    struct stat old {};
    bool exists = false;
    if (::lstat(target.c_str(), &old) == 0 && S_ISLNK(old.st_mode)) {
        // Replace the file the link points at, as writing through it would.
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(target.c_str(), nullptr),
                                                         &std::free);
        if (real) target = real.get();
    }
    if (::stat(target.c_str(), &old) == 0) {
        exists = true;
        if (S_ISDIR(old.st_mode)) ThrowIoError(EACCES);
        // rename() would replace a file the user may not write, so ask first.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowIoError(errno);
    } else if (errno != ENOENT) {
        ThrowIoError(errno);
    }

    const std::string targetDir = DirectoryOf(target);
    TempFile temp(targetDir);
    if (exists) {
        if (::fchmod(temp.fd(), old.st_mode & 07777) != 0) ThrowIoError(errno);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Only a privileged user can give the file back its owner; the
            // permission bits above are what matters otherwise, so a refusal
            // is not an error of the save.
            static_cast<void>(::fchown(temp.fd(), old.st_uid, old.st_gid));
        }
    }
    WriteAll(temp.fd(), content);
    if (::fsync(temp.fd()) != 0) ThrowIoError(errno);
    temp.Close();
    if (::rename(temp.path().c_str(), target.c_str()) != 0) ThrowIoError(errno);
    temp.Release();
    SyncDirectory(targetDir);
}

}  // namespace kilovue
