// The picture button's two arrow pictures as the build wrote them: file layout,
// colours, the arrow's shape row by row, and how the two mirror each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "artifacts.hpp"

namespace {

using assets::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr int kWidth = 30;
constexpr int kHeight = 40;

const char* const kDownFile = "assets/generated/arrow_down.bmp";
const char* const kUpFile = "assets/generated/arrow_up.bmp";

assets::Image Down() { return testing_support::ReadBuiltBmp(kDownFile); }
assets::Image Up() { return testing_support::ReadBuiltBmp(kUpFile); }

// The black pixels of one row must be exactly x0..x1 (none when x0 > x1).
void ExpectRow(const assets::Image& picture, int y, int x0, int x1, const std::string& what) {
    for (int x = 0; x < kWidth; ++x) {
        const Rgb expected = x0 <= x && x <= x1 ? kBlack : kWhite;
        EXPECT_EQ(picture.at(x, y), expected) << what << ": pixel (" << x << ", " << y << ")";
    }
}

class ArrowFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ArrowFile, IsThe3734Byte24BitBmp) {
    const auto file = testing_support::ReadBuiltFile(GetParam());
    ASSERT_EQ(file.size(), 3734u);
    // 30 x 40, bottom-up, 1 plane, 24 bpp, no compression, 3680 bytes of rows, no colour table.
    const std::array<std::uint8_t, 54> header{
        'B', 'M', 0x96, 0x0E, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                 // file header
        40, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,      // size, w, h, planes, bpp, BI_RGB
        0x60, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // image size, the rest zero
    for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(file[i], header[i]) << "header byte " << i;
    // 40 rows of 90 bytes of pixels and 2 zero bytes.
    for (std::size_t row = 0; row < 40; ++row) {
        EXPECT_EQ(file[54 + row * 92 + 90], 0) << "padding of stored row " << row;
        EXPECT_EQ(file[54 + row * 92 + 91], 0) << "padding of stored row " << row;
    }
}

TEST_P(ArrowFile, HoldsOnly453BlackAnd747WhitePixels) {
    const assets::Image picture = testing_support::ReadBuiltBmp(GetParam());
    ASSERT_EQ(picture.width(), kWidth);
    ASSERT_EQ(picture.height(), kHeight);
    int black = 0, white = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = picture.at(x, y);
            if (c == kBlack)
                ++black;
            else if (c == kWhite)
                ++white;
            else
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    EXPECT_EQ(black, 453);
    EXPECT_EQ(white, 747);
}

TEST_P(ArrowFile, IsSymmetricAboutColumn15WithColumn0White) {
    const assets::Image picture = testing_support::ReadBuiltBmp(GetParam());
    ASSERT_EQ(picture.width(), kWidth);
    ASSERT_EQ(picture.height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(picture.at(0, y), kWhite) << "column 0, row " << y;
        for (int x = 1; x <= 29; ++x)
            EXPECT_EQ(picture.at(x, y), picture.at(30 - x, y)) << "(" << x << ", " << y << ") against (" << 30 - x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(BothArrows, ArrowFile, ::testing::Values(kDownFile, kUpFile),
                         [](const auto& info) { return std::string(info.index == 0 ? "Down" : "Up"); });

TEST(ArrowFiles, HaveIdenticalHeaders) {
    const auto down = testing_support::ReadBuiltFile(kDownFile);
    const auto up = testing_support::ReadBuiltFile(kUpFile);
    ASSERT_GE(down.size(), 54u);
    ASSERT_GE(up.size(), 54u);
    EXPECT_TRUE(std::equal(down.begin(), down.begin() + 54, up.begin()));
}

// The down arrow's rows as its table lists them: inclusive black run, x0 > x1 for none.
struct RowCase {
    int y0, y1, x0, x1;
    const char* what;
};

TEST(DownArrow, RowsMatchTheTable) {
    const RowCase rows[] = {
        {0, 0, 1, 0, "row 0, white above the stem"},
        {1, 11, 14, 16, "stem"},
        {12, 12, 1, 29, "base of the head"},
        {13, 14, 2, 28, "head"},
        {15, 16, 3, 27, "head"},
        {37, 38, 14, 16, "head above the tip"},
        {39, 39, 15, 15, "tip on the bottom row"},
    };
    const assets::Image down = Down();
    ASSERT_EQ(down.width(), kWidth);
    ASSERT_EQ(down.height(), kHeight);
    for (const RowCase& r : rows)
        for (int y = r.y0; y <= r.y1; ++y) ExpectRow(down, y, r.x0, r.x1, r.what);
}

TEST(DownArrow, HeadNarrowsOnePixelEachSideEveryTwoRows) {
    const assets::Image down = Down();
    ASSERT_EQ(down.width(), kWidth);
    ASSERT_EQ(down.height(), kHeight);
    int headPixels = 0;
    for (int y = 12; y <= 39; ++y) {
        const int x0 = (y - 9) / 2, x1 = 30 - (y - 9) / 2;
        ExpectRow(down, y, x0, x1, "head row");
        headPixels += x1 - x0 + 1;
    }
    EXPECT_EQ(headPixels, 420);  // so the stem's 11 rows of 3 make up the other 33 black pixels
}

TEST(UpArrow, IsTheDownArrowFlippedTopToBottom) {
    const assets::Image down = Down();
    const assets::Image up = Up();
    ASSERT_EQ(down.width(), kWidth);
    ASSERT_EQ(down.height(), kHeight);
    ASSERT_EQ(up.width(), kWidth);
    ASSERT_EQ(up.height(), kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(up.at(x, y), down.at(x, 39 - y)) << "up (" << x << ", " << y << ") against down row " << 39 - y;
}

TEST(UpArrow, RowsMatchTheFlippedTable) {
    const RowCase rows[] = {
        {0, 0, 15, 15, "tip on the top row"},
        {27, 27, 1, 29, "widest row of the head"},
        {28, 38, 14, 16, "stem"},
        {39, 39, 1, 0, "bottom row white"},
    };
    const assets::Image up = Up();
    ASSERT_EQ(up.width(), kWidth);
    ASSERT_EQ(up.height(), kHeight);
    for (const RowCase& r : rows)
        for (int y = r.y0; y <= r.y1; ++y) ExpectRow(up, y, r.x0, r.x1, r.what);
}

// The pictures are compiled into the program: both files' bytes appear in it as they stand.
TEST(ArrowFiles, AreEmbeddedInTheProgramFile) {
    const auto program = testing_support::ReadBuiltFile("bin/dunvel.exe");
    for (const char* file : {kDownFile, kUpFile}) {
        const auto picture = testing_support::ReadBuiltFile(file);
        ASSERT_EQ(picture.size(), 3734u) << file;
        EXPECT_NE(std::search(program.begin(), program.end(), picture.begin(), picture.end()), program.end())
            << file << " is not in the program file";
    }
}

}  // namespace
