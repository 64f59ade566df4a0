// The helpers every layer shares: the CR LF line rule, the UTF-16 stepper,
// the conversion to the code page, the scoped test hook and the
// file-descriptor owner.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/line_breaks.h"
#include "base/test_hook.h"
#include "base/unique_fd.h"
#include "base/utf16.h"

namespace kilovue {
namespace {

// Copies each line view that ForEachCrLfLine passes to the callback into its own string, in the
// order given. A keepEmptyLast of false gives the cases' set column, and true gives their add
// column.
std::vector<std::string> Lines(std::string_view text, bool keepEmptyLast) {
    std::vector<std::string> lines;
    ForEachCrLfLine(text, keepEmptyLast, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

using V = std::vector<std::string>;

// Each case runs one text both ways. In "final_crlf", "a\r\nb\r\n" gives a and b, and only the add
// column has the extra empty line after the last CR LF.
struct LinesCase {
    const char* name;
    std::string_view text;
    V set;  // the piece after a final CR LF is no line
    V add;  // it is
};

class CrLfLineCases : public ::testing::TestWithParam<LinesCase> {};

TEST_P(CrLfLineCases, SettingAndAddingFollowTheTextBoxRules) {
    EXPECT_EQ(Lines(GetParam().text, false), GetParam().set);
    EXPECT_EQ(Lines(GetParam().text, true), GetParam().add);
}

// Only a CR directly followed by LF splits. In "cr_cr_lf" the first CR stays at the end of "a\r".
// In "empty" setting yields no line at all, but adding yields one empty line. The last lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    CrLfLines, CrLfLineCases,
    ::testing::Values(LinesCase{"empty", "", V{}, V{""}},
                      LinesCase{"one_line", "abc", V{"abc"}, V{"abc"}},
                      LinesCase{"final_crlf", "a\r\nb\r\n", V{"a", "b"}, V{"a", "b", ""}},
                      LinesCase{"lone_crlf", "\r\n", V{""}, V{"", ""}},
                      LinesCase{"lone_cr_and_lf_are_text", "a\rb\nc", V{"a\rb\nc"}, V{"a\rb\nc"}},
                      LinesCase{"cr_cr_lf", "a\r\r\nb", V{"a\r", "b"}, V{"a\r", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same splitter works on a u16string_view. The é and the surrogate pair pass through
// untouched, and no empty line follows even with keepEmptyLast true, because the text does not end
// in CR LF.
TEST(CrLfLines, WorksOnUtf16Too) {
    std::vector<std::u16string> lines;
    ForEachCrLfLine(std::u16string_view(u"é\r\n\U0001F600"), true,
                    [&](std::u16string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"é", u"\U0001F600"}));
}

TEST(Utf16, PairsAreOneCharacterLoneSurrogatesTheirOwn) {
    const std::u16string text = u"a\U0001F600\xD800z\xDC00";
    std::vector<char32_t> codes;
    // Steps by ch.size, so a pair advances two units but yields one code, and a lone surrogate
    // advances one unit with its own value as the code.
    for (std::size_t i = 0; i < text.size();) {
        const Utf16Char ch = Utf16CharAt(text, i);
        codes.push_back(ch.code);
        i += ch.size;
    }
    EXPECT_EQ(codes, (std::vector<char32_t>{U'a', U'\U0001F600', 0xD800, U'z', 0xDC00}));
    // The result is the unit index where the last character starts. It is 2 for "ab" followed by a
    // pair, because the pair fills units 2 and 3. It is 1 for a low surrogate with no high one
    // before it.
    EXPECT_EQ(Utf16LastCharStart(u"ab\U0001F600"), 2u);
    EXPECT_EQ(Utf16LastCharStart(u"a\xDC00"), 1u);  // a lone low surrogate
    EXPECT_EQ(Utf16LastCharStart(u"x"), 0u);
}

// failed is nullopt as soon as any character has no byte, so the whole text yields nothing.
// replaced puts one '?' in place of each such character.
struct Cp1252Case {
    const char* name;
    std::u16string_view text;
    std::optional<std::string> failed;  // with Unmappable::kFail
    std::string replaced;               // with Unmappable::kReplace
};

class Cp1252Cases : public ::testing::TestWithParam<Cp1252Case> {};

TEST_P(Cp1252Cases, ACharacterWithoutAByteFailsTheTextOrBecomesOneQuestionMark) {
    EXPECT_EQ(Utf16ToCp1252(GetParam().text, Unmappable::kFail), GetParam().failed);
    EXPECT_EQ(Utf16ToCp1252(GetParam().text, Unmappable::kReplace), GetParam().replaced);
}

// U+20AC becomes 0x80 and U+0081 becomes 0x81. A pair becomes a single '?', not two, and each lone
// surrogate becomes its own '?'.
INSTANTIATE_TEST_SUITE_P(
    Codepage, Cp1252Cases,
    ::testing::Values(Cp1252Case{"all_mapped", u"\u20ac\u00e9\u0081 a", "\x80\xe9\x81 a",
                                 "\x80\xe9\x81 a"},
                      Cp1252Case{"outside_the_page", u"a\u03a9b", std::nullopt, "a?b"},
                      Cp1252Case{"pair_is_one_character", u"\U0001F600", std::nullopt, "?"},
                      Cp1252Case{"lone_surrogates",
                                 u"\xDC00"
                                 u"a\xD800",
                                 std::nullopt, "?a?"},
                      Cp1252Case{"empty", u"", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A ScopedHook installs its function for its lifetime and puts back what the hook held when it
// ends. So inner gives way to outer's function, and outer gives way to the empty hook, which tests
// false.
TEST(TestHook, ScopesNestAndPutBackWhatWasThere) {
    TestHook<int(int)> hook;
    EXPECT_FALSE(hook);
    {
        const ScopedHook outer(hook, [](int x) { return x + 1; });
        EXPECT_EQ(hook(1), 2);
        {
            const ScopedHook inner(hook, [](int x) { return x * 10; });
            EXPECT_EQ(hook(1), 10);
        }
        EXPECT_EQ(hook(1), 2);
    }
    EXPECT_FALSE(hook);
}

TEST(UniqueFd, ClosesOnceWhoeverEndsUpHoldingIt) {
    const auto open = [] { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); };
    // fcntl with F_GETFD returns -1 for a number that is not open, which shows whether the owner
    // has closed it.
    const auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
    int fd = -1;
    {
        UniqueFd first(open());
        fd = first.get();
        // Moving leaves the source invalid and the descriptor still open. Only the last holder,
        // third, closes it when the block ends.
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_TRUE(isOpen(fd));
        UniqueFd third;
        third = std::move(second);
        EXPECT_EQ(third.get(), fd);
    }
    EXPECT_FALSE(isOpen(fd));

    UniqueFd owner(open());
    // release gives up ownership and returns the number, so the caller has to close it.
    const int released = owner.release();
    EXPECT_FALSE(owner.valid());
    EXPECT_TRUE(isOpen(released));
    ::close(released);

    UniqueFd closed(open());
    const int number = closed.get();
    // Close returns 0 on success and leaves the owner invalid.
    EXPECT_EQ(closed.Close(), 0);
    EXPECT_FALSE(closed.valid());
    EXPECT_FALSE(isOpen(number));
    EXPECT_EQ(UniqueFd().Close(), 0);  // nothing held, nothing to report

    // A descriptor closed behind the owner's back is reported, not hidden.
    UniqueFd stale(open());
    ::close(stale.get());
    // A failing close is reported as its errno value, here EBADF for a number that was already
    // closed.
    EXPECT_EQ(stale.Close(), EBADF);
}

}  // namespace
}  // namespace kilovue
