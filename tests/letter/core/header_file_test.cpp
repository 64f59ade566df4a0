#include "letter/core/header_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"
#include "temp_dir.h"

namespace kilovue {
namespace {

using testing::TempDir;

const std::string kDenied = "Acc\xc3\xa8s au fichier refus\xc3\xa9";

// The message of the kilovue::Error that body throws; nothing if none.
std::optional<std::string> ErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

struct LoadCase {
    const char* name;
    std::string bytes;
    HeaderLines fields;
};

// The seven lines as the header reader hands them over, or nothing when the
// file cannot be opened.
std::optional<HeaderLines> LoadHeader(const std::string& dir) {
    HeaderLines lines;
    if (!ReadHeader(dir, [&](std::size_t i, const std::string& line) { lines[i] = line; }))
        return std::nullopt;
    return lines;
}

class LoadHeaderCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadHeaderCases, FillsTheSevenFields) {
    TempDir dir;
    dir.Write("entete.txt", GetParam().bytes);
    const auto lines = LoadHeader(dir.Dir());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderFile, LoadHeaderCases,
    ::testing::Values(
        LoadCase{"seven_lines",
                 "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\n0102\r\n",
                 {"Jean", "Martin", "1 rue Haute", "75001", "Paris", "123456789", "0102"}},
        LoadCase{"three_lines", "a\r\nb\r\nc\r\n", {"a", "b", "c", "", "", "", ""}},
        LoadCase{"zero_bytes", "", {"", "", "", "", "", "", ""}},
        LoadCase{"nine_lines_last_two_ignored",
                 "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
                 {"1", "2", "3", "4", "5", "6", "7"}},
        LoadCase{"lf_only", "a\nb\nc\nd\ne\nf\ng\n", {"a", "b", "c", "d", "e", "f", "g"}},
        LoadCase{"spaces_kept",
                 "  \r\n a \r\n\r\n\r\n\r\n\r\n   ",
                 {"  ", " a ", "", "", "", "", "   "}},
        LoadCase{"last_line_without_end",
                 "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng",
                 {"a", "b", "c", "d", "e", "f", "g"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderFile, AppDirIsTheExecutablesDirectoryNotTheCurrentOne) {
    ResetLetterModule();
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    ComputeAppDir();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(AppDir(), executable.substr(0, executable.rfind('/') + 1));

    {
        const ScopedHook exe(ExecutablePathHook(), [] { return std::string("/some/dir/kilovue"); });
        ComputeAppDir();
        EXPECT_EQ(AppDir(), "/some/dir/");
    }
    ResetLetterModule();
    EXPECT_EQ(AppDir(), "");
}

TEST(HeaderFile, MissingFileCannotBeOpenedWithoutError) {
    TempDir dir;
    EXPECT_FALSE(LoadHeader(dir.Dir()).has_value());
}

TEST(HeaderFile, EachLineGoesThroughLineBuffer) {
    TempDir dir;
    dir.Write("entete.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nlast\r\neighth\r\n");
    LineBuffer() = "before";
    ASSERT_TRUE(LoadHeader(dir.Dir()).has_value());
    EXPECT_EQ(LineBuffer(), "last");
}

TEST(HeaderFile, SaveWritesSevenCrLfLines) {
    TempDir dir;
    SaveHeader(dir.Dir(), {"", "", "", "", "", "", ""});
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");  // 14 bytes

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

TEST(HeaderFile, SaveKeepsTheOldFilesPermissions) {
    TempDir dir;
    dir.Write("entete.txt", "old\r\n");
    ::chmod(dir.File("entete.txt").c_str(), 0640);
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("entete.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(HeaderFile, NewFileGetsTheUmaskRights) {
    TempDir dir;
    const mode_t mask = ::umask(022);
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("entete.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(HeaderFile, SaveThroughALinkReplacesItsTarget) {
    TempDir dir;
    dir.Write("real.txt", "old\r\n");
    std::filesystem::create_symlink(dir.File("real.txt"), dir.File("entete.txt"));
    SaveHeader(dir.Dir(), {"new", "", "", "", "", "", ""});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("entete.txt")));
    EXPECT_EQ(dir.Read("real.txt"), "new\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(HeaderFile, SaveIntoMissingDirectoryIsAnIncorrectName) {
    TempDir dir;
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir() + "nowhere/", {}); }), "Nom de fichier incorrect");
}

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
    EXPECT_EQ(dir.Read("entete.txt"), old);
    EXPECT_EQ(dir.EntryCount(), 1u) << "the temporary file was left behind";
}

TEST(FailingWrite, OtherErrorsKeepTheirNumberAndNoFileIsCreated) {
    TempDir dir;
    const ScopedHook write(HeaderWriteHook(), [](int, const void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), {}); }), "Erreur E/S 5");
    EXPECT_EQ(dir.EntryCount(), 0u);
}

// Runs check as an unprivileged user ("nobody") in a child process when the
// tests run as root, since root writes whatever the permission bits say.
// check returns an empty text when all went as expected, else what failed.
void AsUnprivileged(const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        const std::string failure = check();
        EXPECT_EQ(failure, "");
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string failure;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            failure = "cannot become nobody";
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
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        failure.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << failure;
}

std::string ExpectDenied(const TempDir& dir, const std::string& oldBytes) {
    const auto error = ErrorOf([&] { SaveHeader(dir.Dir(), {"x", "", "", "", "", "", ""}); });
    if (error != kDenied) return "got " + error.value_or("no error");
    if (oldBytes.empty() ? dir.Exists("entete.txt") : dir.Read("entete.txt") != oldBytes)
        return "entete.txt changed";
    if (dir.EntryCount() != (oldBytes.empty() ? 0u : 1u)) return "a file was left behind";
    return {};
}

TEST(HeaderFileAccess, WriteProtectedDirectoryIsAccessDenied) {
    TempDir dir;
    ::chmod(dir.Dir().c_str(), 0555);
    AsUnprivileged([&] { return ExpectDenied(dir, ""); });
}

TEST(HeaderFileAccess, ReadOnlyFileIsAccessDeniedEvenInAWritableDirectory) {
    TempDir dir;
    const std::string old = "keep\r\n";
    dir.Write("entete.txt", old);
    // The directory and the file belong to the user who saves, so only the
    // file's missing write permission stops the save (rename would not care).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.Dir().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(dir.File("entete.txt").c_str(), 65534, 65534), 0);
    }
    ::chmod(dir.Dir().c_str(), 0755);
    ::chmod(dir.File("entete.txt").c_str(), 0444);
    AsUnprivileged([&] { return ExpectDenied(dir, old); });
}

}  // namespace
}  // namespace kilovue
