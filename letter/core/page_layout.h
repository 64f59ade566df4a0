#pragma once
// Where the letter goes on its one page, in the printer's device
// units within the printable area: every line 200 units in from the left,
// the first 200 units down and each next one a text height lower, and the
// frame 200 units inside each edge. Standard C++ only: the printer and its
// font give the numbers, this gives the places.

#include <cstdint>

#include "base/rect.h"

namespace kilovue {

// The margin on every side of the printable area, which is also the left of
// every line and the top of the first one.
inline constexpr std::int32_t kPageMargin = 200;

// The printable area's size, in device units.
struct PageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The top-left corner of a line's first character cell.
struct LinePosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const LinePosition&) const = default;
};

struct PageLayout {
    // What PageFrame holds: left and top 200, right the page's width - 200,
    // bottom its height - 200, whatever the page's size (a page smaller than
    // the margins gives an empty frame, which draws nothing).
    TRect frame;
    std::int32_t lineHeight = 0;
    // The lines that reach the page: lines 0 .. linesOnPage - 1 of the
    // letter, those whose top is above the page's bottom edge (the last
    // of them may be cut by it). Every line below is lost, and no second
    // page is started.
    std::int64_t linesOnPage = 0;

    // Where line (0 <= line < linesOnPage) is drawn: x = 200,
    // y = 200 + line x the text height.
    LinePosition Line(std::int64_t line) const {
        return {kPageMargin, static_cast<std::int32_t>(kPageMargin + line * lineHeight)};
    }
};

// The frame alone, for PageFrame, which is set before the job starts.
TRect PageFrameOf(PageSize page);

// The page of a letter of lineCount lines (lineCount >= 0) whose every line
// is textHeight units high (the same for every line of the printing font).
PageLayout LayOutPage(PageSize page, std::int32_t textHeight, std::int64_t lineCount);

}  // namespace kilovue
