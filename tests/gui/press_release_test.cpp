// The press and release animations on the real window: what Picture1 shows on
// the screen, compared with a model that applies the copy rules to the built
// sheet. The expectations follow from the sheet, whatever it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "artifacts.hpp"
#include "gui_session.hpp"
#include "screen_model.hpp"

namespace {

using namespace std::chrono_literals;
using assets::Image;
using gui::MouseButton;

constexpr char kFormClass[] = "DunvelForm";
constexpr std::uint32_t kBmClick = 0x00F5;

class PressRelease : public gui::GuiSession {
protected:
    void SetUp() override {
        sheet_ = testing_support::BuiltSheet();
        resting_ = screen_model::Resting(sheet_);
        pressStages_ = screen_model::Stages(resting_, sheet_, screen_model::kPress);
        fullPress_ = pressStages_.back();
        releaseStages_ = screen_model::Stages(fullPress_, sheet_, screen_model::kRelease);
        released_ = releaseStages_.back();
        Open("dunvel.exe");
    }

    void Open(const std::string& exe, const gui::LaunchOptions& options = {}) {
        program_ = LaunchAndWait(Program(exe), kFormClass, options);
        for (const gui::ChildWindow& child : probe().Children(program_.window.hwnd)) {
            if (child.className == "Button") button_ = child;
            if (child.className == "DunvelPictureBox") picture_ = child;
        }
        ASSERT_NE(button_.hwnd, 0u) << "no Command1";
        ASSERT_NE(picture_.hwnd, 0u) << "no Picture1";
        ASSERT_EQ(picture_.client.w, screen_model::kWidth);
        ASSERT_EQ(picture_.client.h, screen_model::kHeight);
        ASSERT_TRUE(ShowsEventually(resting_)) << "the window never showed the resting picture";
    }

    Image Screen() { return Grab(picture_.client); }

    // Waits until Picture1 shows `expected`, then checks that it stays.
    ::testing::AssertionResult ShowsEventually(const Image& expected, std::chrono::milliseconds timeout = 3s) {
        if (gui::WaitUntil([&] { return Screen() == expected; }, timeout)) {
            std::this_thread::sleep_for(60ms);
            const Image again = Screen();
            if (again == expected) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "shown, then changed: "
                                                 << screen_model::Describe(screen_model::Differences(expected, again));
        }
        const Image shown = Screen();
        return ::testing::AssertionFailure() << screen_model::Describe(screen_model::Differences(expected, shown))
                                             << "; screen saved as " << SaveImage(shown, "screen");
    }

    gui::Point ButtonPoint(int dx = 0, int dy = 0) const {
        return {button_.window.x + button_.window.w / 2 + dx, button_.window.y + button_.window.h / 2 + dy};
    }

    void Press(MouseButton b = MouseButton::Left, unsigned modifiers = gui::kNoModifier) {
        x().MoveTo(ButtonPoint());
        x().ButtonDown(b, modifiers);
    }
    void Release(MouseButton b = MouseButton::Left, unsigned modifiers = gui::kNoModifier) { x().ButtonUp(b, modifiers); }

    // Whether `wanted` appear, in this order, among the captured pictures.
    static ::testing::AssertionResult SeenInOrder(const std::vector<gui::Frame>& frames, const std::vector<Image>& wanted,
                                                  const char* what) {
        std::size_t next = 0;
        for (const gui::Frame& f : frames)
            if (next < wanted.size() && f.image == wanted[next]) ++next;
        if (next == wanted.size()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << ": stage " << next + 1 << " of " << wanted.size()
                                             << " never showed after the earlier ones (" << frames.size()
                                             << " pictures captured)";
    }

    Image sheet_{1, 1}, resting_{1, 1}, fullPress_{1, 1}, released_{1, 1};
    std::vector<Image> pressStages_, releaseStages_;
    gui::LaunchedProgram program_;
    gui::ChildWindow button_, picture_;
};

using Pixel = std::pair<int, int>;

std::set<Pixel> DifferingPixels(const Image& a, const Image& b) {
    std::set<Pixel> out;
    for (const auto& d : screen_model::Differences(a, b)) out.insert({d.x, d.y});
    return out;
}

TEST_F(PressRelease, PressShowsTheFullPressPictureAndHoldsIt) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    // Held down, nothing more happens.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(Screen() == fullPress_);
    Release();
}

TEST_F(PressRelease, PressAndReleaseLeaveFivePixelsOffTheSheet) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    Release();
    ASSERT_TRUE(ShowsEventually(released_));
    // The centre line's top dash keeps the deepest copy's magenta; the rest
    // frame's two sleeve pixels differ from the drawn housing.
    const std::set<Pixel> expected{{72, 131}, {72, 132}, {72, 133}, {19, 159}, {19, 197}};
    EXPECT_EQ(DifferingPixels(resting_, Screen()), expected);
}

TEST_F(PressRelease, RepaintBringsBackTheRestingPictureAndAReleaseFromRestLeavesTwoPixels) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    probe().Redraw(picture_.hwnd);  // as a repaint requested from outside the program
    ASSERT_TRUE(ShowsEventually(resting_)) << "the repaint did not show the stored sheet";

    Release();
    const Image releasedFromRest = screen_model::Stages(resting_, sheet_, screen_model::kRelease).back();
    ASSERT_TRUE(ShowsEventually(releasedFromRest));
    const std::set<Pixel> expected{{19, 159}, {19, 197}};
    EXPECT_EQ(DifferingPixels(resting_, Screen()), expected);
}

TEST_F(PressRelease, MinimiseAndRestoreShowTheRestingPictureAgain) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    Release();
    ASSERT_TRUE(ShowsEventually(released_));

    probe().Show(program_.window.hwnd, gui::win::kSwMinimize);
    ASSERT_TRUE(gui::WaitUntil([&] { return Refresh(program_.window).value_or(gui::TopLevelWindow{}).iconic; }, 5s));
    probe().Show(program_.window.hwnd, gui::win::kSwRestore);
    ASSERT_TRUE(WaitForWindow(program_.pid, kFormClass, 5s).has_value());
    EXPECT_TRUE(ShowsEventually(resting_));
}

TEST_F(PressRelease, EveryPairEndsInTheSameReleasedPicture) {
    for (int pair = 1; pair <= 4; ++pair) {
        Press();
        ASSERT_TRUE(ShowsEventually(fullPress_)) << "press " << pair;
        Release();
        ASSERT_TRUE(ShowsEventually(released_)) << "release " << pair;
    }
}

TEST_F(PressRelease, ReleaseWithoutAPressBetweenEndsTheSame) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    Release();
    ASSERT_TRUE(ShowsEventually(released_));
    // A mouse-up alone: a right button pressed beside the button and let go on it.
    x().MoveTo({button_.window.x - 20, button_.window.y + 10});
    x().ButtonDown(MouseButton::Right);
    x().MoveTo(ButtonPoint());
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1200ms, [&] { x().ButtonUp(MouseButton::Right); });
    EXPECT_TRUE(SeenInOrder(frames, screen_model::Stages(released_, sheet_, screen_model::kRelease), "release"));
    EXPECT_TRUE(ShowsEventually(released_));
}

TEST_F(PressRelease, EachStageReachesTheScreenInOrder) {
    x().MoveTo(ButtonPoint());
    auto frames = gui::CaptureFrames(x(), picture_.client, 1000ms, [&] { x().ButtonDown(MouseButton::Left); });
    EXPECT_TRUE(SeenInOrder(frames, pressStages_, "press"));
    frames = gui::CaptureFrames(x(), picture_.client, 1000ms, [&] { x().ButtonUp(MouseButton::Left); });
    EXPECT_TRUE(SeenInOrder(frames, releaseStages_, "release"));
    // During the release, stages 3, 2, 1 of the press show again, but for the
    // three centre-line pixels the deepest copy covered.
    for (int k = 0; k < 3; ++k) {
        const std::set<Pixel> expected{{72, 131}, {72, 132}, {72, 133}};
        EXPECT_EQ(DifferingPixels(pressStages_[2 - k], releaseStages_[k]), expected) << "release frame " << k + 1;
    }
}

TEST_F(PressRelease, AMouseUpDuringThePressWaitsForTheWholePress) {
    x().MoveTo(ButtonPoint());
    // A quick click: the mouse-up arrives while the press sequence still runs.
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1500ms, [&] {
        x().ButtonDown(MouseButton::Left);
        x().ButtonUp(MouseButton::Left);
    });
    std::vector<Image> both = pressStages_;
    both.insert(both.end(), releaseStages_.begin(), releaseStages_.end());
    EXPECT_TRUE(SeenInOrder(frames, both, "press then release"));
    EXPECT_TRUE(ShowsEventually(released_));
}

TEST_F(PressRelease, AMouseDownDuringTheReleaseWaitsForTheWholeRelease) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    // Let go and press again at once: the press arrives while the release plays.
    std::vector<Image> both = releaseStages_;
    const std::vector<Image> pressAfter = screen_model::Stages(released_, sheet_, screen_model::kPress);
    both.insert(both.end(), pressAfter.begin(), pressAfter.end());
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1500ms, [&] {
        x().ButtonUp(MouseButton::Left);
        x().ButtonDown(MouseButton::Left);
    });
    EXPECT_TRUE(SeenInOrder(frames, both, "release then press"));
    EXPECT_TRUE(pressAfter.back() == fullPress_);
    EXPECT_TRUE(ShowsEventually(fullPress_));
    Release();
}

TEST_F(PressRelease, ACloseRequestedDuringThePressTakesEffectAfterIt) {
    x().MoveTo(ButtonPoint());
    x().ButtonDown(MouseButton::Left);
    // Once the first stage is on the screen the sequence is under way.
    ASSERT_TRUE(gui::WaitUntil([&] { return Screen() == pressStages_.front(); }, 3s, 0ms));
    const auto frames = gui::CaptureFrames(x(), picture_.client, 800ms, [&] { probe().PostClose(program_.window.hwnd); });
    const std::vector<Image> rest(pressStages_.begin() + 1, pressStages_.end());
    EXPECT_TRUE(SeenInOrder(frames, rest, "the press after the close request"));
    const auto code = WaitForExit(program_.pid, 5s);
    ASSERT_TRUE(code.has_value()) << "the close request was lost";
    EXPECT_EQ(*code, 0u);
    x().ButtonUp(MouseButton::Left);
}

TEST_F(PressRelease, APressDuringTheFullPressPlaysFromFrameOne) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    // A second button goes down while the first is held: a new mouse-down.
    const std::vector<Image> again = screen_model::Stages(fullPress_, sheet_, screen_model::kPress);
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1000ms, [&] { x().ButtonDown(MouseButton::Right); });
    EXPECT_TRUE(SeenInOrder(frames, again, "second press"));
    // After its frame 1 the lower rows of the earlier full-press block still show.
    EXPECT_FALSE(again.front() == pressStages_.front());
    EXPECT_TRUE(again.back() == fullPress_);
    EXPECT_TRUE(ShowsEventually(fullPress_));
    // Two buttons let go: two mouse-ups, two whole release sequences one after the other.
    std::vector<Image> twice = releaseStages_;
    const std::vector<Image> second = screen_model::Stages(released_, sheet_, screen_model::kRelease);
    twice.insert(twice.end(), second.begin(), second.end());
    const auto releases = gui::CaptureFrames(x(), picture_.client, 1500ms, [&] {
        x().ButtonUp(MouseButton::Right);
        x().ButtonUp(MouseButton::Left);
    });
    EXPECT_TRUE(SeenInOrder(releases, twice, "two releases"));
    EXPECT_TRUE(ShowsEventually(released_));
}

struct Gesture {
    const char* name;
    MouseButton button;
    unsigned modifiers;
    int dx, dy;  // from the button's centre
};

void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

class AnyMouseGesture : public PressRelease, public ::testing::WithParamInterface<Gesture> {};

TEST_P(AnyMouseGesture, PlaysTheSameSequences) {
    const Gesture g = GetParam();
    x().MoveTo(ButtonPoint(g.dx, g.dy));
    x().ButtonDown(g.button, g.modifiers);
    ASSERT_TRUE(ShowsEventually(fullPress_)) << g.name;
    x().ButtonUp(g.button, g.modifiers);
    ASSERT_TRUE(ShowsEventually(released_)) << g.name;
}

INSTANTIATE_TEST_SUITE_P(
    ButtonsShiftStatesAndPoints, AnyMouseGesture,
    ::testing::Values(Gesture{"left", MouseButton::Left, gui::kNoModifier, 0, 0},
                      Gesture{"right", MouseButton::Right, gui::kNoModifier, 0, 0},
                      Gesture{"middle", MouseButton::Middle, gui::kNoModifier, 0, 0},
                      Gesture{"left with shift, top-left corner", MouseButton::Left, gui::kShift, -18, -22},
                      Gesture{"right with ctrl, bottom-right corner", MouseButton::Right, gui::kControl, 18, 22},
                      Gesture{"middle with alt", MouseButton::Middle, gui::kAlt, 5, -10},
                      Gesture{"left with ctrl and shift", MouseButton::Left, gui::kControl | gui::kShift, 0, 15}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(PressRelease, KeyboardActivationOfTheButtonPlaysNothing) {
    ASSERT_TRUE(Activate(program_.window));
    x().PressKey(gui::Key::Tab);
    ASSERT_TRUE(gui::WaitUntil([&] { return probe().Focus(program_.window.hwnd).focus == button_.hwnd; }, 2s))
        << "Tab did not move the focus to the button";
    // The button's face changes with its focus; the picture box must not.
    for (const gui::Key key : {gui::Key::Space, gui::Key::Return}) {
        x().PressKey(key);
        std::this_thread::sleep_for(400ms);  // longer than a whole sequence
        EXPECT_TRUE(Screen() == resting_) << "a key played something";
    }
}

TEST_F(PressRelease, TheButtonLooksPressedBeforeTheFirstStage) {
    // Button and picture box in one grab, so that each picture shows both at one moment.
    const gui::ScreenRect both{picture_.window.x, button_.window.y, picture_.window.w,
                               picture_.window.bottom() - button_.window.y};
    const auto part = [&](const Image& grab, const gui::ScreenRect& r) {
        Image out(r.w, r.h);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) out.set(x, y, grab.at(r.x - both.x + x, r.y - both.y + y));
        return out;
    };
    const Image restFace = part(Grab(both), button_.window);
    x().MoveTo(ButtonPoint());
    const auto frames = gui::CaptureFrames(x(), both, 800ms, [&] { x().ButtonDown(MouseButton::Left); });
    const auto firstStage = std::find_if(frames.begin(), frames.end(), [&](const gui::Frame& f) {
        return !(part(f.image, picture_.client) == resting_);
    });
    ASSERT_NE(firstStage, frames.end()) << "the picture never changed";
    const Image pressedFace = part(frames.back().image, button_.window);
    EXPECT_FALSE(pressedFace == restFace) << "the held button looks the same as at rest";
    EXPECT_TRUE(part(firstStage->image, button_.window) == pressedFace)
        << "when the first stage showed, the button did not yet look pressed";
    x().ButtonUp(MouseButton::Left);
}

// A failing copy, injected in the test build of the program: frame 2's housing
// copy (the third copy of the press) fails.
class PressFailure : public PressRelease {
protected:
    void SetUp() override {
        sheet_ = testing_support::BuiltSheet();
        resting_ = screen_model::Resting(sheet_);
        afterFrame1_ = resting_;
        screen_model::Apply(afterFrame1_, sheet_, screen_model::kPress[0]);
        Open("dunvel-seam.exe", {.workingFolder = {}, .environment = {{"DUNVEL_TEST_FAIL", "PaintPicture:3"}}});
    }
    Image afterFrame1_{1, 1};
};

TEST_F(PressFailure, LeavesFrameOneReportsTheErrorAndEnds) {
    x().MoveTo(ButtonPoint());
    x().ButtonDown(MouseButton::Left);
    x().ButtonUp(MouseButton::Left);
    const auto box = WaitForMessageBox(program_.pid, 5s);
    ASSERT_TRUE(box.has_value()) << "no error report";
    EXPECT_NE(box->text.find("PaintPicture"), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("Picture1"), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("-2147467259"), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("Held slots: 0"), std::string::npos) << "the failing step kept references: " << box->text;
    // No further copy: with the report up, Picture1 still shows frame 1 (the
    // report is moved off it first, since it may open over the picture box).
    probe().Move(box->window.hwnd, {x().RootSize().w - box->window.window.w, x().RootSize().h - box->window.window.h});
    EXPECT_TRUE(ShowsEventually(afterFrame1_));

    ASSERT_FALSE(box->buttons.empty());
    probe().Post(box->buttons.front().hwnd, kBmClick, 0, 0);
    const auto code = WaitForExit(program_.pid, 5s);
    ASSERT_TRUE(code.has_value()) << "still running after the report was dismissed";
    EXPECT_NE(*code, 0u);
}

}  // namespace
