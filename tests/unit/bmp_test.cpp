// The BMP writer against the exact header bytes of the built-in pictures.
#include <gtest/gtest.h>

#include <array>

#include "bmp.hpp"

namespace {

// Indexing is unchecked, so callers must first make sure that four bytes exist at `at`.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A stride is three bytes per pixel rounded up to four: 290 * 3 = 870 gives 872. Then 872 * 600 =
// 523200 is the image size, and the 54 header bytes make 523254.
struct HeaderCase {
    int width, height;
    std::uint32_t fileSize, imageSize, stride;
};

class BmpHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BmpHeader, MatchesTheFixedLayout) {
    const HeaderCase c = GetParam();
    const auto file = assets::EncodeBmp24(assets::Image(c.width, c.height));
    // Fatal on purpose: a shorter file would make the header reads below index past its end.
    ASSERT_EQ(file.size(), c.fileSize);

    // File header: "BM", size, two zero reserved fields, pixels at byte 54.
    const std::array<std::uint8_t, 2> magic{'B', 'M'};
    EXPECT_TRUE(std::equal(magic.begin(), magic.end(), file.begin()));
    EXPECT_EQ(Le32(file, 2), c.fileSize);
    EXPECT_EQ(Le32(file, 6), 0u);
    EXPECT_EQ(Le32(file, 10), 54u);
    // Info header: 40 bytes, positive height (bottom-up), 1 plane, 24 bpp, BI_RGB.
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(Le32(file, 22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(file[26] | file[27] << 8, 1);
    EXPECT_EQ(file[28] | file[29] << 8, 24);
    EXPECT_EQ(Le32(file, 30), 0u);
    EXPECT_EQ(Le32(file, 34), c.imageSize);
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(Le32(file, at), 0u) << "byte " << at;
    EXPECT_EQ(assets::BmpRowStride(c.width), c.stride);
}

INSTANTIATE_TEST_SUITE_P(BuiltInPictures, BmpHeader,
                         ::testing::Values(HeaderCase{290, 600, 523254, 523200, 872},  // picture sheet
                                           HeaderCase{30, 40, 3734, 3680, 92}));      // button arrows

TEST(BmpPixels, RowsAreBottomUpBgrWithZeroPadding) {
    assets::Image image(290, 600);
    image.set(0, 0, {1, 2, 3});        // top-left: last stored row
    image.set(289, 599, {4, 5, 6});    // bottom-right: first stored row, last pixel
    const auto file = assets::EncodeBmp24(image);

    // Row y is stored at position 599 - y, so the top row comes last, at 54 + 522328 = 522382.
    const std::size_t topRow = 54 + 872 * 599;
    EXPECT_EQ(file[topRow], 3);
    EXPECT_EQ(file[topRow + 1], 2);
    EXPECT_EQ(file[topRow + 2], 1);
    EXPECT_EQ(file[54 + 289 * 3], 6);
    EXPECT_EQ(file[54 + 289 * 3 + 2], 4);
    // The pixels fill bytes 0 to 869 of a row, leaving 870 and 871 as padding.
    for (int row = 0; row < 600; ++row) {
        ASSERT_EQ(file[54 + 872 * row + 870], 0) << "row " << row;
        ASSERT_EQ(file[54 + 872 * row + 871], 0) << "row " << row;
    }
}

TEST(BmpPixels, DecodeReadsBackWhatEncodeWrote) {
    assets::Image image(30, 40);
    // The largest values, 29 * 8 = 232 and 39 * 6 = 234, fit a byte, and no two pixels are equal,
    // so a flipped or shifted row would show. Rows of 90 bytes also make the decoder skip padding.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x) image.set(x, y, {static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 6), 77});
    const auto back = assets::DecodeBmp24(assets::EncodeBmp24(image));
    // Must be fatal, since the next line dereferences the optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, image);
}

TEST(BmpPixels, DecodeRejectsOtherFormats) {
    auto file = assets::EncodeBmp24(assets::Image(4, 4));
    EXPECT_FALSE(assets::DecodeBmp24(std::span(file).first(40)).has_value());  // truncated header
    // Changes only the low byte of the bit depth, so the rest of the header still describes the
    // 24-bit file.
    file[28] = 32;                                                              // 32 bpp
    EXPECT_FALSE(assets::DecodeBmp24(file).has_value());
}

}  // namespace
