// The Windows side of a GUI test: probe.exe, started once under Wine with pipes
// to its standard input and output, answers questions about Windows processes
// and windows (see tests/win/probe.cpp for the line protocol).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "image.hpp"

namespace gui {

using Hwnd = std::uint64_t;
using namespace std::chrono_literals;

// A rectangle in screen pixels; under Wine without a virtual desktop the
// Windows screen and the X root window share one coordinate system.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
    int right() const { return x + w; }   // one past the last column
    int bottom() const { return y + h; }  // one past the last row
    bool Contains(int px, int py) const { return px >= x && px < right() && py >= y && py < bottom(); }
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A top-level window of a process. `client` is the client area in screen
// coordinates; `xWindow` is the X window Wine made for it (0 if none).
struct TopLevelWindow {
    std::uint32_t pid = 0;
    Hwnd hwnd = 0;
    std::uint32_t style = 0, exStyle = 0;
    bool visible = false, iconic = false;
    ScreenRect window, client;
    std::uint64_t xWindow = 0;
    std::string className, title;
};

// A direct child window, in z-order. Rectangles in screen coordinates.
struct ChildWindow {
    Hwnd hwnd = 0;
    int id = 0;
    std::uint32_t style = 0, exStyle = 0;
    bool visible = false, enabled = false;
    ScreenRect window, client;
    std::string className, text;
};

// GetGUIThreadInfo of a window's thread.
struct ThreadFocus {
    Hwnd active = 0, focus = 0, capture = 0;
};

// Counters for soak measurements. Under Wine 8 the GDI and USER counts and
// PrivateUsage read 0; privateCommitted is summed from VirtualQueryEx instead.
struct ProcessResources {
    unsigned gdiObjects = 0, userObjects = 0, handles = 0;
    std::uint64_t privateUsage = 0, privateCommitted = 0, workingSet = 0;
};

struct ScreenInfo {
    int width = 0, height = 0, logPixelsX = 0, logPixelsY = 0;
};

struct LaunchOptions {
    // The launched program's current directory; empty: the probe's.
    std::filesystem::path workingFolder;
    // Variables added to (or replacing those of) the probe's environment.
    std::vector<std::pair<std::string, std::string>> environment;
};

class ProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Windows path of a file of the Linux file system (Wine's drive Z: is /).
std::string ToWindowsPath(const std::filesystem::path& path);

class Probe {
public:
    // Starts `wine probeExe` (WINEPREFIX and DISPLAY from the environment) and
    // waits until it answers. Throws ProbeError when it does not within
    // `startTimeout`. Wine's messages on standard error are appended to `errorLog`.
    explicit Probe(const std::filesystem::path& probeExe, std::chrono::milliseconds startTimeout = 30s,
                   const std::filesystem::path& errorLog = "wine-probe.log");
    // Ends every program it launched, then the probe itself (bounded waits).
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // One command and its answer's fields (without the leading "ok"). Throws
    // ProbeError on an "error" answer, a timeout or a dead probe.
    std::vector<std::string> Call(const std::vector<std::string>& command,
                                  std::chrono::milliseconds timeout = 10s);

    // Starts a Windows program; returns its process id.
    std::uint32_t Launch(const std::filesystem::path& exe, const LaunchOptions& options = {});
    // The exit code once the process has ended, or nothing if it still runs after `timeout`.
    std::optional<std::uint32_t> WaitForExit(std::uint32_t pid, std::chrono::milliseconds timeout);
    // WaitForInputIdle: true once the process waits for input.
    bool WaitForInputIdle(std::uint32_t pid, std::chrono::milliseconds timeout);
    // Ends a launched program unless it has ended already.
    void Kill(std::uint32_t pid);
    // Ends every program launched; returns how many were still tracked.
    int KillAll();

    std::vector<TopLevelWindow> Windows(std::uint32_t pid);
    std::vector<ChildWindow> Children(Hwnd parent);
    // The text as the window's procedure reports it (WM_GETTEXT), UTF-8.
    std::string Text(Hwnd hwnd, std::chrono::milliseconds timeout = 2s);
    ThreadFocus Focus(Hwnd anyWindowOfTheThread);
    Hwnd Foreground();
    bool SetForeground(Hwnd hwnd);
    Hwnd WindowFromPoint(Point p);
    // The Windows current directory of a process, for example "C:\\dir\\".
    std::string CurrentDirectory(std::uint32_t pid);

    void PostClose(Hwnd hwnd);
    void Post(Hwnd hwnd, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
    std::int64_t Send(Hwnd hwnd, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                      std::chrono::milliseconds timeout = 2s);
    // ShowWindowAsync with an SW_ value (SW_MINIMIZE 6, SW_RESTORE 9).
    void Show(Hwnd hwnd, int showCommand);
    // Moves a window's top-left corner (window rectangle) to a screen point, asynchronously.
    void Move(Hwnd hwnd, Point topLeft);
    // Invalidates the window, its frame and its children, as an uncovering would on Windows.
    void Redraw(Hwnd hwnd);
    // The window and those of its descendants that still have an update
    // region, i.e. are waiting for their WM_PAINT (works across processes).
    std::vector<Hwnd> Unpainted(Hwnd hwnd);

    ProcessResources Resources(std::uint32_t pid);
    assets::Rgb SysColor(int index);
    ScreenInfo Screen();
    Point Cursor();
    // Whether a key or mouse button (a VK_ code) is down, as Windows sees it now.
    bool KeyDown(int virtualKey);
    // Sends the release of a key or mouse button (a VK_ code) to Windows alone.
    void KeyUp(int virtualKey);

private:
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Stop();

    pid_t pid_ = -1;
    int toProbe_ = -1;
    int fromProbe_ = -1;
    std::string pending_;
};

}  // namespace gui
