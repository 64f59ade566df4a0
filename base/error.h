#pragma once
// The program's error: raised where a handler does not test a condition
// itself and reported by the application's standard error report, which
// adds the final period. The message is UTF-8 French text without it.

#include <stdexcept>
#include <string>

namespace kilovue {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kilovue
