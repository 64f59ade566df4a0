#pragma once
// A small JSON reader and writer for the test tools: objects, arrays,
// strings (UTF-8, with \u escapes and surrogate pairs), numbers kept as
// their text, true, false and null. Throws std::runtime_error on bad input.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kilovue::json {

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    std::string text;  // the string's value, or the number's literal
    std::vector<Value> items;
    std::map<std::string, Value> members;

    Value() = default;
    explicit Value(Kind k) : kind(k) {}

    const Value& at(const std::string& key) const;
    bool has(const std::string& key) const { return members.count(key) != 0; }
};

Value Parse(std::string_view text);

// A JSON string literal, quotes included.
std::string Quote(std::string_view utf8);

// The value written compactly: ", " between items, ": " after keys.
std::string Write(const Value& value);

}  // namespace kilovue::json
