/*
 * Turns an Image into the bytes of a 24-bit bitmap and back, entirely in memory. Both directions
 * take the row length from the same stride function and read or write header fields at fixed
 * offsets through little-endian helpers, so the layout must change in both together. The helpers
 * don't check bounds; callers size or check the buffer first.
 */
#include "bmp.hpp"

namespace assets {
namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

std::uint32_t get16(std::span<const std::uint8_t> in, std::size_t at) {
    return in[at] | (static_cast<std::uint32_t>(in[at + 1]) << 8);
}

std::uint32_t get32(std::span<const std::uint8_t> in, std::size_t at) {
    return get16(in, at) | (get16(in, at + 2) << 16);
}

}  // namespace

// Rounds the row's bytes up to a multiple of four: 30 pixels take 90 bytes, and (90 + 3) with the
// low two bits cleared gives 92.
std::size_t BmpRowStride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    const std::size_t stride = BmpRowStride(image.width());
    const std::size_t pixelBytes = stride * image.height();
    // Zero-filling also supplies the row padding, which the pixel loop never writes.
    std::vector<std::uint8_t> out(kBmpHeaderSize + pixelBytes, 0);

    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    // bytes 6..9: the two reserved fields, zero
    put32(out, 10, kBmpHeaderSize);

    put32(out, 14, 40);  // info header size
    put32(out, 18, static_cast<std::uint32_t>(image.width()));
    put32(out, 22, static_cast<std::uint32_t>(image.height()));  // positive: bottom-up
    put16(out, 26, 1);                                           // planes
    put16(out, 28, 24);                                          // bits per pixel
    put32(out, 30, 0);                                           // BI_RGB
    put32(out, 34, static_cast<std::uint32_t>(pixelBytes));
    // resolution, colours used, colours important: zero

    for (int y = 0; y < image.height(); ++y) {
        // Image row 0 is stored last: in a 30 x 40 picture it starts at 54 + 92 * 39 = 3642.
        std::size_t at = kBmpHeaderSize + stride * (image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            out[at++] = c.b;
            out[at++] = c.g;
            out[at++] = c.r;
        }
    }
    return out;
}

std::optional<Image> DecodeBmp24(std::span<const std::uint8_t> file) {
    // The size test comes first, so the header reads below stay within the file.
    if (file.size() < kBmpHeaderSize || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t offset = get32(file, 10);
    const auto width = static_cast<std::int32_t>(get32(file, 18));
    const auto height = static_cast<std::int32_t>(get32(file, 22));
    if (get32(file, 14) != 40 || get16(file, 26) != 1 || get16(file, 28) != 24 || get32(file, 30) != 0) return std::nullopt;
    // A negative height, which marks a top-down bitmap, is refused here.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
    const std::size_t stride = BmpRowStride(width);
    // Extra bytes before or after the pixels are accepted.
    if (offset < kBmpHeaderSize || file.size() < offset + stride * height) return std::nullopt;

    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        std::size_t at = offset + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x, at += 3) image.set(x, y, Rgb{file[at + 2], file[at + 1], file[at]});
    }
    return image;
}

}  // namespace assets
