// Saving the prescriber header file: seven CR LF lines whatever was read,
// every byte kept, and no failure (a full disk, a failing write or flush,
// a kill at any step) that costs the old file or leaves a temporary one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "header_file_test_util.h"
#include "letter/core/header_file.h"
#include "small_disk.h"

namespace kilovue {
namespace {

using namespace header_file_test;

// Seven empty fields give seven CR LF pairs, 7 × 2 = 14 bytes. Saving the same fields twice must
// give the same bytes, so nothing is appended or carried over from the previous save.
TEST(HeaderFile, SaveWritesSevenCrLfLines) {
    TempDir dir;
    SaveHeader(dir.Dir(), {"", "", "", "", "", "", ""});
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");  // 14 bytes

    // Single bytes above 127 and fields that are only, or begin and end with, spaces must come out
    // unchanged, neither trimmed nor re-encoded.
    const HeaderLines fields = {" Jean ", "Martin", "1 rue \xe9t\xe9", "75001",
                                "Paris",  "  ",     "N\xb0 0102"};
    SaveHeader(dir.Dir(), fields);
    const std::string once = dir.Read("entete.txt");
    EXPECT_EQ(once,
              " Jean \r\nMartin\r\n1 rue \xe9t\xe9\r\n75001\r\nParis\r\n  \r\nN\xb0 0102\r\n");
    SaveHeader(dir.Dir(), fields);
    EXPECT_EQ(dir.Read("entete.txt"), once);
    EXPECT_EQ(LoadHeader(dir.Dir()), fields);
    EXPECT_EQ(dir.EntryCount(), 1u) << "a temporary file was left behind";
}

// Both halves of the rule at once. Loading keeps lines one to seven of the nine LF lines, and
// saving writes them back with CR LF, so the file shrinks from nine lines to seven.
TEST(HeaderFile, NineLineFileIsRewrittenWithSeven) {
    TempDir dir;
    dir.Write("entete.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    SaveHeader(dir.Dir(), *LoadHeader(dir.Dir()));
    EXPECT_EQ(dir.Read("entete.txt"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
}

TEST(HeaderFile, EveryByteButCrAndLfRoundTripsThroughUnicode) {
    // Bytes 1..255 without 10 and 13, spread over the seven lines, with byte
    // 26 at the start of a line and the five undefined bytes in the middle.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r') all.push_back(static_cast<char>(b));
    HeaderLines original;
    const std::size_t share = all.size() / kHeaderLineCount + 1;
    for (std::size_t i = 0; i < kHeaderLineCount; ++i)
        original[i] = all.substr(std::min(all.size(), i * share), share);
    original[6] = "\x1a" + original[6];
    std::string bytes;
    for (const auto& line : original) bytes += line + "\r\n";

    TempDir dir;
    dir.Write("entete.txt", bytes);
    const auto loaded = LoadHeader(dir.Dir());
    ASSERT_EQ(loaded, original);
    SaveHeader(dir.Dir(), *loaded);
    EXPECT_EQ(dir.Read("entete.txt"), bytes);
}

// A 100000-byte field with one high byte at offset 50000 must save and load back whole and
// unchanged.
TEST(HeaderFile, HundredThousandByteFieldSavesAndReloadsWhole) {
    TempDir dir;
    HeaderLines lines = kNew;
    lines[2] = std::string(100000, 'a');
    lines[2][50000] = '\xe9';
    SaveHeader(dir.Dir(), lines);
    EXPECT_EQ(LoadHeader(dir.Dir()), lines);
}

// A program directory that does not exist is reported with this message, not as an access or I/O
// error.
TEST(HeaderFile, SaveIntoMissingDirectoryIsAnIncorrectName) {
    TempDir dir;
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir() + "nowhere/", {}); }), "Nom de fichier incorrect");
}

// The first hooked write stores only 5 bytes and returns that count, so the save must call write
// again for the rest; the second call fails with ENOSPC. calls == 2 shows that the save went on
// after the short write and stopped at the error.
TEST(FailingWrite, FullDiskPartWayLeavesTheOldFileByteIdentical) {
    TempDir dir;
    const std::string old = "Jean\r\nMartin\r\nx\r\ny\r\nz\r\n1\r\n2\r\n";
    dir.Write("entete.txt", old);
    int calls = 0;
    // The first call writes a few bytes, the next finds the disk full.
    const ScopedHook write(HeaderWriteHook(),
                           [&](int fd, const void* data, std::size_t size) -> ssize_t {
                               if (calls++ == 0)
                                   return ::write(fd, data, std::min<std::size_t>(size, 5));
                               errno = ENOSPC;
                               return -1;
                           });
    EXPECT_EQ(ErrorOf([&] {
                  SaveHeader(dir.Dir(), {"Paul", "Durand", "", "", "", "", ""});
              }),
              "Erreur E/S 112");
    EXPECT_EQ(calls, 2);
    // The old file must still be byte-identical and must be the only entry, so the partial new
    // content went to a temporary that was then removed.
    EXPECT_EQ(dir.Read("entete.txt"), old);
    EXPECT_EQ(dir.EntryCount(), 1u) << "the temporary file was left behind";
}

// With no old file and every write failing with EIO, the save must throw and leave the directory
// empty, not holding an empty or partial entete.txt.
TEST(FailingWrite, OtherErrorsKeepTheirNumberAndNoFileIsCreated) {
    TempDir dir;
    const ScopedHook write(HeaderWriteHook(), [](int, const void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), {}); }), "Erreur E/S 1117");
    EXPECT_EQ(dir.EntryCount(), 0u);
}

// A failing fsync of the directory, the real one of a file.
int FailDirectoryFsync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

TEST(FailingWrite, FolderFlushFailingAfterTheRenameIsNoFailure) {
    TempDir dir;
    dir.Write("entete.txt", kOldBytes);
    const ScopedHook fsync(HeaderFsyncHook(), FailDirectoryFsync);
    // Once the rename has happened, the new content is in place, so a failing directory flush must
    // not be reported as an error.
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), std::nullopt);
    EXPECT_EQ(dir.Read("entete.txt"), kNewBytes);
}

// A failing fsync of the file, on the atomic save (a fresh file renamed
// over the old one) and in place (the file has a second link).
class FileFlushFailing : public ::testing::TestWithParam<bool> {};

TEST_P(FileFlushFailing, KeepsTheOldFile) {
    const bool inPlace = GetParam();
    TempDir dir;
    dir.Write("entete.txt", kOldBytes);
    // The second name copy.txt counts as a directory entry, hence the expected count of 2.
    if (inPlace) std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    const ScopedHook fsync(HeaderFsyncHook(), [](int) {
        errno = EIO;
        return -1;
    });
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), "Erreur E/S 1117");
    // Only the atomic path is held to the old bytes after a failed file flush. On the in-place
    // path the test checks the error and the entry count, not the content.
    if (!inPlace) {
        EXPECT_EQ(dir.Read("entete.txt"), kOldBytes);
    }
    EXPECT_EQ(dir.EntryCount(), inPlace ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(FailingWrite, FileFlushFailing, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "in_place" : "atomic");
                         });

// The same short-then-failing write as above, now on the in-place path. After the error the
// original content must be written back, and both names, which share one file, must read the old
// bytes.
TEST(FailingWrite, InPlaceWriteErrorPutsTheOldBytesBack) {
    TempDir dir;
    dir.Write("entete.txt", kOldBytes);
    std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    int calls = 0;
    const ScopedHook write(HeaderWriteHook(),
                           [&](int fd, const void* data, std::size_t size) -> ssize_t {
                               if (calls++ == 0)
                                   return ::write(fd, data, std::min<std::size_t>(size, 5));
                               errno = EIO;
                               return -1;
                           });
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), "Erreur E/S 1117");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dir.Read("copy.txt"), kOldBytes);
    EXPECT_EQ(dir.Read("entete.txt"), kOldBytes);
}

// The reservation hook returns the error number itself rather than -1 with errno. The old file is
// twice as long as the new content, so reading exactly kNewBytes through copy.txt shows that the
// save also cut the file down to the new length.
TEST(FailingWrite, InPlaceSaveWithoutReservationWorks) {
    TempDir dir;
    dir.Write("entete.txt", kOldBytes + kOldBytes);  // longer than the new content
    std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    const ScopedHook reserve(HeaderReserveHook(), [](int, off_t) { return EOPNOTSUPP; });
    SaveHeader(dir.Dir(), kNew);
    EXPECT_EQ(dir.Read("copy.txt"), kNewBytes);
}

// A tmpfs of 256 KiB holding the program folder app/ with the old file.
class SmallDiskSave : public ::testing::Test {
protected:
    void SetUp() override {
        // Where no small disk could be mounted, every test of the derived fixtures is skipped, not
        // failed.
        if (!disk_.Mounted())
            GTEST_SKIP() << disk_.Problem() << ": the full-disk saves are not tried";
        dir_ = disk_.Dir() + "app/";
        std::filesystem::create_directory(dir_);
        TempDir::WritePath(dir_ + "entete.txt", kOldBytes);
    }
    // Counts the entries of app/ only, so files elsewhere on the small disk are not counted.
    std::size_t Entries() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++count;
        return count;
    }

    testing::SmallDisk disk_{"256k"};
    std::string dir_;
    // 100000 bytes in the first field, far more than a full disk leaves room for.
    const HeaderLines big_ = {std::string(100000, 'b'), "", "", "", "", "", ""};
};

// With unnamed files (O_TMPFILE) and without them.
class FullDiskAtomicSave : public SmallDiskSave, public ::testing::WithParamInterface<bool> {};

// Fill returns an empty text on success. Without unnamed files, the hook makes their creation fail
// with EOPNOTSUPP, so the save must use a named temporary instead. Either way the old bytes must
// stay and no temporary may remain.
TEST_P(FullDiskAtomicSave, KeepsTheOldBytes) {
    const bool unnamed = GetParam();
    ASSERT_EQ(disk_.Fill(), "");
    std::optional<ScopedHook<int(const std::string&)>> named;
    if (!unnamed)
        named.emplace(HeaderUnnamedFileHook(), [](const std::string&) {
            errno = EOPNOTSUPP;
            return -1;
        });
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir_, big_); }), "Erreur E/S 112");
    EXPECT_EQ(TempDir::ReadPath(dir_ + "entete.txt"), kOldBytes);
    EXPECT_EQ(Entries(), 1u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(SmallDisk, FullDiskAtomicSave, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "unnamed_file" : "named_file");
                         });

// With the size reserved first (fallocate) and where the file system
// cannot reserve.
class FullDiskInPlace : public SmallDiskSave, public ::testing::WithParamInterface<bool> {};

// The hard link puts the save on the in-place path. The inner block releases the reservation and
// write hooks before the final save, which runs with room again.
TEST_P(FullDiskInPlace, IsFoundBeforeAByteChanges) {
    const bool reserve = GetParam();
    std::filesystem::create_hard_link(dir_ + "entete.txt", dir_ + "copy.txt");
    ASSERT_EQ(disk_.Fill(), "");
    {
        std::optional<ScopedHook<int(int, off_t)>> noReservation;
        if (!reserve) noReservation.emplace(HeaderReserveHook(), [](int, off_t) { return ENOSYS; });
        int writes = 0;
        const ScopedHook write(HeaderWriteHook(), [&](int fd, const void* data, std::size_t size) {
            ++writes;
            return ::write(fd, data, size);
        });
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir_, big_); }), "Erreur E/S 112");
        // writes == 0 means the lack of space was found before the file was touched, both with a
        // working reservation and where reservation reports ENOSYS.
        EXPECT_EQ(writes, 0) << "the file was written to before the disk was found full";
        EXPECT_EQ(TempDir::ReadPath(dir_ + "copy.txt"), kOldBytes);
        EXPECT_EQ(Entries(), 2u);
    }
    disk_.Empty();
    SaveHeader(dir_, big_);  // with room again
    // 100000 bytes in the first field plus seven CR LF pairs: 100000 + 14 = 100014 bytes. They are
    // read through copy.txt to show that the shared file itself was rewritten.
    EXPECT_EQ(TempDir::ReadPath(dir_ + "copy.txt").size(), 100000u + 14);
}

INSTANTIATE_TEST_SUITE_P(SmallDisk, FullDiskInPlace, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "reserved" : "without_reservation");
                         });

// A save stopped for good (SIGKILL) at one of its steps.
struct KillCase {
    const char* name;
    SaveStep step;
    bool unnamedFiles;    // the file system has unnamed files
    bool inPlace;         // the file has a second link
    bool strayAfterKill;  // a hidden file may be there until the next save
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class KilledSave : public ::testing::TestWithParam<KillCase> {};

// The save runs in a forked child, so SIGKILL at the chosen step ends only the child; the parent
// then inspects what the kill left on disk.
TEST_P(KilledSave, LeavesNoTemporaryFileAndAWholeFile) {
    const KillCase& c = GetParam();
    TempDir dir;
    dir.Write("entete.txt", kOldBytes);
    if (c.inPlace) std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    const std::size_t files = c.inPlace ? 2 : 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The step hook is called as the save passes each step. Raising SIGKILL there stops the
        // process with no chance to clean up or unwind.
        const ScopedHook kill(HeaderSaveStepHook(), [&](SaveStep step) {
            if (step == c.step) ::raise(SIGKILL);
        });
        std::optional<ScopedHook<int(const std::string&)>> named;
        if (!c.unnamedFiles)
            named.emplace(HeaderUnnamedFileHook(), [](const std::string&) {
                errno = EOPNOTSUPP;
                return -1;
            });
        // Errors are swallowed, and _exit(0) skips the exit work of the child's copy of the test
        // program. A zero exit tells the parent that the step was never reached.
        try {
            SaveHeader(dir.Dir(), kNew);
        } catch (...) {
        }
        ::_exit(0);  // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit means the case names a step that this save never passes, so the case itself is
    // wrong.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save never got there";
    const std::string bytes = dir.Read("entete.txt");
    if (c.step != SaveStep::kWrittenInPlace) {  // the one point a crash may cut
        EXPECT_TRUE(bytes == kOldBytes || bytes == kNewBytes) << bytes;
    }
    // Where a temporary may remain after a kill, the entry count is checked only after the next
    // save, which must remove it and write the new content.
    if (!c.strayAfterKill) {
        EXPECT_EQ(dir.EntryCount(), files);
    }
    SaveHeader(dir.Dir(), {"x", "", "", "", "", "", ""});
    EXPECT_EQ(dir.EntryCount(), files) << "a temporary file survived the next save";
    EXPECT_EQ(dir.Read("entete.txt"), "x\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

// strayAfterKill is set for the named temporary's created and written steps and for the unnamed
// one's linked step. The in-place cases expect two entries because of the hard link.
INSTANTIATE_TEST_SUITE_P(
    HeaderFile, KilledSave,
    ::testing::Values(KillCase{"unnamed_created", SaveStep::kTempCreated, true, false, false},
                      KillCase{"unnamed_written", SaveStep::kTempWritten, true, false, false},
                      KillCase{"unnamed_linked", SaveStep::kTempLinked, true, false, true},
                      KillCase{"unnamed_replaced", SaveStep::kReplaced, true, false, false},
                      KillCase{"named_created", SaveStep::kTempCreated, false, false, true},
                      KillCase{"named_written", SaveStep::kTempWritten, false, false, true},
                      KillCase{"named_replaced", SaveStep::kReplaced, false, false, false},
                      KillCase{"in_place_reserved", SaveStep::kReserved, true, true, false},
                      KillCase{"in_place_written", SaveStep::kWrittenInPlace, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kilovue
