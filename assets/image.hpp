// A plain RGB raster and the sheet's palette. Pure standard C++: the generator
// runs at build time and the tests link it natively.
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The nine flat colours the picture sheet is drawn with.
namespace colour {
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb lightGrey{192, 192, 192};
inline constexpr Rgb magenta{255, 0, 255};
inline constexpr Rgb brown{128, 64, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb orange{255, 128, 64};
inline constexpr Rgb red{255, 0, 0};
}  // namespace colour

class Image {
public:
    Image(int width, int height, Rgb fill = colour::white)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }

    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Rgb c) { pixels_[index(x, y)] = c; }

    // Inclusive runs, the way the drawing tables are written.
    void hrun(int x0, int x1, int y, Rgb c) { for (int x = x0; x <= x1; ++x) set(x, y, c); }
    void vrun(int x, int y0, int y1, Rgb c) { for (int y = y0; y <= y1; ++y) set(x, y, c); }
    void fill(int x0, int y0, int x1, int y1, Rgb c) { for (int y = y0; y <= y1; ++y) hrun(x0, x1, y, c); }

    friend bool operator==(const Image&, const Image&) = default;

private:
    std::size_t index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

}  // namespace assets
