/*
 * Tests the line reader used for the letter's body and the header file: line ends, the Ctrl-Z
 * stop, paths that are not regular files, a size limit, and the French text for system errors.
 * Each reading case writes bytes into a temporary folder and reads them back through ReadAll.
 * ReadAll calls ReadLine at least once and stops when Eof turns true. The error tests compare the
 * text of the kilovue::Error the reader raises, and ErrorMessage checks IoErrorMessage alone for
 * each errno.
 */
#include "letter/core/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "temp_dir.h"

namespace kilovue {
namespace {

using testing::TempDir;

// Reads lines the way the letter reads its body: one line, then stop at the
// end, so at least one line comes back.
std::vector<std::string> ReadAll(const std::string& bytes, bool stopAtCtrlZ) {
    TempDir dir;
    dir.Write("f.txt", bytes);
    TextReader reader(stopAtCtrlZ);
    // EXPECT and not ASSERT, since ASSERT_* can only be used in a function returning void and this
    // helper returns the lines.
    EXPECT_TRUE(reader.Open(dir.File("f.txt")));
    std::vector<std::string> lines;
    // The loop reads before it tests Eof, so an empty file still gives one empty line. Since
    // "a\r\nb\r\n" must give only two lines, Eof has to be true as soon as the last line end is
    // consumed.
    do {
        std::string line;
        reader.ReadLine(line);
        lines.push_back(line);
    } while (!reader.Eof());
    reader.Close();
    return lines;
}

// One table row: the file's bytes, whether a 0x1A byte may end the text, and the lines expected in
// order.
struct ReadCase {
    const char* name;
    std::string bytes;
    bool stopAtCtrlZ;
    std::vector<std::string> lines;
};

class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, GivesTheLines) {
    EXPECT_EQ(ReadAll(GetParam().bytes, GetParam().stopAtCtrlZ), GetParam().lines);
}

// A lone CR is dropped wherever it stands, so "a\rb\r\rc\r\n" is the single line "abc", and CR CR
// LF counts as one line end. With the flag on, 0x1A ends the text only where a line starts. Inside
// a line it stays text, and with the flag off it is always text.
INSTANTIATE_TEST_SUITE_P(
    TextFile, ReadingRules,
    ::testing::Values(
        ReadCase{"empty_file_one_empty_line", "", false, {""}},
        ReadCase{"crlf_lines", "a\r\nb\r\n", false, {"a", "b"}},
        ReadCase{"lf_only_lines", "a\nb\n", false, {"a", "b"}},
        ReadCase{"last_line_without_line_end", "a\r\nb", false, {"a", "b"}},
        ReadCase{"empty_lines_kept", "\r\n\r\nx\r\n", false, {"", "", "x"}},
        ReadCase{"lone_cr_dropped", "a\rb\r\rc\r\n", false, {"abc"}},
        ReadCase{"cr_cr_lf_is_one_line_end", "a\r\r\nb", false, {"a", "b"}},
        ReadCase{"spaces_kept", "  a  \r\n ", false, {"  a  ", " "}},
        ReadCase{"ctrlz_after_last_line_end", "a\r\n\x1a", true, {"a"}},
        ReadCase{"ctrlz_ends_body_rest_ignored",
                 "a\r\n\x1a"
                 "b\r\nc",
                 true,
                 {"a"}},
        ReadCase{"ctrlz_first_byte_gives_one_empty",
                 "\x1a"
                 "abc",
                 true,
                 {""}},
        ReadCase{"ctrlz_inside_line_is_text", "a\x1a\r\nb", true, {"a\x1a", "b"}},
        ReadCase{"ctrlz_is_text_in_header_file", "\x1a\r\n\x1a", false, {"\x1a", "\x1a"}},
        ReadCase{"high_bytes_unchanged", "\xe9\x81\xff\r\n", false, {"\xe9\x81\xff"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first line is 65535 bytes, so its CR is the chunk's last byte (index 65535) and its LF the
// next chunk's first. The lone CR before "z" is dropped, giving second + "z".
TEST(TextFile, LineLongerThanTheReadBufferWithCrAtTheSeam) {
    // 64 KiB is the reader's chunk; put CR LF and a lone CR across it.
    std::string first(65535, 'x');
    std::string second(200000, 'y');
    const auto lines = ReadAll(first + "\r\n" + second + "\r" + "z", false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], second + "z");
}

// Past the end, each ReadLine overwrites the caller's string with empty text and does not leave
// "stale" there, and Eof stays true.
TEST(TextFile, ReadingPastTheEndGivesEmptyText) {
    TempDir dir;
    dir.Write("f.txt", "only");
    TextReader reader;
    ASSERT_TRUE(reader.Open(dir.File("f.txt")));
    std::string line = "stale";
    reader.ReadLine(line);
    EXPECT_EQ(line, "only");
    for (int i = 0; i < 3; ++i) {
        line = "stale";
        reader.ReadLine(line);
        EXPECT_EQ(line, "");
        EXPECT_TRUE(reader.Eof());
    }
}

// What a path may name besides a regular file, made in the test folder.
struct NotAFile {
    const char* name;
    // Each row builds its object inside the test folder. PrintTo gives gtest the row's name, since
    // a std::function cannot be printed.
    std::function<std::string(const TempDir&)> make;  // returns the path to open
    friend void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }
};

class NoRegularFile : public ::testing::TestWithParam<NotAFile> {};

// A read-only open of a named pipe blocks until a writer appears, so this test returning at all
// shows Open did not wait. Open must return false in every row.
TEST_P(NoRegularFile, DoesNotOpenAndNothingWaitsForAWriter) {
    TempDir dir;
    const std::string path = GetParam().make(dir);
    TextReader reader;
    EXPECT_FALSE(reader.Open(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, NoRegularFile,
    ::testing::Values(
        NotAFile{"missing_file", [](const TempDir& d) { return d.File("missing.txt"); }},
        NotAFile{"directory", [](const TempDir& d) { return d.Dir(); }},
        NotAFile{"named_pipe",
                 [](const TempDir& d) {
                     EXPECT_EQ(::mkfifo(d.File("pipe").c_str(), 0666), 0);
                     return d.File("pipe");
                 }},
        NotAFile{"link_to_named_pipe",
                 [](const TempDir& d) {
                     EXPECT_EQ(::mkfifo(d.File("pipe").c_str(), 0666), 0);
                     // The link checks that the kind of the target decides, not the link itself.
                     std::filesystem::create_symlink(d.File("pipe"), d.File("link_to_pipe"));
                     return d.File("link_to_pipe");
                 }},
        NotAFile{"link_to_dev_zero",
                 [](const TempDir& d) {
                     // /dev/zero never ends, so it must be refused even when reached through a
                     // link.
                     std::filesystem::create_symlink("/dev/zero", d.File("zero"));
                     return d.File("zero");
                 }},
        NotAFile{"dev_zero", [](const TempDir&) { return std::string("/dev/zero"); }},
        NotAFile{"dev_null", [](const TempDir&) { return std::string("/dev/null"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A 70,000-byte line and a last one, read with a size limit: whole at the
// file's size, an error one byte below it and far below it.
class SizeLimit : public ::testing::TestWithParam<std::size_t> {};

// The file is 70000 x's, CR LF and "end", so 70000 + 2 + 3 = 70005 bytes. At limit 70005 both
// lines read and the second is "end". At 70004 and at 100 one of the two ReadLine calls raises
// "Erreur E/S 223", the text the table below gives for EFBIG and EOVERFLOW.
TEST_P(SizeLimit, ReadingStopsWithAnIoErrorPastTheLimit) {
    const std::size_t limit = GetParam();
    TempDir dir;
    dir.Write("f.txt", std::string(70000, 'x') + "\r\nend");
    TextReader reader(false, limit);
    ASSERT_TRUE(reader.Open(dir.File("f.txt")));
    std::string line;
    std::optional<std::string> error;
    try {
        reader.ReadLine(line);
        reader.ReadLine(line);
    } catch (const Error& e) {
        error = e.what();
    }
    if (limit >= 70005) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(line, "end");
    } else {
        EXPECT_EQ(error, "Erreur E/S 223");
    }
}

INSTANTIATE_TEST_SUITE_P(TextFile, SizeLimit,
                         ::testing::Values(std::size_t{70005}, std::size_t{70004},
                                           std::size_t{100}),
                         [](const auto& info) { return "limit_" + std::to_string(info.param); });

// Open accepts this path, so the failure comes only from ReadLine, which raises it as a
// kilovue::Error with the EIO text from the table below.
TEST(TextFile, ReadErrorIsRaisedWithItsNumber) {
    // Reading /proc/self/mem at offset 0 fails with EIO.
    TextReader reader;
    ASSERT_TRUE(reader.Open("/proc/self/mem"));
    std::string line;
    try {
        reader.ReadLine(line);
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Erreur E/S 1117");
    }
}

// Declared here because this file does not include the header file's test helpers. EACCES, EPERM
// and EISDIR all give this one message.
const std::string kDenied = "Accès au fichier refusé";

struct CauseCase {
    const char* name;
    int error;
    std::string message;
    // PrintTo gives gtest the row's name for its failure output.
    friend void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorMessage : public ::testing::TestWithParam<CauseCase> {};

// Several errnos share one text, for example ENXIO and ENODEV both give "Erreur E/S 21". Errnos
// with no cause of their own, such as ESTALE and EINTR, fall to "Erreur E/S 31".
TEST_P(ErrorMessage, SaysTheCause) {
    EXPECT_EQ(IoErrorMessage(GetParam().error), GetParam().message);
}

// Each errno the two files and the printed file can meet, with the Windows
// number of the same cause: the Part's messages for 2 to 5, "Erreur E/S n"
// for the rest, never the errno's own number.
INSTANTIATE_TEST_SUITE_P(
    TextFile, ErrorMessage,
    ::testing::Values(
        CauseCase{"ENOENT", ENOENT, "Fichier introuvable"},
        CauseCase{"ENOTDIR", ENOTDIR, "Nom de fichier incorrect"},
        CauseCase{"ENAMETOOLONG", ENAMETOOLONG, "Nom de fichier incorrect"},
        CauseCase{"ELOOP", ELOOP, "Nom de fichier incorrect"},
        CauseCase{"EMFILE", EMFILE, "Trop de fichiers ouverts"},
        CauseCase{"ENFILE", ENFILE, "Trop de fichiers ouverts"},
        CauseCase{"EACCES", EACCES, kDenied}, CauseCase{"EPERM", EPERM, kDenied},
        CauseCase{"EISDIR", EISDIR, kDenied}, CauseCase{"EBADF", EBADF, "Erreur E/S 6"},
        CauseCase{"ENOMEM", ENOMEM, "Erreur E/S 8"}, CauseCase{"EXDEV", EXDEV, "Erreur E/S 17"},
        CauseCase{"EROFS", EROFS, "Erreur E/S 19"}, CauseCase{"ENXIO", ENXIO, "Erreur E/S 21"},
        CauseCase{"ENODEV", ENODEV, "Erreur E/S 21"}, CauseCase{"EBUSY", EBUSY, "Erreur E/S 32"},
        CauseCase{"ETXTBSY", ETXTBSY, "Erreur E/S 32"},
        CauseCase{"EWOULDBLOCK", EWOULDBLOCK, "Erreur E/S 32"},
        CauseCase{"ENOLCK", ENOLCK, "Erreur E/S 36"},
        CauseCase{"EOPNOTSUPP", EOPNOTSUPP, "Erreur E/S 50"},
        CauseCase{"ENOSYS", ENOSYS, "Erreur E/S 50"}, CauseCase{"EEXIST", EEXIST, "Erreur E/S 80"},
        CauseCase{"EINVAL", EINVAL, "Erreur E/S 87"}, CauseCase{"ENOSPC", ENOSPC, "Erreur E/S 112"},
        CauseCase{"EDQUOT", EDQUOT, "Erreur E/S 112"},
        CauseCase{"ENOTEMPTY", ENOTEMPTY, "Erreur E/S 145"},
        CauseCase{"EFBIG", EFBIG, "Erreur E/S 223"},
        CauseCase{"EOVERFLOW", EOVERFLOW, "Erreur E/S 223"},
        CauseCase{"EILSEQ", EILSEQ, "Erreur E/S 1113"}, CauseCase{"EIO", EIO, "Erreur E/S 1117"},
        CauseCase{"ESTALE_unmapped", ESTALE, "Erreur E/S 31"},
        CauseCase{"EINTR_unmapped", EINTR, "Erreur E/S 31"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kilovue
