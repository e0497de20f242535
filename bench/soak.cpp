// soak.exe: many press/release cycles sent to dunvel.exe's picture button.
// After every press and every release it reads Picture1's 146 x 450 client
// area from the screen and compares it with what it read in the first cycle;
// at cycle 1, every --every cycles and at the last it reads the process's GDI
// and USER object counts and its private memory. Prints the counters and
// whether the pictures and the counters stayed the same.
//
// Before the first press the picture box shows the tool at rest; a press and
// a release leave exactly five pixels different from that (the three top
// pixels of the centre line's dash, and two pixels of the housing's sleeve),
// which tells whether the screen reads see what is on the screen at all.
//
//   soak [--cycles N] [--every N] [--timeout MS]
//     --cycles   press/release pairs (default 1000; about 0.3 s each)
//     --every    cycles between counter readings (default 100)
//     --timeout  longest wait for the window, in ms (default 20000)
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

constexpr int kClientWidth = 146, kClientHeight = 450;
constexpr LPARAM kButtonPoint = MAKELPARAM(20, 24);
// Memory growth from cycle 1 that still counts as flat.
constexpr std::uint64_t kMemoryTolerance = 64 * 1024;

// The pixels in which the picture after a press and a release differs from
// the resting picture, with their colours before and after (0xRRGGBB).
struct ChangedPixel {
    int x, y;
    std::uint32_t resting, released;
};
constexpr std::uint32_t kBlue = 0x0000FF, kMagenta = 0xFF00FF, kWhite = 0xFFFFFF, kLightGrey = 0xC0C0C0;
constexpr ChangedPixel kPairChanges[] = {
    {72, 131, kBlue, kMagenta}, {72, 132, kBlue, kMagenta}, {72, 133, kBlue, kMagenta},
    {19, 159, kLightGrey, kWhite}, {19, 197, kWhite, kLightGrey},
};

using Pixels = std::vector<std::uint32_t>;

std::uint32_t At(const Pixels& p, int x, int y) { return p[static_cast<std::size_t>(y) * kClientWidth + x]; }

long Differences(const Pixels& a, const Pixels& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// Whether the released picture differs from the resting one in exactly the
// expected pixels, with the expected colours; prints what it finds.
bool CheckFirstPair(const Pixels& resting, const Pixels& pressed, const Pixels& released) {
    bool ok = true;
    const long pressedDiff = Differences(resting, pressed), releasedDiff = Differences(resting, released);
    std::printf("  screen check: press changed %ld pixels of the resting picture; press+release left %ld changed "
                "(expected %zu)\n",
                pressedDiff, releasedDiff, std::size(kPairChanges));
    if (pressedDiff == 0) ok = false;
    long expectedFound = 0;
    for (const ChangedPixel& c : kPairChanges) {
        const std::uint32_t before = At(resting, c.x, c.y), after = At(released, c.x, c.y);
        const bool match = before == c.resting && after == c.released;
        expectedFound += match;
        std::printf("    (%d,%d): %06X -> %06X, expected %06X -> %06X %s\n", c.x, c.y, before, after, c.resting,
                    c.released, match ? "ok" : "DIFFERENT");
    }
    if (expectedFound != static_cast<long>(std::size(kPairChanges)) ||
        releasedDiff != static_cast<long>(std::size(kPairChanges)))
        ok = false;
    return ok;
}

struct Checkpoint {
    long cycle;
    bench::Counters counters;
};

void PrintCheckpoint(const Checkpoint& c) {
    const auto& k = c.counters;
    std::printf("  %6ld %8lu %8lu %9ld %8ld %8lu %12llu %12llu %14llu\n", c.cycle, k.gdiObjects, k.userObjects,
                k.gdiTable, k.windows, k.handles, static_cast<unsigned long long>(k.privateUsage),
                static_cast<unsigned long long>(k.pagefileUsage), static_cast<unsigned long long>(k.privateCommitted));
}

// "flat", or how it moved, for one counter over the checkpoints.
template <typename Get>
void PrintTrend(const char* label, const std::vector<Checkpoint>& points, Get get, long long tolerance) {
    const long long first = static_cast<long long>(get(points.front().counters));
    long long lo = first, hi = first;
    for (const auto& p : points) {
        const long long v = static_cast<long long>(get(p.counters));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const long long last = static_cast<long long>(get(points.back().counters));
    std::printf("  %-42s first %lld, last %lld, range %lld..%lld: ", label, first, last, lo, hi);
    if (hi == 0 && lo == 0)
        std::printf("reads 0 here, no figure\n");
    else if (lo < 0)
        std::printf("not readable here\n");
    else if (hi - first <= tolerance && first - lo <= tolerance)
        std::printf("flat\n");
    else
        std::printf("NOT flat (%+lld)\n", last - first);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long cycles = bench::NumberOption(argc, argv, L"--cycles", 1000);
    const long every = bench::NumberOption(argc, argv, L"--every", 100);
    const DWORD timeoutMs = static_cast<DWORD>(bench::NumberOption(argc, argv, L"--timeout", 20000));

    bench::Dunvel dunvel;
    if (!bench::OpenDunvel(dunvel, timeoutMs)) return 1;
    const HWND form = dunvel.form, button = dunvel.button, picture = dunvel.picture;
    bench::Launched& program = dunvel.program;
    POINT origin{0, 0};
    ClientToScreen(picture, &origin);
    // The counters with the access rights a separate tool would ask for.
    const bench::UniqueHandle query(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.pid));
    if (!query.get()) {
        std::fprintf(stderr, "OpenProcess failed, error %lu\n", GetLastError());
        bench::CloseAndWait(form, program, timeoutMs);
        return 1;
    }

    bench::ScreenReader screen(kClientWidth, kClientHeight);
    Pixels resting, pressed, released, pressedRef, releasedRef;
    // Let the first paint reach the screen before reading the resting picture.
    Sleep(500);
    const bool screenOk = screen.Read(origin, resting);
    std::printf("soak: %ld press/release cycles; Picture1 client at screen (%ld,%ld), read with GetDC(nullptr) + "
                "BitBlt: %s\n",
                cycles, origin.x, origin.y, screenOk ? "read" : "FAILED");

    std::vector<Checkpoint> checkpoints;
    std::vector<double> cycleMs;
    long cyclesRun = 0, pressMismatches = 0, releaseMismatches = 0, lateReads = 0, firstBadCycle = 0;
    bool screenUseful = false, died = false;
    // Reads the picture box into `into`; when it differs from `reference`, reads
    // again a few times: a read can come a moment before the last copy has
    // reached the X server. Returns the pixels still differing.
    auto readAgainst = [&](Pixels& into, const Pixels& reference) {
        screen.Read(origin, into);
        long diff = Differences(into, reference);
        for (int retry = 0; diff != 0 && retry < 10; ++retry) {
            Sleep(2);
            screen.Read(origin, into);
            diff = Differences(into, reference);
            lateReads += diff == 0;
        }
        return diff;
    };
    for (long cycle = 1; cycle <= cycles; ++cycle) {
        const double start = bench::NowMs();
        long pressedDiff = 0, releasedDiff = 0;
        if (cycle == 1) {
            // The references: read once the screen has surely caught up.
            SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, kButtonPoint);
            Sleep(50);
            if (screenOk) screen.Read(origin, pressedRef);
            SendMessageW(button, WM_LBUTTONUP, 0, kButtonPoint);
            Sleep(50);
            if (screenOk) screen.Read(origin, releasedRef);
            if (screenOk) screenUseful = CheckFirstPair(resting, pressedRef, releasedRef);
        } else {
            SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, kButtonPoint);
            if (screenOk) pressedDiff = readAgainst(pressed, pressedRef);
            SendMessageW(button, WM_LBUTTONUP, 0, kButtonPoint);
            if (screenOk) releasedDiff = readAgainst(released, releasedRef);
            cycleMs.push_back(bench::NowMs() - start);
        }

        DWORD exitCode = 0;
        if (!GetExitCodeProcess(program.process.get(), &exitCode) || exitCode != STILL_ACTIVE) {
            std::fprintf(stderr, "dunvel.exe ended at cycle %ld (exit code %lu)\n", cycle, exitCode);
            died = true;
            break;
        }
        ++cyclesRun;
        pressMismatches += pressedDiff != 0;
        releaseMismatches += releasedDiff != 0;
        if ((pressedDiff != 0 || releasedDiff != 0) && firstBadCycle == 0) {
            firstBadCycle = cycle;
            std::printf("  cycle %ld: pressed picture differs in %ld pixels, released in %ld\n", cycle, pressedDiff,
                        releasedDiff);
        }
        if (cycle == 1 || cycle % every == 0 || cycle == cycles) {
            Checkpoint point{cycle, {}};
            if (bench::ReadCounters(query.get(), program.pid, point.counters)) {
                if (checkpoints.empty())
                    std::printf("  %6s %8s %8s %9s %8s %8s %12s %12s %14s\n", "cycle", "GUI:gdi", "GUI:user",
                                "gdi-table", "windows", "handles", "PrivateUsage", "Pagefile", "priv.committed");
                checkpoints.push_back(point);
                PrintCheckpoint(point);
                std::fflush(stdout);
            }
        }
    }
    if (!died) bench::CloseAndWait(form, program, timeoutMs);

    const bench::Summary timing = bench::Summarize(cycleMs);
    std::printf("cycles run: %ld; one cycle (press, read, release, read; the first, with settling pauses, not "
                "timed): median %.2f ms, max %.2f ms\n",
                cyclesRun, timing.median, timing.max);
    if (!screenOk)
        std::printf("screen: GetDC(nullptr) + BitBlt read nothing; pictures not compared\n");
    else
        std::printf("screen: reads %s; pictures differing from cycle 1: %ld after press, %ld after release (%ld "
                    "matched only on a second read)%s\n",
                    screenUseful ? "show the program's drawing" : "DO NOT show the expected drawing", pressMismatches,
                    releaseMismatches, lateReads,
                    pressMismatches + releaseMismatches == 0 ? ": identical every cycle" : "");
    if (!checkpoints.empty()) {
        std::printf("counters over %zu readings:\n", checkpoints.size());
        PrintTrend("GDI objects (GetGuiResources)", checkpoints, [](const bench::Counters& c) { return c.gdiObjects; }, 0);
        PrintTrend("USER objects (GetGuiResources)", checkpoints, [](const bench::Counters& c) { return c.userObjects; }, 0);
        PrintTrend("GDI objects (handle table)", checkpoints, [](const bench::Counters& c) { return c.gdiTable; }, 0);
        PrintTrend("windows of the process", checkpoints, [](const bench::Counters& c) { return c.windows; }, 0);
        PrintTrend("kernel handles", checkpoints, [](const bench::Counters& c) { return c.handles; }, 0);
        PrintTrend("PrivateUsage, bytes", checkpoints, [](const bench::Counters& c) { return c.privateUsage; },
                   kMemoryTolerance);
        PrintTrend("PagefileUsage, bytes", checkpoints, [](const bench::Counters& c) { return c.pagefileUsage; },
                   kMemoryTolerance);
        PrintTrend("private committed (VirtualQueryEx), bytes", checkpoints,
                   [](const bench::Counters& c) { return c.privateCommitted; }, kMemoryTolerance);
    }
    return died ? 1 : 0;
}
