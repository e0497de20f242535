// A model of what Picture1 shows: the sheet's visible area, changed by plain
// rectangle copies out of the stored sheet. The tests predict each picture of
// the animation with it and compare the real screen against the prediction.
#pragma once

#include <string>
#include <vector>

#include "image.hpp"

namespace screen_model {

inline constexpr int kWidth = 146;  // Picture1's client area: the sheet's visible area
inline constexpr int kHeight = 450;

// One copy: a source rectangle of the stored sheet to a point of the picture box.
struct Copy {
    int sourceX, sourceY, width, height, destX, destY;
};

// A housing frame copied into the housing area, then the handle block at its offset.
struct Frame {
    Copy housing, handle;
};

// The press sequence: housing frames 1 to 4, the handle block 3, 7, 10 and 14 lower.
inline const Frame kPress[4] = {
    {{162, 2, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 13}},
    {{162, 128, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 17}},
    {{162, 254, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 20}},
    {{162, 380, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 24}},
};

// The release sequence: housing frames 3, 2, 1 and the rest frame, the block back up.
inline const Frame kRelease[4] = {
    {{162, 254, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 20}},
    {{162, 128, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 17}},
    {{162, 2, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 13}},
    {{16, 450, 123, 125, 11, 139}, {10, 10, 125, 110, 10, 10}},
};

// The resting picture: the visible area of the stored sheet.
inline assets::Image Resting(const assets::Image& sheet) {
    assets::Image screen(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) screen.set(x, y, sheet.at(x, y));
    return screen;
}

// A copy reads the stored sheet, never the screen, and is clipped to the client area.
inline void Apply(assets::Image& screen, const assets::Image& sheet, const Copy& c) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int dx = c.destX + x, dy = c.destY + y;
            if (dx >= 0 && dy >= 0 && dx < kWidth && dy < kHeight) screen.set(dx, dy, sheet.at(c.sourceX + x, c.sourceY + y));
        }
}

inline void Apply(assets::Image& screen, const assets::Image& sheet, const Frame& f) {
    Apply(screen, sheet, f.housing);
    Apply(screen, sheet, f.handle);
}

// The pictures a sequence shows, one after each of its frames, from `start`.
inline std::vector<assets::Image> Stages(assets::Image start, const assets::Image& sheet, const Frame (&frames)[4]) {
    std::vector<assets::Image> stages;
    for (const Frame& f : frames) {
        Apply(start, sheet, f);
        stages.push_back(start);
    }
    return stages;
}

struct Difference {
    int x, y;
    assets::Rgb expected, actual;
};

inline std::vector<Difference> Differences(const assets::Image& expected, const assets::Image& actual) {
    std::vector<Difference> out;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.at(x, y) != actual.at(x, y)) out.push_back({x, y, expected.at(x, y), actual.at(x, y)});
    return out;
}

// The first few differences, for a failure message.
inline std::string Describe(const std::vector<Difference>& diffs, std::size_t most = 8) {
    std::string text = std::to_string(diffs.size()) + " pixels differ";
    for (std::size_t i = 0; i < diffs.size() && i < most; ++i) {
        const Difference& d = diffs[i];
        auto rgb = [](assets::Rgb c) {
            return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        };
        text += "; (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ") expected " + rgb(d.expected) + " got " +
                rgb(d.actual);
    }
    return text;
}

}  // namespace screen_model
