// The program's folder: the executable's own, never the current directory,
// and an error (not a fallback) when it cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/test_hook.h"
#include "header_file_test_util.h"
#include "letter/core/header_file.h"
#include "letter/core/letter_module.h"
#include "row_name.h"

namespace kilovue {
namespace {

using namespace header_file_test;

// ResetLetterModule clears any folder left by an earlier test. ComputeAppDir then runs with the
// process in "/", so a result built from the current directory would be "/" and not the
// executable's folder. The expected value keeps the trailing slash: for "/usr/bin/kilovue", rfind
// finds the last '/' and substr keeps "/usr/bin/".
TEST(ProgramFolder, AppDirIsTheExecutablesDirectoryNotTheCurrentOne) {
    ResetLetterModule();
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    ComputeAppDir();
    // The old directory comes back before the check, so a failed expectation does not leave the
    // rest of the suite running in "/".
    std::filesystem::current_path(cwd);
    EXPECT_EQ(AppDir(), executable.substr(0, executable.rfind('/') + 1));

    {
        // With the executable path hooked to a fixed text, the folder is everything up to and
        // including its last slash.
        const ScopedHook exe(ExecutablePathHook(), [] { return std::string("/some/dir/kilovue"); });
        ComputeAppDir();
        EXPECT_EQ(AppDir(), "/some/dir/");
    }
    // After the reset AppDir reads empty, so the reset clears a computed folder and does not keep
    // the hooked one.
    ResetLetterModule();
    EXPECT_EQ(AppDir(), "");
}

// Folder names that are not the program's known folder: none, or relative.
class UnknownProgramDirectory : public ::testing::TestWithParam<const char*> {};

// An entete.txt with the old bytes sits in the current directory. If "", "./" or "sub/" were taken
// relative to it, the save would overwrite that file or the load would read it. Both calls must
// raise kProgramDirUnknown instead. The file must still hold kOldBytes and be the folder's only
// entry, so no new or temporary file was left behind.
TEST_P(UnknownProgramDirectory, NeverMeansTheCurrentOne) {
    const std::string dir = GetParam();
    TempDir cwd;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Dir());
    cwd.Write("entete.txt", kOldBytes);
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir, kNew); }), kProgramDirUnknown);
    EXPECT_EQ(ErrorOf([&] { LoadHeader(dir); }), kProgramDirUnknown);
    std::filesystem::current_path(previous);
    EXPECT_EQ(cwd.Read("entete.txt"), kOldBytes);
    EXPECT_EQ(cwd.EntryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, UnknownProgramDirectory,
                         ::testing::Values("", "./", "sub/"),
                         [](const auto& info) { return testing::RowName(info.param); });

// What the system may say the program's path is when it cannot tell.
class ProgramPathNotFound : public ::testing::TestWithParam<const char*> {};

// A stale AppDir is seeded first, so the test can tell that a failed ComputeAppDir clears it and
// does not keep the old value. An empty path or one without a leading slash counts as not found.
TEST_P(ProgramPathNotFound, LeavesAppDirEmptyAndSaysSo) {
    const std::string path = GetParam();
    ResetLetterModule();
    Imprime().AppDir = "/stale/";
    {
        const ScopedHook exe(ExecutablePathHook(), [&] { return path; });
        EXPECT_EQ(ErrorOf([] { ComputeAppDir(); }), kProgramDirUnknown);
        EXPECT_EQ(AppDir(), "");
    }
    // The reset here keeps the cleared module state from reaching the next test.
    ResetLetterModule();
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, ProgramPathNotFound,
                         ::testing::Values("", "kilovue", "bin/kilovue"),
                         [](const auto& info) { return testing::RowName(info.param); });

}  // namespace
}  // namespace kilovue
