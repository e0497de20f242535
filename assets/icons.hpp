// The program's icon: three small pictures of an application window, each a
// colour bitmap plus a 1-bit mask, and the byte layouts Windows reads them in
// (icon image resources and the icon group that lists them).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "image.hpp"

namespace assets {

namespace icon {
inline constexpr Rgb cyan{0, 255, 255};

// The standard Windows 16-colour palette, in the order of its indices.
inline constexpr std::array<Rgb, 16> kPalette16{{
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
inline constexpr std::array<Rgb, 2> kPalette2{{{0, 0, 0}, {255, 255, 255}}};

inline constexpr int kId32Colour2 = 30001;
inline constexpr int kId32Colour16 = 30002;
inline constexpr int kId16Colour16 = 30003;
}  // namespace icon

// A picture with a mask. Every pixel starts masked (outside the drawing) and
// holds the colour given for masked pixels; painting a pixel unmasks it.
class IconImage {
public:
    IconImage(int width, int height, Rgb underMask);

    int width() const { return colours_.width(); }
    int height() const { return colours_.height(); }
    Rgb at(int x, int y) const { return colours_.at(x, y); }
    bool masked(int x, int y) const { return masked_[index(x, y)]; }

    void paint(int x, int y, Rgb c);
    // Paints the inclusive box x0..x1, y0..y1.
    void paint(int x0, int y0, int x1, int y1, Rgb c);
    // Puts the pixel back outside the drawing.
    void unpaint(int x, int y);

private:
    std::size_t index(int x, int y) const;

    Image colours_;
    std::vector<bool> masked_;
    Rgb underMask_;
};

IconImage DrawIcon32Colour16();  // 32 x 32, 16 colours
IconImage DrawIcon32Colour2();   // 32 x 32, black and white
IconImage DrawIcon16Colour16();  // 16 x 16, 16 colours

// One icon image resource: a 40-byte bitmap information header with doubled
// height, the colour table (2 or 16 entries), the colour bits and then the mask
// bits (1 = outside the drawing), rows bottom-up, each padded to four bytes.
// bitsPerPixel is 1 (black and white palette) or 4 (the 16-colour palette);
// throws when a pixel's colour is not in the palette.
std::vector<std::uint8_t> EncodeIconImage(const IconImage& image, int bitsPerPixel);

struct IconGroupEntry {
    int width, height, bitsPerPixel;
    std::uint32_t bytesInResource;
    std::uint16_t id;
};

// The icon group resource: a 6-byte header (reserved 0, type 1, count) and one
// 14-byte entry per image, in the order given.
std::vector<std::uint8_t> EncodeIconGroup(std::span<const IconGroupEntry> entries);

}  // namespace assets
