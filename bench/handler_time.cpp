// handler_time.exe: the round trip of a synchronous mouse-down and mouse-up
// sent to dunvel.exe's picture button. Each runs a whole sequence inside the
// button's window procedure (eight copies and three 50 ms pauses), so the
// send returns when the sequence has ended. Prints median, minimum and
// maximum for press and release and their ratio to the 150 ms of pauses,
// together with two floors measured alongside: an empty message's round trip
// to the same window, and three Sleep(50) calls in this process.
//
//   handler_time [--reps N] [--timeout MS]
//     --reps     measured presses and releases (default 50), after one pair not counted
//     --timeout  longest wait for the window, in ms (default 20000)
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

constexpr double kPausesMs = 3 * 50.0;
constexpr double kGoalRatio = 1.01;
// Command1 and Picture1 in Form1's client area.
// A point inside the button, in its client coordinates.
constexpr LPARAM kButtonPoint = MAKELPARAM(20, 24);

double TimedSend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const double start = bench::NowMs();
    SendMessageW(hwnd, msg, wp, lp);
    return bench::NowMs() - start;
}

void PrintRow(const char* label, const std::vector<double>& values, double reference) {
    const bench::Summary s = bench::Summarize(values);
    std::printf("  %-34s median %8.3f ms   min %8.3f   max %8.3f   (n=%zu)", label, s.median, s.min, s.max, s.count);
    if (reference > 0) std::printf("   ratio to %.0f ms: %.4f", reference, s.median / reference);
    std::printf("\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long reps = bench::NumberOption(argc, argv, L"--reps", 50);
    const DWORD timeoutMs = static_cast<DWORD>(bench::NumberOption(argc, argv, L"--timeout", 20000));

    bench::Dunvel dunvel;
    if (!bench::OpenDunvel(dunvel, timeoutMs)) return 1;
    const HWND form = dunvel.form, button = dunvel.button;
    bench::Launched& program = dunvel.program;

    // Floors: the message round trip alone, and the pauses alone.
    std::vector<double> empty, sleeps;
    for (int i = 0; i < 200; ++i) empty.push_back(TimedSend(button, WM_NULL, 0, 0));
    for (int i = 0; i < 20; ++i) {
        const double start = bench::NowMs();
        for (int k = 0; k < 3; ++k) Sleep(50);
        sleeps.push_back(bench::NowMs() - start);
    }

    // The first pair binds Sleep and warms caches: reported, not counted.
    const double firstPress = TimedSend(button, WM_LBUTTONDOWN, MK_LBUTTON, kButtonPoint);
    const double firstRelease = TimedSend(button, WM_LBUTTONUP, 0, kButtonPoint);
    std::vector<double> press, release;
    for (long i = 0; i < reps; ++i) {
        press.push_back(TimedSend(button, WM_LBUTTONDOWN, MK_LBUTTON, kButtonPoint));
        release.push_back(TimedSend(button, WM_LBUTTONUP, 0, kButtonPoint));
    }
    DWORD exitCode = 0;
    const bool alive = GetExitCodeProcess(program.process.get(), &exitCode) && exitCode == STILL_ACTIVE;
    bench::CloseAndWait(form, program, timeoutMs);
    if (!alive) {
        std::fprintf(stderr, "dunvel.exe ended during the measurement (exit code %lu)\n", exitCode);
        return 1;
    }

    std::printf("handler time: SendMessageW to Command1, %ld presses and %ld releases (first pair: %.3f / %.3f ms, "
                "not counted)\n",
                reps, reps, firstPress, firstRelease);
    PrintRow("press (WM_LBUTTONDOWN)", press, kPausesMs);
    PrintRow("release (WM_LBUTTONUP)", release, kPausesMs);
    PrintRow("floor: WM_NULL round trip", empty, 0);
    PrintRow("floor: 3 x Sleep(50) here", sleeps, kPausesMs);
    const double pressMedian = bench::Summarize(press).median, releaseMedian = bench::Summarize(release).median;
    const double sleepMedian = bench::Summarize(sleeps).median, emptyMedian = bench::Summarize(empty).median;
    for (const auto& [label, median] : {std::pair{"press", pressMedian}, std::pair{"release", releaseMedian}}) {
        const double ratio = median / kPausesMs;
        std::printf("%-7s ratio %.4f, goal <= %.2f: %s; beyond the pauses %.3f ms, beyond both floors %.3f ms\n",
                    label, ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met", median - kPausesMs,
                    median - sleepMedian - emptyMedian);
    }
    return 0;
}
