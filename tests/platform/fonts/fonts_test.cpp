// Font files reach the font database only as whole regular files: nothing
// in the font's place (a named pipe, a device, a folder, a huge file) may
// hold or feed the start.
#include "platform/fonts/fonts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

struct RefusedCase {
    const char* name;
    // Makes the thing at path; false when this machine cannot.
    std::function<bool(const QString& path)> make;
};

class RefusedFontFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFontFile, IsNotAddedAndDoesNotWait) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tahoma.ttf"));
    if (!GetParam().make(path)) GTEST_SKIP() << "cannot make the file here";
    // A named pipe without a writer would block an ordinary open for ever:
    // the test then never ends and ctest's time limit reports it.
    EXPECT_FALSE(kilovue::RegisterFontFile(path));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, RefusedFontFile,
    ::testing::Values(
        RefusedCase{
            "named_pipe_without_writer",
            [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        RefusedCase{"link_to_an_endless_device",
                    [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        RefusedCase{"folder", [](const QString& p) { return QDir().mkdir(p); }},
        RefusedCase{"missing", [](const QString&) { return true; }},
        RefusedCase{"empty_file",
                    [](const QString& p) {
                        QFile f(p);
                        return f.open(QIODevice::WriteOnly);
                    }},
        RefusedCase{"over_the_size_limit",
                    [](const QString& p) {
                        QFile f(p);
                        return f.open(QIODevice::WriteOnly) &&
                               f.resize(kilovue::kMaxFontFileSize + 1);  // sparse
                    }},
        RefusedCase{"not_a_font",
                    [](const QString& p) {
                        QFile f(p);
                        return f.open(QIODevice::WriteOnly) && f.write("not a font at all") > 0;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontFile, TheProgramsTahomaIsAddedWhole) {
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (!QFile::exists(tahoma)) GTEST_SKIP() << tahoma.toStdString() << " is not installed";
    EXPECT_TRUE(kilovue::RegisterFontFile(tahoma));
    // Through a symbolic link too: only what the link leads to counts.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("link.ttf"));
    ASSERT_TRUE(QFile::link(tahoma, link));
    EXPECT_TRUE(kilovue::RegisterFontFile(link));
}

}  // namespace
