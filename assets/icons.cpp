#include "icons.hpp"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace assets {
namespace {

using colour::black;
using colour::grey;
using colour::lightGrey;
using colour::white;
using icon::cyan;

struct Box {
    int x0, y0, x1, y1;  // inclusive
};

struct Element {
    Rgb colour;
    std::span<const Box> boxes;
};

void Paint(IconImage& image, const Element& element) {
    for (const Box& b : element.boxes) image.paint(b.x0, b.y0, b.x1, b.y1, element.colour);
}

// The white pane: every pixel not yet painted between the left-most and the
// right-most outline pixel of its row.
void PaintPane(IconImage& image, std::span<const Box> outline) {
    for (int y = 0; y < image.height(); ++y) {
        int left = image.width(), right = -1;
        for (const Box& b : outline)
            if (b.y0 <= y && y <= b.y1) {
                left = std::min(left, b.x0);
                right = std::max(right, b.x1);
            }
        for (int x = left; x <= right; ++x)
            if (image.masked(x, y)) image.paint(x, y, white);
    }
}

// The window seen slightly from the side, 32 x 32: outline, title bar with the
// line and shade under it, the corners of the bottom steps, then the pane and
// the wedge on the right.
constexpr Box kOutline32[] = {
    {5, 6, 5, 23},                                                                // left edge
    {5, 6, 5, 6},   {5, 7, 9, 7},   {10, 8, 13, 8},  {14, 9, 17, 9}, {18, 10, 22, 10},  // top edge
    {22, 10, 22, 26},                                                             // right edge
    {5, 23, 8, 23}, {9, 24, 13, 24}, {14, 25, 17, 25}, {18, 26, 22, 26},          // bottom edge
};
constexpr Box kTitleBar32[] = {{6, 8, 9, 8}, {10, 9, 13, 9}, {14, 10, 17, 10}, {18, 11, 21, 11}};
constexpr Box kTitleLine32[] = {{6, 9, 9, 9}, {10, 10, 13, 10}, {14, 11, 17, 11}, {18, 12, 21, 12}};
constexpr Box kShade32[] = {{6, 10, 9, 10}, {10, 11, 13, 11}, {14, 12, 17, 12}, {18, 13, 21, 13}};
constexpr Box kCorners32[] = {{9, 23, 9, 23}, {14, 24, 14, 24}, {18, 25, 18, 25}};
constexpr Box kWedge32[] = {{23, 21, 24, 21}, {23, 22, 26, 22}, {23, 23, 28, 23}, {23, 24, 26, 24}, {23, 25, 24, 25}};

// The same window at about half size, 16 x 16.
constexpr Box kOutline16[] = {
    {2, 3, 2, 11},                                // left edge
    {2, 3, 4, 3},   {5, 4, 8, 4},  {9, 5, 11, 5},  // top edge
    {11, 5, 11, 13},                              // right edge
    {2, 11, 4, 11}, {5, 12, 8, 12}, {9, 13, 11, 13},  // bottom edge
};
constexpr Box kTitleBar16[] = {{3, 4, 4, 4}, {5, 5, 8, 5}, {9, 6, 10, 6}};
constexpr Box kTitleLine16[] = {{3, 5, 4, 5}, {5, 6, 8, 6}, {9, 7, 10, 7}};
constexpr Box kShade16[] = {{4, 6, 4, 6}, {8, 7, 8, 7}};
constexpr Box kCorners16[] = {{5, 11, 5, 11}, {9, 12, 9, 12}};
constexpr Box kWedge16[] = {{12, 10, 12, 10}, {12, 11, 14, 11}, {12, 12, 13, 12}};

IconImage DrawWindow(int size, std::span<const Box> outline, std::initializer_list<Element> inside,
                     std::span<const Box> wedge) {
    // Under the mask the 16-colour images hold black, which leaves the background as it is.
    IconImage image(size, size, black);
    Paint(image, {black, outline});
    for (const Element& element : inside) Paint(image, element);
    PaintPane(image, outline);
    Paint(image, {grey, wedge});
    return image;
}

std::uint8_t PaletteIndex(std::span<const Rgb> palette, Rgb c) {
    const auto it = std::find(palette.begin(), palette.end(), c);
    if (it == palette.end())
        throw std::invalid_argument("colour " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                                    std::to_string(c.b) + " is not in the icon palette");
    return static_cast<std::uint8_t>(it - palette.begin());
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::size_t RowBytes(int width, int bitsPerPixel) {
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// Packs one bit-plane row by row, bottom row first; value(x, y) gives each pixel's bits.
template <typename Value>
void PutRows(std::vector<std::uint8_t>& out, int width, int height, int bitsPerPixel, Value value) {
    const std::size_t stride = RowBytes(width, bitsPerPixel);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitsPerPixel;  // leftmost pixel in the high bits
            row[bit / 8] |= static_cast<std::uint8_t>(value(x, y) << (8 - bitsPerPixel - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

IconImage::IconImage(int width, int height, Rgb underMask)
    : colours_(width, height, underMask), masked_(static_cast<std::size_t>(width) * height, true), underMask_(underMask) {}

std::size_t IconImage::index(int x, int y) const {
    // A drawing that strays off its picture is a bug in the generator: stop the build.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        throw std::out_of_range("icon pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(width()) + " x " + std::to_string(height()));
    return static_cast<std::size_t>(y) * width() + x;
}

void IconImage::paint(int x, int y, Rgb c) {
    colours_.set(x, y, c);
    masked_[index(x, y)] = false;
}

void IconImage::paint(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) paint(x, y, c);
}

void IconImage::unpaint(int x, int y) {
    colours_.set(x, y, underMask_);
    masked_[index(x, y)] = true;
}

IconImage DrawIcon32Colour16() {
    return DrawWindow(32, kOutline32,
                      {{cyan, kTitleBar32}, {black, kTitleLine32}, {lightGrey, kShade32}, {lightGrey, kCorners32}},
                      kWedge32);
}

IconImage DrawIcon16Colour16() {
    return DrawWindow(16, kOutline16,
                      {{cyan, kTitleBar16}, {black, kTitleLine16}, {lightGrey, kShade16}, {lightGrey, kCorners16}},
                      kWedge16);
}

IconImage DrawIcon32Colour2() {
    // The 16-colour drawing in black and white: the light colours turn white and
    // grey turns black. Under the mask it holds white, which inverts the background.
    const IconImage colour16 = DrawIcon32Colour16();
    IconImage image(32, 32, white);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (colour16.masked(x, y)) continue;
            const Rgb c = colour16.at(x, y);
            image.paint(x, y, c == black || c == grey ? black : white);
        }
    // The bottom edge steps evenly: its first step ends one pixel further right
    // and the pixel below that corner is left out.
    image.paint(9, 23, black);
    image.unpaint(9, 24);
    return image;
}

std::vector<std::uint8_t> EncodeIconImage(const IconImage& image, int bitsPerPixel) {
    std::span<const Rgb> palette;
    if (bitsPerPixel == 1)
        palette = icon::kPalette2;
    else if (bitsPerPixel == 4)
        palette = icon::kPalette16;
    else
        throw std::invalid_argument("icon images have 1 or 4 bits per pixel");

    const int w = image.width(), h = image.height();
    const std::size_t bitsSize = (RowBytes(w, bitsPerPixel) + RowBytes(w, 1)) * h;

    std::vector<std::uint8_t> out;
    Put32(out, 40);                                   // header size
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(2 * h));   // colour bits and mask stacked
    Put16(out, 1);                                    // planes
    Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    Put32(out, 0);                                    // no compression
    Put32(out, static_cast<std::uint32_t>(bitsSize));
    for (int i = 0; i < 4; ++i) Put32(out, 0);        // resolution, colours used, colours important

    for (const Rgb c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    PutRows(out, w, h, bitsPerPixel, [&](int x, int y) { return PaletteIndex(palette, image.at(x, y)); });
    PutRows(out, w, h, 1, [&](int x, int y) { return static_cast<std::uint8_t>(image.masked(x, y) ? 1 : 0); });
    return out;
}

std::vector<std::uint8_t> EncodeIconGroup(std::span<const IconGroupEntry> entries) {
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icons, not cursors
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    for (const IconGroupEntry& e : entries) {
        if (e.width < 1 || e.width > 255 || e.height < 1 || e.height > 255)
            throw std::invalid_argument("icon group entries describe images of 1 to 255 pixels a side");
        out.push_back(static_cast<std::uint8_t>(e.width));
        out.push_back(static_cast<std::uint8_t>(e.height));
        out.push_back(static_cast<std::uint8_t>(e.bitsPerPixel < 8 ? 1 << e.bitsPerPixel : 0));  // colour count
        out.push_back(0);                                                                      // reserved
        Put16(out, 1);                                                                         // planes
        Put16(out, static_cast<std::uint32_t>(e.bitsPerPixel));
        Put32(out, e.bytesInResource);
        Put16(out, e.id);
    }
    return out;
}

}  // namespace assets
