// Reading the prescriber header file: the seven fields from any line ends
// and counts, the line buffer each line passes through, and what is no
// regular file is never opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "header_file_test_util.h"
#include "letter/core/header_file.h"
#include "letter/core/letter_module.h"

namespace kilovue {
namespace {

using namespace header_file_test;

// One row of the table: name becomes the test's suffix and is all PrintTo shows, bytes are written
// verbatim as entete.txt, and fields are the seven strings expected back.
struct LoadCase {
    const char* name;
    std::string bytes;
    HeaderLines fields;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class LoadHeaderCases : public ::testing::TestWithParam<LoadCase> {};

// Each case starts from an empty temporary directory, so only the file written here can be found;
// the ASSERT stops the test before comparing when the file could not be opened.
TEST_P(LoadHeaderCases, FillsTheSevenFields) {
    TempDir dir;
    dir.Write("entete.txt", GetParam().bytes);
    const auto lines = LoadHeader(dir.Dir());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, GetParam().fields);
}

// Together the rows show the reading rules. CR LF and a lone LF both end a line. Missing lines
// come back empty, and lines past the seventh are dropped. Spaces survive untrimmed, and a last
// line without an ending is still read. The name generator turns each row's name into the test
// name, so names must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    HeaderFile, LoadHeaderCases,
    ::testing::Values(
        LoadCase{"seven_lines",
                 "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\n0102\r\n",
                 {"Jean", "Martin", "1 rue Haute", "75001", "Paris", "123456789", "0102"}},
        LoadCase{"three_lines", "a\r\nb\r\nc\r\n", {"a", "b", "c", "", "", "", ""}},
        LoadCase{"zero_bytes", "", {"", "", "", "", "", "", ""}},
        LoadCase{"nine_lines_last_two_ignored",
                 "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
                 {"1", "2", "3", "4", "5", "6", "7"}},
        LoadCase{"lf_only", "a\nb\nc\nd\ne\nf\ng\n", {"a", "b", "c", "d", "e", "f", "g"}},
        LoadCase{"spaces_kept",
                 "  \r\n a \r\n\r\n\r\n\r\n\r\n   ",
                 {"  ", " a ", "", "", "", "", "   "}},
        LoadCase{"last_line_without_end",
                 "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng",
                 {"a", "b", "c", "d", "e", "f", "g"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty directory has no entete.txt; the load must give nothing rather than throw.
TEST(HeaderFile, MissingFileCannotBeOpenedWithoutError) {
    TempDir dir;
    EXPECT_FALSE(LoadHeader(dir.Dir()).has_value());
}

// The buffer is seeded with a value no line has. Ending with "last" proves that the seventh line
// passed through it and that the eighth line did not overwrite it.
TEST(HeaderFile, EachLineGoesThroughLineBuffer) {
    TempDir dir;
    dir.Write("entete.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nlast\r\neighth\r\n");
    LineBuffer() = "before";
    ASSERT_TRUE(LoadHeader(dir.Dir()).has_value());
    EXPECT_EQ(LineBuffer(), "last");
}

// What stands at the header file's name instead of a regular file.
struct NotAFileCase {
    const char* name;
    // Builds something other than a regular file at the path of entete.txt in the given directory.
    std::function<void(const TempDir&)> make;
    friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }
};

class NoRegularFile : public ::testing::TestWithParam<NotAFileCase> {};

// A plain open of a named pipe for reading would block until a writer came, and /dev/zero never
// ends, so the test finishing at all shows that neither was read. The one entry left is what the
// case made, so the refused save created no temporary.
TEST_P(NoRegularFile, IsNeitherReadNorWrittenAndNothingWaits) {
    TempDir dir;
    GetParam().make(dir);
    EXPECT_FALSE(LoadHeader(dir.Dir()).has_value());
    EXPECT_EQ(ErrorOf([&] { SaveHeader(dir.Dir(), kNew); }), kDenied);
    EXPECT_EQ(dir.EntryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderFile, NoRegularFile,
    ::testing::Values(NotAFileCase{"named_pipe",
                                   [](const TempDir& d) {
                                       ASSERT_EQ(::mkfifo(d.File("entete.txt").c_str(), 0666), 0);
                                   }},
                      NotAFileCase{"link_to_dev_zero",
                                   [](const TempDir& d) {
                                       std::filesystem::create_symlink("/dev/zero",
                                                                       d.File("entete.txt"));
                                   }},
                      NotAFileCase{"directory",
                                   [](const TempDir& d) {
                                       std::filesystem::create_directory(d.File("entete.txt"));
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kilovue
