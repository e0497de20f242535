// Failures injected in the test build of the program, in Form1's load step and
// in the button's handlers: the run-time error is reported in a message box
// that names the status, the operation and the object, every slot has been
// given back by then, and the program ends with a non-zero exit code once the
// box is dismissed. A failure at load shows the report before the window was
// ever shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "gui_session.hpp"

namespace {

using namespace std::chrono_literals;

constexpr char kSeamExe[] = "dunvel-seam.exe";
constexpr char kFormClass[] = "DunvelForm";
constexpr char kMessageBoxClass[] = "#32770";
constexpr std::uint32_t kBmClick = 0x00F5;

constexpr std::uint32_t kFail = 0x80004005;           // E_FAIL, what the seam's failing calls return
constexpr std::uint32_t kNoSuchClass = 0x80070583;    // error 1411: the window class does not exist
constexpr std::uint32_t kOutOfMemory = 0x8007000E;    // E_OUTOFMEMORY
constexpr std::uint32_t kUnexpected = 0x8000FFFF;     // E_UNEXPECTED, for any other exception

struct FailureCase {
    const char* name;
    const char* setting;   // DUNVEL_TEST_FAIL
    std::uint32_t status;  // the status the report must give
    const char* report;    // the start of its "<operation> failed on <object>." line
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.setting; }

class ErrorReport : public gui::GuiSession, public ::testing::WithParamInterface<FailureCase> {
protected:
    static gui::LaunchOptions FailingRun() {
        return {.workingFolder = {}, .environment = {{"DUNVEL_TEST_FAIL", GetParam().setting}}};
    }

    // The report's title, status (in decimal and hexadecimal), operation,
    // object and slot count, and its one button.
    static void ExpectReport(const gui::MessageBoxInfo& box) {
        const FailureCase& c = GetParam();
        char number[48];
        std::snprintf(number, sizeof number, "Run-time error %d (0x%08X)",
                      static_cast<int>(static_cast<std::int32_t>(c.status)), static_cast<unsigned>(c.status));
        EXPECT_EQ(box.window.title, "dunvel-seam");
        EXPECT_EQ(box.text.rfind(number, 0), 0u) << "wanted \"" << number << "\" in:\n" << box.text;
        EXPECT_NE(box.text.find(std::string("\n\n") + c.report), std::string::npos)
            << "wanted \"" << c.report << "\" in:\n" << box.text;
        EXPECT_NE(box.text.find("Held slots: 0"), std::string::npos)
            << "the failing step kept references: " << box.text;
        EXPECT_EQ(box.buttons.size(), 1u) << "one button to dismiss it";
    }

    // Dismisses the report and waits for the process to end with a failing exit code.
    void DismissAndExpectFailingExit(std::uint32_t pid, const gui::MessageBoxInfo& box) {
        ASSERT_FALSE(box.buttons.empty());
        // Posted: the process ends while handling it, so a sent message might never return.
        probe().Post(box.buttons.front().hwnd, kBmClick, 0, 0);
        std::optional<std::uint32_t> code;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!(code = WaitForExit(pid, 0ms)) && std::chrono::steady_clock::now() < deadline) {
            WatchForm(pid);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(code.has_value()) << "still running 5 s after the report was dismissed";
        EXPECT_NE(*code, 0u);
    }

    // Whether the process has a visible Form1 window now; remembered once seen.
    void WatchForm(std::uint32_t pid) {
        for (const auto& w : probe().Windows(pid))
            if (w.className == kFormClass && w.visible) formShown_ = true;
    }

    bool formShown_ = false;
};

// Fails in the load step: the form never shows.
using LoadFailure = ErrorReport;

TEST_P(LoadFailure, ReportsTheErrorShowsNoWindowAndEnds) {
    const std::uint32_t pid = Launch(Program(kSeamExe), FailingRun());

    // From the start until the box is up, the form never shows.
    const auto shown = gui::PollFor(
        [&]() -> std::optional<gui::TopLevelWindow> {
            WatchForm(pid);
            for (auto& w : probe().Windows(pid))
                if (w.className == kMessageBoxClass && w.visible) return w;
            return std::nullopt;
        },
        10s);
    ASSERT_TRUE(shown.has_value()) << "no message box; exit code "
                                   << WaitForExit(pid, 0ms).value_or(static_cast<std::uint32_t>(-1));
    const auto box = WaitForMessageBox(pid, 5s);
    ASSERT_TRUE(box.has_value()) << "the message box never reached the screen";
    ExpectReport(*box);

    // While the box waits for the user, still no form; the process waits too.
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        WatchForm(pid);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(WaitForExit(pid, 0ms).has_value()) << "ended before the box was dismissed";

    DismissAndExpectFailingExit(pid, *box);
    EXPECT_FALSE(formShown_) << "Form1 was visible at some time";
}

// The windows are created form first, then Command1, Picture1 and Label1; a
// window's class that is not registered makes its creation fail.
INSTANTIATE_TEST_SUITE_P(
    WindowLoadStep, LoadFailure,
    ::testing::Values(FailureCase{"App", "App:1", kFail, "App failed on Global."},
                      FailureCase{"Path", "Path:1", kFail, "Path failed on App."},
                      FailureCase{"ChDir", "ChDir:1", kFail, "ChDir failed on "},
                      FailureCase{"Form1Window", "CreateWindow:1", kNoSuchClass, "Load failed on Form1."},
                      FailureCase{"Command1Window", "CreateWindow:2", kNoSuchClass, "Load failed on Command1."},
                      FailureCase{"Picture1Window", "CreateWindow:3", kNoSuchClass, "Load failed on Picture1."},
                      FailureCase{"Label1Window", "CreateWindow:4", kNoSuchClass, "Load failed on Label1."},
                      FailureCase{"GlobalOutOfMemory", "Global:1", kOutOfMemory, "Load failed on Form1."},
                      FailureCase{"AppOutOfMemory", "App:1:bad_alloc", kOutOfMemory, "Load failed on Form1."},
                      FailureCase{"AppException", "App:1:exception", kUnexpected, "Load failed on Form1."}),
    [](const auto& info) { return std::string(info.param.name); });

// Fails in a handler of the button: the press plays eight copies, the release
// eight more.
using HandlerFailure = ErrorReport;

TEST_P(HandlerFailure, ReportsTheErrorAndEnds) {
    const gui::LaunchedProgram program = LaunchAndWait(Program(kSeamExe), kFormClass, FailingRun());
    std::optional<gui::ChildWindow> button;
    for (const gui::ChildWindow& child : probe().Children(program.window.hwnd))
        if (child.className == "Button") button = child;
    ASSERT_TRUE(button.has_value()) << "no Command1";

    x().MoveTo({button->window.x + button->window.w / 2, button->window.y + button->window.h / 2});
    x().ButtonDown(gui::MouseButton::Left);
    x().ButtonUp(gui::MouseButton::Left);
    const auto box = WaitForMessageBox(program.pid, 5s);
    ASSERT_TRUE(box.has_value()) << "no error report; exit code "
                                 << WaitForExit(program.pid, 0ms).value_or(static_cast<std::uint32_t>(-1));
    ExpectReport(*box);
    DismissAndExpectFailingExit(program.pid, *box);
}

INSTANTIATE_TEST_SUITE_P(
    ButtonHandlers, HandlerFailure,
    ::testing::Values(FailureCase{"MouseDownOutOfMemory", "PaintPicture:1:bad_alloc", kOutOfMemory,
                                  "MouseDown failed on Command1."},
                      FailureCase{"MouseDownException", "PaintPicture:1:exception", kUnexpected,
                                  "MouseDown failed on Command1."},
                      FailureCase{"MouseUpOutOfMemory", "PaintPicture:9:bad_alloc", kOutOfMemory,
                                  "MouseUp failed on Command1."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
