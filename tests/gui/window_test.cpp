// Form1 as a user meets it: its frame and title, where its controls sit, the
// label's text, the resting picture, the focus and Tab, clicks that do
// nothing, the current directory the load step sets, closing, a second copy,
// a screen of raised pixel density, and the window's icon.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "artifacts.hpp"
#include "expected_icons.hpp"
#include "gui_session.hpp"
#include "screen_model.hpp"

namespace {

using namespace std::chrono_literals;
using assets::Image;

constexpr char kProgramExe[] = "dunvel.exe";
constexpr char kFormClass[] = "DunvelForm";
constexpr char kPictureClass[] = "DunvelPictureBox";
constexpr int kClientWidth = 439;
constexpr int kClientHeight = 533;

constexpr std::uint32_t kBsTypeMask = 0x0000000F;
constexpr std::uint32_t kBsOwnerDraw = 0x0000000B;

// The label's caption: the sentence, 34 spaces, the credit (93 characters).
constexpr char kSentence[] = "Çalışma şeklini görmek için butonu tıklayın.";
constexpr char kCredit[] = "ZORVAN PELIMTAS";
const std::string kCaption = std::string(kSentence) + std::string(34, ' ') + kCredit;

gui::Point Centre(const gui::ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A rectangle relative to the top-left corner of a window's client area.
gui::ScreenRect RelativeTo(const gui::ScreenRect& r, const gui::ScreenRect& client) {
    return {r.x - client.x, r.y - client.y, r.w, r.h};
}

std::string Describe(const gui::ScreenRect& r) {
    std::ostringstream text;
    text << "(" << r.x << ", " << r.y << ") " << r.w << " x " << r.h;
    return text.str();
}

// UTF-8 to code points (the probe answers in UTF-8); malformed bytes become U+FFFD.
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) + 1 > s.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Form1 as it opened: its window and its three controls, found by class.
struct OpenedForm {
    gui::LaunchedProgram program;
    std::vector<gui::ChildWindow> children;  // in z-order
    gui::ChildWindow picture, button, label;
};

class Window : public gui::GuiSession {
protected:
    void SetUp() override {
        GuiSession::SetUp();
        resting_ = screen_model::Resting(testing_support::BuiltSheet());
    }

    OpenedForm Open(const std::filesystem::path& exe, const gui::LaunchOptions& options = {}) {
        OpenedForm form;
        form.program = LaunchAndWait(exe, kFormClass, options);
        form.children = probe().Children(form.program.window.hwnd);
        for (const gui::ChildWindow& child : form.children) {
            if (child.className == kPictureClass) form.picture = child;
            if (child.className == "Button") form.button = child;
            if (child.className == "Static") form.label = child;
        }
        return form;
    }
    OpenedForm Open() { return Open(Program(kProgramExe)); }

    // Waits until the picture box shows the sheet's visible area, pixel for pixel.
    ::testing::AssertionResult ShowsResting(const gui::ChildWindow& picture, std::chrono::milliseconds timeout = 3s) {
        if (picture.client.w != screen_model::kWidth || picture.client.h != screen_model::kHeight)
            return ::testing::AssertionFailure() << "Picture1's client area is " << Describe(picture.client);
        if (gui::WaitUntil([&] { return Grab(picture.client) == resting_; }, timeout))
            return ::testing::AssertionSuccess();
        const Image shown = Grab(picture.client);
        return ::testing::AssertionFailure() << screen_model::Describe(screen_model::Differences(resting_, shown))
                                             << "; screen saved as " << SaveImage(shown, "picture");
    }

    // True when `rect` shows something other than `before` within `window`.
    bool ChangesWithin(const gui::ScreenRect& rect, const Image& before, std::chrono::milliseconds window) {
        return gui::WaitUntil([&] { return !(Grab(rect) == before); }, window, 10ms);
    }

    // The bare benchmark window, moved to the right of `beside` so that it
    // covers none of it; TearDown ends it.
    gui::TopLevelWindow OpenBareWindowBeside(const gui::TopLevelWindow& beside) {
        const gui::LaunchedProgram bare = LaunchAndWait(Program("bare_window.exe"), "BareWindow");
        probe().Move(bare.window.hwnd, {beside.window.right() + 20, beside.window.y});
        const auto moved = gui::PollFor(
            [&]() -> std::optional<gui::TopLevelWindow> {
                auto w = WaitForWindow(bare.pid, "BareWindow", 0ms);
                return w && w->window.x > beside.window.right() ? w : std::nullopt;
            },
            5s);
        if (!moved) throw std::runtime_error("the bare window did not move beside Form1");
        return *moved;
    }

    // The visible top-level windows of a process other than `except`.
    std::vector<gui::TopLevelWindow> OtherVisibleWindows(std::uint32_t pid, gui::Hwnd except) {
        std::vector<gui::TopLevelWindow> out;
        for (auto& w : probe().Windows(pid))
            if (w.visible && w.hwnd != except) out.push_back(std::move(w));
        return out;
    }

    Image resting_{1, 1};
};

TEST_F(Window, OpensWithItsTitleATitleBarAndItsClientSize) {
    const auto started = std::chrono::steady_clock::now();
    const OpenedForm form = Open();
    RecordProperty("launch_to_visible_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));
    const gui::TopLevelWindow& w = form.program.window;

    EXPECT_EQ(w.title, "Form1");
    EXPECT_EQ(probe().Text(w.hwnd), "Form1");
    EXPECT_EQ(w.client.w, kClientWidth);
    EXPECT_EQ(w.client.h, kClientHeight);
    // A title bar with the system menu, and so a close button.
    EXPECT_EQ(w.style & gui::win::kWsCaption, gui::win::kWsCaption);
    EXPECT_TRUE(w.style & gui::win::kWsSysMenu);
    // The frame lies around the client area, the title bar above it.
    EXPECT_LT(w.window.y, w.client.y);
    EXPECT_EQ(x().WindowRect(w.xWindow), w.client);
    // The only window of the process on the screen.
    EXPECT_TRUE(OtherVisibleWindows(form.program.pid, w.hwnd).empty());
}

TEST_F(Window, ControlsSitAtTheirRectanglesInTabOrder) {
    const OpenedForm form = Open();
    const gui::ScreenRect client = form.program.window.client;
    const struct {
        const char* name;
        const char* className;
        gui::ScreenRect outer;  // relative to Form1's client area
        bool tabStop;
    } expected[] = {
        {"Picture1", kPictureClass, {152, 64, 150, 454}, true},
        {"Command1", "Button", {208, 8, 41, 49}, true},
        {"Label1", "Static", {8, 8, 137, 41}, false},
    };
    ASSERT_EQ(form.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const gui::ChildWindow& c = form.children[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.className, e.className) << "z-order place " << i;
        EXPECT_EQ(RelativeTo(c.window, client), e.outer) << Describe(RelativeTo(c.window, client));
        EXPECT_EQ(static_cast<bool>(c.style & gui::win::kWsTabStop), e.tabStop);
        EXPECT_TRUE(c.visible);
    }

    // Picture1: a sunken border of 2 pixels round exactly the sheet's visible area.
    EXPECT_TRUE(form.picture.exStyle & gui::win::kWsExClientEdge);
    EXPECT_EQ(RelativeTo(form.picture.client, client), (gui::ScreenRect{154, 66, 146, 450}))
        << Describe(RelativeTo(form.picture.client, client));

    // Command1: a graphical push button with no caption, enabled.
    EXPECT_EQ(form.button.style & kBsTypeMask, kBsOwnerDraw);
    EXPECT_TRUE(form.button.enabled);
    EXPECT_EQ(form.button.text, "");
    EXPECT_EQ(probe().Text(form.button.hwnd), "");
}

TEST_F(Window, LabelHoldsTheTurkishCaptionExactly) {
    const OpenedForm form = Open();
    ASSERT_NE(form.label.hwnd, 0u) << "no Label1";
    const std::string text = probe().Text(form.label.hwnd);
    const std::u32string cps = CodePoints(text);

    ASSERT_EQ(cps.size(), 93u) << text;
    EXPECT_EQ(cps.substr(0, 44), CodePoints(kSentence));
    EXPECT_EQ(cps.substr(44, 34), std::u32string(34, U' ')) << "34 spaces after the full stop";
    EXPECT_EQ(cps.substr(78), CodePoints(kCredit));
    // The sentence's letters outside ASCII, as code page 1254 gives them.
    std::u32string turkish;
    for (const char32_t c : cps)
        if (c > 0x7F) turkish += c;
    EXPECT_EQ(turkish, (std::u32string{U'Ç', U'ı', U'ş', U'ş', U'ö', U'ç', U'ı', U'ı'}));

    EXPECT_EQ(text, kCaption);
    EXPECT_EQ(form.label.text, kCaption);  // as stored, not only as the procedure reports it
}

TEST_F(Window, PictureBoxShowsExactlyTheVisibleAreaOfTheSheet) {
    const OpenedForm form = Open();
    ASSERT_TRUE(ShowsResting(form.picture));

    // The row below the client area would be the rest frame's top row, a blue
    // line at x 24 to 130, if the box showed one row more: the border shows there.
    const Image sheet = testing_support::BuiltSheet();
    for (int x = 24; x <= 130; ++x) ASSERT_EQ(sheet.at(x, 450), assets::colour::blue) << "sheet row 450, x " << x;
    const Image below = Grab({form.picture.client.x, form.picture.client.bottom(), screen_model::kWidth, 1});
    int blue = 0;
    for (int x = 24; x <= 130; ++x) blue += below.at(x, 0) == assets::colour::blue ? 1 : 0;
    EXPECT_EQ(blue, 0) << "the row under Picture1's client area shows the rest frame's line";
}

TEST_F(Window, FocusOpensOnThePictureAndTabCyclesPictureAndButton) {
    const OpenedForm form = Open();
    const gui::Hwnd hwnd = form.program.window.hwnd;
    const auto focusBecomes = [&](gui::Hwnd expected) {
        return gui::WaitUntil([&] { return probe().Focus(hwnd).focus == expected; }, 2s);
    };
    // The program sets the focus a few milliseconds after the window is mapped.
    EXPECT_TRUE(focusBecomes(form.picture.hwnd)) << "focus at open: " << probe().Focus(hwnd).focus;
    ASSERT_TRUE(Activate(form.program.window));
    EXPECT_TRUE(focusBecomes(form.picture.hwnd)) << "focus once active: " << probe().Focus(hwnd).focus;

    const struct {
        unsigned modifiers;
        gui::Hwnd expected;
        const char* what;
    } steps[] = {
        {gui::kNoModifier, form.button.hwnd, "Tab"},
        {gui::kNoModifier, form.picture.hwnd, "Tab again"},
        {gui::kShift, form.button.hwnd, "Shift+Tab"},
        {gui::kShift, form.picture.hwnd, "Shift+Tab again"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // With two tab stops Shift+Tab moves the focus as Tab does, so each
        // step also demands that Windows had Shift down, or up, when the Tab
        // came. Windows' key state follows only the keys that reach a window
        // of its own: here Form1's, which has the X focus.
        const bool shift = step.modifiers & gui::kShift;
        x().HoldModifiers(step.modifiers);
        ASSERT_TRUE(gui::WaitUntil([&] { return probe().KeyDown(gui::win::kVkShift) == shift; }, 2s))
            << "Windows sees Shift " << (shift ? "up" : "down");
        x().PressKey(gui::Key::Tab);
        x().ReleaseModifiers(step.modifiers);
        EXPECT_TRUE(focusBecomes(step.expected)) << "focus on " << probe().Focus(hwnd).focus;
        EXPECT_NE(probe().Focus(hwnd).focus, form.label.hwnd);
        EXPECT_TRUE(gui::WaitUntil([&] { return !probe().KeyDown(gui::win::kVkShift); }, 2s)) << "Shift stays down";
    }
}

TEST_F(Window, ClicksOffTheButtonChangeNothing) {
    const OpenedForm form = Open();
    const gui::TopLevelWindow& w = form.program.window;
    ASSERT_TRUE(ShowsResting(form.picture));
    // A second window, beside Form1, to hold the activation before each click.
    const gui::TopLevelWindow other = OpenBareWindowBeside(w);
    const struct {
        const char* name;
        gui::Point point;
        gui::Hwnd under;  // the window the point belongs to
    } targets[] = {
        {"Picture1", Centre(form.picture.client), form.picture.hwnd},
        {"Label1", Centre(form.label.window), form.label.hwnd},
        {"the form's background", {w.client.x + 370, w.client.y + 300}, w.hwnd},
    };
    // The pointer inside first, so that no move below crosses into another X
    // window (twm would move the focus).
    x().MoveTo(targets[0].point);
    ASSERT_TRUE(Activate(w));
    ASSERT_TRUE(WaitUntilPainted(w));
    const Image before = GrabClient(w);

    for (const auto& target : targets) {
        ASSERT_EQ(probe().WindowFromPoint(target.point), target.under) << target.name;
        for (const gui::MouseButton button : {gui::MouseButton::Left, gui::MouseButton::Right}) {
            SCOPED_TRACE(std::string(target.name) + (button == gui::MouseButton::Left ? ", left" : ", right"));
            x().MoveTo(target.point);
            ASSERT_TRUE(Activate(other));
            // Form1's thread takes the loss of the activation a few ms later;
            // a click before that would find it still active.
            ASSERT_TRUE(gui::WaitUntil([&] { return probe().Focus(w.hwnd).focus == 0; }, 2s))
                << "Form1 keeps the focus on " << probe().Focus(w.hwnd).focus;
            x().Click(target.point, button);
            // Windows activates an inactive window when its thread takes a
            // button-down message for it from the queue, whatever the program
            // does with the message: so Form1 active again shows that the click
            // reached the window under the pointer.
            EXPECT_TRUE(gui::WaitUntil([&] { return probe().Foreground() == w.hwnd; }, 2s))
                << "the click did not reach Form1; foreground " << probe().Foreground();
            EXPECT_FALSE(ChangesWithin(w.client, before, 400ms))
                << "the window changed; screen saved as " << SaveImage(GrabClient(w), "client");
            EXPECT_FALSE(WaitForExit(form.program.pid, 0ms).has_value()) << "the program ended";
        }
    }
    EXPECT_TRUE(OtherVisibleWindows(form.program.pid, w.hwnd).empty());
}

// A folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST_F(Window, LoadMakesTheExecutablesFolderTheCurrentDirectory) {
    const ScratchFolder scratch("dunvel-window-cwd");
    const auto elsewhere = scratch.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    for (const std::string name : {"plain", "with  two spaces", "Çalışma şeklini ğüİ"}) {
        SCOPED_TRACE(name);
        const auto folder = scratch.path() / name;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(Program(kProgramExe), folder / kProgramExe);

        const OpenedForm form = Open(folder / kProgramExe, {.workingFolder = elsewhere, .environment = {}});
        EXPECT_EQ(probe().CurrentDirectory(form.program.pid), gui::ToWindowsPath(folder) + "\\");
        probe().Kill(form.program.pid);
        EXPECT_TRUE(WaitForExit(form.program.pid, 5s).has_value());
    }
}

TEST_F(Window, ClosingEndsTheProgramAtOnceWithExitCodeZero) {
    const struct {
        const char* how;
        bool altF4;
    } ways[] = {{"WM_CLOSE", false}, {"Alt+F4", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const OpenedForm form = Open();
        const gui::TopLevelWindow& w = form.program.window;
        if (way.altF4) {
            ASSERT_TRUE(Activate(w));
            x().PressKey(gui::Key::F4, gui::kAlt);
        } else {
            probe().PostClose(w.hwnd);
        }
        const auto asked = std::chrono::steady_clock::now();
        // Until it has ended, nothing else of the process may show.
        std::vector<std::string> seen;
        std::optional<std::uint32_t> code;
        while (!(code = WaitForExit(form.program.pid, 0ms)) && std::chrono::steady_clock::now() - asked < 3s) {
            for (const auto& other : OtherVisibleWindows(form.program.pid, w.hwnd))
                seen.push_back(other.className + " \"" + other.title + "\"");
            std::this_thread::sleep_for(5ms);
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        ASSERT_TRUE(code.has_value()) << "still running 3 s after " << way.how;
        EXPECT_EQ(*code, 0u);
        RecordProperty(std::string(way.altF4 ? "alt_f4" : "wm_close") + "_to_exit_ms", static_cast<int>(ms.count()));
        EXPECT_LT(ms, 1000ms) << "ended only after " << ms.count() << " ms";
        EXPECT_TRUE(seen.empty()) << "also showed: " << seen.front();
    }
}

TEST_F(Window, TwoCopiesOpenIndependentWindows) {
    const OpenedForm first = Open();
    const OpenedForm second = Open();
    ASSERT_NE(first.program.pid, second.program.pid);
    ASSERT_NE(first.program.window.hwnd, second.program.window.hwnd);

    // Side by side, not overlapping.
    probe().Move(second.program.window.hwnd, {first.program.window.window.right() + 20, first.program.window.window.y});
    const auto moved = gui::PollFor(
        [&]() -> std::optional<gui::TopLevelWindow> {
            auto w = WaitForWindow(second.program.pid, kFormClass, 0ms);
            return w && w->window.x > first.program.window.window.right() ? w : std::nullopt;
        },
        5s);
    ASSERT_TRUE(moved.has_value()) << "the second window did not move";
    const auto secondPicture = gui::PollFor(
        [&]() -> std::optional<gui::ChildWindow> {
            for (auto& c : probe().Children(moved->hwnd))
                if (c.className == kPictureClass && moved->client.Contains(c.client.x, c.client.y)) return c;
            return std::nullopt;
        },
        2s);
    ASSERT_TRUE(secondPicture.has_value());

    EXPECT_TRUE(ShowsResting(first.picture)) << "first window";
    EXPECT_TRUE(ShowsResting(*secondPicture)) << "second window";
    EXPECT_EQ(moved->client.w, kClientWidth);
    EXPECT_EQ(moved->client.h, kClientHeight);

    ASSERT_TRUE(WaitUntilPainted(*moved));
    const Image secondBefore = GrabClient(*moved);
    probe().PostClose(first.program.window.hwnd);
    EXPECT_EQ(WaitForExit(first.program.pid, 3s), std::optional<std::uint32_t>(0u));

    EXPECT_FALSE(WaitForExit(second.program.pid, 0ms).has_value()) << "the second copy ended too";
    const auto after = Refresh(*moved);
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->visible);
    EXPECT_EQ(after->client, moved->client);
    EXPECT_FALSE(ChangesWithin(after->client, secondBefore, 400ms))
        << "the second window changed; screen saved as " << SaveImage(GrabClient(*after), "second");
}

// The 16-colour icon images as their tables draw them: what each pixel shows,
// or that it is masked.
enum class IconPixel { Masked, Black, White, Cyan, LightGrey, Grey };

template <int N>
struct IconDrawing {
    std::array<std::array<IconPixel, N>, N> pixels{};  // [y][x], all Masked at first

    explicit IconDrawing(std::span<const expected_icons::Run> runs) {
        for (const expected_icons::Run& r : runs)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) pixels[y][x] = Of(r.colour);
    }
    int Count(IconPixel c) const {
        int n = 0;
        for (const auto& row : pixels)
            for (const IconPixel p : row) n += p == c ? 1 : 0;
        return n;
    }

private:
    static IconPixel Of(char letter) {
        switch (letter) {
            case 'K': return IconPixel::Black;
            case 'W': return IconPixel::White;
            case 'C': return IconPixel::Cyan;
            case 'L': return IconPixel::LightGrey;
            case 'G': return IconPixel::Grey;
        }
        ADD_FAILURE() << "unknown colour letter " << letter;
        return IconPixel::Masked;
    }
};

IconDrawing<32> Icon32() { return IconDrawing<32>(expected_icons::kWindow32Colour16); }
IconDrawing<16> Icon16() { return IconDrawing<16>(expected_icons::kWindow16Colour16); }

std::uint32_t Argb(IconPixel p) {
    switch (p) {
        case IconPixel::Black: return 0xFF000000;
        case IconPixel::White: return 0xFFFFFFFF;
        case IconPixel::Cyan: return 0xFF00FFFF;
        case IconPixel::LightGrey: return 0xFFC0C0C0;
        case IconPixel::Grey: return 0xFF808080;
        case IconPixel::Masked: break;
    }
    return 0;
}

template <int N>
void ExpectIcon(const gui::WmIcon& icon, const IconDrawing<N>& expected) {
    ASSERT_EQ(icon.argb.size(), static_cast<std::size_t>(N * N));
    int wrong = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const IconPixel want = expected.pixels[y][x];
            const std::uint32_t got = icon.argb[static_cast<std::size_t>(y * N + x)];
            // A masked pixel is transparent whatever colour it holds.
            const bool ok = want == IconPixel::Masked ? (got >> 24) == 0 : got == Argb(want);
            if (!ok && ++wrong <= 8) {
                std::ostringstream message;
                message << N << " x " << N << " icon, (" << x << ", " << y << "): expected ";
                if (want == IconPixel::Masked) message << "transparent";
                else message << "ARGB " << std::hex << Argb(want);
                message << ", got ARGB " << std::hex << got;
                ADD_FAILURE() << message.str();
            }
        }
    EXPECT_EQ(wrong, 0) << N << " x " << N << " icon pixels differ";
}

TEST_F(Window, WindowIconShowsTheSixteenColourImages) {
    const IconDrawing<32> big = Icon32();
    const IconDrawing<16> small = Icon16();
    // The drawings as the tables give them, counted.
    ASSERT_EQ(big.Count(IconPixel::Black), 83);
    ASSERT_EQ(big.Count(IconPixel::White), 190);
    ASSERT_EQ(big.Count(IconPixel::Cyan), 16);
    ASSERT_EQ(big.Count(IconPixel::LightGrey), 19);
    ASSERT_EQ(big.Count(IconPixel::Grey), 18);
    ASSERT_EQ(big.Count(IconPixel::Masked), 698);
    ASSERT_EQ(small.Count(IconPixel::Black), 42);
    ASSERT_EQ(small.Count(IconPixel::White), 36);
    ASSERT_EQ(small.Count(IconPixel::Cyan), 8);
    ASSERT_EQ(small.Count(IconPixel::LightGrey), 4);
    ASSERT_EQ(small.Count(IconPixel::Grey), 6);
    ASSERT_EQ(small.Count(IconPixel::Masked), 160);

    const OpenedForm form = Open();
    const auto icons = gui::PollFor(
        [&]() -> std::optional<std::vector<gui::WmIcon>> {
            auto found = x().WmIcons(form.program.window.xWindow);
            return found.empty() ? std::nullopt : std::optional(found);
        },
        2s);
    ASSERT_TRUE(icons.has_value()) << "no _NET_WM_ICON on the window";
    const gui::WmIcon* icon32 = nullptr;
    const gui::WmIcon* icon16 = nullptr;
    std::ostringstream sizes;
    for (const gui::WmIcon& icon : *icons) {
        sizes << " " << icon.width << "x" << icon.height;
        if (icon.width == 32 && icon.height == 32 && !icon32) icon32 = &icon;
        if (icon.width == 16 && icon.height == 16 && !icon16) icon16 = &icon;
    }
    ASSERT_NE(icon32, nullptr) << "icons:" << sizes.str();
    ASSERT_NE(icon16, nullptr) << "icons:" << sizes.str();
    ExpectIcon(*icon32, big);
    ExpectIcon(*icon16, small);
}

// A screen of 120 pixels per inch, set in the Wine prefix only while the probe
// and the program of the test start (a process reads it at its start). The
// value that was there before is put back as soon as both run, or in TearDown
// after a failure; scripts/test.sh sets 96 at every start, for a run that was
// killed in between.
class WindowDensity : public Window {
protected:
    static constexpr char kKey[] = "'HKCU\\Control Panel\\Desktop'";

    // The prefix's LogPixels value; nothing when it has none.
    static std::optional<int> LogPixels() {
        const std::string command = std::string("wine reg query ") + kKey + " /v LogPixels 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe) throw std::runtime_error("cannot run wine reg query");
        std::string out;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
        const auto at = out.find("REG_DWORD");
        if (at == std::string::npos) return std::nullopt;
        return static_cast<int>(std::stol(out.substr(at + 9), nullptr, 0));
    }

    // Sets LogPixels, or removes it for nothing.
    static bool SetLogPixels(std::optional<int> dpi) {
        const std::string command =
            std::string("wine reg ") +
            (dpi ? std::string("add ") + kKey + " /v LogPixels /t REG_DWORD /d " + std::to_string(*dpi) + " /f"
                 : std::string("delete ") + kKey + " /v LogPixels /f") +
            " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    ::testing::AssertionResult Restore() {
        if (!raised_) return ::testing::AssertionSuccess();
        raised_ = false;
        if (SetLogPixels(before_) && LogPixels() == before_) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "could not put LogPixels back to "
                                             << (before_ ? std::to_string(*before_) : "none");
    }

    void TearDown() override {
        // The probe started at 120 ends the program it launched.
        raisedProbe_.reset();
        EXPECT_TRUE(Restore());
        Window::TearDown();
    }

    std::optional<int> before_;
    bool raised_ = false;
    std::unique_ptr<gui::Probe> raisedProbe_;
};

TEST_F(WindowDensity, LayoutAndPictureKeepTheirPixelsAt120Dpi) {
    ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "needs the Wine prefix of the run";
    before_ = LogPixels();
    raised_ = true;
    ASSERT_TRUE(SetLogPixels(120));
    // A process started after the change sees it.
    raisedProbe_ = std::make_unique<gui::Probe>(Program("probe.exe"));
    const gui::ScreenInfo screen = raisedProbe_->Screen();
    ASSERT_EQ(screen.logPixelsX, 120);
    ASSERT_EQ(screen.logPixelsY, 120);

    const std::uint32_t pid = raisedProbe_->Launch(Program(kProgramExe));
    const auto w = WaitForWindow(pid, kFormClass);
    ASSERT_TRUE(w.has_value()) << "no window at 120 dpi";
    // Both have read the density; later processes of the run get the old one.
    ASSERT_TRUE(Restore());
    EXPECT_EQ(w->client.w, kClientWidth);
    EXPECT_EQ(w->client.h, kClientHeight);
    std::optional<gui::ChildWindow> picture;
    for (auto& c : probe().Children(w->hwnd))
        if (c.className == kPictureClass) picture = c;
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->window.w, 150);
    EXPECT_EQ(picture->window.h, 454);
    EXPECT_EQ(RelativeTo(picture->client, w->client), (gui::ScreenRect{154, 66, 146, 450}))
        << Describe(RelativeTo(picture->client, w->client));
    EXPECT_TRUE(ShowsResting(*picture));
}

}  // namespace
