// The README's picture of the window (docs/window.png, made by
// scripts/screenshot.sh) is what a fresh set-up shows: its client area equals
// the running window's, pixel for pixel. The frame around it is the window
// manager's, so only the program's own pixels are compared.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "gui_session.hpp"

namespace {

using namespace std::chrono_literals;
using assets::Image;

constexpr char kFormClass[] = "DunvelForm";
const std::string kPicture = std::string(DUNVEL_SOURCE_DIR) + "/docs/window.png";

std::optional<Image> ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    const png_byte* p = rgb.data();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, p += 3) image.set(x, y, {p[0], p[1], p[2]});
    return image;
}

// Pixels of `part` that differ from `whole` with `part`'s top-left at (ox, oy);
// stops counting past `limit`.
int Mismatches(const Image& whole, const Image& part, int ox, int oy, int limit) {
    int n = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (!(whole.at(ox + x, oy + y) == part.at(x, y)) && ++n > limit) return n;
    return n;
}

class ReadmePicture : public gui::GuiSession {};

TEST_F(ReadmePicture, ShowsTheWindowAsAFreshSetUpDoes) {
    const auto picture = ReadPng(kPicture);
    ASSERT_TRUE(picture.has_value()) << "cannot read " << kPicture;

    const gui::LaunchedProgram program = LaunchAndWait(Program("dunvel.exe"), kFormClass);
    ASSERT_TRUE(WaitUntilPainted(program.window)) << "the window never finished painting";
    const Image shown = GrabClient(program.window);
    ASSERT_LE(shown.width(), picture->width());
    ASSERT_LE(shown.height(), picture->height());

    // The client area lies inside the frame at an offset the window manager chose.
    int best = shown.width() * shown.height();
    for (int oy = 0; oy <= picture->height() - shown.height(); ++oy)
        for (int ox = 0; ox <= picture->width() - shown.width(); ++ox)
            best = std::min(best, Mismatches(*picture, shown, ox, oy, best));
    EXPECT_EQ(best, 0) << "docs/window.png differs from the window in " << best
                       << " pixels at best; remake it with scripts/screenshot.sh (the window as shown: "
                       << SaveImage(shown, "client") << ")";
}

}  // namespace
