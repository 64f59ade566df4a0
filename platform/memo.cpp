/*
 * Keeps a memo's text as one string of its lines without separators, with where each line starts
 * and where each wrapped display line starts. Text is split at CR LF and each line is wrapped at
 * the text area's width as it is appended. EnsureWrapped rewraps every line when the font or width
 * has changed, and Count and Line call it first, so they always answer for the current layout.
 */
#include "platform/memo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <array>
#include <string_view>

#include "base/line_breaks.h"
#include "base/utf16.h"

namespace {
std::u16string_view Utf16Of(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}
}  // namespace

// Character widths in one font, kept for the characters of an 8-bit code
// page, which is all the letter holds.
class MemoAdvances {
public:
    // Kerning is off so a character's width does not depend on its neighbour; only then can one
    // cached width per code serve everywhere. A value of -1 marks a code not yet measured.
    explicit MemoAdvances(const QFont& font) : metrics_(WithoutKerning(font)) { cache_.fill(-1); }

    // The width of the character at i and how many QChars it spans.
    qreal At(QStringView text, qsizetype i, qsizetype& span) {
        const auto ch = kilovue::Utf16CharAt(Utf16Of(text), static_cast<std::size_t>(i));
        span = static_cast<qsizetype>(ch.size);
        // A surrogate pair is measured whole and never cached.
        if (ch.size == 2) return metrics_.horizontalAdvance(text.mid(i, 2).toString());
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

// Only space and tab are break points; a line is never broken at any other character.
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
            const qreal w = advances.At(line, j, span);
            if (IsBreakSpace(line.at(j))) {
                used += w;  // spaces may hang past the edge
                j += span;
                lastBreak = j;
                continue;
            }
            // Example at width 30, with letters 10 wide and a space 5: in "ab cd", "ab " takes 25
            // and sets lastBreak to 3, "c" would reach 35, so the pieces start at 0 and 3, the
            // space hanging on the first.
            if (used + w > width) break;
            used += w;
            j += span;
        }
        if (j == n) {
            out.push_back(offset + start);
            return;
        }
        // With no space in the piece, the word is cut at the last character that fits.
        qsizetype end = lastBreak > start ? lastBreak : j;
        // Happens when the first character alone is wider than width, or width is zero or less in
        // a narrow widget; each character then gets a piece of its own.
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
    kilovue::ForEachCrLfLine(Utf16Of(text), keepEmptyLast, [&](std::u16string_view line) {
        AppendLine(QStringView(line.data(), static_cast<qsizetype>(line.size())));
    });
}

void TMemo::Clear() {
    // Gives the memory back: a long letter is not kept until the next one.
    text_ = QString();
    // Swapping with an empty vector frees the capacity that clear() would keep.
    std::vector<qsizetype>().swap(logicalStarts_);
    std::vector<qsizetype>().swap(displayStarts_);
}

// i must lie in 0 to Count() - 1: the index is not checked. A piece ends where the next begins, so
// it keeps its trailing spaces.
QString TMemo::Line(qsizetype i) const {
    EnsureWrapped();
    const auto index = static_cast<std::size_t>(i);
    const qsizetype start = displayStarts_[index];
    const qsizetype end =
        index + 1 < displayStarts_.size() ? displayStarts_[index + 1] : text_.size();
    return text_.mid(start, end - start);
}

QStringList TMemo::Lines() const {
    const qsizetype count = Count();
    QStringList lines;
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i) lines.append(Line(i));
    return lines;
}

void TMemo::AppendLine(QStringView line) {
    // Called first so that advances_ exists and wrapWidth_ holds the current width before the new
    // line is wrapped.
    EnsureWrapped();
    const qsizetype start = text_.size();
    text_.append(line);
    logicalStarts_.push_back(start);
    Wrap(QStringView(text_).mid(start), start, wrapWidth_, *advances_, displayStarts_);
}

void TMemo::EnsureWrapped() const {
    const int width = TextAreaWidth();
    // Only the first call or a change of font or width rewraps; otherwise the layout is reused.
    if (advances_ && width == wrapWidth_ && font() == wrapFont_) return;
    wrapFont_ = font();
    wrapWidth_ = width;
    // A fresh cache, since the widths held belong to the old font.
    advances_ = std::make_unique<MemoAdvances>(wrapFont_);
    displayStarts_.clear();
    const QStringView text(text_);
    for (std::size_t i = 0; i < logicalStarts_.size(); ++i) {
        const qsizetype start = logicalStarts_[i];
        const qsizetype end = i + 1 < logicalStarts_.size() ? logicalStarts_[i + 1] : text_.size();
        Wrap(text.mid(start, end - start), start, wrapWidth_, *advances_, displayStarts_);
    }
}

void TMemo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) EnsureWrapped();
    QWidget::changeEvent(event);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    // width() already gives the new size here, so the text is rewrapped before the base handler
    // runs.
    EnsureWrapped();
    QWidget::resizeEvent(event);
}
