#include "platform/widgets/memo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <string_view>

#include "base/line_breaks.h"
#include "base/utf16.h"
#include "platform/fonts/tab_stops.h"
#include "platform/fonts/utf16_view.h"

// Character widths in one font, kept for the characters of an 8-bit code
// page, which is all the letter holds.
class MemoAdvances {
public:
    explicit MemoAdvances(const QFont& font) : metrics_(WithoutKerning(font)) { cache_.fill(-1); }

    // The width of the character at i and how many QChars it spans.
    qreal At(QStringView text, qsizetype i, qsizetype& span) {
        const auto ch = kilovue::Utf16CharAt(kilovue::Utf16Of(text), static_cast<std::size_t>(i));
        span = static_cast<qsizetype>(ch.size);
        if (ch.size == 2) return metrics_.horizontalAdvance(text.mid(i, 2).toString());
        const QChar c = text.at(i);
        const char16_t code = c.unicode();
        if (code >= cache_.size()) return metrics_.horizontalAdvance(c);
        if (cache_[code] < 0) cache_[code] = metrics_.horizontalAdvance(c);
        return cache_[code];
    }

    // The distance between two tab stops.
    qreal TabStop() const { return kilovue::TabStopDistance(metrics_); }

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

// Appends to out where each displayed piece of line starts, line itself
// starting at offset.
void Wrap(QStringView line, qsizetype offset, int width, MemoAdvances& advances,
          std::vector<qsizetype>& out) {
    const qsizetype n = line.size();
    if (n == 0) {
        out.push_back(offset);
        return;
    }
    qsizetype start = 0;
    while (start < n) {
        qreal used = 0;
        qsizetype j = start;
        qsizetype lastBreak = -1;  // just after the last run of spaces
        while (j < n) {
            qsizetype span = 1;
            qreal w = advances.At(line, j, span);
            // A tab reaches the next stop, as it does on the page.
            if (line.at(j) == u'\t') w = kilovue::NextTabStop(used, advances.TabStop()) - used;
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
            out.push_back(offset + start);
            return;
        }
        qsizetype end = lastBreak > start ? lastBreak : j;
        if (end == start) {  // not even one character fits: take it anyway
            qsizetype span = 1;
            advances.At(line, start, span);
            end = start + span;
        }
        out.push_back(offset + start);
        start = end;
    }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QWidget(parent) {}

TMemo::~TMemo() = default;

qsizetype TMemo::Count() const {
    EnsureWrapped();
    return static_cast<qsizetype>(displayStarts_.size());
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
    kilovue::ForEachCrLfLine(kilovue::Utf16Of(text), keepEmptyLast, [&](std::u16string_view line) {
        AppendLine(QStringView(line.data(), static_cast<qsizetype>(line.size())));
    });
}

void TMemo::Clear() {
    // Gives the memory back: a long letter is not kept until the next one.
    std::vector<QString>().swap(blocks_);
    std::vector<qsizetype>().swap(blockStarts_);
    std::vector<qsizetype>().swap(logicalStarts_);
    std::vector<qsizetype>().swap(displayStarts_);
}

QString TMemo::Line(qsizetype i) const {
    EnsureWrapped();
    const auto index = static_cast<std::size_t>(i);
    const qsizetype start = displayStarts_[index];
    const qsizetype end = index + 1 < displayStarts_.size() ? displayStarts_[index + 1] : Size();
    return Range(start, end).toString();
}

qsizetype TMemo::Size() const {
    return blocks_.empty() ? 0 : blockStarts_.back() + blocks_.back().size();
}

QStringView TMemo::Range(qsizetype start, qsizetype end) const {
    if (blocks_.empty()) return {};
    // The last block starting at or before start holds the range.
    const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), start);
    const auto block = static_cast<std::size_t>(after - blockStarts_.begin()) - 1;
    return QStringView(blocks_[block]).mid(start - blockStarts_[block], end - start);
}

QStringList TMemo::Lines() const {
    const qsizetype count = Count();
    QStringList lines;
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i) lines.append(Line(i));
    return lines;
}

void TMemo::AppendLine(QStringView line) {
    EnsureWrapped();
    const qsizetype start = Size();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < line.size()) {
        // Blocks grow with the text, up to a million characters, and a
        // longer line gets one of its own.
        constexpr qsizetype kSmallest = 4096;
        constexpr qsizetype kLargest = qsizetype{1} << 20;
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(line.size(), std::clamp(start, kSmallest, kLargest)));
        blockStarts_.push_back(start);
    }
    blocks_.back().append(line);
    logicalStarts_.push_back(start);
    Wrap(Range(start, start + line.size()), start, wrapWidth_, *advances_, displayStarts_);
}

void TMemo::EnsureWrapped() const {
    const int width = TextAreaWidth();
    if (advances_ && width == wrapWidth_ && font() == wrapFont_) return;
    wrapFont_ = font();
    wrapWidth_ = width;
    advances_ = std::make_unique<MemoAdvances>(wrapFont_);
    displayStarts_.clear();
    for (std::size_t i = 0; i < logicalStarts_.size(); ++i) {
        const qsizetype start = logicalStarts_[i];
        const qsizetype end = i + 1 < logicalStarts_.size() ? logicalStarts_[i + 1] : Size();
        Wrap(Range(start, end), start, wrapWidth_, *advances_, displayStarts_);
    }
}

void TMemo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) EnsureWrapped();
    QWidget::changeEvent(event);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    EnsureWrapped();
    QWidget::resizeEvent(event);
}
