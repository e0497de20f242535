#include "sheet.hpp"

namespace assets {

void DrawHandleAndBit(Image&) {
    // Not drawn yet: the visible drawing comes with its own change.
}

}  // namespace assets
