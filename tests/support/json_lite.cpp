/*
 * Reader parses by recursive descent, moving one cursor over a string_view. Document reads one
 * value and then allows only blanks after it. Every failure throws std::runtime_error that names
 * the byte offset where parsing stopped. Numbers are kept as their literal text. Write turns the
 * tree back into compact text, with object keys in std::map order.
 */
#include "json_lite.h"

#include <stdexcept>

namespace kilovue::json {
namespace {

class Reader {
public:
    // text_ is only a view, so the parsed text must outlive the Reader; Parse meets this because
    // the Reader lives only for the length of the call.
    explicit Reader(std::string_view text) : text_(text) {}

    Value Document() {
        Value v = Read();
        SkipBlanks();
        if (pos_ != text_.size()) Fail("trailing characters");
        return v;
    }

private:
    // For "[1] x" the array ends at offset 3 and blanks are skipped to offset 4, so the error
    // reads "json: trailing characters at 4".
    [[noreturn]] void Fail(const char* what) {
        throw std::runtime_error(std::string("json: ") + what + " at " + std::to_string(pos_));
    }
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // Blanks are skipped here, so every structural check accepts whitespace before a token.
    char Peek() {
        SkipBlanks();
        if (pos_ >= text_.size()) Fail("unexpected end");
        return text_[pos_];
    }
    void Expect(char c) {
        if (Peek() != c) Fail("unexpected character");
        ++pos_;
    }
    // No blanks are skipped here, because callers have already called Peek. substr clamps at the
    // end of the text, so a short remainder simply fails to match.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    // Encodes a code point in one to four bytes; for example, U+00E9 becomes 0xC0|3 = 0xC3, then
    // 0x80|0x29 = 0xA9.
    static void AppendUtf8(std::string& out, char32_t ch) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (ch < 0x800) {
            out += static_cast<char>(0xC0 | (ch >> 6));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            out += static_cast<char>(0xE0 | (ch >> 12));
            out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (ch >> 18));
            out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    // Consumes exactly four characters, in either letter case; for example, "00e9" gives 0xE9.
    unsigned Hex4() {
        if (pos_ + 4 > text_.size()) Fail("short \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                Fail("bad hex digit");
        }
        return v;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) Fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            // Raw bytes other than the quote and the backslash are copied unchanged, control bytes
            // included.
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail("unterminated escape");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    char32_t ch = Hex4();
                    if (ch >= 0xD800 && ch < 0xDC00 && Literal("\\u")) {
                        const unsigned low = Hex4();
                        ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, ch);
                    break;
                }
                default:
                    Fail("bad escape");
            }
        }
    }
    Value Read() {
        Value v;
        const char c = Peek();
        if (c == '{') {
            v.kind = Value::Kind::Object;
            ++pos_;
            if (Peek() == '}') {
                ++pos_;
                return v;
            }
            while (true) {
                std::string key = String();
                Expect(':');
                // Keys go into a std::map, so a repeated key keeps the last value read.
                v.members[key] = Read();
                if (Peek() == ',') {
                    ++pos_;
                    continue;
                }
                Expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Value::Kind::Array;
            ++pos_;
            if (Peek() == ']') {
                ++pos_;
                return v;
            }
            while (true) {
                // A trailing comma, as in "[1,]", makes this Read see ']', which matches no value
                // form and fails as "unexpected character".
                v.items.push_back(Read());
                if (Peek() == ',') {
                    ++pos_;
                    continue;
                }
                Expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Value::Kind::String;
            v.text = String();
            return v;
        }
        if (Literal("null")) return v;
        if (Literal("true")) {
            v.kind = Value::Kind::Bool;
            v.boolean = true;
            return v;
        }
        if (Literal("false")) {
            v.kind = Value::Kind::Bool;
            return v;
        }
        // Any run of these characters is taken as the number's text without checking its form, so
        // "1-2" or "." are accepted as they stand.
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
        if (pos_ == start) Fail("unexpected character");
        v.kind = Value::Kind::Number;
        v.text = std::string(text_.substr(start, pos_ - start));
        return v;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// Throws rather than inserting; has() tests for a key without throwing.
const Value& Value::at(const std::string& key) const {
    const auto it = members.find(key);
    if (it == members.end()) throw std::runtime_error("json: missing key " + key);
    return it->second;
}

Value Parse(std::string_view text) { return Reader(text).Document(); }

std::string Quote(std::string_view utf8) {
    static const char* const kHex = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else
            out += c;
    }
    out += '"';
    return out;
}

std::string Write(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Bool:
            return value.boolean ? "true" : "false";
        case Value::Kind::Number:
            // The stored literal is written back as it was read, so a number round-trips exactly
            // as its text.
            return value.text;
        case Value::Kind::String:
            return Quote(value.text);
        case Value::Kind::Array: {
            std::string out = "[";
            for (std::size_t i = 0; i < value.items.size(); ++i) {
                if (i) out += ", ";
                out += Write(value.items[i]);
            }
            return out + "]";
        }
        case Value::Kind::Object: {
            std::string out = "{";
            bool first = true;
            // Members are written in ascending key order, so Write(Parse(text)) can reorder an
            // object's keys.
            for (const auto& [k, v] : value.members) {
                if (!first) out += ", ";
                first = false;
                out += Quote(k) + ": " + Write(v);
            }
            return out + "}";
        }
    }
    return "null";
}

}  // namespace kilovue::json
