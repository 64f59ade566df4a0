#pragma once
// A small tmpfs mounted over a fresh folder, for the tests of what a full
// disk does. Mounting takes root (or a user namespace); where it fails the
// disk says why, and the test skips.

#include <string>

#include "temp_dir.h"

namespace kilovue::testing {

class SmallDisk {
public:
    // size as mount(8) takes it: "256k".
    explicit SmallDisk(const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // Why the disk could not be mounted; empty when it is.
    const std::string& Problem() const { return problem_; }
    // The disk's root, with a trailing "/".
    std::string Dir() const { return folder_.Dir(); }

    // Takes every free block of the disk into the file "filler" at its
    // root. Returns what went wrong, or nothing when the disk is full.
    std::string Fill() const;
    // Gives the blocks Fill took back.
    void Empty() const;

private:
    TempDir folder_;
    bool mounted_ = false;
    std::string problem_;
};

}  // namespace kilovue::testing
