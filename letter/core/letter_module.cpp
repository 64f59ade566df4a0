#include "letter/core/letter_module.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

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
    std::string path(PATH_MAX, '\0');
    for (;;) {
        const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
        if (size < 0) return {};
        if (static_cast<std::size_t>(size) < path.size()) {
            path.resize(static_cast<std::size_t>(size));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

void RequireProgramDir(const std::string& dir) {
    if (dir.empty() || dir.front() != '/' || dir.back() != '/') throw Error(kProgramDirUnknown);
}

void ComputeAppDir() {
    Imprime().AppDir.clear();
    const std::string path = ExecutablePath();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) throw Error(kProgramDirUnknown);
    std::string dir = path.substr(0, slash + 1);
    RequireProgramDir(dir);
    Imprime().AppDir = std::move(dir);
}

}  // namespace kilovue
