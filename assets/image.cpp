#include "image.hpp"

#include <stdexcept>
#include <string>

namespace assets {

std::size_t Image::index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        // A drawing that strays off its picture is a bug in the generator: stop the build.
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(width_) + " x " + std::to_string(height_));
    }
    return static_cast<std::size_t>(y) * width_ + x;
}

}  // namespace assets
