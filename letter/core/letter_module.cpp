/*
 * Holds the letter module's shared state in one function-local static reached through Imprime(),
 * which tests reset by assigning a fresh LetterModule. It also derives AppDir from the running
 * executable's path, taken from ExecutablePathHook when that is set and otherwise from the
 * /proc/self/exe link.
 */
#include "letter/core/letter_module.h"

#include <filesystem>
#include <system_error>

#include "base/error.h"

namespace kilovue {

LetterModule& Imprime() {
    static LetterModule module;
    return module;
}

void ResetLetterModule() { Imprime() = LetterModule{}; }

TestHook<std::string()>& ExecutablePathHook() {
    static TestHook<std::string()> hook;
    return hook;
}

namespace {

// The executable's full path; empty when it cannot be found.
std::string ExecutablePath() {
    if (ExecutablePathHook()) return ExecutablePathHook()();
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return {};
    return path;
}

}  // namespace

void RequireProgramDir(const std::string& dir) {
    if (dir.empty() || dir.front() != '/' || dir.back() != '/') throw Error(kProgramDirUnknown);
}

void ComputeAppDir() {
    // AppDir is cleared first, so any throw below leaves it empty.
    Imprime().AppDir.clear();
    const std::string path = ExecutablePath();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) throw Error(kProgramDirUnknown);
    // The slash is kept: "/usr/bin/app" gives "/usr/bin/", which RequireProgramDir then checks.
    std::string dir = path.substr(0, slash + 1);
    RequireProgramDir(dir);
    Imprime().AppDir = std::move(dir);
}

}  // namespace kilovue
