#include "letter/core/page_layout.h"

#include <algorithm>

namespace kilovue {

TRect PageFrameOf(PageSize page) {
    return TRect{kPageMargin, kPageMargin, page.width - kPageMargin, page.height - kPageMargin};
}

PageLayout LayOutPage(PageSize page, std::int32_t textHeight, std::int64_t lineCount) {
    PageLayout layout;
    layout.frame = PageFrameOf(page);
    layout.lineHeight = textHeight;
    const std::int64_t room = std::int64_t{page.height} - kPageMargin;
    if (room <= 0 || lineCount <= 0) return layout;
    // Line L reaches the page when 200 + L x h < the page's height. Lines of
    // no height (or less) all stand at the first line's top.
    if (textHeight <= 0) {
        layout.linesOnPage = lineCount;
    } else {
        layout.linesOnPage = std::min(lineCount, (room - 1) / textHeight + 1);
    }
    return layout;
}

}  // namespace kilovue
