/*
 * Mounts a tmpfs of the asked size over a TempDir, after moving the program once into a mount
 * namespace of its own. Fill then writes a filler file until the disk reports no space, and Empty
 * deletes it.
 */
#include "small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kilovue::testing {

namespace {

// A mount namespace of this test program's own where it may have one, so
// that no mount outlives the program.
void OwnMountNamespaceOnce() {
    // The static runs unshare at most once per program. Marking "/" recursively private keeps
    // later mounts from spreading outside. Failure is ignored here; the mount below then fails and
    // says why.
    static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    static_cast<void>(own);
}

}  // namespace

SmallDisk::SmallDisk(const std::string& size) {
    OwnMountNamespaceOnce();
    const std::string options = "size=" + size;
    if (::mount("tmpfs", folder_.Dir().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        problem_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + ")";
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH lets the unmount succeed even with files still open. It runs before folder_ is
    // destroyed, so the TempDir removes the plain folder underneath.
    if (mounted_) ::umount2(folder_.Dir().c_str(), MNT_DETACH);
}

std::string SmallDisk::Fill() const {
    const int fd = ::open((Dir() + "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) return std::string("cannot create the filler: ") + std::strerror(errno);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // errno is saved before close can overwrite it.
    const int error = errno;
    ::close(fd);
    // Only a stop on ENOSPC counts as full; any other error is returned as text.
    if (error != ENOSPC) return std::string("filling stopped on ") + std::strerror(error);
    return {};
}

void SmallDisk::Empty() const { std::filesystem::remove(Dir() + "filler"); }

}  // namespace kilovue::testing
