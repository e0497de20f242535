// The picture sheet's nine colours, as the tests expect them (written here,
// not taken from the drawing code under test).
#pragma once

#include "image.hpp"

namespace expected {

inline constexpr assets::Rgb kWhite{255, 255, 255};
inline constexpr assets::Rgb kGrey{128, 128, 128};
inline constexpr assets::Rgb kLightGrey{192, 192, 192};
inline constexpr assets::Rgb kMagenta{255, 0, 255};
inline constexpr assets::Rgb kBrown{128, 64, 0};
inline constexpr assets::Rgb kBlue{0, 0, 255};
inline constexpr assets::Rgb kBlack{0, 0, 0};
inline constexpr assets::Rgb kOrange{255, 128, 64};
inline constexpr assets::Rgb kRed{255, 0, 0};

}  // namespace expected
