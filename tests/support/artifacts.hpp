// Where the tests find what the Windows build made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image.hpp"

namespace testing_support {

// The Windows build folder; DUNVEL_WINDOWS_BUILD in the environment overrides
// the folder the test build was configured with.
std::filesystem::path WindowsBuildDir();

// A file made by the Windows build, relative to its folder (for example
// "assets/generated/sheet.bmp"). Fails the calling test when it is missing.
std::vector<std::uint8_t> ReadBuiltFile(const std::string& relative);

// A BMP file of the build, decoded; fails the calling test when it is no 24-bit BMP.
assets::Image ReadBuiltBmp(const std::string& relative);

// The picture sheet as the build wrote it.
inline assets::Image BuiltSheet() { return ReadBuiltBmp("assets/generated/sheet.bmp"); }

}  // namespace testing_support
