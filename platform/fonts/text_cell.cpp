#include "platform/fonts/text_cell.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRawFont>
#include <cmath>

namespace kilovue {
namespace {

unsigned BigEndian16(const QByteArray& table, qsizetype offset) {
    return (static_cast<unsigned char>(table[offset]) << 8) |
           static_cast<unsigned char>(table[offset + 1]);
}

}  // namespace

TextCell CellOf(const QFont& font, const QPaintDevice* device) {
    // The em size in the device's pixels: what the raw font is loaded at.
    QFont sized = font;
    if (device) sized = QFont(font, device);
    const QFontMetricsF metrics(sized);
    const QRawFont raw = QRawFont::fromFont(sized);
    const qreal em = raw.isValid() ? raw.pixelSize() : 0;
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
    // usWinAscent at 74, usWinDescent at 76 of OS/2; unitsPerEm at 18 of head.
    if (em > 0 && os2.size() >= 78 && head.size() >= 20) {
        const unsigned unitsPerEm = BigEndian16(head, 18);
        if (unitsPerEm > 0) {
            const qreal scale = em / unitsPerEm;
            return {static_cast<int>(std::lround(BigEndian16(os2, 74) * scale)),
                    static_cast<int>(std::lround(BigEndian16(os2, 76) * scale))};
        }
    }
    return {static_cast<int>(std::lround(metrics.ascent())),
            static_cast<int>(std::lround(metrics.descent()))};
}

}  // namespace kilovue
