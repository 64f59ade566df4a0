/*
 * Tests reading and saving the seven-line header file entete.txt in a program directory, and
 * computing that directory from the executable's path. ErrorOf turns a thrown kilovue::Error into
 * its message, and LoadHeader gathers ReadHeader's per-line callbacks into HeaderLines, so each
 * test compares plain values. Failures and kills are injected through hooks for write, fsync, size
 * reservation, unnamed-file creation, save steps and the executable path, each held by a
 * ScopedHook for a scope. AsUser forks to save as another user and reports back through a pipe,
 * and SmallDisk mounts a tiny tmpfs for the full-disk cases. LineBuffer, AppDir, the current
 * directory and the umask are process-wide, so tests that change them set them back.
 */
#include "letter/core/header_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/error.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"
#include "temp_dir.h"

namespace kilovue {
namespace {

using testing::TempDir;

// The message a refused save must throw. It is compared byte for byte with what() of the
// kilovue::Error, so its exact bytes matter.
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

// Each row is written into an empty temporary directory, so the loaded fields can come only from
// its bytes.
TEST_P(LoadHeaderCases, FillsTheSevenFields) {
    TempDir dir;
    dir.Write("entete.txt", GetParam().bytes);
    const auto lines = LoadHeader(dir.Dir());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, GetParam().fields);
}

// The rows cover CR LF and bare LF endings, short, empty and overlong files, kept spaces, and a
// last line with no ending.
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

// The current directory is "/" while ComputeAppDir runs, so a result built from it would not
// match; it is set back at once so later code runs where it started. rfind('/') + 1 keeps the
// trailing slash, so "/opt/kv/bin" gives "/opt/kv/".
TEST(HeaderFile, AppDirIsTheExecutablesDirectoryNotTheCurrentOne) {
    ResetLetterModule();
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    ComputeAppDir();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(AppDir(), executable.substr(0, executable.rfind('/') + 1));

    {
        // With the hook giving "/some/dir/kilovue", the directory is everything up to and
        // including the last slash. Leaving the block drops the hook before the reset.
        const ScopedHook exe(ExecutablePathHook(), [] { return std::string("/some/dir/kilovue"); });
        ComputeAppDir();
        EXPECT_EQ(AppDir(), "/some/dir/");
    }
    // After the reset AppDir must be empty again, so no value from this test survives.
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
    // Seeded with a value no line has, so ending with "last" shows that the seventh line passed
    // through the buffer and the eighth did not replace it.
    LineBuffer() = "before";
    ASSERT_TRUE(LoadHeader(dir.Dir()).has_value());
    EXPECT_EQ(LineBuffer(), "last");
}

// Seven empty fields give 7 × 2 = 14 bytes. A second save of the same fields must write identical
// bytes, and a reload must give the fields back unchanged.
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
    // Nine LF lines load as seven fields and are saved back as seven CR LF lines.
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

// Set to 0640 before the save; a save that wrote a fresh file with default rights would lose these
// bits.
TEST(HeaderFile, SaveKeepsTheOldFilesPermissions) {
    TempDir dir;
    dir.Write("entete.txt", "old\r\n");
    ::chmod(dir.File("entete.txt").c_str(), 0640);
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("entete.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// An access control list (here: read and write for a second user) and the
// users' own attributes belong to the file: a save keeps them.
TEST(HeaderFile, SaveKeepsTheOldFilesAclAndAttributes) {
    TempDir dir;
    const std::string path = dir.File("entete.txt");
    dir.Write("entete.txt", "old\r\n");
    // The kernel's form of an access list: version 2, then (tag, rights,
    // id) entries in tag order, little-endian.
    std::string acl;
    // Appends the low `bytes` bytes of value, least significant first, so put(2, 4) gives 02 00 00
    // 00. Five entries of 2 + 2 + 4 bytes after the 4-byte version make 44 bytes.
    const auto put = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const auto& [tag, rights, id] :
         {std::tuple{0x01u, 6u, ~0u}, std::tuple{0x02u, 6u, 65534u}, std::tuple{0x04u, 4u, ~0u},
          std::tuple{0x10u, 6u, ~0u}, std::tuple{0x20u, 4u, ~0u}}) {
        put(tag, 2);
        put(rights, 2);
        put(id, 4);
    }
    const std::string note = "dossier 12";
    // If the file system rejects either attribute, the test is skipped rather than failed.
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.kilovue-test", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "no access lists or user attributes here: " << std::strerror(errno);
    // Reads up to 256 bytes of an attribute. A failed read gives an empty text, which then differs
    // from the expected value.
    const auto attribute = [&](const char* name) {
        std::string value(256, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        return value;
    };
    const std::string aclBefore = attribute("system.posix_acl_access");
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    EXPECT_EQ(dir.Read("entete.txt"), "a\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(attribute("system.posix_acl_access"), aclBefore);
    EXPECT_EQ(attribute("user.kilovue-test"), note);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

TEST(HeaderFile, NewFileGetsTheUmaskRights) {
    TempDir dir;
    // The umask is process-wide, so it is set to 022 for this save only and restored right after.
    // Under it the newly created file must come out 0644.
    const mode_t mask = ::umask(022);
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("entete.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// The name must still be a link afterwards, and its target must hold the content, so the save
// writes through to real.txt instead of putting a regular file at the link's name.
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
    // A program directory that does not exist is refused with this message.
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

// With no old file and every write failing with EIO, the save must throw and create nothing.
TEST(FailingWrite, OtherErrorsKeepTheirNumberAndNoFileIsCreated) {
    TempDir dir;
    const ScopedHook write(HeaderWriteHook(), [](int, const void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), {}); }), "Erreur E/S 5");
    EXPECT_EQ(dir.EntryCount(), 0u);
}

// Runs check as the user uid (group gid, supplementary groups) in a child
// process when the tests run as root, since root writes whatever the
// permission bits say. check returns an empty text when all went as
// expected, else what failed.
void AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
            const std::function<std::string()>& check) {
    // Without root, check can run only in this process when it already runs as uid; otherwise the
    // helper skips. GTEST_SKIP here returns from AsUser only.
    if (::geteuid() != 0) {
        if (::geteuid() != uid) GTEST_SKIP() << "needs root to run as user " << uid;
        EXPECT_EQ(check(), "");
        return;
    }
    int pipeFds[2];
    // The pipe carries the child's failure text back, since failures recorded in the child never
    // reach the parent's results.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string failure;
        // setgroups and setgid come before setuid, because once the process has dropped to a
        // non-root uid it may no longer change its groups.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 ||
            ::setuid(uid) != 0) {
            failure = "cannot become user " + std::to_string(uid);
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
    // The parent has closed its write end, so read returns 0 once the child exits and its end
    // closes; otherwise this loop would wait forever.
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        failure.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A non-zero exit, or death by a signal, fails with whatever text arrived.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << failure;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

void AsUnprivileged(const std::function<std::string()>& check) {
    AsUser(kNobody, kNogroup, {}, check);
}

// Returns an empty text when the save was refused with kDenied and left everything as it was. An
// empty oldBytes means no file existed, so none may exist afterwards and the directory must be
// empty. Otherwise entete.txt must still hold oldBytes and be the only entry.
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

// What makes a file the same file for its users.
struct Identity {
    uid_t uid;
    gid_t gid;
    // Permission bits including setuid, setgid and sticky (mask 07777).
    mode_t mode;
    // The link count; a save that replaced one name of a hard-linked file would change it.
    nlink_t links;
    bool operator==(const Identity&) const = default;
};

// stat follows symbolic links, so for a link's name this gives the target's identity; it gives
// nullopt when nothing is there.
std::optional<Identity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return Identity{info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink};
}

std::string Describe(const std::optional<Identity>& id) {
    // to_string prints the mode in decimal, so 0664 shows as 436 (6 × 64 + 6 × 8 + 4).
    if (!id) return "no file";
    return "uid " + std::to_string(id->uid) + " gid " + std::to_string(id->gid) + " mode " +
           std::to_string(id->mode) + " links " + std::to_string(id->links);
}

// kNewBytes is kNew with CR LF after each field, which is what a save of kNew must write.
// kOldBytes is different content to start from.
const HeaderLines kNew = {"Paul", "Durand", "2 place Basse", "69002", "Lyon", "987654321", "0607"};
const std::string kNewBytes =
    "Paul\r\nDurand\r\n2 place Basse\r\n69002\r\nLyon\r\n987654321\r\n0607\r\n";
const std::string kOldBytes = "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n1\r\n2\r\n";

// lchown sets the owner of a symbolic link itself rather than its target, while chmod follows
// links. A failed ASSERT here returns from Own only.
void Own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Saves as the given user and checks that the file at real (relative to the
// test directory) got the new content and kept its identity, and that
// link, when given, is still a symbolic link.
struct KeptCase {
    const char* name;
    std::function<void(const TempDir&)> prepare;  // run as root
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    std::string real;  // the file that holds the content
    std::string link;  // a symbolic link that must stay one, or empty
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class SaveKeepsIdentity : public ::testing::TestWithParam<KeptCase> {};

// Only root can hand files to other users in prepare, so the test is skipped without it. The
// identity of the file that holds the content is taken before and after the save made as c.uid.
TEST_P(SaveKeepsIdentity, SavesAndKeepsOwnerGroupModeAndLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to prepare files of other users";
    const KeptCase& c = GetParam();
    TempDir dir;
    ::chmod(dir.Dir().c_str(), 0755);
    c.prepare(dir);
    const auto before = IdentityOf(dir.File(c.real));
    ASSERT_TRUE(before.has_value());
    AsUser(c.uid, c.gid, c.groups, [&]() -> std::string {
        const auto error = ErrorOf([&] { SaveHeader(dir.Dir(), kNew); });
        if (error) return "refused: " + *error;
        return {};
    });
    EXPECT_EQ(dir.Read(c.real), kNewBytes);
    const auto after = IdentityOf(dir.File(c.real));
    EXPECT_EQ(after, before) << Describe(before) << " became " << Describe(after);
    if (!c.link.empty()) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(c.link)));
    }
    // No entry whose name starts with .entete may remain anywhere under the directory, including
    // inside data/.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Dir()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".entete"))
            << entry.path() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(
    HeaderFileAccess, SaveKeepsIdentity,
    ::testing::Values(
        // An administrator's program folder, the file made writable for the user.
        KeptCase{"writable_file_in_locked_folder",
                 [](const TempDir& d) {
                     // Root owns the 0755 folder, so nobody cannot create or rename in it. Root
                     // also owns the file, but its 0666 mode lets nobody write it, so the save
                     // must rewrite the file where it is.
                     d.Write("entete.txt", kOldBytes);
                     Own(d.File("entete.txt"), 0, 0, 0666);
                 },
                 kNobody,
                 kNogroup,
                 {},
                 "entete.txt",
                 ""},
        KeptCase{"link_from_locked_folder_to_writable_file",
                 [](const TempDir& d) {
                     std::filesystem::create_directory(d.File("data"));
                     d.Write("data/real.txt", kOldBytes);
                     Own(d.File("data/real.txt"), 0, 0, 0666);
                     // The link's target is relative and is resolved from the folder that holds
                     // the link. data/ belongs to root as well, so again only the file itself is
                     // writable.
                     std::filesystem::create_symlink("data/real.txt", d.File("entete.txt"));
                 },
                 kNobody,
                 kNogroup,
                 {},
                 "data/real.txt",
                 "entete.txt"},
        KeptCase{"other_users_file_in_sticky_folder",
                 [](const TempDir& d) {
                     ::chmod(d.Dir().c_str(), 01777);
                     d.Write("entete.txt", kOldBytes);
                     // In the 01777 folder anyone may create files, but only the owner of
                     // entete.txt (12345) may rename it or remove it. Nobody cannot replace the
                     // file, so it must be rewritten, and its owner must stay 12345.
                     Own(d.File("entete.txt"), 12345, 12345, 0666);
                 },
                 kNobody,
                 kNogroup,
                 {},
                 "entete.txt",
                 ""},
        // User A's file in a folder of group G, saved by user B of G.
        KeptCase{"group_file_saved_by_another_member",
                 [](const TempDir& d) {
                     // The folder belongs to group 12346 with the setgid bit (02775), and the file
                     // belongs to user 12345 of that group. Nobody, as a member, can write both,
                     // so replacing would work but would make nobody the owner, which the identity
                     // check forbids.
                     Own(d.Dir(), 0, 12346, 02775);
                     d.Write("entete.txt", kOldBytes);
                     Own(d.File("entete.txt"), 12345, 12346, 0664);
                 },
                 kNobody,
                 kNogroup,
                 {12346},
                 "entete.txt",
                 ""},
        KeptCase{"hard_link_in_own_folder",
                 [](const TempDir& d) {
                     Own(d.Dir(), kNobody, kNogroup, 0755);
                     d.Write("entete.txt", kOldBytes);
                     Own(d.File("entete.txt"), kNobody, kNogroup, 0644);
                     // The second name copy.txt gives a link count of 2 that the save must keep,
                     // and the content is read through copy.txt.
                     std::filesystem::create_hard_link(d.File("entete.txt"), d.File("copy.txt"));
                 },
                 kNobody,
                 kNogroup,
                 {},
                 "copy.txt",
                 ""},
        KeptCase{"own_file_of_a_group_of_the_user",
                 [](const TempDir& d) {
                     Own(d.Dir(), kNobody, kNogroup, 0755);
                     d.Write("entete.txt", kOldBytes);
                     // Owned by nobody but in group 12346 with mode 0640. The saving user is in
                     // that group, and both the group and the mode must survive.
                     Own(d.File("entete.txt"), kNobody, 12346, 0640);
                 },
                 kNobody,
                 kNogroup,
                 {12346},
                 "entete.txt",
                 ""},
        // Root can give the new file its owner back: the atomic save.
        KeptCase{"root_saves_a_file_of_another_user",
                 [](const TempDir& d) {
                     d.Write("entete.txt", kOldBytes);
                     // The setgid bit of 02640, the owner nobody and group 12346 must all come
                     // through root's save unchanged.
                     Own(d.File("entete.txt"), kNobody, 12346, 02640);
                 },
                 0,
                 0,
                 {},
                 "entete.txt",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Two saves in turn, first by user B (nobody) and then by the owner A (12345), both members of
// 12346. After both, the file must still be A's, in group 12346, mode 0664, with one link.
TEST(HeaderFileAccess, GroupFileStaysItsOwnersAfterAnotherMembersSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as two users";
    TempDir dir;
    ::chmod(dir.Dir().c_str(), 0755);
    Own(dir.Dir(), 0, 12346, 02775);
    dir.Write("entete.txt", kOldBytes);
    Own(dir.File("entete.txt"), 12345, 12346, 0664);
    const auto save = [&](const HeaderLines& lines) {
        // The closure captures lines by value, so it does not depend on how long the argument
        // passed to save lives.
        return [&dir, lines]() -> std::string {
            const auto error = ErrorOf([&] { SaveHeader(dir.Dir(), lines); });
            return error ? "refused: " + *error : "";
        };
    };
    AsUser(kNobody, kNogroup, {12346}, save(kNew));                      // user B
    AsUser(12345, 12345, {12346}, save({"A", "", "", "", "", "", ""}));  // then user A
    EXPECT_EQ(dir.Read("entete.txt"), "A\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(IdentityOf(dir.File("entete.txt")), (Identity{12345, 12346, 0664, 1}));
}

TEST(HeaderFile, DanglingLinkGetsItsTargetCreatedAndStaysALink) {
    TempDir dir;
    TempDir elsewhere;
    // A umask of 022 makes each created target 0644. The loop tries one target relative to the
    // link and one absolute target in another directory.
    const mode_t mask = ::umask(022);
    for (const std::string& target : {std::string("real.txt"), elsewhere.File("far.txt")}) {
        // remove returns false without throwing when nothing is there, as on the first pass.
        std::filesystem::remove(dir.File("entete.txt"));
        std::filesystem::create_symlink(target, dir.File("entete.txt"));
        SaveHeader(dir.Dir(), kNew);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("entete.txt"))) << target;
        // A relative target is resolved from the link's folder, so its real path lies inside dir.
        const std::string real = target.front() == '/' ? target : dir.File(target);
        EXPECT_EQ(TempDir::ReadPath(real), kNewBytes) << target;
        EXPECT_EQ(IdentityOf(real)->mode, 0644u) << target;
    }
    ::umask(mask);
}

TEST(HeaderFile, LinkIntoAMissingFolderIsAnIncorrectName) {
    TempDir dir;
    // The link points into a folder that does not exist, which must give the same incorrect-name
    // error as a missing program directory.
    std::filesystem::create_symlink(dir.File("nowhere/real.txt"), dir.File("entete.txt"));
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), "Nom de fichier incorrect");
}

TEST(HeaderFile, NoRegularFileIsNeitherReadNorWrittenAndNothingWaits) {
    TempDir dir;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(dir.File("entete.txt").c_str(), 0666), 0); }},
        {"link to /dev/zero",
         [&] { std::filesystem::create_symlink("/dev/zero", dir.File("entete.txt")); }},
        {"directory", [&] { std::filesystem::create_directory(dir.File("entete.txt")); }},
    };
    // Each pass removes what the previous pass made, so only this case's object stands at the name
    // when load and save are tried.
    for (const auto& [name, make] : cases) {
        std::filesystem::remove(dir.File("entete.txt"));
        make();
        EXPECT_FALSE(LoadHeader(dir.Dir()).has_value()) << name;
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), kDenied) << name;
        EXPECT_EQ(dir.EntryCount(), 1u) << name;
    }
}

TEST(HeaderFile, HundredThousandByteFieldSavesAndReloadsWhole) {
    TempDir dir;
    HeaderLines lines = kNew;
    lines[2] = std::string(100000, 'a');
    lines[2][50000] = '\xe9';
    SaveHeader(dir.Dir(), lines);
    EXPECT_EQ(LoadHeader(dir.Dir()), lines);
}

// The current directory holds a readable entete.txt. An empty, "./" or relative directory must be
// refused with kProgramDirUnknown by both save and load instead of reaching that file, which must
// stay unchanged and alone.
TEST(HeaderFile, UnknownProgramDirectoryNeverMeansTheCurrentOne) {
    TempDir cwd;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Dir());
    cwd.Write("entete.txt", kOldBytes);
    for (const std::string& dir : {std::string(), std::string("./"), std::string("sub/")}) {
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir, kNew); }), kProgramDirUnknown) << dir;
        EXPECT_EQ(ErrorOf([&] { LoadHeader(dir); }), kProgramDirUnknown) << dir;
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(cwd.Read("entete.txt"), kOldBytes);
    EXPECT_EQ(cwd.EntryCount(), 1u);
}

// Empty, bare-name and relative executable paths give no directory. ComputeAppDir must throw
// kProgramDirUnknown and also clear the stale "/stale/" set through Imprime(), not keep it.
TEST(HeaderFile, ProgramPathNotFoundLeavesAppDirEmptyAndSaysSo) {
    for (const std::string& path :
         {std::string(), std::string("kilovue"), std::string("bin/kilovue")}) {
        ResetLetterModule();
        Imprime().AppDir = "/stale/";
        const ScopedHook exe(ExecutablePathHook(), [&] { return path; });
        EXPECT_EQ(ErrorOf([] { ComputeAppDir(); }), kProgramDirUnknown) << path;
        EXPECT_EQ(AppDir(), "") << path;
    }
    ResetLetterModule();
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
    // The rename already put the new content in place, so the failing folder flush must not
    // surface as an error.
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), std::nullopt);
    EXPECT_EQ(dir.Read("entete.txt"), kNewBytes);
}

// Each pass has its own TempDir and hook, both gone before the next. The in-place pass adds a hard
// link, so two entries remain and its content is not checked.
TEST(FailingWrite, FileFlushFailingKeepsTheOldFileOnBothPaths) {
    for (const bool inPlace : {false, true}) {
        TempDir dir;
        dir.Write("entete.txt", kOldBytes);
        if (inPlace)
            std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
        const ScopedHook fsync(HeaderFsyncHook(), [](int) {
            errno = EIO;
            return -1;
        });
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), "Erreur E/S 5");
        if (!inPlace) {
            EXPECT_EQ(dir.Read("entete.txt"), kOldBytes);
        }
        EXPECT_EQ(dir.EntryCount(), inPlace ? 2u : 1u);
    }
}

// One short write, then EIO on the in-place path. The old bytes must be written back, and both
// names share that one file.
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
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), "Erreur E/S 5");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dir.Read("copy.txt"), kOldBytes);
    EXPECT_EQ(dir.Read("entete.txt"), kOldBytes);
}

TEST(FailingWrite, InPlaceSaveWithoutReservationWorks) {
    TempDir dir;
    dir.Write("entete.txt", kOldBytes + kOldBytes);  // longer than the new content
    std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    // The reservation hook returns the error number itself. The old file, twice as long, must end
    // up exactly kNewBytes, so the save also shortens it.
    const ScopedHook reserve(HeaderReserveHook(), [](int, off_t) { return EOPNOTSUPP; });
    SaveHeader(dir.Dir(), kNew);
    EXPECT_EQ(dir.Read("copy.txt"), kNewBytes);
}

// A tmpfs of 256 KiB over a fresh directory, in a mount namespace of this
// test program's own when it may have one, so that nothing outlives it.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The function-local static runs unshare only once per process. Making / recursively
        // private keeps the tmpfs mount from propagating outside the new namespace. The result is
        // ignored, because without the namespace the mount may still succeed and TearDown detaches
        // it.
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        static_cast<void>(ownNamespace);
        // Mounting needs privileges the run may lack; then the test is skipped, not failed.
        if (::mount("tmpfs", disk_.Dir().c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                         << "): the full-disk saves are not tried";
        // mounted_ lets TearDown unmount only what SetUp mounted. MNT_DETACH unmounts even while
        // the mount is busy, before the destructor of disk_ removes the directory.
        mounted_ = true;
        dir_ = disk_.Dir() + "app/";
        std::filesystem::create_directory(dir_);
        Write(dir_ + "entete.txt", kOldBytes);
    }
    void TearDown() override {
        if (mounted_) ::umount2(disk_.Dir().c_str(), MNT_DETACH);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Takes every free block of the disk.
    void Fill() {
        // filler lies at the tmpfs root, outside app/, so Entries never counts it. Blocks of 4096
        // bytes are written until write stops succeeding, and the last error must be ENOSPC.
        const int fd = ::open((disk_.Dir() + "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    std::size_t Entries() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++count;
        return count;
    }

    TempDir disk_;
    std::string dir_;
    bool mounted_ = false;
    // 100000 bytes in the first field, more than a filled disk has room for.
    const HeaderLines big_ = {std::string(100000, 'b'), "", "", "", "", "", ""};
};

TEST_F(SmallDisk, FullDiskOnTheAtomicSaveKeepsTheOldBytes) {
    // Each pass fills the disk, tries the save, checks the result and removes filler, so the next
    // pass starts with room to fill again.
    for (const bool unnamed : {true, false}) {
        Fill();
        std::optional<ScopedHook<int(const std::string&)>> named;
        if (!unnamed)
            named.emplace(HeaderUnnamedFileHook(), [](const std::string&) {
                errno = EOPNOTSUPP;
                return -1;
            });
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir_, big_); }), "Erreur E/S 112") << unnamed;
        EXPECT_EQ(TempDir::ReadPath(dir_ + "entete.txt"), kOldBytes) << unnamed;
        EXPECT_EQ(Entries(), 1u) << "a temporary file was left behind";
        std::filesystem::remove(disk_.Dir() + "filler");
    }
}

TEST_F(SmallDisk, FullDiskInPlaceIsFoundBeforeAByteChanges) {
    // The link is made once before the loop, so both passes take the in-place path.
    std::filesystem::create_hard_link(dir_ + "entete.txt", dir_ + "copy.txt");
    for (const bool reserve : {true, false}) {
        Fill();
        std::optional<ScopedHook<int(int, off_t)>> noReservation;
        if (!reserve) noReservation.emplace(HeaderReserveHook(), [](int, off_t) { return ENOSYS; });
        int writes = 0;
        const ScopedHook write(HeaderWriteHook(), [&](int fd, const void* data, std::size_t size) {
            ++writes;
            return ::write(fd, data, size);
        });
        EXPECT_EQ(ErrorOf([&] { SaveHeader(dir_, big_); }), "Erreur E/S 112") << reserve;
        // No write may happen before the lack of space is found, with or without a working
        // reservation.
        EXPECT_EQ(writes, 0) << "the file was written to before the disk was found full";
        EXPECT_EQ(TempDir::ReadPath(dir_ + "copy.txt"), kOldBytes) << reserve;
        EXPECT_EQ(Entries(), 2u);
        std::filesystem::remove(disk_.Dir() + "filler");
    }
    // With filler gone, the save must succeed: 100000 bytes plus seven CR LF pairs is 100014
    // bytes, read through the second name.
    SaveHeader(dir_, big_);  // with room again
    EXPECT_EQ(TempDir::ReadPath(dir_ + "copy.txt").size(), 100000u + 14);
}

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

TEST_P(KilledSave, LeavesNoTemporaryFileAndAWholeFile) {
    const KillCase& c = GetParam();
    TempDir dir;
    dir.Write("entete.txt", kOldBytes);
    if (c.inPlace) std::filesystem::create_hard_link(dir.File("entete.txt"), dir.File("copy.txt"));
    const std::size_t files = c.inPlace ? 2 : 1;
    // A forked child does the save, so SIGKILL at the chosen step ends only the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The step hook runs as the save passes each step; SIGKILL there allows no cleanup or
        // unwinding.
        const ScopedHook kill(HeaderSaveStepHook(), [&](SaveStep step) {
            if (step == c.step) ::raise(SIGKILL);
        });
        std::optional<ScopedHook<int(const std::string&)>> named;
        if (!c.unnamedFiles)
            named.emplace(HeaderUnnamedFileHook(), [](const std::string&) {
                errno = EOPNOTSUPP;
                return -1;
            });
        // Errors are swallowed, and _exit(0) skips the child's exit work; a zero exit tells the
        // parent that the step was never reached.
        try {
            SaveHeader(dir.Dir(), kNew);
        } catch (...) {
        }
        ::_exit(0);  // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save never got there";
    const std::string bytes = dir.Read("entete.txt");
    // Except for a kill during the in-place write, the file must hold either the whole old content
    // or the whole new content.
    if (c.step != SaveStep::kWrittenInPlace) {  // the one point a crash may cut
        EXPECT_TRUE(bytes == kOldBytes || bytes == kNewBytes) << bytes;
    }
    if (!c.strayAfterKill) {
        EXPECT_EQ(dir.EntryCount(), files);
    }
    // Whatever the kill left, the next save must remove any stray temporary and write its own
    // content.
    SaveHeader(dir.Dir(), {"x", "", "", "", "", "", ""});
    EXPECT_EQ(dir.EntryCount(), files) << "a temporary file survived the next save";
    EXPECT_EQ(dir.Read("entete.txt"), "x\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

// strayAfterKill is set for the named temporary's created and written steps and for the unnamed
// one's linked step. The in-place cases keep two entries through the hard link.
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
