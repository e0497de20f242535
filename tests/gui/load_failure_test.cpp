// A failure in Form1's load step, injected in the test build of the program:
// the run-time error is reported in a message box before the window was ever
// shown, and the program ends once the box is dismissed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "gui_session.hpp"

namespace {

using namespace std::chrono_literals;

constexpr char kSeamExe[] = "dunvel-seam.exe";
constexpr char kFormClass[] = "DunvelForm";
constexpr char kMessageBoxClass[] = "#32770";
constexpr std::uint32_t kBmClick = 0x00F5;

// The three operations of the load step that can fail, each on its first call.
class LoadFailure : public gui::GuiSession, public ::testing::WithParamInterface<const char*> {
protected:
    // Whether the process has a visible Form1 window now; remembered once seen.
    void CheckNoVisibleForm(std::uint32_t pid) {
        for (const auto& w : probe().Windows(pid))
            if (w.className == kFormClass && w.visible) formShown_ = true;
    }

    bool formShown_ = false;
};

TEST_P(LoadFailure, ReportsTheErrorShowsNoWindowAndEnds) {
    const std::string operation = GetParam();
    const std::uint32_t pid = Launch(Program(kSeamExe), {.workingFolder = {},
                                                         .environment = {{"DUNVEL_TEST_FAIL", operation + ":1"}}});

    // From the start until the box is up, the form never shows.
    const auto shown = gui::PollFor(
        [&]() -> std::optional<gui::TopLevelWindow> {
            CheckNoVisibleForm(pid);
            for (auto& w : probe().Windows(pid))
                if (w.className == kMessageBoxClass && w.visible) return w;
            return std::nullopt;
        },
        10s);
    ASSERT_TRUE(shown.has_value()) << "no message box; exit code "
                                   << WaitForExit(pid, 0ms).value_or(static_cast<std::uint32_t>(-1));
    const auto box = WaitForMessageBox(pid, 5s);
    ASSERT_TRUE(box.has_value()) << "the message box never reached the screen";

    EXPECT_EQ(box->window.title, "dunvel-seam");
    EXPECT_NE(box->text.find("-2147467259"), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("0x80004005"), std::string::npos) << box->text;
    EXPECT_NE(box->text.find(operation + " failed"), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("Held slots: 0"), std::string::npos) << box->text;
    ASSERT_EQ(box->buttons.size(), 1u) << "one button to dismiss it";

    // While the box waits for the user, still no form; the process waits too.
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        CheckNoVisibleForm(pid);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(WaitForExit(pid, 0ms).has_value()) << "ended before the box was dismissed";

    // Posted: the process ends while handling it, so a sent message might never return.
    probe().Post(box->buttons.front().hwnd, kBmClick, 0, 0);
    std::optional<std::uint32_t> code;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!(code = WaitForExit(pid, 0ms)) && std::chrono::steady_clock::now() < deadline) {
        CheckNoVisibleForm(pid);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(code.has_value()) << "still running 5 s after the box was dismissed";
    EXPECT_NE(*code, 0u);
    EXPECT_FALSE(formShown_) << "Form1 was visible at some time";
}

INSTANTIATE_TEST_SUITE_P(WindowLoadStep, LoadFailure, ::testing::Values("App", "Path", "ChDir"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
