/*
 * Both drawing passes paint in place on one image, handle first.
 */
#include "sheet.hpp"

namespace assets {

Image BuildSheet() {
    Image sheet(sheet::kWidth, sheet::kHeight, colour::white);
    DrawHandleAndBit(sheet);
    DrawHousings(sheet);
    return sheet;
}

}  // namespace assets
