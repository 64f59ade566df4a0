#pragma once
// The first page of a PWG raster file (what a driverless printer receives)
// read back: its resolution, its colour space and its pixels in grey.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

#include "pdf_pages.h"

namespace kilovue::testing {

struct PwgPage {
    int resolution = 0;  // the horizontal dots per inch; 0 when unreadable
    // The page's colour space (PWG: 3 black, 18 grey, 19 RGB...) and bits
    // per pixel, read even where the pixels are not; -1 when unreadable.
    int colorSpace = -1;
    int bitsPerPixel = -1;
    Raster raster;
    bool Grey() const { return colorSpace == 3 || colorSpace == 18; }
};

// The first page of the file at path, for 8-bit grey (sgray_8) and 24-bit
// colour (srgb_8, made grey by its green); an empty page otherwise.
inline PwgPage ReadPwgFirstPage(const QString& path) {
    PwgPage page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return page;
    const QByteArray bytes = file.readAll();
    // "RaS2", then a 1796-byte header of big-endian 32-bit fields.
    constexpr qsizetype kHeader = 1796;
    if (bytes.size() < 4 + kHeader || !bytes.startsWith("RaS2")) return page;
    const auto field = [&](qsizetype offset) {
        const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData()) + 4 + offset;
        return static_cast<int>(std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 |
                                std::uint32_t{at[2]} << 8 | std::uint32_t{at[3]});
    };
    const int resolution = field(276);
    const int width = field(372);
    const int height = field(376);
    const int bitsPerPixel = field(388);
    page.colorSpace = field(400);
    page.bitsPerPixel = bitsPerPixel;
    if (bitsPerPixel != 8 && bitsPerPixel != 24) return page;
    const int bytesPerPixel = bitsPerPixel / 8;
    Raster raster;
    raster.width = width;
    raster.height = height;
    raster.pixels.reserve(qsizetype{width} * height);
    // Each line: a repeat count, then runs: n < 128 repeats the next pixel
    // n + 1 times, n > 128 copies 257 - n pixels, 128 fills the rest white.
    qsizetype at = 4 + kHeader;
    const auto byte = [&](qsizetype index) { return static_cast<unsigned char>(bytes[index]); };
    const auto grey = [&](qsizetype pixel) {
        return static_cast<char>(bytesPerPixel == 1 ? bytes[pixel] : bytes[pixel + 1]);
    };
    int row = 0;
    while (row < height) {
        if (at >= bytes.size()) return page;
        const int repeat = byte(at++) + 1;
        QByteArray line;
        while (line.size() < width) {
            if (at >= bytes.size()) return page;
            const int n = byte(at++);
            if (n == 128) {
                line.append(width - line.size(), static_cast<char>(0xff));
            } else if (n < 128) {
                if (at + bytesPerPixel > bytes.size()) return page;
                line.append(n + 1, grey(at));
                at += bytesPerPixel;
            } else {
                const int count = 257 - n;
                if (at + qsizetype{count} * bytesPerPixel > bytes.size()) return page;
                for (int i = 0; i < count; ++i)
                    line.append(grey(at + qsizetype{i} * bytesPerPixel));
                at += qsizetype{count} * bytesPerPixel;
            }
        }
        line.truncate(width);
        for (int i = 0; i < repeat && row < height; ++i, ++row) raster.pixels.append(line);
    }
    page.resolution = resolution;
    page.raster = raster;
    return page;
}

}  // namespace kilovue::testing
