#include "letter/core/header_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/error.h"
#include "base/unique_fd.h"
#include "base/write_all.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"

namespace kilovue {
namespace {

constexpr std::string_view kTempPrefix = ".entete.txt.";

void Step(SaveStep step) {
    if (HeaderSaveStepHook()) HeaderSaveStepHook()(step);
}

ssize_t WriteSome(int fd, const void* data, std::size_t size) {
    if (HeaderWriteHook()) return HeaderWriteHook()(fd, data, size);
    return ::write(fd, data, size);
}

int Fsync(int fd) {
    if (HeaderFsyncHook()) return HeaderFsyncHook()(fd);
    return ::fsync(fd);
}

int Reserve(int fd, off_t size) {
    if (HeaderReserveHook()) return HeaderReserveHook()(fd, size);
    // Keeping the size: a crash before the write leaves the old file as it
    // was, not lengthened with zeros.
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
}

int OpenUnnamed(const std::string& dir) {
    if (HeaderUnnamedFileHook()) return HeaderUnnamedFileHook()(dir);
    // 0666 so that a new header file gets the usual umask rights.
    return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

void WriteContent(int fd, const std::string& content) {
    if (const int error = kilovue::WriteAll(fd, content.data(), content.size(), WriteSome))
        ThrowIoError(error);
}

// The lock every save of "entete.txt" holds on it: an exclusive lock on the
// open file description (F_OFD_SETLK). It conflicts with the record locks
// of other programs (fcntl, lockf) and with those of another save, of this
// process or another, and only closing the descriptor releases it. Readers
// take no lock and are never held up.
enum class LockResult { kHeld, kBusy, kUnsupported };

LockResult TryLock(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return LockResult::kHeld;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return LockResult::kBusy;
        // A file system without locks: the save goes on as it would
        // without them, rather than never saving there.
        return LockResult::kUnsupported;
    }
}

// Takes the lock on fd, trying until deadline; "Erreur E/S 32" (another
// program holds the file) when it is still held then.
void LockUntil(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (TryLock(fd) != LockResult::kBusy) return;
        if (std::chrono::steady_clock::now() >= deadline) ThrowIoError(EBUSY);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The directory part of path, with its trailing "/" ("./" when none).
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The file path stands for once its symbolic links are followed: itself
// when it is no link, the end of the chain otherwise, existing or not.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) ThrowIoError(error.value());
        path = target.is_absolute() ? target.string() : DirectoryOf(path) + target.string();
    }
    ThrowIoError(ELOOP);
}

// Removes the hidden files that saves of this program left in dir when they
// were killed: those of a process that no longer runs, and, with ownToo,
// this process's own (left by a killed process of the same number; only a
// save holding the lock may take them, no other save of this process can
// be under way then).
void RemoveStaleTempFiles(const std::string& dir, bool ownToo) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(kTempPrefix)) continue;
        const std::string_view rest = name.substr(kTempPrefix.size());
        const auto dot = rest.find('.');
        if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size() ||
            rest.find_first_not_of("0123456789.") != std::string_view::npos ||
            rest.find('.', dot + 1) != std::string_view::npos)
            continue;
        const long pid = std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10);
        if (pid <= 0 || pid > INT_MAX) continue;
        const bool ours = pid == ::getpid();
        if ((ours && ownToo) || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

std::string NewTempName(const std::string& dir) {
    static unsigned counter = 0;
    return dir + std::string(kTempPrefix) + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
}

// The new content's file until it has replaced the old one: unnamed where
// the file system allows, so that nothing is left if the program dies, and
// removed when the save stops before the rename.
class TempFile {
public:
    explicit TempFile(const std::string& dir) : dir_(dir), fd_(OpenUnnamed(dir)) {
        if (fd_) return;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = NewTempName(dir);
            fd_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd_) return;
            path_.clear();
            if (errno == EEXIST) continue;
            // A missing directory is a path not found, not a missing file.
            ThrowIoError(errno == ENOENT ? ENOTDIR : errno);
        }
        ThrowIoError(EEXIST);
    }
    ~TempFile() {
        fd_.reset();
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_.get(); }

    // Locks the new file, so that a save that finds it in place once it
    // replaced the old one waits until this save has ended. Nobody else can
    // have it yet: it takes at once, or not at all on a file system
    // without locks.
    void Lock() {
        static_cast<void>(TryLock(fd_.get()));
        // Closing fd_ before the rename, to hear what close says, must not
        // drop the lock: a second descriptor keeps the description open.
        lock_.reset(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    }

    // Puts the flushed file in the place of target.
    void Commit(const std::string& target) {
        if (path_.empty()) Link();
        if (const int error = fd_.Close()) ThrowIoError(error);
        if (::rename(path_.c_str(), target.c_str()) != 0) ThrowIoError(errno);
        path_.clear();
    }

    // Puts the flushed file at target, which did not exist; false, with
    // nothing changed, when target exists by now (another save created it
    // meanwhile).
    bool CommitNew(const std::string& target) {
        if (path_.empty()) {
            const int error = LinkAs(target);
            if (error == EEXIST) return false;
            if (error) ThrowIoError(error);
            if (const int closed = fd_.Close()) ThrowIoError(closed);
            return true;
        }
        if (const int error = fd_.Close()) ThrowIoError(error);
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) return false;
            if (errno != EINVAL && errno != ENOSYS) ThrowIoError(errno);
            // A file system that cannot rename without replacing: a second
            // link cannot replace either; the temporary name then goes.
            if (::link(path_.c_str(), target.c_str()) != 0) {
                if (errno == EEXIST) return false;
                ThrowIoError(errno);
            }
            ::unlink(path_.c_str());
        }
        path_.clear();
        return true;
    }

private:
    // Gives the unnamed file the name; 0 or an errno (EEXIST when the name
    // is taken: a link replaces nothing).
    int LinkAs(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        return errno;
    }

    // Gives the unnamed file a hidden name, which rename then replaces the
    // old file with (a link cannot replace an existing name).
    void Link() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = NewTempName(dir_);
            const int error = LinkAs(name);
            if (error == 0) {
                path_ = name;
                Step(SaveStep::kTempLinked);
                return;
            }
            if (error != EEXIST) ThrowIoError(error);
        }
        ThrowIoError(EEXIST);
    }

    std::string dir_;
    std::string path_;  // empty while the file has no name
    UniqueFd fd_;
    UniqueFd lock_;  // holds the lock on the new file until the save ends
};

// Gives fd the owner, group and permission bits of old; false when they
// cannot all be given (an ordinary user cannot give a file away).
bool TakeIdentity(int fd, const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // The owner and the group together need privilege; the group alone
        // only needs the user to belong to it.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
    }
    // After the owner: changing it clears the set-user-ID bit.
    if (::fchmod(fd, old.st_mode & 07777) != 0) ThrowIoError(errno);
    struct stat now {};
    if (::fstat(fd, &now) != 0) ThrowIoError(errno);
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// The value of the extended attribute `name` of the file at path, or
// nullopt when it cannot be read.
std::optional<std::string> AttributeOf(const std::string& path, const char* name) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
    }
    return std::nullopt;
}

// Gives fd the extended attributes of the file at path: its access control
// list, its security label, attributes of its users. False when one of them
// can neither be read nor given and the new file does not hold it already
// (a security label the user may not set is often the one the new file got
// anyway); the save then rewrites the old file in place, which keeps them.
bool TakeExtendedAttributes(int fd, const std::string& path) {
    ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a filesystem without any
    std::string names(static_cast<std::size_t>(size), '\0');
    if (size > 0) size = ::listxattr(path.c_str(), names.data(), names.size());
    if (size < 0) return false;
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        const std::optional<std::string> value = AttributeOf(path, name);
        if (!value) return false;
        if (::fsetxattr(fd, name, value->data(), value->size(), 0) == 0) continue;
        std::string held(value->size() + 1, '\0');
        const ssize_t got = ::fgetxattr(fd, name, held.data(), held.size());
        if (got < 0 || held.compare(0, static_cast<std::size_t>(got), *value) != 0 ||
            static_cast<std::size_t>(got) != value->size())
            return false;
    }
    return true;
}

// The atomic save through a new file in dir, target's folder; false, with
// nothing changed, when the new file cannot take the old one's identity
// (owner, group, mode and extended attributes), or, when old is null (no
// file yet), when another save created target meanwhile.
bool Replace(const std::string& target, const std::string& dir, const struct stat* old,
             const std::string& content) {
    TempFile temp(dir);
    temp.Lock();
    Step(SaveStep::kTempCreated);
    if (old && (!TakeIdentity(temp.fd(), *old) || !TakeExtendedAttributes(temp.fd(), target)))
        return false;
    WriteContent(temp.fd(), content);
    if (Fsync(temp.fd()) != 0) ThrowIoError(errno);
    struct stat written {};
    if (::fstat(temp.fd(), &written) != 0) ThrowIoError(errno);
    Step(SaveStep::kTempWritten);
    if (old) {
        temp.Commit(target);
    } else if (!temp.CommitNew(target)) {
        return false;
    }
    Step(SaveStep::kReplaced);

    // The rename is done; flushing the directory only hastens its reaching
    // the disk. A failure counts only when the new file is not in place.
    UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) return true;
    const int result = Fsync(dirFd.get());
    const int error = errno;
    dirFd.reset();
    if (result == 0) return true;
    struct stat now {};
    if (::stat(target.c_str(), &now) == 0 && now.st_dev == written.st_dev &&
        now.st_ino == written.st_ino)
        return true;
    ThrowIoError(error);
}

// Makes sure the disk can take size bytes for fd beyond what it holds.
void CheckFreeSpace(int fd, const struct stat& info, off_t size) {
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) != 0) return;  // nothing to go by: let the write tell
    const unsigned long long held = static_cast<unsigned long long>(info.st_blocks) * 512;
    const auto wanted = static_cast<unsigned long long>(size);
    if (wanted <= held) return;
    const unsigned long long block = disk.f_frsize ? disk.f_frsize : 512;
    const unsigned long long free = (::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) * block;
    if ((wanted - held + block - 1) / block * block > free) ThrowIoError(ENOSPC);
}

// Writes old back over fd after a failed write, as well as it goes.
void PutBack(int fd, const std::string& old) {
    std::size_t done = 0;
    while (done < old.size()) {
        const ssize_t wrote =
            ::pwrite(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
        if (wrote <= 0 && errno != EINTR) return;
        if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
    if (::ftruncate(fd, static_cast<off_t>(old.size())) == 0) static_cast<void>(::fsync(fd));
}

// The file's bytes, when it can be read; nothing otherwise.
bool ReadWhole(int fd, off_t size, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// The existing "entete.txt", open for writing (and reading where the user
// may) and locked, for the length of a save.
struct LockedFile {
    UniqueFd file;
    bool readable = true;
    struct stat info {};
};

// Opens target and takes its lock, waiting until deadline; nothing when
// target is no longer the file found there once the lock is taken (another
// save replaced it meanwhile: the new one is to be locked instead).
std::optional<LockedFile> OpenLocked(const std::string& target,
                                     std::chrono::steady_clock::time_point deadline) {
    LockedFile locked;
    locked.file.reset(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!locked.file && errno == EACCES) {
        locked.readable = false;
        locked.file.reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    }
    if (!locked.file) {
        if (errno == ENOENT) return std::nullopt;  // removed or being replaced
        ThrowIoError(errno == ELOOP ? EACCES : errno);
    }
    if (::fstat(locked.file.get(), &locked.info) != 0) ThrowIoError(errno);
    if (!S_ISREG(locked.info.st_mode)) ThrowIoError(EACCES);
    LockUntil(locked.file.get(), deadline);
    struct stat now {};
    if (::lstat(target.c_str(), &now) != 0 || now.st_dev != locked.info.st_dev ||
        now.st_ino != locked.info.st_ino)
        return std::nullopt;
    // What the file is now that no other save changes it.
    if (::fstat(locked.file.get(), &locked.info) != 0) ThrowIoError(errno);
    return locked;
}

// The save of a file whose identity a new file cannot take: the same file,
// open for writing, rewritten without emptying it first, its new size
// reserved first.
void RewriteInPlace(LockedFile& locked, const std::string& content) {
    const bool readable = locked.readable;
    UniqueFd& file = locked.file;
    const int fd = file.get();
    const struct stat& info = locked.info;

    const auto size = static_cast<off_t>(content.size());
    const int reserved = Reserve(fd, size);
    if (reserved == EOPNOTSUPP || reserved == ENOSYS || reserved == EINVAL)
        CheckFreeSpace(fd, info, size);
    else if (reserved != 0)
        ThrowIoError(reserved);
    Step(SaveStep::kReserved);

    std::string old;
    const bool canPutBack = readable && static_cast<std::size_t>(info.st_size) <= kReadLimit &&
                            ReadWhole(fd, info.st_size, old);
    try {
        WriteContent(fd, content);
    } catch (const Error&) {
        if (canPutBack) PutBack(fd, old);
        throw;
    }
    Step(SaveStep::kWrittenInPlace);
    if (::ftruncate(fd, size) != 0) ThrowIoError(errno);
    if (Fsync(fd) != 0) ThrowIoError(errno);
    if (const int error = file.Close()) ThrowIoError(error);
}

}  // namespace

TestHook<ssize_t(int, const void*, std::size_t)>& HeaderWriteHook() {
    static TestHook<ssize_t(int, const void*, std::size_t)> hook;
    return hook;
}
TestHook<int(int)>& HeaderFsyncHook() {
    static TestHook<int(int)> hook;
    return hook;
}
TestHook<int(int, off_t)>& HeaderReserveHook() {
    static TestHook<int(int, off_t)> hook;
    return hook;
}
TestHook<int(const std::string&)>& HeaderUnnamedFileHook() {
    static TestHook<int(const std::string&)> hook;
    return hook;
}
TestHook<void(SaveStep)>& HeaderSaveStepHook() {
    static TestHook<void(SaveStep)> hook;
    return hook;
}

bool ReadHeader(const std::string& dir,
                const std::function<void(std::size_t index, const std::string& line)>& onLine) {
    RequireProgramDir(dir);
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
    RequireProgramDir(dir);
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }

    // Writing through a symbolic link writes its target; the link stays.
    const std::string target = FollowLinks(dir + kHeaderFileName);
    const std::string targetDir = DirectoryOf(target);
    // One save at a time: each holds the lock on the file at the name from
    // before it reads its identity until its last step, the new file's
    // lock too when it replaces it; a save that finds a lock waits this
    // long for it.
    const auto deadline = std::chrono::steady_clock::now() + kHeaderLockWait;
    for (;;) {
        struct stat old {};
        const bool exists = ::lstat(target.c_str(), &old) == 0;
        if (exists) {
            if (!S_ISREG(old.st_mode)) ThrowIoError(EACCES);
            if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowIoError(errno);
        } else if (errno != ENOENT) {
            ThrowIoError(errno);
        }
        if (::faccessat(AT_FDCWD, targetDir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
            // No new file can go there: only the old one can take the content.
            const int error = errno;
            if (!exists) ThrowIoError(error == ENOENT ? ENOTDIR : error);
            if (std::optional<LockedFile> locked = OpenLocked(target, deadline)) {
                RewriteInPlace(*locked, content);
                return;
            }
        } else if (!exists) {
            RemoveStaleTempFiles(targetDir, /*ownToo=*/false);
            // Created without replacing: a save that created it first wins
            // the name, and this one then saves over it like any other.
            if (Replace(target, targetDir, nullptr, content)) return;
        } else if (std::optional<LockedFile> locked = OpenLocked(target, deadline)) {
            // Under the lock no other save of this process is under way:
            // hidden files of its number are a killed process's.
            RemoveStaleTempFiles(targetDir, /*ownToo=*/true);
            // Another name of the same file would keep the old content.
            if (locked->info.st_nlink == 1 && Replace(target, targetDir, &locked->info, content))
                return;
            RewriteInPlace(*locked, content);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) ThrowIoError(EBUSY);
    }
}

}  // namespace kilovue
