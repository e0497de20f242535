// The GUI harness itself, against the bare benchmark window: launching, the
// probe's window facts, screenshots, mouse and key input, closing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "gui_session.hpp"

namespace {

using namespace std::chrono_literals;
using gui::GuiSession;

constexpr char kBareExe[] = "bare_window.exe";
constexpr char kBareClass[] = "BareWindow";
constexpr char kBareTitle[] = "Bare";
constexpr int kBareClientWidth = 439;
constexpr int kBareClientHeight = 533;

gui::Point Centre(const gui::ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

class HarnessSmoke : public GuiSession {
protected:
    gui::LaunchedProgram LaunchBare(const gui::LaunchOptions& options = {}) {
        return LaunchAndWait(Program(kBareExe), kBareClass, options);
    }

    // Waits until the whole client area shows the button-face colour the
    // window class paints its background with.
    bool WaitForPaintedBackground(const gui::TopLevelWindow& w) {
        const assets::Rgb face = probe().SysColor(gui::win::kColorBtnFace);
        return gui::WaitUntil([&] { return gui::CountPixelsNot(GrabClient(w), face) == 0; }, 5s);
    }
};

TEST_F(HarnessSmoke, LaunchedWindowHasItsTitleAndClientSize) {
    const auto started = std::chrono::steady_clock::now();
    const auto bare = LaunchBare();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    RecordProperty("launch_to_visible_ms", static_cast<int>(ms.count()));

    EXPECT_EQ(bare.window.title, kBareTitle);
    EXPECT_EQ(bare.window.client.w, kBareClientWidth);
    EXPECT_EQ(bare.window.client.h, kBareClientHeight);
    EXPECT_TRUE(bare.window.style & gui::win::kWsCaption);
    EXPECT_TRUE(bare.window.style & gui::win::kWsMinimizeBox);
    EXPECT_FALSE(bare.window.style & gui::win::kWsThickFrame);
    // The title as the window procedure reports it, not only the stored one.
    EXPECT_EQ(probe().Text(bare.window.hwnd), kBareTitle);
    // Windows client coordinates are X root coordinates: the X window Wine
    // made covers exactly the client area the probe reports.
    EXPECT_EQ(x().WindowRect(bare.window.xWindow), bare.window.client);
    EXPECT_TRUE(probe().Children(bare.window.hwnd).empty());
}

TEST_F(HarnessSmoke, ClientAreaScreenshotShowsTheWindowColour) {
    const auto bare = LaunchBare();
    const assets::Rgb face = probe().SysColor(gui::win::kColorBtnFace);
    ASSERT_TRUE(WaitForPaintedBackground(bare.window))
        << "pixels not in the button-face colour: " << gui::CountPixelsNot(GrabClient(bare.window), face)
        << ", picture: " << SaveImage(GrabClient(bare.window), "client");

    // One row above the client area is the frame twm draws, not the window colour.
    gui::ScreenRect above = bare.window.client;
    above.y -= 1;
    above.h = 1;
    if (above.y >= 0) {
        EXPECT_GT(gui::CountPixelsNot(Grab(above), face), 0);
    }
}

TEST_F(HarnessSmoke, ClickLandsWhereTheProbeSaysAndActivatesTheWindow) {
    const auto first = LaunchBare();
    const auto second = LaunchBare();
    ASSERT_NE(first.window.hwnd, second.window.hwnd);

    // Put the second window beside the first and make it the active one.
    probe().Move(second.window.hwnd, {first.window.window.right() + 20, first.window.window.y});
    const auto moved = gui::PollFor(
        [&]() -> std::optional<gui::TopLevelWindow> {
            auto w = WaitForWindow(second.pid, kBareClass, 0ms);
            return w && w->client.x > first.window.window.right() ? w : std::nullopt;
        },
        5s);
    ASSERT_TRUE(moved.has_value());
    // The pointer off both windows first: twm gives the focus to a window when
    // the pointer enters it, so the click below must be such an entry.
    const gui::ScreenRect root = x().RootSize();
    const gui::Point away{root.right() - 1, root.bottom() - 1};
    ASSERT_FALSE(first.window.window.Contains(away.x, away.y) || moved->window.Contains(away.x, away.y));
    x().MoveTo(away);
    ASSERT_TRUE(Activate(*moved));

    const gui::Point target = Centre(first.window.client);
    ASSERT_EQ(probe().WindowFromPoint(target), first.window.hwnd);
    x().Click(target);
    EXPECT_TRUE(gui::WaitUntil([&] { return probe().Cursor() == target; }, 2s));
    EXPECT_TRUE(gui::WaitUntil([&] { return probe().Foreground() == first.window.hwnd; }, 2s))
        << "foreground window " << probe().Foreground();
    // The pointer's move alone activates the window (twm's focus follows it):
    // the window's title shows that the button went down, there, in it.
    const std::string clicked = std::string(kBareTitle) + ": button 1 down at " +
                                std::to_string(target.x - first.window.client.x) + "," +
                                std::to_string(target.y - first.window.client.y);
    EXPECT_TRUE(gui::WaitUntil([&] { return probe().Text(first.window.hwnd) == clicked; }, 2s))
        << "title " << probe().Text(first.window.hwnd) << ", expected " << clicked;
    EXPECT_EQ(probe().Text(moved->hwnd), kBareTitle) << "the click reached the other window too";
}

// Each mouse button goes down and up as Windows sees it; modifiers are held
// only around the button event.
TEST_F(HarnessSmoke, MouseButtonsReachWindows) {
    const auto bare = LaunchBare();
    const gui::Point target = Centre(bare.window.client);
    x().MoveTo(target);
    const struct {
        gui::MouseButton button;
        int virtualKey;
        unsigned modifiers;
    } cases[] = {
        {gui::MouseButton::Left, gui::win::kVkLButton, gui::kNoModifier},
        {gui::MouseButton::Middle, gui::win::kVkMButton, gui::kShift},
        {gui::MouseButton::Right, gui::win::kVkRButton, gui::kShift | gui::kControl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        x().ButtonDown(c.button, c.modifiers);
        EXPECT_TRUE(gui::WaitUntil([&] { return probe().KeyDown(c.virtualKey); }, 2s));
        EXPECT_FALSE(probe().KeyDown(gui::win::kVkShift));
        EXPECT_FALSE(probe().KeyDown(gui::win::kVkControl));
        x().ButtonUp(c.button, c.modifiers);
        EXPECT_TRUE(gui::WaitUntil([&] { return !probe().KeyDown(c.virtualKey); }, 2s));
    }
    EXPECT_FALSE(WaitForExit(bare.pid, 0ms).has_value());
}

TEST_F(HarnessSmoke, CloseMessageEndsTheProgramWithExitCodeZero) {
    const auto bare = LaunchBare();
    probe().PostClose(bare.window.hwnd);
    const auto code = WaitForExit(bare.pid, 5s);
    ASSERT_TRUE(code.has_value()) << "still running 5 s after WM_CLOSE";
    EXPECT_EQ(*code, 0u);
    EXPECT_TRUE(probe().Windows(bare.pid).empty());
}

TEST_F(HarnessSmoke, KeysReachTheActivatedWindow) {
    const auto bare = LaunchBare();
    ASSERT_TRUE(Activate(bare.window));
    // Alt+F4 reaches DefWindowProc only through the keyboard focus.
    x().PressKey(gui::Key::F4, gui::kAlt);
    const auto code = WaitForExit(bare.pid, 5s);
    ASSERT_TRUE(code.has_value()) << "Alt+F4 did not close the window";
    EXPECT_EQ(*code, 0u);
}

TEST_F(HarnessSmoke, MinimiseAndRestoreFromOutside) {
    const auto bare = LaunchBare();
    probe().Show(bare.window.hwnd, gui::win::kSwMinimize);
    EXPECT_TRUE(gui::WaitUntil([&] { return Refresh(bare.window).value_or(gui::TopLevelWindow{}).iconic; }, 5s));
    EXPECT_TRUE(gui::WaitUntil([&] { return !x().IsMapped(bare.window.xWindow); }, 5s));

    probe().Show(bare.window.hwnd, gui::win::kSwRestore);
    const auto restored = WaitForWindow(bare.pid, kBareClass, 5s);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->client.w, kBareClientWidth);
    EXPECT_EQ(restored->client.h, kBareClientHeight);
    EXPECT_TRUE(WaitForPaintedBackground(*restored));
}

TEST_F(HarnessSmoke, FrameCaptureSeesTheWindowGo) {
    const auto bare = LaunchBare();
    ASSERT_TRUE(WaitForPaintedBackground(bare.window));
    const assets::Rgb face = probe().SysColor(gui::win::kColorBtnFace);
    // A strip of the client area, grabbed while the window closes.
    const gui::ScreenRect strip{bare.window.client.x, bare.window.client.y, 146, 450};
    const auto frames = gui::CaptureFrames(x(), strip, 1500ms, [&] { probe().PostClose(bare.window.hwnd); });

    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(gui::CountPixelsNot(frames.front().image, face), 0);
    EXPECT_LT(frames.front().firstSeen.count(), 0);
    EXPECT_GT(gui::CountPixelsNot(frames.back().image, face), 0) << "the window never left the strip";
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_LE(frames[i - 1].firstSeen, frames[i - 1].lastSeen);
        EXPECT_LT(frames[i - 1].lastSeen, frames[i].firstSeen);
        EXPECT_FALSE(frames[i - 1].image == frames[i].image) << "consecutive frames " << i - 1 << " and " << i << " are equal";
    }
    EXPECT_EQ(WaitForExit(bare.pid, 5s), std::optional<std::uint32_t>(0u));
}

// The probe reads the Windows current directory of another process.
TEST_F(HarnessSmoke, CurrentDirectoryIsTheWorkingFolderGiven) {
    const auto base = std::filesystem::temp_directory_path() / ("dunvel-harness-" + std::to_string(getpid()));
    for (const std::string name : {"plain", "with space"}) {
        const auto folder = base / name;
        std::filesystem::create_directories(folder);
        const auto bare = LaunchBare({.workingFolder = folder, .environment = {}});
        EXPECT_EQ(probe().CurrentDirectory(bare.pid), gui::ToWindowsPath(folder) + "\\") << name;
        probe().Kill(bare.pid);
    }
    std::filesystem::remove_all(base);
}

}  // namespace
