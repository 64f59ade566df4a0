#include "letter/core/letter_module.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "letter/core/text_file.h"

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

std::string ExecutablePath() {
    if (ExecutablePathHook()) return ExecutablePathHook()();
    std::string path(PATH_MAX, '\0');
    for (;;) {
        const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
        if (size < 0) ThrowIoError(errno);
        if (static_cast<std::size_t>(size) < path.size()) {
            path.resize(static_cast<std::size_t>(size));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

void ComputeAppDir() {
    const std::string path = ExecutablePath();
    const auto slash = path.rfind('/');
    Imprime().AppDir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace kilovue
