// The base fixture of the GUI tests: a probe under Wine for the Windows side,
// the X display for pictures and input, and helpers that launch a program of
// the Windows build and wait, with a deadline, for what it shows.
//
// Run under scripts/test.sh, which provides DISPLAY (a private Xvfb with twm)
// and WINEPREFIX. Programs a test launches are ended in its TearDown.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image.hpp"
#include "probe.hpp"
#include "wait.hpp"
#include "x_display.hpp"

namespace gui {

// A message box (dialog class "#32770") and what it says.
struct MessageBoxInfo {
    TopLevelWindow window;
    std::string text;                  // its Static child's text
    std::vector<ChildWindow> buttons;  // its Button children, in z-order
};

struct LaunchedProgram {
    std::uint32_t pid = 0;
    TopLevelWindow window;
};

// Windows constants the tests need, without Windows headers.
namespace win {
inline constexpr std::uint32_t kWsCaption = 0x00C00000;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000;
inline constexpr std::uint32_t kWsThickFrame = 0x00040000;
inline constexpr std::uint32_t kWsMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kWsTabStop = 0x00010000;
inline constexpr std::uint32_t kWsExClientEdge = 0x00000200;
inline constexpr int kSwMinimize = 6;
inline constexpr int kSwRestore = 9;
inline constexpr int kColorBtnFace = 15;
inline constexpr int kColorWindow = 5;
inline constexpr int kVkLButton = 0x01;
inline constexpr int kVkRButton = 0x02;
inline constexpr int kVkMButton = 0x04;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;  // Alt
}  // namespace win

class GuiSession : public ::testing::Test {
public:
    // The probe and the display are shared by the tests of a suite.
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    // Fixtures with a SetUp of their own call this one first. It and
    // SetUpTestSuite release any mouse button or key still down (left by an
    // earlier test process that was killed before its release, or pressed on
    // a window that went away), and the test fails when one stays down.
    // TearDown releases them too.
    void SetUp() override;
    void TearDown() override;

    static Probe& probe();
    static XDisplay& x();

    // A program of the Windows build, e.g. Program("dunvel.exe").
    static std::filesystem::path Program(const std::string& exeName);

    // Starts a program; TearDown ends it if it still runs.
    std::uint32_t Launch(const std::filesystem::path& exe, const LaunchOptions& options = {});

    // The process's top-level window of this class as it is now, if any.
    std::optional<TopLevelWindow> FindWindow(std::uint32_t pid, const std::string& className);
    // The same window read again (rectangles, visibility, title); nothing once it is gone.
    std::optional<TopLevelWindow> Refresh(const TopLevelWindow& window);
    // Waits until the process shows a visible, not minimised top-level window
    // of this class whose X window is mapped on the screen.
    std::optional<TopLevelWindow> WaitForWindow(std::uint32_t pid, const std::string& className,
                                                std::chrono::milliseconds timeout = 10s);
    // Launch and WaitForWindow in one; throws when no such window shows in time.
    LaunchedProgram LaunchAndWait(const std::filesystem::path& exe, const std::string& className,
                                  const LaunchOptions& options = {}, std::chrono::milliseconds timeout = 10s);

    std::optional<std::uint32_t> WaitForExit(std::uint32_t pid, std::chrono::milliseconds timeout = 10s);
    // Waits for a message box of the process and reads its title, text and buttons.
    std::optional<MessageBoxInfo> WaitForMessageBox(std::uint32_t pid, std::chrono::milliseconds timeout = 10s);

    // Makes the window the active one and gives it the keyboard focus, the way
    // a user's click on its title bar would; true once Windows and X agree that
    // it has the focus. Keys go there until Activate is called for another window,
    // or the pointer enters another window (twm's focus follows the pointer).
    bool Activate(const TopLevelWindow& window, std::chrono::milliseconds timeout = 5s);

    // Waits until the whole window has painted, for a reference picture of
    // it or of a part of it: neither the window nor any of its child windows
    // has an update region left, and its client area shows the same picture
    // over a short interval (a control paints after its BeginPaint has taken
    // its update region, and Wine hands the painting to X after that). False
    // when that does not come within `timeout`.
    bool WaitUntilPainted(const TopLevelWindow& window, std::chrono::milliseconds timeout = 5s);

    // Screenshots in screen coordinates.
    static assets::Image Grab(const ScreenRect& rect) { return x().Grab(rect); }
    static assets::Image GrabClient(const TopLevelWindow& window) { return x().Grab(window.client); }

    // Writes an image as a BMP file beside the test's output (gui-artifacts/),
    // named after the running test, for a look after a failure; returns the path.
    static std::filesystem::path SaveImage(const assets::Image& image, const std::string& name);

private:
    // Releases every mouse button and key that X has down, then every mouse
    // button and modifier that Windows still has down; returns what was held
    // ("" if nothing). Throws std::runtime_error when something stays down.
    static std::string ReleaseHeldInput();
    // What went wrong in SetUpTestSuite, for each test to report.
    static std::string& suiteProblem();
    bool suiteProblemReported_ = false;

    static std::unique_ptr<Probe>& probeSlot();
    static std::unique_ptr<XDisplay>& displaySlot();
};

// Where the image differs from the expected colour: the count of pixels, for
// assertions with a clear message.
int CountPixelsNot(const assets::Image& image, assets::Rgb colour);

}  // namespace gui
