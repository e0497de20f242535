// The picture sheet: one 290 x 600 picture that holds the visible drawing and,
// outside the part the picture box shows, the housing frames the animation copies.
#pragma once

#include "image.hpp"

namespace assets {

struct Rect {
    int x, y, w, h;
};

namespace sheet {
inline constexpr int kWidth = 290;
inline constexpr int kHeight = 600;

inline constexpr Rect kVisibleArea{0, 0, 146, 450};
inline constexpr Rect kHandleBlock{10, 10, 125, 110};
inline constexpr Rect kHousingArea{11, 139, 123, 125};  // where the drawn housing sits

// The five hidden housing pictures: frames 1 to 4 down the frame column, and the rest frame.
inline constexpr Rect kHousingFrame[4] = {
    {162, 2, 123, 125}, {162, 128, 123, 125}, {162, 254, 123, 125}, {162, 380, 123, 125}};
inline constexpr Rect kRestFrame{16, 450, 123, 125};
}  // namespace sheet

// Draws the wing handle, the shaft with its marks, the centre line and the bit
// (everything of the visible area outside the housing area).
void DrawHandleAndBit(Image& sheet);

// Draws the six housing pictures at their places: the drawn housing, the rest frame
// and housing frames 1 to 4.
void DrawHousings(Image& sheet);

// The whole sheet: white background, then the drawings above.
Image BuildSheet();

}  // namespace assets
