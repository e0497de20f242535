/*
 * Reads pixels and window state from an X server and injects mouse and keyboard input through the
 * XTest extension. Input methods queue fake events and then call Sync, so the server has processed
 * them before the caller goes on. Failed requests do not end the process; their code lands in the
 * shared g_lastXError, which must be cleared before a request whose outcome matters. Screen
 * captures pass through GrabRaw as packed RGB bytes and become images in ToImage, which lets
 * CaptureFrames compare raw bytes first.
 */
#include "x_display.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace gui {
namespace {

using Clock = std::chrono::steady_clock;

// X reports failed requests (a vanished window, a rectangle off the screen)
// through this handler instead of ending the test process.
int g_lastXError = 0;
// Xlib calls this when it reads the error from the connection, not when the request is made, so
// the code is meaningful only after a round trip such as XSync. Only the latest error is kept, and
// the handler serves the whole process.
int RecordXError(Display*, XErrorEvent* e) {
    g_lastXError = e->error_code;
    return 0;
}

Display* D(void* p) { return static_cast<Display*>(p); }

// A bound on what one capture keeps (about 200 KB a frame for the picture box).
constexpr std::size_t kMaxFrames = 2000;

constexpr unsigned long kShiftKey = 0xffe1;    // Shift_L
constexpr unsigned long kControlKey = 0xffe3;  // Control_L
constexpr unsigned long kAltKey = 0xffe9;      // Alt_L

// Gives the position of the lowest set bit: 0xff00 yields 8. The test for a zero mask prevents an
// endless loop and yields 0.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

XDisplay::XDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) throw std::runtime_error("DISPLAY is not set: GUI tests run on the display scripts/test.sh starts");
    display_ = XOpenDisplay(name);
    if (!display_) throw std::runtime_error(std::string("cannot open X display ") + name);
    // Replaces Xlib's default handler, which would exit the process on the first failed request.
    XSetErrorHandler(RecordXError);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(D(display_), &eventBase, &errorBase, &major, &minor)) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        XCloseDisplay(D(display_));
        display_ = nullptr;
        throw std::runtime_error("the X server has no XTest extension");
    }
}

XDisplay::~XDisplay() {
    if (display_) XCloseDisplay(D(display_));
}

ScreenRect XDisplay::RootSize() const {
    Display* d = D(display_);
    return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

// Fills rgb with three bytes per pixel, row by row without padding, or returns false. A caller may
// reuse the buffer between grabs, which avoids allocating again for the same size.
bool XDisplay::GrabRaw(const ScreenRect& rect, std::vector<std::uint8_t>& rgb) const {
    const ScreenRect root = RootSize();
    // XGetImage fails with an error for an area outside the root window, so the rectangle must fit
    // completely. Edges are one past the end: x 1820 with width 100 still fits a screen 1920 wide.
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.right() > root.w || rect.bottom() > root.h) {
        return false;
    }
    Display* d = D(display_);
    XImage* image = XGetImage(d, DefaultRootWindow(d), rect.x, rect.y, static_cast<unsigned>(rect.w),
                              static_cast<unsigned>(rect.h), AllPlanes, ZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<std::size_t>(rect.w) * rect.h * 3);
    std::uint8_t* out = rgb.data();
    // The quick copy is valid only for this exact pixel layout; other formats take the slower
    // XGetPixel path.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff;
    if (direct) {
        // 0x00RRGGBB words in memory order B, G, R, unused.
        for (int y = 0; y < rect.h; ++y) {
            // Rows may be padded, so each starts at a multiple of bytes_per_line rather than of
            // the width.
            const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            for (int x = 0; x < rect.w; ++x, out += 3) {
                out[0] = row[4 * x + 2];
                out[1] = row[4 * x + 1];
                out[2] = row[4 * x];
            }
        }
    } else {
        // Each channel is moved down to bit 0 and stretched to 0..255. For a red mask of 0xf800
        // the shift is 11 and the maximum 31, so a stored 16 becomes 16 * 255 / 31 = 131 and 31
        // becomes 255.
        const int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask), bs = ShiftOf(image->blue_mask);
        const unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
        for (int y = 0; y < rect.h; ++y) {
            for (int x = 0; x < rect.w; ++x, out += 3) {
                const unsigned long p = XGetPixel(image, x, y);
                out[0] = static_cast<std::uint8_t>(((p >> rs) & rm) * 255 / rm);
                out[1] = static_cast<std::uint8_t>(((p >> gs) & gm) * 255 / gm);
                out[2] = static_cast<std::uint8_t>(((p >> bs) & bm) * 255 / bm);
            }
        }
    }
    XDestroyImage(image);
    return true;
}

namespace {
// Expects at least w * h * 3 bytes, in the order GrabRaw writes them.
assets::Image ToImage(int w, int h, const std::vector<std::uint8_t>& rgb) {
    assets::Image image(w, h);
    const std::uint8_t* p = rgb.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 3) image.set(x, y, {p[0], p[1], p[2]});
    }
    return image;
}
}  // namespace

assets::Image XDisplay::Grab(const ScreenRect& rect) const {
    std::vector<std::uint8_t> rgb;
    if (!GrabRaw(rect, rgb)) {
        throw std::runtime_error("cannot grab " + std::to_string(rect.w) + "x" + std::to_string(rect.h) + " at (" +
                                 std::to_string(rect.x) + "," + std::to_string(rect.y) + "): not on the screen");
    }
    return ToImage(rect.w, rect.h, rgb);
}

// Queues a press or release for each flag given, looking up key codes in the current keyboard
// mapping. It does not sync; callers do so after their last event.
void XDisplay::Modifiers(unsigned modifiers, bool down) {
    Display* d = D(display_);
    for (const auto& [flag, keysym] : {std::pair{kShift, kShiftKey}, {kControl, kControlKey}, {kAlt, kAltKey}}) {
        if (modifiers & flag) XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
    }
}

void XDisplay::MoveTo(Point p) {
    Display* d = D(display_);
    XTestFakeMotionEvent(d, DefaultScreen(d), p.x, p.y, CurrentTime);
    Sync();
}

// The modifiers are down only around the press itself and are released before returning. For a
// drag that needs them throughout, use HoldModifiers and ReleaseModifiers.
void XDisplay::ButtonDown(MouseButton button, unsigned modifiers) {
    Display* d = D(display_);
    Modifiers(modifiers, true);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
    Modifiers(modifiers, false);
    Sync();
}

void XDisplay::ButtonUp(MouseButton button, unsigned modifiers) {
    Display* d = D(display_);
    Modifiers(modifiers, true);
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
    Modifiers(modifiers, false);
    Sync();
}

// With Control this sends Control down, button down, Control up, then Control down, button up,
// Control up.
void XDisplay::Click(Point p, MouseButton button, unsigned modifiers) {
    MoveTo(p);
    ButtonDown(button, modifiers);
    ButtonUp(button, modifiers);
}

void XDisplay::PressKey(Key key, unsigned modifiers) {
    Display* d = D(display_);
    const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(key));
    // Code 0 means the keyboard mapping lacks this key. Checking before the modifiers go down
    // ensures that the exception leaves none of them pressed.
    if (code == 0) throw std::runtime_error("no key code for keysym " + std::to_string(static_cast<unsigned long>(key)));
    Modifiers(modifiers, true);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    Modifiers(modifiers, false);
    Sync();
}

// The keys stay down on the server until ReleaseModifiers is called with the same flags.
void XDisplay::HoldModifiers(unsigned modifiers) {
    Modifiers(modifiers, true);
    Sync();
}

void XDisplay::ReleaseModifiers(unsigned modifiers) {
    Modifiers(modifiers, false);
    Sync();
}

HeldInput XDisplay::Held() const {
    Display* d = D(display_);
    HeldInput held;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask);
    const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    // The pointer mask covers buttons 1 to 5 only, so higher buttons are not reported.
    for (int b = 1; b <= 5; ++b)
        if (mask & buttonMasks[b - 1]) held.buttons.push_back(b);
    char keys[32] = {};
    XQueryKeymap(d, keys);
    // The key map holds one bit per key code, lowest bit first: code 38 is bit 6 of byte 4.
    for (int code = 0; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8))) held.keycodes.push_back(code);
    return held;
}

void XDisplay::Release(const HeldInput& held) {
    Display* d = D(display_);
    for (const int b : held.buttons) XTestFakeButtonEvent(d, static_cast<unsigned>(b), False, CurrentTime);
    for (const int code : held.keycodes) XTestFakeKeyEvent(d, static_cast<unsigned>(code), False, CurrentTime);
    Sync();
}

std::string XDisplay::Describe(const HeldInput& held) const {
    std::string text;
    auto add = [&](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
    for (const int b : held.buttons) add("button " + std::to_string(b));
    for (const int code : held.keycodes) {
        // Looks up the unshifted symbol of the first layout group. A key without a symbol or name
        // appears as "?", with its code still shown.
        const KeySym sym = XkbKeycodeToKeysym(D(display_), static_cast<KeyCode>(code), 0, 0);
        const char* name = sym ? XKeysymToString(sym) : nullptr;
        add(std::string("key ") + (name ? name : "?") + " (" + std::to_string(code) + ")");
    }
    return text;
}

void XDisplay::Focus(std::uint64_t xWindow) {
    Display* d = D(display_);
    // The order matters: clear the old error, send the request, then sync so that its own error
    // has arrived before the check.
    g_lastXError = 0;
    XSetInputFocus(d, static_cast<Window>(xWindow), RevertToParent, CurrentTime);
    Sync();
    if (g_lastXError) throw std::runtime_error("XSetInputFocus failed, X error " + std::to_string(g_lastXError));
}

std::uint64_t XDisplay::FocusedWindow() const {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(D(display_), &w, &revert);
    return w;
}

ScreenRect XDisplay::WindowRect(std::uint64_t xWindow) const {
    Display* d = D(display_);
    g_lastXError = 0;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, static_cast<Window>(xWindow), &a)) {
        throw std::runtime_error("no such X window " + std::to_string(xWindow));
    }
    int rx = 0, ry = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to root coordinates instead.
    XTranslateCoordinates(d, static_cast<Window>(xWindow), DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    return {rx, ry, a.width, a.height};
}

bool XDisplay::IsMapped(std::uint64_t xWindow) const {
    XWindowAttributes a{};
    g_lastXError = 0;
    // IsViewable is stricter than mapped: the window's ancestors must be mapped too.
    return XGetWindowAttributes(D(display_), static_cast<Window>(xWindow), &a) && a.map_state == IsViewable;
}

std::vector<WmIcon> XDisplay::WmIcons(std::uint64_t xWindow) const {
    Display* d = D(display_);
    const Atom property = XInternAtom(d, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    g_lastXError = 0;
    // The length is counted in 32-bit units, so 1 << 20 reads up to 4 MiB of icon data. A missing
    // property leaves data null and gives an empty list.
    if (XGetWindowProperty(d, static_cast<Window>(xWindow), property, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data) {
        return {};
    }
    // Format-32 properties arrive as longs: width, height, then width*height ARGB values, icon after icon.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<WmIcon> icons;
    // Each round needs a two-value header. A 16x16 icon takes 2 + 256 = 258 values, so the next
    // header is at index 258.
    for (unsigned long i = 0; i + 2 <= count;) {
        WmIcon icon;
        icon.width = static_cast<int>(values[i]);
        icon.height = static_cast<int>(values[i + 1]);
        const unsigned long pixels = static_cast<unsigned long>(icon.width) * static_cast<unsigned long>(icon.height);
        i += 2;
        // A bad size or an icon cut off at the end stops the parsing, but the icons already read
        // are kept.
        if (icon.width <= 0 || icon.height <= 0 || i + pixels > count) break;
        icon.argb.reserve(pixels);
        // A long has 64 bits on 64-bit Linux; the cast keeps the low 32, which hold the pixel.
        for (unsigned long k = 0; k < pixels; ++k) icon.argb.push_back(static_cast<std::uint32_t>(values[i + k]));
        i += pixels;
        icons.push_back(std::move(icon));
    }
    XFree(data);
    return icons;
}

// Waits for the server to process everything sent so far; False keeps received events in the
// queue.
void XDisplay::Sync() const { XSync(D(display_), False); }

// The first frame shows the screen before `start` runs. Times count from t0, taken just before
// `start`, so that frame's time is zero or negative. With changesOnly, equal grabs extend the last
// frame: if grabs at 5 and 10 ms match it and one at 15 ms differs, its lastSeen is 10 ms and a
// new frame begins at 15.
std::vector<Frame> CaptureFrames(const XDisplay& x, const ScreenRect& rect, std::chrono::milliseconds duration,
                                 const std::function<void()>& start, bool changesOnly) {
    std::vector<Frame> frames;
    std::vector<std::uint8_t> current, previous;
    // Grabs land here first; only the frames kept are turned into images.
    auto grab = [&] {
        if (!x.GrabRaw(rect, current)) throw std::runtime_error("frame capture: rectangle not on the screen");
    };
    grab();
    const auto firstGrab = Clock::now();
    Frame before{{}, {}, ToImage(rect.w, rect.h, current)};
    // Swapping keeps the grabbed bytes for comparison without a copy; the next grab overwrites the
    // other buffer.
    previous.swap(current);
    const auto t0 = Clock::now();
    auto since = [&] { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0); };
    before.firstSeen = before.lastSeen = std::chrono::duration_cast<std::chrono::microseconds>(firstGrab - t0);
    frames.push_back(std::move(before));
    // Runs on this thread, so no grabs happen until it returns, and its time counts toward
    // `duration`.
    if (start) start();
    const auto end = t0 + duration;
    // The frame taken before `start` counts toward the limit too; reaching it ends the capture
    // early.
    while (Clock::now() < end && frames.size() < kMaxFrames) {
        grab();
        const auto at = since();
        if (changesOnly && current == previous) {
            frames.back().lastSeen = at;
            continue;
        }
        frames.push_back({at, at, ToImage(rect.w, rect.h, current)});
        previous.swap(current);
    }
    return frames;
}

}  // namespace gui
