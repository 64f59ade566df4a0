#include "platform/memo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <array>
#include <string_view>

#include "base/line_breaks.h"
#include "base/utf16.h"

namespace {
std::u16string_view Utf16Of(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}
}  // namespace

// Character widths in one font, kept for the characters of an 8-bit code
// page, which is all the letter holds.
class MemoAdvances {
public:
    explicit MemoAdvances(const QFont& font) : metrics_(WithoutKerning(font)) { cache_.fill(-1); }

    // The width of the character at i and how many QChars it spans.
    qreal At(const QString& text, qsizetype i, qsizetype& span) {
        const auto ch = kilovue::Utf16CharAt(Utf16Of(text), static_cast<std::size_t>(i));
        span = static_cast<qsizetype>(ch.size);
        if (ch.size == 2) return metrics_.horizontalAdvance(text.mid(i, 2));
        const QChar c = text.at(i);
        const char16_t code = c.unicode();
        if (code >= cache_.size()) return metrics_.horizontalAdvance(c);
        if (cache_[code] < 0) cache_[code] = metrics_.horizontalAdvance(c);
        return cache_[code];
    }

private:
    static QFont WithoutKerning(QFont font) {
        font.setKerning(false);
        return font;
    }

    QFontMetricsF metrics_;
    std::array<qreal, 0x2200> cache_;  // up to U+2122, the highest of Windows-1252
};

namespace {

bool IsBreakSpace(QChar c) { return c == u' ' || c == u'\t'; }

void Wrap(const QString& line, int width, MemoAdvances& advances, std::vector<QString>& out) {
    const qsizetype n = line.size();
    if (n == 0) {
        out.emplace_back();
        return;
    }
    qsizetype start = 0;
    while (start < n) {
        qreal used = 0;
        qsizetype j = start;
        qsizetype lastBreak = -1;  // just after the last run of spaces
        while (j < n) {
            qsizetype span = 1;
            const qreal w = advances.At(line, j, span);
            if (IsBreakSpace(line.at(j))) {
                used += w;  // spaces may hang past the edge
                j += span;
                lastBreak = j;
                continue;
            }
            if (used + w > width) break;
            used += w;
            j += span;
        }
        if (j == n) {
            out.push_back(line.mid(start));
            return;
        }
        qsizetype end = lastBreak > start ? lastBreak : j;
        if (end == start) {  // not even one character fits: take it anyway
            qsizetype span = 1;
            advances.At(line, start, span);
            end = start + span;
        }
        out.push_back(line.mid(start, end - start));
        start = end;
    }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QWidget(parent) {}

TMemo::~TMemo() = default;

qsizetype TMemo::Count() const {
    EnsureWrapped();
    return static_cast<qsizetype>(display_.size());
}

int TMemo::TextAreaWidth() const {
    return width() - 2 * kBorderWidth - kScrollBarWidth - 2 * kInnerMargin;
}

void TMemo::SetText(const QString& text) {
    Clear();
    AppendPieces(text, /*keepEmptyLast=*/false);
}

void TMemo::Add(const QString& text) { AppendPieces(text, /*keepEmptyLast=*/true); }

void TMemo::AppendPieces(const QString& text, bool keepEmptyLast) {
    kilovue::ForEachCrLfLine(Utf16Of(text), keepEmptyLast, [&](std::u16string_view line) {
        AppendLine(QString(reinterpret_cast<const QChar*>(line.data()),
                           static_cast<qsizetype>(line.size())));
    });
}

void TMemo::Clear() {
    logical_.clear();
    display_.clear();
}

QStringList TMemo::Lines() const {
    EnsureWrapped();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(display_.size()));
    for (const QString& line : display_) lines.append(line);
    return lines;
}

void TMemo::AppendLine(QString line) {
    EnsureWrapped();
    Wrap(line, wrapWidth_, *advances_, display_);
    logical_.push_back(std::move(line));
}

void TMemo::EnsureWrapped() const {
    const int width = TextAreaWidth();
    if (advances_ && width == wrapWidth_ && font() == wrapFont_) return;
    wrapFont_ = font();
    wrapWidth_ = width;
    advances_ = std::make_unique<MemoAdvances>(wrapFont_);
    display_.clear();
    for (const QString& line : logical_) Wrap(line, wrapWidth_, *advances_, display_);
}

void TMemo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) EnsureWrapped();
    QWidget::changeEvent(event);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    EnsureWrapped();
    QWidget::resizeEvent(event);
}
