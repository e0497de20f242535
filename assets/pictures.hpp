// The built-in pictures, compiled into the program by the build
// (the bytes are written by the asset generator).
#pragma once

#include <cstddef>
#include <span>

namespace assets::embedded {

std::span<const unsigned char> SheetBmp();

// The picture button's two pictures, 30 x 40: the arrow pointing down and up.
std::span<const unsigned char> ArrowDownBmp();
std::span<const unsigned char> ArrowUpBmp();

// The window's icons, 32 x 32 and 16 x 16 with 16 colours, as icon image data
// (a bitmap information header, colours and mask).
std::span<const unsigned char> WindowIcon32();
std::span<const unsigned char> WindowIcon16();

}  // namespace assets::embedded
