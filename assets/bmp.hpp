// Windows bitmap files: 24 bits per pixel, uncompressed, rows bottom-up and
// padded to four bytes, no colour table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image.hpp"

namespace assets {

inline constexpr std::size_t kBmpHeaderSize = 54;  // 14-byte file header + 40-byte info header

std::size_t BmpRowStride(int width);
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

// Reads back what EncodeBmp24 writes (and nothing fancier); nullopt for anything else.
std::optional<Image> DecodeBmp24(std::span<const std::uint8_t> file);

}  // namespace assets
