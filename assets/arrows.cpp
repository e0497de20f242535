#include "arrows.hpp"

namespace assets {

Image BuildArrowDown() {
    Image picture(arrow::kWidth, arrow::kHeight, colour::white);
    // The stem, three pixels wide about column 15, from row 1 down to the head.
    picture.fill(14, 1, 16, 11, colour::black);
    // The head: 29 pixels wide at row 12, one pixel in from each side every two rows,
    // down to the single-pixel tip on the last row.
    for (int y = 12; y < arrow::kHeight; ++y) {
        const int inset = (y - 9) / 2;
        picture.hrun(inset, 30 - inset, y, colour::black);
    }
    return picture;
}

Image BuildArrowUp() {
    const Image down = BuildArrowDown();
    Image up(arrow::kWidth, arrow::kHeight);
    for (int y = 0; y < arrow::kHeight; ++y)
        for (int x = 0; x < arrow::kWidth; ++x) up.set(x, arrow::kHeight - 1 - y, down.at(x, y));
    return up;
}

}  // namespace assets
