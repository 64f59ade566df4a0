#pragma once
// The program's error: raised where a handler does not test a condition
// itself and reported by the application's standard error report, which
// adds the final period. The message is UTF-8 French text without it.
//
// The message is kept whole in Message(): it quotes what the user typed,
// which may hold a NUL byte, and what() as a C string ends at the first one.

#include <stdexcept>
#include <string>

namespace kilovue {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}

    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

}  // namespace kilovue
