// The press and release animations on the real window: what Picture1 shows on
// the screen, compared with a model that applies the copy rules to the built
// sheet. The expectations follow from the sheet, whatever it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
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
constexpr auto kPause = std::chrono::milliseconds(50);  // the handlers' pause after each frame but the last

class PressRelease : public gui::GuiSession {
protected:
    void SetUp() override {
        GuiSession::SetUp();
        if (HasFatalFailure()) return;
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

    // One picture a capture expects. A stage that a pause or idle time follows
    // stays on the screen for 50 ms or more and must be caught; one that the
    // next sequence or the window's end follows at once is replaced within
    // about a millisecond, so a capture may miss it.
    struct Expected {
        std::string name;
        Image picture;
        bool mustShow = true;
    };
    static std::vector<Expected> Named(const std::string& sequence, const std::vector<Image>& stages,
                                       bool lastMustShow = true) {
        std::vector<Expected> out;
        for (std::size_t k = 0; k < stages.size(); ++k)
            out.push_back(
                {sequence + " stage " + std::to_string(k + 1), stages[k], k + 1 < stages.size() || lastMustShow});
        return out;
    }
    static std::vector<Expected> Then(std::vector<Expected> a, const std::vector<Expected>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Which expected picture each captured picture is, or why the capture is
    // not the expected ones in order. Every captured picture must be the one
    // before it or a later expected one with only missable ones skipped in
    // between (a half-drawn frame or a stage out of order fits nowhere), and
    // the capture must end on the last picture that must show, or after it.
    // Equal pictures at different places are told apart by what follows.
    struct Match {
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        std::vector<std::size_t> stageOf;  // per captured picture, an index into the expected pictures
        std::size_t firstUnfit = 0;        // the first captured picture that fits nowhere (frames.size() if none)
    };
    Match MatchStages(const std::vector<gui::Frame>& frames, const std::vector<Expected>& expected) {
        constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        const std::size_t n = expected.size();
        // from[f][j]: the expected picture of captured picture f - 1 on a path that gives f the picture j.
        std::vector<std::vector<std::size_t>> from;
        auto fits = [&](std::size_t j, std::size_t f) { return frames[f].image == expected[j].picture; };
        for (std::size_t f = 0; f < frames.size(); ++f) {
            std::vector<std::size_t> reach(n, kNone);
            if (f == 0) {
                for (std::size_t j = 0; j < n; ++j) {
                    if (fits(j, 0)) reach[j] = j;
                    if (expected[j].mustShow) break;
                }
            } else {
                for (std::size_t i = 0; i < n; ++i) {
                    if (from.back()[i] == kNone) continue;
                    if (fits(i, f) && reach[i] == kNone) reach[i] = i;
                    for (std::size_t j = i + 1; j < n; ++j) {
                        if (fits(j, f) && reach[j] == kNone) reach[j] = i;
                        if (expected[j].mustShow) break;
                    }
                }
            }
            if (std::all_of(reach.begin(), reach.end(), [&](std::size_t v) { return v == kNone; })) {
                Match m;
                m.firstUnfit = f;
                std::size_t best = 0, bestCount = static_cast<std::size_t>(-1);
                for (std::size_t j = 0; j < n; ++j)
                    if (const std::size_t c = screen_model::Differences(expected[j].picture, frames[f].image).size();
                        c < bestCount)
                        best = j, bestCount = c;
                std::string after;
                if (f > 0)
                    for (std::size_t i = 0; i < n; ++i)
                        if (from.back()[i] != kNone) after += (after.empty() ? "" : " or ") + expected[i].name;
                m.result = ::testing::AssertionFailure()
                           << "captured picture " << f + 1 << " of " << frames.size() << " (at "
                           << frames[f].firstSeen.count() / 1000.0 << " ms) is none of the pictures expected"
                           << (f > 0 ? " after " + after : std::string(" first"))
                           << (bestCount == 0 ? "; it is " + expected[best].name + ", out of order"
                                              : "; nearest: " + expected[best].name + ", " + std::to_string(bestCount) +
                                                    " pixels differ")
                           << "; saved as " << SaveImage(frames[f].image, "unexpected");
                Backtrack(from, m, f);
                return m;
            }
            from.push_back(std::move(reach));
        }
        Match m;
        m.firstUnfit = frames.size();
        std::size_t lastMust = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (expected[j].mustShow) lastMust = j;
        std::size_t end = kNone;
        for (std::size_t j = lastMust; j < n && end == kNone; ++j)
            if (!frames.empty() && from.back()[j] != kNone) end = j;
        if (end == kNone) {
            std::size_t reached = 0;
            for (std::size_t j = 0; j < n; ++j)
                if (!frames.empty() && from.back()[j] != kNone) reached = j;
            std::size_t missing = reached + 1;
            while (missing < n && !expected[missing].mustShow) ++missing;
            m.result = ::testing::AssertionFailure()
                       << expected[std::min(missing, n - 1)].name << " never showed after " << expected[reached].name
                       << " (" << frames.size() << " pictures captured)";
            Backtrack(from, m, frames.size());
            return m;
        }
        m.stageOf.assign(frames.size(), 0);
        for (std::size_t f = frames.size(), j = end; f-- > 0;) {
            m.stageOf[f] = j;
            j = from[f][j];
        }
        return m;
    }
    // On a failure: one path up to the picture that did not fit, for the timings.
    static void Backtrack(const std::vector<std::vector<std::size_t>>& from, Match& m, std::size_t upTo) {
        m.stageOf.assign(upTo, 0);
        if (upTo == 0) return;
        std::size_t j = 0;
        while (j < from[upTo - 1].size() && from[upTo - 1][j] == static_cast<std::size_t>(-1)) ++j;
        for (std::size_t f = upTo; f-- > 0;) {
            m.stageOf[f] = j;
            j = from[f][j];
        }
    }

    // The captured pictures are the expected ones in order.
    ::testing::AssertionResult ShowsInOrder(const std::vector<gui::Frame>& frames,
                                            const std::vector<Expected>& expected) {
        return MatchStages(frames, expected).result;
    }

    // The first captured picture matched to expected picture `j`, if any.
    static std::optional<std::size_t> FirstShown(const Match& m, std::size_t j) {
        for (std::size_t f = 0; f < m.stageOf.size(); ++f)
            if (m.stageOf[f] == j) return f;
        return std::nullopt;
    }
    // The longest a run of captured pictures [first, last] can have been on the
    // screen: from the last grab before it that showed something else to the first grab after it.
    static std::chrono::microseconds MostTimeShown(const std::vector<gui::Frame>& frames, std::size_t first,
                                                   std::size_t last) {
        const auto from = first > 0 ? frames[first - 1].lastSeen : frames[first].firstSeen;
        const auto to = last + 1 < frames.size() ? frames[last + 1].firstSeen : frames[last].lastSeen;
        return to - from;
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
    // Windows reports the window minimised before X has unmapped it; restoring
    // before that can be lost.
    ASSERT_TRUE(gui::WaitUntil([&] { return !x().IsMapped(program_.window.xWindow); }, 5s));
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
    // Its last stage is the picture it starts from; idle time follows it.
    EXPECT_TRUE(
        ShowsInOrder(frames, Then({{"released", released_}},
                                  Named("release", screen_model::Stages(released_, sheet_, screen_model::kRelease)))));
    EXPECT_TRUE(ShowsEventually(released_));
}

TEST_F(PressRelease, EachStageReachesTheScreenInOrder) {
    x().MoveTo(ButtonPoint());
    // Each sequence alone, idle time after it: all four stages must show.
    auto frames = gui::CaptureFrames(x(), picture_.client, 1000ms, [&] { x().ButtonDown(MouseButton::Left); });
    EXPECT_TRUE(ShowsInOrder(frames, Then({{"resting", resting_}}, Named("press", pressStages_))));
    frames = gui::CaptureFrames(x(), picture_.client, 1000ms, [&] { x().ButtonUp(MouseButton::Left); });
    EXPECT_TRUE(ShowsInOrder(frames, Then({{"full press", fullPress_}}, Named("release", releaseStages_))));
}

// Only whole frames reach the screen: never a frame's new housing beside the
// handle block of the frame before.
TEST_F(PressRelease, NoHalfDrawnFrameReachesTheScreen) {
    x().MoveTo(ButtonPoint());
    std::size_t captured = 0;
    for (int pair = 1; pair <= 4; ++pair) {
        const Image before = Screen();
        const auto press = gui::CaptureFrames(x(), picture_.client, 600ms, [&] { x().ButtonDown(MouseButton::Left); });
        EXPECT_TRUE(ShowsInOrder(
            press,
            Then({{"before", before}}, Named("press", screen_model::Stages(before, sheet_, screen_model::kPress)))))
            << "press " << pair;
        const auto release = gui::CaptureFrames(x(), picture_.client, 600ms, [&] { x().ButtonUp(MouseButton::Left); });
        EXPECT_TRUE(ShowsInOrder(release, Then({{"full press", fullPress_}}, Named("release", releaseStages_))))
            << "release " << pair;
        captured += press.size() + release.size();
    }
    RecordProperty("pictures_captured", static_cast<int>(captured));
}

TEST_F(PressRelease, AMouseUpDuringThePressWaitsForTheWholePress) {
    x().MoveTo(ButtonPoint());
    // A quick click: the mouse-up arrives while the press sequence still runs.
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1500ms, [&] {
        x().ButtonDown(MouseButton::Left);
        x().ButtonUp(MouseButton::Left);
    });
    // The release follows the press's last stage at once, so that stage may be
    // missed; every release stage shows the three pixels only it covers, so
    // seeing them all shows that the whole press ran before the release.
    EXPECT_TRUE(ShowsInOrder(frames, Then(Then({{"resting", resting_}}, Named("press", pressStages_, false)),
                                          Named("release", releaseStages_))));
    EXPECT_TRUE(ShowsEventually(released_));
}

TEST_F(PressRelease, AMouseDownDuringTheReleaseWaitsForTheWholeRelease) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    // Let go and press again at once: the press arrives while the release plays.
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1500ms, [&] {
        x().ButtonUp(MouseButton::Left);
        x().ButtonDown(MouseButton::Left);
    });
    // The release's last stage is replaced at once and leaves nothing the press
    // shows; the press's first stage is the release's third. So: release stages
    // 1 to 3, then press stages 2 to 4, and between release stage 3 and press
    // stage 2 two pauses (release stage 3's and press stage 1's).
    const std::vector<Image> pressAfter = screen_model::Stages(released_, sheet_, screen_model::kPress);
    std::vector<Expected> expected = Then({{"full press", fullPress_}}, Named("release", releaseStages_, false));
    expected.push_back({"press stage 1", pressAfter[0], false});
    expected = Then(expected, Named("press", {pressAfter.begin() + 1, pressAfter.end()}));
    const Match m = MatchStages(frames, expected);
    EXPECT_TRUE(m.result);
    if (m.result) {
        // Found after the full press (capture 0), so there is a grab before it.
        const std::size_t releaseStage3 = *FirstShown(m, 3), pressStage2 = *FirstShown(m, 6);
        EXPECT_GE(frames[pressStage2].firstSeen - frames[releaseStage3 - 1].lastSeen, 2 * kPause * 9 / 10)
            << "press stage 2 came too soon after release stage 3: the release's last stage or the press's first "
               "was cut short";
    }
    EXPECT_TRUE(ShowsEventually(fullPress_));
    Release();
}

TEST_F(PressRelease, ACloseRequestedDuringThePressTakesEffectAfterIt) {
    x().MoveTo(ButtonPoint());
    x().ButtonDown(MouseButton::Left);
    // Once the first stage is on the screen the sequence is under way.
    ASSERT_TRUE(gui::WaitUntil([&] { return Screen() == pressStages_.front(); }, 3s, 0ms))
        << "press stage 1 never showed";
    const auto frames = gui::CaptureFrames(x(), picture_.client, 800ms, [&] { probe().PostClose(program_.window.hwnd); });
    x().ButtonUp(MouseButton::Left);
    // The window goes right after the last stage, so that stage may be missed
    // (and what shows once the window has gone fits none of the stages). Stages
    // 2 and 3 must show, and stage 3 for a whole pause: the window did not go during it.
    const std::vector<Image> rest(pressStages_.begin() + 1, pressStages_.end());
    const Match m = MatchStages(frames, Then({{"press stage 1", pressStages_[0]}}, Named("press", rest, false)));
    ASSERT_LT(m.firstUnfit, frames.size()) << "the window never went";
    ASSERT_GE(m.stageOf[m.firstUnfit - 1], 2u)
        << "the window went before press stage 3 showed (last: stage " << m.stageOf[m.firstUnfit - 1] + 1 << ")";
    const std::size_t stage3 = *FirstShown(m, 2);
    EXPECT_GE(MostTimeShown(frames, stage3, stage3), kPause * 9 / 10)
        << "press stage 3 was cut short: the window went during its pause";
    const auto code = WaitForExit(program_.pid, 5s);
    ASSERT_TRUE(code.has_value()) << "the close request was lost";
    EXPECT_EQ(*code, 0u);
}

TEST_F(PressRelease, APressDuringTheFullPressPlaysFromFrameOne) {
    Press();
    ASSERT_TRUE(ShowsEventually(fullPress_));
    // A second button goes down while the first is held: a new mouse-down.
    const std::vector<Image> again = screen_model::Stages(fullPress_, sheet_, screen_model::kPress);
    const auto frames = gui::CaptureFrames(x(), picture_.client, 1000ms, [&] { x().ButtonDown(MouseButton::Right); });
    EXPECT_TRUE(ShowsInOrder(frames, Then({{"full press", fullPress_}}, Named("second press", again))));
    EXPECT_TRUE(ShowsEventually(fullPress_));
    // Two buttons let go: two mouse-ups, two whole release sequences one after
    // the other. The first one's last stage is replaced at once; it shows in the
    // second one's first two stages.
    const std::vector<Image> second = screen_model::Stages(released_, sheet_, screen_model::kRelease);
    const auto releases = gui::CaptureFrames(x(), picture_.client, 1500ms, [&] {
        x().ButtonUp(MouseButton::Right);
        x().ButtonUp(MouseButton::Left);
    });
    EXPECT_TRUE(
        ShowsInOrder(releases, Then(Then({{"full press", fullPress_}}, Named("first release", releaseStages_, false)),
                                    Named("second release", second))));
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
    // The face at rest, once every control has painted.
    ASSERT_TRUE(WaitUntilPainted(program_.window)) << "the window never finished painting";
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
        GuiSession::SetUp();
        if (HasFatalFailure()) return;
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
