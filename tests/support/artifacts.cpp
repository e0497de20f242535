/*
 * Finds the Windows build's output and loads it for tests in steps: the folder, a file's raw
 * bytes, then the decoded picture.
 */
#include "artifacts.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "bmp.hpp"

namespace testing_support {

std::filesystem::path WindowsBuildDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("DUNVEL_WINDOWS_BUILD"); dir && *dir) return dir;
    return DUNVEL_WINDOWS_BUILD_DEFAULT;
}

std::vector<std::uint8_t> ReadBuiltFile(const std::string& relative) {
    const auto path = WindowsBuildDir() / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "missing build output " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

assets::Image ReadBuiltBmp(const std::string& relative) {
    const auto bytes = ReadBuiltFile(relative);
    if (auto image = assets::DecodeBmp24(bytes)) return *image;
    ADD_FAILURE() << relative << " is not a 24-bit BMP file";
    // ADD_FAILURE records the failure without ending the test, so the caller still needs an image
    // to go on with.
    return assets::Image(1, 1);
}

}  // namespace testing_support
