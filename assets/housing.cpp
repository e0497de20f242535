#include "sheet.hpp"

namespace assets {

void DrawHousings(Image&) {
    // Not drawn yet: the housing pictures come with their own change.
}

}  // namespace assets
