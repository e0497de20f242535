// The X side of a GUI test: screenshots of the root window and input through
// the XTest extension, on the display named by DISPLAY.
//
// Under Wine without a virtual desktop, Windows screen coordinates are X root
// coordinates: a rectangle the probe reports can be grabbed or clicked as it is.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image.hpp"
#include "probe.hpp"

namespace gui {

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

// Modifier keys held around a mouse button or key event; combine with |.
enum Modifier : unsigned {
    kNoModifier = 0,
    kShift = 1,
    kControl = 2,
    kAlt = 4,
};

// Keys the tests press, as X keysyms.
enum class Key : unsigned long {
    Tab = 0xff09,
    Return = 0xff0d,
    Escape = 0xff1b,
    Space = 0x0020,
    F4 = 0xffc1,
};

// Mouse buttons and keys the X server has down now, whoever pressed them.
struct HeldInput {
    std::vector<int> buttons;   // 1 left, 2 middle, 3 right, 4 and 5 the wheel
    std::vector<int> keycodes;  // X key codes
    bool empty() const { return buttons.empty() && keycodes.empty(); }
};

// One icon of the _NET_WM_ICON property: ARGB pixels, row by row.
struct WmIcon {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

class XDisplay {
public:
    // Opens the display named by DISPLAY; throws std::runtime_error when it
    // cannot, or when the server lacks XTest.
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The pixels of a screen rectangle as they are on the screen now.
    assets::Image Grab(const ScreenRect& rect) const;
    ScreenRect RootSize() const;

    // Pointer and buttons. Modifiers are pressed before the button event and
    // released after it. Every call returns once the server has the events.
    void MoveTo(Point p);
    void ButtonDown(MouseButton button, unsigned modifiers = kNoModifier);
    void ButtonUp(MouseButton button, unsigned modifiers = kNoModifier);
    void Click(Point p, MouseButton button = MouseButton::Left, unsigned modifiers = kNoModifier);

    // A key pressed and released, with modifiers held around it.
    void PressKey(Key key, unsigned modifiers = kNoModifier);
    // Modifier keys pressed, or released, on their own (to hold them over
    // several events).
    void HoldModifiers(unsigned modifiers);
    void ReleaseModifiers(unsigned modifiers);

    // What the server has down now (XQueryPointer's button mask, XQueryKeymap).
    // XTest input stays down after the client that pressed it has gone.
    HeldInput Held() const;
    // Releases those buttons and keys (XTest button and key release events).
    void Release(const HeldInput& held);
    // "button 1, key Shift_L (50)", for messages.
    std::string Describe(const HeldInput& held) const;

    // Gives an X window the keyboard focus (XSetInputFocus), as a click on it
    // would. Wine then activates the Windows window it belongs to.
    void Focus(std::uint64_t xWindow);
    std::uint64_t FocusedWindow() const;

    // Where an X window's area is on the root window.
    ScreenRect WindowRect(std::uint64_t xWindow) const;
    // Whether an X window and all its ancestors are mapped (false once it is gone).
    bool IsMapped(std::uint64_t xWindow) const;
    // The icons Wine handed to the window manager for a top-level window.
    std::vector<WmIcon> WmIcons(std::uint64_t xWindow) const;

    // Waits until the server has handled every request sent so far.
    void Sync() const;

    // Grab into packed RGB bytes, row by row (the frame grabber's fast path).
    // False when the rectangle does not lie on the screen.
    bool GrabRaw(const ScreenRect& rect, std::vector<std::uint8_t>& rgb) const;

private:
    void Modifiers(unsigned modifiers, bool down);

    void* display_ = nullptr;  // Display*, kept out of this header so X's macros stay out of the tests
};

// One picture of a frame capture: when a grab first showed it and the last grab
// that still showed it, counted from the moment the capture's start action ran
// (negative for the state grabbed before it).
struct Frame {
    std::chrono::microseconds firstSeen{};
    std::chrono::microseconds lastSeen{};
    assets::Image image;
};

// Grabs `rect` as fast as possible for `duration`, keeping each picture that
// differs from the one before it (every grab when `changesOnly` is false).
// `start` runs right after the first grab (for example a button press), so the
// first frame is the state before it. At most 2000 frames are kept.
std::vector<Frame> CaptureFrames(const XDisplay& x, const ScreenRect& rect, std::chrono::milliseconds duration,
                                 const std::function<void()>& start = {}, bool changesOnly = true);

}  // namespace gui
