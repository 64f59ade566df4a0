#include "platform/fonts/fonts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <cerrno>

#include "base/unique_fd.h"

namespace kilovue {

// The windows are laid out in pixels for three typefaces that Debian does
// not ship. The choice:
// - "MS Sans Serif" -> Tahoma from fonts-wine. The wine package's own
//   "MS Sans Serif" is a bitmap face at 13, 16 and 20 px only: it has no
//   11 px strike for the window font and cannot scale for a printer.
//   Tahoma is the scalable face that succeeded it, with close widths, so
//   captions keep to their designed boxes.
// - "Tahoma" -> the same Tahoma file. Only the regular file is loaded:
//   the package's tahomabd.ttf draws strokes of regular weight, so a bold
//   caption drawn with it would not look bold. Qt's own emboldening of the
//   regular face thickens the strokes but keeps the regular advances, so
//   the captions fall short of their designed widths; the captions draw
//   bold themselves instead, with the widths of the designed face
//   (bold_text.h).
// - "Times New Roman" -> Liberation Serif, which fontconfig already picks
//   and whose advance widths match it.
// fonts-wine lives outside fontconfig's search path, so its files are
// loaded into the application's font database only. When a file is
// missing the families list falls back to Liberation Sans (Arial widths),
// which is narrower than fontconfig's own DejaVu Sans fallback.
namespace {

const QString kWineFonts = QStringLiteral("/usr/share/wine/fonts/");

QFont Make(const QStringList& families, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

QStringList SansFamilies() { return {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")}; }

// The designed name closes the list: no file of that family is loaded, so
// it is never matched and only says which face the font stands for.
QStringList MsSansSerifFamilies() { return SansFamilies() << kMsSansSerif; }

QStringList SerifFamilies() {
    return {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")};
}

}  // namespace

QByteArray ReadFontFile(const QString& path) {
    // Opened first and checked on the descriptor, so what is read is what
    // was checked.
    const UniqueFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxFontFileSize)
        return {};
    QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n =
            ::read(fd.get(), data.data() + got, static_cast<size_t>(data.size() - got));
        if (n > 0) {
            got += n;
        } else if (n == 0 || errno != EINTR) {
            return {};  // shrunk or unreadable while read: no half font
        }
    }
    return data;
}

bool RegisterFontFile(const QString& path) {
    const QByteArray data = ReadFontFile(path);
    return !data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0;
}

QString WineFontFolder() { return kWineFonts; }

DesignedFace DesignedFaceOf(const QFont& font) {
    const QStringList families = font.families();
    if (families.isEmpty()) return DesignedFace::kOther;
    if (families.back() == kMsSansSerif) return DesignedFace::kMsSansSerif;
    if (families == SansFamilies()) return DesignedFace::kTahoma;
    if (families == SerifFamilies()) return DesignedFace::kTimesNewRoman;
    return DesignedFace::kOther;
}

void RegisterFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFontFile(kWineFonts + QStringLiteral("tahoma.ttf"));
}

QFont MsSansSerif(int pixelHeight, bool bold) {
    return Make(MsSansSerifFamilies(), pixelHeight, bold);
}

QFont Tahoma(int pixelHeight, bool bold) { return Make(SansFamilies(), pixelHeight, bold); }

QFont TimesNewRoman(int pixelHeight, bool bold) { return Make(SerifFamilies(), pixelHeight, bold); }

QFont PrintingFont() {
    QFont font;
    font.setFamilies(SansFamilies());
    font.setPointSize(8);
    // The letter is printed glyph by glyph: no ligature ("fin" stays three
    // letters, in ink and in the PDF's text) and no kerning.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setKerning(false);
    return font;
}

}  // namespace kilovue
