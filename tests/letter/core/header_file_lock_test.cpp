// One writer at a time for the prescriber header file: two copies of the
// program saving at the same moment leave one whole save, and a save that
// meets a file held by another (a save under way, another program's lock)
// says "Erreur E/S 32" and changes nothing, on both ways of saving: the
// atomic replacement and the rewrite in place (a file with a second link).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "header_file_test_util.h"
#include "letter/core/header_file.h"

namespace kilovue {
namespace {

using namespace header_file_test;

const std::string kBusy = "Erreur E/S 32";

// Two saves of different lengths: a short one cut into a long one, or the
// long one's tail left after the short one, shows as neither.
HeaderLines Lines(char fill, std::size_t size) {
    return {std::string(size, fill), "Durand", "2 place Basse", "69002", "Lyon", "9", "0607"};
}
std::string BytesOf(const HeaderLines& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}
const HeaderLines kShort = Lines('a', 12'000);
const HeaderLines kLong = Lines('b', 30'000);

enum class Way { kAtomic, kInPlace, kCreate };

// Sets the folder up for one way of saving; the number of entries it holds
// once every save is over.
std::size_t Prepare(const TempDir& dir, Way way) {
    if (way == Way::kCreate) return 1;
    dir.Write("entete.txt", kOldBytes);
    if (way == Way::kAtomic) return 1;
    // A second name for the file: only a rewrite in place keeps both.
    std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    return 2;
}

// A save in a forked child: another copy of the program. Result() is its
// error message, empty when it saved.
class ChildSave {
public:
    // The child waits for a byte on start (when given) before saving, and
    // runs slowDown at every step of its save.
    ChildSave(const std::string& dir, const HeaderLines& lines, int start = -1,
              const std::function<void()>& slowDown = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(out[0]);
            // The parent's hooks are the parent's: the child's save only
            // slows down.
            const ScopedHook slow(HeaderSaveStepHook(), [&](SaveStep) {
                if (slowDown) slowDown();
            });
            char go = 0;
            if (start >= 0 && ::read(start, &go, 1) != 1) ::_exit(2);
            std::string result;
            if (const auto error = ErrorOf([&] { SaveHeader(dir, lines); })) result = *error;
            if (result.empty()) result = "saved";
            const bool sent = ::write(out[1], result.data(), result.size()) ==
                              static_cast<ssize_t>(result.size());
            ::_exit(sent ? 0 : 3);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~ChildSave() {
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildSave(const ChildSave&) = delete;
    ChildSave& operator=(const ChildSave&) = delete;

    // What the child said: "saved", an error message, or what went wrong.
    std::string Result() {
        if (pid_ <= 0 || out_ < 0) return "no child";
        std::string said;
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(out_, buffer, sizeof buffer)) > 0) said.append(buffer, got);
        int status = 0;
        reaped_ = ::waitpid(pid_, &status, 0) == pid_;
        if (!reaped_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "the child ended badly (" + std::to_string(status) + ")";
        return said;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
};

// A save held at one of its steps while another copy saves.
struct HeldCase {
    const char* name;
    Way way;
    SaveStep step;
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};

class HeldSave : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldSave, TheOtherCopyIsRefusedAndTheFileIsTheHoldersSave) {
    const HeldCase& c = GetParam();
    TempDir dir;
    const std::size_t entries = Prepare(dir, c.way);
    std::string other = "never asked";
    bool reached = false;
    {
        const ScopedHook hold(HeaderSaveStepHook(), [&](SaveStep step) {
            if (step != c.step) return;
            reached = true;
            ChildSave second(dir.Dir(), kShort);
            other = second.Result();
        });
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kLong); }), std::nullopt);
    }
    ASSERT_TRUE(reached) << "the save never got to the step";
    EXPECT_EQ(other, kBusy);
    EXPECT_EQ(dir.Read("entete.txt"), BytesOf(kLong));
    EXPECT_EQ(dir.EntryCount(), entries) << "a stray file is left";
}

INSTANTIATE_TEST_SUITE_P(
    HeaderFile, HeldSave,
    ::testing::Values(HeldCase{"atomic_old_file_locked", Way::kAtomic, SaveStep::kTempWritten},
                      HeldCase{"atomic_new_file_in_place", Way::kAtomic, SaveStep::kReplaced},
                      HeldCase{"created_file_in_place", Way::kCreate, SaveStep::kReplaced},
                      HeldCase{"in_place_reserved", Way::kInPlace, SaveStep::kReserved},
                      HeldCase{"in_place_written", Way::kInPlace, SaveStep::kWrittenInPlace}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program's record lock (fcntl, as lockf takes it) on the file.
class LockedByAnotherProgram : public ::testing::TestWithParam<Way> {};

TEST_P(LockedByAnotherProgram, SaveIsRefusedChangingNothingAndReadingGoesOn) {
    TempDir dir;
    const std::size_t entries = Prepare(dir, GetParam());
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(dir.File("entete.txt").c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
        char byte = locked ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        static_cast<void>(::read(release[0], &byte, 1));
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y') << "the other program could not lock the file";

    const auto loaded = LoadHeader(dir.Dir());
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), kBusy);
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);

    ASSERT_TRUE(loaded) << "reading waited for the lock or failed";
    EXPECT_EQ((*loaded)[0], "Jean");
    EXPECT_EQ(dir.Read("entete.txt"), kOldBytes);
    EXPECT_EQ(dir.EntryCount(), entries) << "a stray file is left";
    // Once the other program let go, the save goes through.
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), std::nullopt);
    EXPECT_EQ(dir.Read("entete.txt"), kNewBytes);
}

INSTANTIATE_TEST_SUITE_P(HeaderFile, LockedByAnotherProgram,
                         ::testing::Values(Way::kAtomic, Way::kInPlace), [](const auto& info) {
                             return std::string(info.param == Way::kAtomic ? "atomic" : "in_place");
                         });

// Two copies started together, each slowed down at every step of its save
// (a slow disk), round after round.
class TwoCopies : public ::testing::TestWithParam<Way> {};

TEST_P(TwoCopies, SavingAtTheSameMomentLeaveOneWholeSave) {
    constexpr int kRounds = 40;
    int torn = 0;
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        TempDir dir;
        const std::size_t entries = Prepare(dir, GetParam());
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        const auto slow = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
        ChildSave first(dir.Dir(), kLong, start[0], slow);
        ChildSave second(dir.Dir(), kShort, start[0], slow);
        ASSERT_EQ(::write(start[1], "go", 2), 2);
        const std::string results[] = {first.Result(), second.Result()};
        ::close(start[0]);
        ::close(start[1]);
        for (const std::string& result : results) {
            if (result == kBusy) {
                ++refused;
                continue;
            }
            EXPECT_EQ(result, "saved") << "round " << round;
        }
        const std::string bytes = dir.Read("entete.txt");
        const bool whole = bytes == BytesOf(kLong) || bytes == BytesOf(kShort);
        if (!whole) ++torn;
        EXPECT_TRUE(whole) << "round " << round << ": " << bytes.size() << " bytes";
        EXPECT_EQ(dir.EntryCount(), entries) << "round " << round << ": a stray file is left";
    }
    std::printf("%d rounds, %d torn, %d refused\n", kRounds, torn, refused);
}

INSTANTIATE_TEST_SUITE_P(HeaderFile, TwoCopies,
                         ::testing::Values(Way::kAtomic, Way::kInPlace, Way::kCreate),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Way::kAtomic:
                                     return std::string("atomic");
                                 case Way::kInPlace:
                                     return std::string("in_place");
                                 case Way::kCreate:
                                     return std::string("created");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace kilovue
