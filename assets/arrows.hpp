// The picture button's two pictures: a black arrow on white, 30 x 40 pixels.
#pragma once

#include "image.hpp"

namespace assets {

namespace arrow {
inline constexpr int kWidth = 30;
inline constexpr int kHeight = 40;
}  // namespace arrow

// Points down: the stem at the top, the tip on the bottom row.
Image BuildArrowDown();

// The down arrow flipped top to bottom: the tip on the top row.
Image BuildArrowUp();

}  // namespace assets
