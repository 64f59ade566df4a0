#pragma once
// A printed PDF read back with poppler's tools (pdftotext, pdfinfo,
// pdftoppm): its text, its page count and its first page's raster.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "print_server.h"

namespace kilovue::testing {

// The non-empty lines of the PDF's text, each with its runs of spaces made one.
inline QStringList PdfLines(const QString& pdf) {
    using namespace Qt::Literals::StringLiterals;
    const QString text = QString::fromUtf8(RunProgram(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty() && simple != u"\f"_s) lines << simple;
    }
    return lines;
}

// The PDF's page count; -1 when it cannot be read.
inline int PdfPages(const QString& pdf) {
    using namespace Qt::Literals::StringLiterals;
    const QString info = QString::fromUtf8(RunProgram(u"pdfinfo"_s, {pdf}));
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(u"Pages:"_s)) return line.mid(6).trimmed().toInt();
    return -1;
}

// A page in grey, one byte a pixel, row after row.
struct Raster {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    bool Dark(int x, int y) const {
        return static_cast<unsigned char>(pixels[qsizetype{y} * width + x]) < 128;
    }
    bool operator==(const Raster&) const = default;
};

// The first page at resolution dots per inch, grey, without anti-aliasing;
// an empty raster (width 0) when it cannot be made.
inline Raster Rasterize(const QString& pdf, int resolution) {
    using namespace Qt::Literals::StringLiterals;
    QTemporaryDir dir;
    const QString prefix = dir.filePath(u"page"_s);
    int code = 0;
    RunProgram(u"pdftoppm"_s,
               {u"-r"_s, QString::number(resolution), u"-gray"_s, u"-aa"_s, u"no"_s, u"-aaVector"_s,
                u"no"_s, u"-singlefile"_s, pdf, prefix},
               &code);
    Raster raster;
    QFile file(prefix + u".pgm"_s);
    if (code != 0 || !file.open(QIODevice::ReadOnly)) return raster;
    const QByteArray bytes = file.readAll();
    // "P5\n<width> <height>\n255\n" then one byte a pixel.
    const QList<QByteArray> header = bytes.left(64).split('\n');
    if (header.size() < 4 || header[0] != "P5") return raster;
    const QList<QByteArray> size = header[1].split(' ');
    raster.width = size.value(0).toInt();
    raster.height = size.value(1).toInt();
    const qsizetype offset = header[0].size() + header[1].size() + header[2].size() + 3;
    raster.pixels = bytes.mid(offset);
    if (raster.pixels.size() != qsizetype{raster.width} * raster.height) raster = Raster{};
    return raster;
}

}  // namespace kilovue::testing
