// The picture sheet as the build wrote it: file layout, palette and the
// background bands that keep the hidden pictures apart.
#include <gtest/gtest.h>

#include <array>

#include "artifacts.hpp"
#include "bmp.hpp"

namespace {

using assets::Rgb;

TEST(SheetFile, IsThe24BitBmpOfTheFixedLayout) {
    const auto file = testing_support::ReadBuiltFile("assets/generated/sheet.bmp");
    ASSERT_EQ(file.size(), 523254u);
    // The whole header, byte for byte: 290 x 600, bottom-up, 24 bpp, 523,200 bytes of rows.
    const std::array<std::uint8_t, 54> header{
        'B', 'M', 0xF6, 0xFB, 0x07, 0x00, 0, 0, 0, 0, 54, 0, 0, 0,               // file header
        40, 0, 0, 0, 0x22, 0x01, 0, 0, 0x58, 0x02, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // size, w, h, planes, bpp, BI_RGB
        0xC0, 0xFB, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // image size, the rest zero
    for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(file[i], header[i]) << "header byte " << i;
    for (std::size_t row = 0; row < 600; ++row) {
        ASSERT_EQ(file[54 + row * 872 + 870], 0) << "padding of stored row " << row;
        ASSERT_EQ(file[54 + row * 872 + 871], 0) << "padding of stored row " << row;
    }
}

TEST(SheetFile, UsesOnlyThePalette) {
    const std::array<Rgb, 9> palette{Rgb{255, 255, 255}, Rgb{128, 128, 128}, Rgb{192, 192, 192},
                                     Rgb{255, 0, 255},   Rgb{128, 64, 0},    Rgb{0, 0, 255},
                                     Rgb{0, 0, 0},       Rgb{255, 128, 64},  Rgb{255, 0, 0}};
    const assets::Image sheet = testing_support::BuiltSheet();
    ASSERT_EQ(sheet.width(), 290);
    ASSERT_EQ(sheet.height(), 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 290; ++x) {
            const Rgb c = sheet.at(x, y);
            ASSERT_NE(std::find(palette.begin(), palette.end(), c), palette.end())
                << "(" << x << ", " << y << ") is " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
}

// Background bands that the layout keeps white, as inclusive (x0, y0, x1, y1) boxes.
struct Band {
    const char* what;
    int x0, y0, x1, y1;
};

TEST(SheetLayout, BackgroundBandsAreWhite) {
    const Band bands[] = {
        {"left margin of the visible area", 0, 0, 9, 449},
        {"right margin of the visible area", 135, 0, 145, 449},
        {"top margin", 0, 0, 145, 9},
        {"bottom margin", 0, 438, 145, 449},
        {"columns between the visible area and the frame column", 146, 0, 161, 599},
        {"rows above housing frame 1", 162, 0, 284, 1},
        {"row between frames 1 and 2", 162, 127, 284, 127},
        {"row between frames 2 and 3", 162, 253, 284, 253},
        {"row between frames 3 and 4", 162, 379, 284, 379},
        {"rows below frame 4", 162, 505, 284, 599},
        {"columns right of the frame column", 285, 0, 289, 599},
        {"left of the rest frame", 0, 450, 15, 599},
        {"right of the rest frame", 139, 450, 145, 599},
        {"rows below the rest frame", 0, 575, 289, 599},
    };
    const assets::Image sheet = testing_support::BuiltSheet();
    for (const Band& band : bands)
        for (int y = band.y0; y <= band.y1; ++y)
            for (int x = band.x0; x <= band.x1; ++x)
                ASSERT_EQ(sheet.at(x, y), (Rgb{255, 255, 255})) << band.what << " at (" << x << ", " << y << ")";
}

}  // namespace
