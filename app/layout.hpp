// Layout maths: twips to pixels and the rectangles derived from them. Pure
// functions, so they are tested without a window.
#pragma once

namespace forms::layout {

// The layout is converted at a fixed 15 twips per pixel, whatever the screen's
// density: the picture box must show exactly the pixels of its picture that
// the layout was drawn for.
inline constexpr int kTwipsPerPixel = 15;

struct PixelRect {
    int x, y, width, height;
    friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

struct Size {
    int width, height;
    friend constexpr bool operator==(Size, Size) = default;
};

// Rounds to the nearest pixel, halves away from zero.
constexpr int TwipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr PixelRect ToPixels(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// A sunken picture-box border is 2 pixels on each side in the layout.
inline constexpr int kPictureBorder = 2;

// The client area the layout expects inside a bordered control.
constexpr Size BorderedClient(PixelRect outer, int border = kPictureBorder) {
    return {outer.width - 2 * border, outer.height - 2 * border};
}

// The outer size that gives `client` when the platform's border takes
// `actualBorder` pixels (outer minus client, both sides together).
constexpr Size OuterForClient(Size client, Size actualBorder) {
    return {client.width + actualBorder.width, client.height + actualBorder.height};
}

}  // namespace forms::layout
