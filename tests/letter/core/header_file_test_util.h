#pragma once
// What the tests of the prescriber header file share: the error a call
// raises, the seven lines as the reader hands them over, a file's identity,
// the old and new contents of a save, and the check run as another user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "as_user.h"
#include "base/error.h"
#include "letter/core/header_file.h"
#include "temp_dir.h"

namespace kilovue::header_file_test {

using testing::kNobody;
using testing::kNogroup;
using testing::TempDir;

inline const std::string kDenied = "Accès au fichier refusé";

inline const HeaderLines kNew = {"Paul", "Durand",    "2 place Basse", "69002",
                                 "Lyon", "987654321", "0607"};
inline const std::string kNewBytes =
    "Paul\r\nDurand\r\n2 place Basse\r\n69002\r\nLyon\r\n987654321\r\n0607\r\n";
inline const std::string kOldBytes =
    "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n1\r\n2\r\n";

// The message of the kilovue::Error that body throws; nothing if none.
inline std::optional<std::string> ErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// The seven lines as the header reader hands them over, or nothing when the
// file cannot be opened.
inline std::optional<HeaderLines> LoadHeader(const std::string& dir) {
    HeaderLines lines;
    if (!ReadHeader(dir, [&](std::size_t i, const std::string& line) { lines[i] = line; }))
        return std::nullopt;
    return lines;
}

// What makes a file the same file for its users.
struct Identity {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    nlink_t links;
    bool operator==(const Identity&) const = default;
};

inline std::optional<Identity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return Identity{info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink};
}

inline std::string Describe(const std::optional<Identity>& id) {
    if (!id) return "no file";
    return "uid " + std::to_string(id->uid) + " gid " + std::to_string(id->gid) + " mode " +
           std::to_string(id->mode) + " links " + std::to_string(id->links);
}

// Runs check as the user uid (group gid, supplementary groups), since root
// writes whatever the permission bits say; skips the test where the tests
// cannot become that user. check returns an empty text when all went as
// expected, else what failed.
inline void AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                   const std::function<std::string()>& check) {
    if (const auto why = testing::CannotRunAs(uid)) GTEST_SKIP() << *why;
    EXPECT_EQ(testing::RunAs(uid, gid, groups, check), "");
}

inline void AsUnprivileged(const std::function<std::string()>& check) {
    AsUser(kNobody, kNogroup, {}, check);
}

}  // namespace kilovue::header_file_test
