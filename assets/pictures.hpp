// The built-in pictures as BMP files, compiled into the program by the build
// (the bytes are written by the asset generator).
#pragma once

#include <cstddef>
#include <span>

namespace assets::embedded {

std::span<const unsigned char> SheetBmp();

}  // namespace assets::embedded
