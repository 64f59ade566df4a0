// The letter's page without a printer: the frame and every line's place
// from the page's size, the text height and the line count.
#include "letter/core/page_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kilovue::LayOutPage;
using kilovue::LinePosition;
using kilovue::PageLayout;
using kilovue::PageSize;

struct LayoutCase {
    const char* name;
    PageSize page;
    std::int32_t textHeight;
    std::int64_t lineCount;
    std::int64_t linesOnPage;  // expected
    std::int32_t lastTop;      // expected top of the last line on the page; -1 for none
};

class PageLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PageLayoutTable, FrameAndLinesFollowTheRule) {
    const LayoutCase& c = GetParam();
    const PageLayout layout = LayOutPage(c.page, c.textHeight, c.lineCount);

    // The frame, 200 units inside each edge, whatever the lines.
    EXPECT_EQ(layout.frame.Left, 200);
    EXPECT_EQ(layout.frame.Top, 200);
    EXPECT_EQ(layout.frame.Right, c.page.width - 200);
    EXPECT_EQ(layout.frame.Bottom, c.page.height - 200);
    const TRect alone = kilovue::PageFrameOf(c.page);
    EXPECT_EQ(alone.Left, layout.frame.Left);
    EXPECT_EQ(alone.Top, layout.frame.Top);
    EXPECT_EQ(alone.Right, layout.frame.Right);
    EXPECT_EQ(alone.Bottom, layout.frame.Bottom);

    EXPECT_EQ(layout.lineHeight, c.textHeight);
    ASSERT_EQ(layout.linesOnPage, c.linesOnPage);
    // Every line on the page: x = 200, y = 200 + L x h, its top above the
    // page's bottom edge.
    for (std::int64_t line = 0; line < layout.linesOnPage; ++line) {
        const LinePosition at = layout.Line(line);
        ASSERT_EQ(at, (LinePosition{200, static_cast<std::int32_t>(200 + line * c.textHeight)}))
            << "line " << line;
        ASSERT_LT(at.y, c.page.height) << "line " << line;
    }
    if (c.linesOnPage > 0) {
        EXPECT_EQ(layout.Line(c.linesOnPage - 1).y, c.lastTop);
    }
    // The first line left out would start at or below the bottom edge.
    if (layout.linesOnPage < c.lineCount) {
        EXPECT_GE(200 + layout.linesOnPage * std::int64_t{c.textHeight}, c.page.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PageLayout, PageLayoutTable,
    ::testing::Values(
        // The sheets of tools/private-cupsd's queues and of a PDF file
        // (A4: 2480 x 3508 at 300 dpi, 4760 x 6816 at 600 dpi inside 12 pt
        // margins, 4960 x 7016 at 600 dpi).
        LayoutCase{"no_lines", {2480, 3508}, 17, 0, 0, -1},
        LayoutCase{"one_line", {2480, 3508}, 17, 1, 1, 200},
        LayoutCase{"worked_example_29_lines_300dpi", {2480, 3508}, 17, 29, 29, 676},
        LayoutCase{"worked_example_29_lines_600dpi_margins", {4760, 6816}, 34, 29, 29, 1152},
        LayoutCase{"long_letter_600dpi_file", {4960, 7016}, 34, 250, 201, 7000},
        LayoutCase{"ten_billion_lines", {2480, 3508}, 17, 10'000'000'000, 195, 3498},
        // 200 + 10 x 40 = 600: the tenth line ends on the bottom edge.
        LayoutCase{"exactly_fits", {1000, 600}, 40, 10, 10, 560},
        LayoutCase{"one_too_many", {1000, 600}, 40, 11, 10, 560},
        // One unit shorter: the tenth line is cut, but it reaches the page.
        LayoutCase{"last_line_cut_by_the_edge", {1000, 599}, 40, 11, 10, 560},
        LayoutCase{"last_line_one_unit_on_the_page", {1000, 561}, 40, 11, 10, 560},
        LayoutCase{"first_line_one_unit_on_the_page", {1000, 201}, 40, 3, 1, 200},
        // A page no taller than the top margin holds no line, and a page
        // smaller than the margins an empty (inverted) frame.
        LayoutCase{"page_as_tall_as_the_margin", {1000, 200}, 40, 3, 0, -1},
        LayoutCase{"page_smaller_than_the_margins", {150, 100}, 40, 3, 0, -1},
        LayoutCase{"empty_page", {0, 0}, 40, 3, 0, -1},
        // Lines of no height all stand on the first line's top.
        LayoutCase{"text_of_no_height", {1000, 1000}, 0, 5, 5, 200}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
