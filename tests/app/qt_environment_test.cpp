// Which QT_SCALE_FACTOR texts the program lets Qt use: a number Qt would
// read but cannot draw at is dropped; a text Qt cannot read, Qt ignores.
#include "app/qt_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row is one text; name becomes the test's suffix, and usable is what UsableScaleFactor must
// return for text.
struct ScaleCase {
    const char* name;
    const char* text;
    bool usable;
};

class ScaleFactor : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleFactor, IsUsableOnlyWhenFiniteAndAboveZero) {
    EXPECT_EQ(kilovue::UsableScaleFactor(GetParam().text), GetParam().usable);
}

// Texts Qt cannot read at all ("1,5", "big", the empty text) count as usable, since Qt ignores
// them itself. Readable numbers are refused when zero of either sign, negative, infinite, NaN, or
// too large to be finite like 1e999.
INSTANTIATE_TEST_SUITE_P(
    Startup, ScaleFactor,
    ::testing::Values(ScaleCase{"one", "1", true}, ScaleCase{"one_and_a_half", "1.5", true},
                      ScaleCase{"two_with_blanks", " 2 ", true}, ScaleCase{"plus_two", "+2", true},
                      ScaleCase{"zero", "0", false}, ScaleCase{"plus_zero", "+0", false},
                      ScaleCase{"minus_zero", "-0", false}, ScaleCase{"minus_one", "-1", false},
                      ScaleCase{"inf", "inf", false}, ScaleCase{"minus_inf", "-inf", false},
                      ScaleCase{"nan", "nan", false}, ScaleCase{"overflow", "1e999", false},
                      ScaleCase{"comma_qt_cannot_read", "1,5", true},
                      ScaleCase{"word_qt_cannot_read", "big", true}, ScaleCase{"empty", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The message quotes the text exactly as given, between "=" and the French explanation.
TEST(ScaleFactor, TheMessageQuotesTheTextInFrench) {
    EXPECT_EQ(kilovue::UnusableScaleFactorMessage("-1"),
              "Kilovue : QT_SCALE_FACTOR=-1 n'est pas un facteur d'échelle utilisable ; il est "
              "ignoré.");
}

}  // namespace
