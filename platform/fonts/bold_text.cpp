#include "platform/fonts/bold_text.h"

#include <QByteArray>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <map>
#include <utility>

#include "base/utf16.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/text_cell.h"
#include "platform/fonts/utf16_view.h"

namespace kilovue {
namespace {

// The bitmap strikes of a font file: the pixel heights its EBLC table
// lists (numSizes at 4, then 48-byte size records, ppemX at 44 of each).
bool HasStrike(const QRawFont& raw, int pixels) {
    const QByteArray eblc = raw.fontTable("EBLC");
    if (eblc.size() < 8) return false;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(eblc[i]); };
    const unsigned long sizes =
        (static_cast<unsigned long>(byte(4)) << 24) | (byte(5) << 16) | (byte(6) << 8) | byte(7);
    for (unsigned long i = 0; i < sizes; ++i) {
        const qsizetype record = 8 + static_cast<qsizetype>(i) * 48;
        if (record + 48 > eblc.size()) return false;
        if (byte(record + 44) == pixels) return true;
    }
    return false;
}

// A font file the widths are read from, at the sizes asked so far.
class WidthFile {
public:
    explicit WidthFile(const char* name)
        : data_(ReadFontFile(WineFontFolder() + QString::fromLatin1(name))) {}

    // The file at pixels, unhinted; invalid when the file is missing or,
    // with strikeOnly, has no bitmap strike of that height.
    const QRawFont& At(int pixels, bool strikeOnly) {
        auto found = sizes_.find(pixels);
        if (found == sizes_.end()) {
            QRawFont raw;
            if (!data_.isEmpty()) raw.loadFromData(data_, pixels, QFont::PreferNoHinting);
            if (raw.isValid() && strikeOnly && !HasStrike(raw, pixels)) raw = QRawFont();
            found = sizes_.emplace(pixels, std::move(raw)).first;
        }
        return found->second;
    }

private:
    QByteArray data_;
    std::map<int, QRawFont> sizes_;
};

int PixelSize(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The file and the size that hold the designed advances of font, and the
// pixel each advance gains; an invalid font when there is none.
struct AdvanceSource {
    const QRawFont* raw = nullptr;
    int extra = 0;
};

AdvanceSource SourceFor(const QFont& regular, DesignedFace face) {
    static const QRawFont none;
    switch (face) {
        case DesignedFace::kMsSansSerif: {
            static WidthFile file("ms_sans_serif.ttf");
            return {&file.At(CellOf(regular).Height(), /*strikeOnly=*/true), 1};
        }
        case DesignedFace::kTahoma: {
            static WidthFile file("tahomabd.ttf");
            return {&file.At(PixelSize(regular), /*strikeOnly=*/false), 0};
        }
        case DesignedFace::kTimesNewRoman:
        case DesignedFace::kOther:
            break;
    }
    return {&none, 0};
}

// The character that starts at i: a surrogate pair is one.
Utf16Char CharAt(const QString& text, qsizetype i) {
    return Utf16CharAt(Utf16Of(text), static_cast<std::size_t>(i));
}

}  // namespace

QFont BoldDrawn(const QFont& font) {
    if (!font.bold()) return font;
    QFont regular = font;
    regular.setBold(false);
    return regular;
}

int BoldStrikeOffset(const QFont& font) { return font.bold() ? 1 : 0; }

std::vector<int> BoldPenPositions(const QFont& font, const QString& text) {
    if (!font.bold()) return {};
    const QFont regular = BoldDrawn(font);
    const AdvanceSource source = SourceFor(regular, DesignedFaceOf(font));
    const QFontMetricsF drawn(regular);
    std::vector<int> positions;
    qreal pen = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Utf16Char at = CharAt(text, i);
        const qsizetype length = static_cast<qsizetype>(at.size);
        const QString character = text.mid(i, length);
        positions.push_back(static_cast<int>(std::lround(pen)));
        const char32_t code = at.code;
        const QList<quint32> glyph = source.raw->isValid() && source.raw->supportsCharacter(code)
                                         ? source.raw->glyphIndexesForString(character)
                                         : QList<quint32>();
        if (glyph.size() == 1 && glyph[0] != 0)
            pen += source.raw->advancesForGlyphIndexes(glyph).value(0).x() + source.extra;
        else
            pen += drawn.horizontalAdvance(character) + BoldStrikeOffset(font);
        i += length;
    }
    positions.push_back(static_cast<int>(std::lround(pen)));
    return positions;
}

int BoldTextWidth(const QFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    return BoldPenPositions(font, text).back() + BoldStrikeOffset(font);
}

void DrawBoldText(QPainter& painter, QPointF origin, const QFont& font, const QString& text) {
    painter.setFont(BoldDrawn(font));
    const std::vector<int> positions = BoldPenPositions(font, text);
    if (positions.empty()) return;
    const int offset = BoldStrikeOffset(font);
    std::size_t k = 0;
    for (qsizetype i = 0; i < text.size(); ++k) {
        const qsizetype length = static_cast<qsizetype>(CharAt(text, i).size);
        const QString character = text.mid(i, length);
        const QPointF at = origin + QPointF(positions[k], 0);
        painter.drawText(at, character);
        painter.drawText(at + QPointF(offset, 0), character);
        i += length;
    }
}

}  // namespace kilovue
