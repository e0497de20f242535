// Layout maths without a window: the layout table's twips to pixels.
#include <gtest/gtest.h>

#include "app/layout.hpp"

namespace {

using forms::layout::PixelRect;
using forms::layout::Size;

struct Row {
    const char* control;
    int left, top, width, height;  // twips, as the layout table holds them
    PixelRect pixels;
};

class LayoutRows : public ::testing::TestWithParam<Row> {};

TEST_P(LayoutRows, ConvertAtFifteenTwipsPerPixel) {
    const Row r = GetParam();
    EXPECT_EQ(forms::layout::ToPixels(r.left, r.top, r.width, r.height), r.pixels) << r.control;
}

INSTANTIATE_TEST_SUITE_P(Form1, LayoutRows,
                         ::testing::Values(Row{"client area", 0, 0, 6585, 7995, {0, 0, 439, 533}},
                                           Row{"Command1", 3120, 120, 615, 735, {208, 8, 41, 49}},
                                           Row{"Picture1", 2280, 960, 2250, 6810, {152, 64, 150, 454}},
                                           Row{"Label1", 120, 120, 2055, 615, {8, 8, 137, 41}},
                                           Row{"recorded client origin", 225, 1725, 0, 0, {15, 115, 0, 0}}));

TEST(Layout, TwipsRoundToTheNearestPixel) {
    EXPECT_EQ(forms::layout::TwipsToPixels(7), 0);
    EXPECT_EQ(forms::layout::TwipsToPixels(8), 1);
    EXPECT_EQ(forms::layout::TwipsToPixels(22), 1);
    EXPECT_EQ(forms::layout::TwipsToPixels(23), 2);
    EXPECT_EQ(forms::layout::TwipsToPixels(-8), -1);
    EXPECT_EQ(forms::layout::TwipsToPixels(-7), 0);
}

TEST(Layout, PictureBoxClientIsTheVisibleAreaOfTheSheet) {
    // 150 x 454 outside, a 2-pixel sunken border: 146 x 450, the sheet's visible area.
    EXPECT_EQ(forms::layout::BorderedClient({152, 64, 150, 454}), (Size{146, 450}));
}

TEST(Layout, OuterSizeFollowsAnotherBorderWidth) {
    // A platform whose sunken border takes 3 pixels a side still gets a 146 x 450 client.
    EXPECT_EQ(forms::layout::OuterForClient({146, 450}, {6, 6}), (Size{152, 456}));
    EXPECT_EQ(forms::layout::OuterForClient({146, 450}, {4, 4}), (Size{150, 454}));
}

}  // namespace
