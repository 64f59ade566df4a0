// What makes the header file the same file for its users survives a save:
// owner, group, mode, links, access list and extended attributes; a save
// the user may not make is refused and changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "header_file_test_util.h"
#include "letter/core/header_file.h"

namespace kilovue {
namespace {

using namespace header_file_test;

// The file is set to 0640 before saving, and the test checks that exactly those bits are still
// there afterwards.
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
    // Appends value in the given number of bytes, least significant first; for example, put(2, 4)
    // adds 02 00 00 00.
    const auto put = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    // Each entry is two bytes of tag, two of rights and four of id, eight bytes in all. The five
    // entries plus the version make 44 bytes.
    for (const auto& [tag, rights, id] :
         {std::tuple{0x01u, 6u, ~0u}, std::tuple{0x02u, 6u, 65534u}, std::tuple{0x04u, 4u, ~0u},
          std::tuple{0x10u, 6u, ~0u}, std::tuple{0x20u, 4u, ~0u}}) {
        put(tag, 2);
        put(rights, 2);
        put(id, 4);
    }
    const std::string note = "dossier 12";
    // Filesystems without access lists or user attributes reject setxattr, and then the test is
    // skipped rather than failed.
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.kilovue-test", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "no access lists or user attributes here: " << std::strerror(errno);
    // Reads up to 256 bytes. A missing attribute gives a negative size, which becomes an empty
    // string so that comparisons still work.
    const auto attribute = [&](const char* name) {
        std::string value(256, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        return value;
    };
    // The access list is read back from the file rather than taken from acl, so the comparison
    // uses whatever form the filesystem stores.
    const std::string aclBefore = attribute("system.posix_acl_access");
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    EXPECT_EQ(dir.Read("entete.txt"), "a\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(attribute("system.posix_acl_access"), aclBefore);
    EXPECT_EQ(attribute("user.kilovue-test"), note);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The permission bits are checked too, so a save that kept the attributes but changed the mode
    // fails here.
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

// A new file gets what the process mask allows: with a mask of 022, that is 0644. The old mask is
// put back so that later tests run with their own.
TEST(HeaderFile, NewFileGetsTheUmaskRights) {
    TempDir dir;
    const mode_t mask = ::umask(022);
    SaveHeader(dir.Dir(), {"a", "", "", "", "", "", ""});
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("entete.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// Only the link's target is rewritten, and the name entete.txt stays a symbolic link.
TEST(HeaderFile, SaveThroughALinkReplacesItsTarget) {
    TempDir dir;
    dir.Write("real.txt", "old\r\n");
    std::filesystem::create_symlink(dir.File("real.txt"), dir.File("entete.txt"));
    SaveHeader(dir.Dir(), {"new", "", "", "", "", "", ""});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("entete.txt")));
    EXPECT_EQ(dir.Read("real.txt"), "new\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

// A link whose target does not exist yet, beside it or in another folder.
class DanglingLink : public ::testing::TestWithParam<bool> {};

// The test runs once with a relative target beside the link and once with an absolute target in
// another folder. A relative target is resolved against the link's folder, hence dir.File(target).
// The created target gets 0644 from the 022 mask.
TEST_P(DanglingLink, GetsItsTargetCreatedAndStaysALink) {
    const bool elsewhere = GetParam();
    TempDir dir;
    TempDir other;
    const std::string target = elsewhere ? other.File("far.txt") : std::string("real.txt");
    std::filesystem::create_symlink(target, dir.File("entete.txt"));
    const mode_t mask = ::umask(022);
    SaveHeader(dir.Dir(), kNew);
    ::umask(mask);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("entete.txt")));
    const std::string real = elsewhere ? target : dir.File(target);
    EXPECT_EQ(TempDir::ReadPath(real), kNewBytes);
    EXPECT_EQ(IdentityOf(real)->mode, 0644u);
}

INSTANTIATE_TEST_SUITE_P(HeaderFile, DanglingLink, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "target_in_another_folder"
                                                           : "target_beside");
                         });

// When the target's folder does not exist, the save is refused with that message instead of
// creating the folder.
TEST(HeaderFile, LinkIntoAMissingFolderIsAnIncorrectName) {
    TempDir dir;
    std::filesystem::create_symlink(dir.File("nowhere/real.txt"), dir.File("entete.txt"));
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), "Nom de fichier incorrect");
}

// Returns an empty string when the save was refused with kDenied and the folder is unchanged, and
// otherwise describes what differed. With empty oldBytes the file must still be absent and the
// folder empty; otherwise the file must still hold oldBytes and be the only entry, so no temporary
// file may remain.
std::string ExpectDenied(const TempDir& dir, const std::string& oldBytes) {
    const auto error = ErrorOf([&] { SaveHeader(dir.Dir(), {"x", "", "", "", "", "", ""}); });
    if (error != kDenied) return "got " + error.value_or("no error");
    if (oldBytes.empty() ? dir.Exists("entete.txt") : dir.Read("entete.txt") != oldBytes)
        return "entete.txt changed";
    if (dir.EntryCount() != (oldBytes.empty() ? 0u : 1u)) return "a file was left behind";
    return {};
}

// A 0555 folder lets nobody create entete.txt or a temporary file, so a save of a file that does
// not yet exist there must be refused.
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
        ASSERT_EQ(::chown(dir.Dir().c_str(), kNobody, kNogroup), 0);
        ASSERT_EQ(::chown(dir.File("entete.txt").c_str(), kNobody, kNogroup), 0);
    }
    ::chmod(dir.Dir().c_str(), 0755);
    ::chmod(dir.File("entete.txt").c_str(), 0444);
    AsUnprivileged([&] { return ExpectDenied(dir, old); });
}

// lchown changes the named entry itself, even when it is a symbolic link, while chmod follows
// links. Each failure reports the path.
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
    // Supplementary groups of the saving user, in addition to gid.
    std::vector<gid_t> groups;
    std::string real;  // the file that holds the content
    std::string link;  // a symbolic link that must stay one, or empty
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class SaveKeepsIdentity : public ::testing::TestWithParam<KeptCase> {};

// Each case prepares files as root and records the identity of the file that holds the content. It
// then saves as another user and requires the new bytes, the same identity, the link still a link,
// and no entry whose name starts with ".entete" anywhere under the folder.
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
    // The scan is recursive, so a leftover inside a subfolder such as data is caught as well.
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
                     // kNobody may write the file but may not create entries in the root-owned
                     // 0755 folder, so only a rewrite of the existing file can succeed.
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
                     // The setgid folder gives new files group 12346, but a file created by
                     // kNobody would still be owned by kNobody, not by 12345.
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
                     // copy.txt is a second name for the same file, so replacing entete.txt with a
                     // new file would leave copy.txt holding the old bytes.
                     Own(d.Dir(), kNobody, kNogroup, 0755);
                     d.Write("entete.txt", kOldBytes);
                     Own(d.File("entete.txt"), kNobody, kNogroup, 0644);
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
                     // The file's group 12346 is only a supplementary group of the saver, so a new
                     // file would take kNogroup instead.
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
                     // The mode 02640 includes the setgid bit and the comparison covers it, so the
                     // save must bring back the owner, the group and the full mode.
                     Own(d.File("entete.txt"), kNobody, 12346, 02640);
                 },
                 0,
                 0,
                 {},
                 "entete.txt",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Group member B saves first, then owner A saves. Afterwards the file must still belong to A, with
// group 12346 and mode 0664, just as at the start.
TEST(HeaderFileAccess, GroupFileStaysItsOwnersAfterAnotherMembersSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as two users";
    TempDir dir;
    ::chmod(dir.Dir().c_str(), 0755);
    Own(dir.Dir(), 0, 12346, 02775);
    dir.Write("entete.txt", kOldBytes);
    Own(dir.File("entete.txt"), 12345, 12346, 0664);
    // Builds a save of the given lines for AsUser. It returns the error message prefixed with
    // "refused: " when the save fails, and an empty string when it succeeds.
    const auto save = [&](const HeaderLines& lines) {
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

}  // namespace
}  // namespace kilovue
