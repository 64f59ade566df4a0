// ParseDecimal: the accepted forms, every rejected form with the message
// quoting the whole text, the exponent digit rule, and texts of any bytes
// and any length.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/number_format.h"
#include "base/error.h"
#include "row_name.h"

namespace kilovue {
namespace {

class ParseTest : public ::testing::Test {
protected:
    // Each test starts from '.' as the process separator, so "+3.5" is accepted and "1,000"
    // rejected whatever an earlier test set.
    void SetUp() override { SetProcessDecimalSeparator('.'); }
};

struct Accepted {
    const char* text;
    Extended value;
    // Names the row by its text in gtest output, so a failing row shows the input it parsed.
    friend void PrintTo(const Accepted& row, std::ostream* os) { *os << '"' << row.text << '"'; }
};

class AcceptedForm : public ParseTest, public ::testing::WithParamInterface<Accepted> {};

// Exact equality: the parse must give the listed extended value itself, not a nearby one.
TEST_P(AcceptedForm, ReadsItsValue) { EXPECT_EQ(ParseDecimal(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(ParseTest, AcceptedForm,
                         ::testing::Values(
                             // clang-format off
        Accepted{"3500", 3500},
        Accepted{"  3500  ", 3500},
        Accepted{"+3.5", 3.5},
        Accepted{"-3.5", -3.5},
        Accepted{".", 0},               // a lone separator reads 0
        Accepted{"-.", 0},
        Accepted{"1.", 1},
        Accepted{".5", 0.5},
        Accepted{"007", 7},
        Accepted{"1e3", 1000},
        Accepted{"1E+3", 1000},
        Accepted{"25e-1", 2.5},
        Accepted{"1E", 1},              // "E" without digits: exponent 0
        Accepted{"1e-", 1},
        Accepted{"2E+ ", 2},
        Accepted{"1e0005", 1e5},        // leading zeros keep the exponent below 500
        Accepted{"0e4999", 0},
        Accepted{"1e4932", 1e4932L},
        Accepted{"1e-4999", 0},         // underflow is not an error
        Accepted{"3.29", 3.29L},        // correctly rounded to extended
        Accepted{"0.1", 0.1L}  // clang-format on
                             ),
                         [](const auto& info) { return testing::RowName(info.param.text); });

// EXPECT_EQ against 0 cannot see the sign because -0 == 0, so signbit checks it.
TEST_F(ParseTest, NegativeZeroKeepsItsSign) { EXPECT_TRUE(std::signbit(ParseDecimal("-0"))); }

class RejectedForm : public ParseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RejectedForm, QuotesTheCompleteText) {
    const std::string text = GetParam();
    try {
        ParseDecimal(text);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        // The message wraps the whole text in single quotes, even when the text is empty or only
        // blanks.
        EXPECT_EQ(std::string(e.what()),
                  "'" + text + "' n'est pas une valeur en virgule flottante correcte");
    }
}

INSTANTIATE_TEST_SUITE_P(ParseTest, RejectedForm,
                         ::testing::Values("", " ", "+", "-", "1 2", "\t1", "1\t", "1,000", "0x10",
                                           "INF", "nan", "1.2.3", "--1", "1e--1", "e5", "1e5000",
                                           "1e4990", "1e4933", "٣", " abc ", "1\n", "1 e3", "1e 3",
                                           "1_000"),
                         [](const auto& info) { return testing::RowName(info.param); });

// Exponent digits are taken while the value read so far is below 500. For "4999" that is 4, 49,
// 499, then 4999. For "5000" it is 5, 50, 500, and the last 0 is left unread, which rejects the
// text.
TEST_F(ParseTest, ExponentDigitsStopAtFiveHundred) {
    // 4, 49, 499 are below 500 so the fourth digit is taken; 500 is not,
    // so "50000" leaves a digit over.
    EXPECT_EQ(ParseDecimal("1e-4999"), 0);
    // Leading zeros count as a value of 0, so 0, 04, 049 and 0499 all stay below 500.
    EXPECT_EQ(ParseDecimal("1e-0499"), 1e-499L);
    EXPECT_THROW(ParseDecimal("1e-5000"), Error);  // 5, 50, 500: the last 0 is left over
    EXPECT_THROW(ParseDecimal("1e-50000"), Error);
}

TEST_F(ParseTest, MegabyteTextsGetTheirExactResult) {
    const std::string ones(1 << 20, '1');
    try {
        ParseDecimal(ones);
        ADD_FAILURE() << "a million-digit integer is beyond the extended range";
    } catch (const Error& e) {
        const std::string message = e.what();
        // The text of 2^20 digits, its two quotes, and the 51 characters of the fixed suffix after
        // the closing quote.
        EXPECT_EQ(message.size(), ones.size() + 2 + 51);
        EXPECT_EQ(message.substr(0, ones.size() + 2), "'" + ones + "'");
    }
    EXPECT_EQ(ParseDecimal("0." + std::string(1 << 20, '3')),
              ParseDecimal("0.333333333333333333333333333"));
    // The 1 stands 2^20 + 1 places after the point, far more than e4999 makes up, so the value
    // underflows to 0 without an error.
    EXPECT_EQ(ParseDecimal("0." + std::string(1 << 20, '0') + "1e4999"), 0);
    EXPECT_EQ(ParseDecimal(std::string(1 << 20, ' ') + "7" + std::string(1 << 20, ' ')), 7);
    // Zeros leave the exponent's value at 0, below 500, so the megabyte of zeros is passed over
    // and the 3 is read.
    EXPECT_EQ(ParseDecimal("1e" + std::string(1 << 20, '0') + "3"), 1000);
}

TEST_F(ParseTest, ArbitraryBytesNeverCrash) {
    // The fixed seed makes the same 20000 texts on every run.
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789.,+-eE \t\x80\xff\x01";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Lengths run from 0 to 11, so the empty text is included.
        const int length = static_cast<int>(rng() % 12);
        for (int k = 0; k < length; ++k) text += alphabet[rng() % alphabet.size()];
        try {
            const Extended v = ParseDecimal(text);
            // Any text that is accepted must give a finite number.
            EXPECT_FALSE(std::isnan(v) || std::isinf(v)) << text;
        } catch (const Error& e) {
            // Any rejected text must give the message that ConversionErrorMessage builds for that
            // same text.
            EXPECT_EQ(std::string(e.what()), ConversionErrorMessage(text));
        }
    }
}

}  // namespace
}  // namespace kilovue
