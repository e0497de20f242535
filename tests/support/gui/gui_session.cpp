#include "gui_session.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "artifacts.hpp"
#include "bmp.hpp"

namespace gui {

std::unique_ptr<Probe>& GuiSession::probeSlot() {
    static std::unique_ptr<Probe> probe;
    return probe;
}

std::unique_ptr<XDisplay>& GuiSession::displaySlot() {
    static std::unique_ptr<XDisplay> display;
    return display;
}

void GuiSession::SetUpTestSuite() {
    // A failure here is reported by each test (in SetUp or TearDown):
    // GoogleTest would skip every test of the suite, and ctest counts skipped
    // tests as not run instead of failed.
    try {
        if (!displaySlot()) displaySlot() = std::make_unique<XDisplay>();
        if (!probeSlot()) probeSlot() = std::make_unique<Probe>(Program("probe.exe"));
        // Each test runs in a process of its own: one killed between a press
        // and its release (a timeout, Ctrl+C) left it down in the X server.
        if (const std::string held = ReleaseHeldInput(); !held.empty())
            std::fprintf(stderr, "note: released input held since an earlier test process: %s\n", held.c_str());
    } catch (const std::exception& e) {
        suiteProblem() = e.what();
    }
}

std::string& GuiSession::suiteProblem() {
    static std::string problem;
    return problem;
}

void GuiSession::SetUp() {
    if (!suiteProblem().empty()) {
        suiteProblemReported_ = true;
        FAIL() << "set-up of the GUI tests: " << suiteProblem();
    }
    try {
        if (const std::string held = ReleaseHeldInput(); !held.empty())
            std::fprintf(stderr, "note: released input held before this test: %s\n", held.c_str());
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

void GuiSession::TearDownTestSuite() {
    probeSlot().reset();
    displaySlot().reset();
}

void GuiSession::TearDown() {
    // For fixtures whose SetUp does not call this class's.
    if (!suiteProblem().empty() && !suiteProblemReported_) ADD_FAILURE() << "set-up of the GUI tests: " << suiteProblem();
    // A test that failed between a press and its release leaves it down.
    if (displaySlot()) {
        try {
            if (const std::string held = ReleaseHeldInput(); !held.empty())
                std::fprintf(stderr, "note: released input the test left held: %s\n", held.c_str());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    if (probeSlot()) {
        try {
            probe().KillAll();
        } catch (const ProbeError& e) {
            // A probe that stopped answering takes its programs with it when it ends.
            ADD_FAILURE() << e.what();
            probeSlot().reset();
        }
    }
}

std::string GuiSession::ReleaseHeldInput() {
    std::string released;
    auto add = [&](const std::string& item) { released += (released.empty() ? "" : ", ") + item; };
    const HeldInput held = x().Held();
    if (!held.empty()) {
        add(x().Describe(held));
        x().Release(held);
        if (const HeldInput still = x().Held(); !still.empty())
            throw std::runtime_error("X still has down after releasing it: " + x().Describe(still));
    }
    // Windows' key state follows the X events its windows receive: a button
    // that went down on a window which then closed stays down there after X
    // has released it, so Windows gets the release of its own.
    if (probeSlot()) {
        static constexpr std::pair<int, const char*> kKeys[] = {
            {win::kVkLButton, "left button"}, {win::kVkRButton, "right button"}, {win::kVkMButton, "middle button"},
            {win::kVkShift, "Shift"},         {win::kVkControl, "Ctrl"},         {win::kVkMenu, "Alt"}};
        // Windows follows a release that reached one of its windows once the
        // window's thread reads it from X, which a busy handler delays.
        for (const auto& [vk, name] : kKeys) {
            if (WaitUntil([&, vk = vk] { return !probe().KeyDown(vk); }, 500ms)) continue;
            probe().KeyUp(vk);
            if (!WaitUntil([&, vk = vk] { return !probe().KeyDown(vk); }, 2s))
                throw std::runtime_error(std::string("Windows still has the ") + name + " down after releasing it");
            add(std::string("Windows' ") + name);
        }
    }
    return released;
}

Probe& GuiSession::probe() {
    if (!probeSlot()) throw std::runtime_error("the probe is not running (SetUpTestSuite failed)");
    return *probeSlot();
}

XDisplay& GuiSession::x() {
    if (!displaySlot()) throw std::runtime_error("no X display (SetUpTestSuite failed)");
    return *displaySlot();
}

std::filesystem::path GuiSession::Program(const std::string& exeName) {
    return testing_support::WindowsBuildDir() / "bin" / exeName;
}

std::uint32_t GuiSession::Launch(const std::filesystem::path& exe, const LaunchOptions& options) {
    if (!std::filesystem::exists(exe)) throw std::runtime_error("not built: " + exe.string());
    return probe().Launch(exe, options);
}

std::optional<TopLevelWindow> GuiSession::FindWindow(std::uint32_t pid, const std::string& className) {
    for (auto& w : probe().Windows(pid)) {
        if (w.className == className) return w;
    }
    return std::nullopt;
}

std::optional<TopLevelWindow> GuiSession::Refresh(const TopLevelWindow& window) {
    for (auto& w : probe().Windows(window.pid)) {
        if (w.hwnd == window.hwnd) return w;
    }
    return std::nullopt;
}

std::optional<TopLevelWindow> GuiSession::WaitForWindow(std::uint32_t pid, const std::string& className,
                                                        std::chrono::milliseconds timeout) {
    return PollFor(
        [&]() -> std::optional<TopLevelWindow> {
            auto w = FindWindow(pid, className);
            if (!w || !w->visible || w->iconic || !w->xWindow) return std::nullopt;
            // Wine shows the window to Windows before X has mapped it.
            try {
                if (!x().IsMapped(w->xWindow) || x().WindowRect(w->xWindow) != w->client) return std::nullopt;
            } catch (const std::runtime_error&) {
                return std::nullopt;  // the X window went away meanwhile
            }
            return w;
        },
        timeout);
}

LaunchedProgram GuiSession::LaunchAndWait(const std::filesystem::path& exe, const std::string& className,
                                          const LaunchOptions& options, std::chrono::milliseconds timeout) {
    LaunchedProgram launched;
    launched.pid = Launch(exe, options);
    auto window = WaitForWindow(launched.pid, className, timeout);
    if (!window) {
        std::string seen;
        for (const auto& w : probe().Windows(launched.pid)) seen += " [" + w.className + " \"" + w.title + "\"]";
        const auto code = probe().WaitForExit(launched.pid, 0ms);
        throw std::runtime_error(exe.filename().string() + ": no visible " + className + " window within " +
                                 std::to_string(timeout.count()) + " ms" +
                                 (code ? "; it ended with exit code " + std::to_string(*code) : "") +
                                 (seen.empty() ? "" : "; windows:" + seen));
    }
    launched.window = *window;
    return launched;
}

std::optional<std::uint32_t> GuiSession::WaitForExit(std::uint32_t pid, std::chrono::milliseconds timeout) {
    return probe().WaitForExit(pid, timeout);
}

std::optional<MessageBoxInfo> GuiSession::WaitForMessageBox(std::uint32_t pid, std::chrono::milliseconds timeout) {
    auto box = WaitForWindow(pid, "#32770", timeout);
    if (!box) return std::nullopt;
    MessageBoxInfo info;
    info.window = *box;
    for (auto& child : probe().Children(box->hwnd)) {
        if (child.className == "Static" && !child.text.empty()) {
            info.text = probe().Text(child.hwnd);
        } else if (child.className == "Button") {
            info.buttons.push_back(std::move(child));
        }
    }
    return info;
}

// Keys reach a Wine window only when both sides agree: X delivers key events
// to the X window holding the X input focus, and Wine hands them to the focus
// of the Windows foreground window. Measured under twm:
// - SetForegroundWindow alone makes the window active in Windows, but the X
//   focus stays where it was and the keys are lost;
// - XSetInputFocus alone moves the X focus, but Wine does not activate the
//   window (the foreground stays the old one) and the keys are lost too;
// - both together work, and stay when the pointer later moves elsewhere;
// - moving the pointer into the window also works (twm gives the focus to a
//   window when the pointer enters it, and Wine activates it), until the
//   pointer enters another one. So a click activates a window only when its
//   pointer move enters the window: a click where the pointer already is
//   moves no focus.
// twm moves the X focus by itself when the pointer crosses into another window
// (or onto the root); such a change still in flight can undo ours, so the
// request is repeated until it holds.
bool GuiSession::Activate(const TopLevelWindow& window, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto active = [&] {
        return probe().Foreground() == window.hwnd && probe().Focus(window.hwnd).active == window.hwnd &&
               x().FocusedWindow() == window.xWindow;
    };
    for (;;) {
        probe().SetForeground(window.hwnd);
        x().Focus(window.xWindow);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (WaitUntil(active, std::min(left, std::chrono::milliseconds(250)))) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

bool GuiSession::WaitUntilPainted(const TopLevelWindow& window, std::chrono::milliseconds timeout) {
    // Measured: Form1's controls paint up to a few ms after their update
    // regions are gone; an interval well beyond that stands for "nothing more
    // happens".
    constexpr auto kSettle = 100ms;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    };
    for (;;) {
        if (!WaitUntil([&] { return probe().Unpainted(window.hwnd).empty(); }, std::max(left(), 0ms))) return false;
        const assets::Image first = GrabClient(window);
        std::this_thread::sleep_for(kSettle);
        if (probe().Unpainted(window.hwnd).empty() && GrabClient(window) == first) return true;
        if (left() <= 0ms) return false;
    }
}

std::filesystem::path GuiSession::SaveImage(const assets::Image& image, const std::string& name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string stem = test ? std::string(test->test_suite_name()) + "." + test->name() + "-" + name : name;
    std::replace_if(stem.begin(), stem.end(), [](char c) { return c == '/' || c == ' '; }, '_');
    const auto dir = std::filesystem::current_path() / "gui-artifacts";
    std::filesystem::create_directories(dir);
    const auto path = dir / (stem + ".bmp");
    const auto bytes = assets::EncodeBmp24(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

int CountPixelsNot(const assets::Image& image, assets::Rgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.at(x, y) == colour ? 0 : 1;
    }
    return n;
}

}  // namespace gui
