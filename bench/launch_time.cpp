// launch_time.exe: how long dunvel.exe takes from CreateProcessW to a visible
// top-level window, against bare_window.exe (one empty window, nothing else)
// from the same folder. The two are started in turn, each closed with
// WM_CLOSE and waited for before the next start. Prints both medians, their
// ratio, the files' sizes and the DLLs dunvel.exe imports.
//
//   launch_time [--runs N] [--warmup N] [--timeout MS]
//     --runs     measured starts of each program (default 30)
//     --warmup   starts of each before measuring, not counted (default 1)
//     --timeout  longest wait for a window or an exit, in ms (default 20000)
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

constexpr double kGoalRatio = 1.10;

// A point of the client area that both programs leave to the window
// background (in Form1 it lies right of Picture1, where no control is).
constexpr POINT kBackgroundPoint{400, 300};

struct Sample {
    double visibleMs = -1;  // CreateProcessW to IsWindowVisible, looked at each millisecond
    double paintedMs = -1;  // CreateProcessW to the window background showing on the screen
    double closeMs = -1;    // WM_CLOSE posted to the process ended
};

// Wine 8 raises no EVENT_OBJECT_SHOW (only EVENT_OBJECT_CREATE) for a WinEvent
// hook, so polling the window list is the signal for "visible". Wine maps and
// paints the X window after that; the second figure waits until the
// background colour is on the screen at kBackgroundPoint.
bool MeasureOnce(const std::wstring& exe, DWORD timeoutMs, HDC screen, Sample& sample) {
    const double start = bench::NowMs();
    bench::Launched program;
    if (!bench::Launch(exe, program)) return false;
    const HWND window = bench::WaitForVisibleWindow(program, timeoutMs);
    if (!window) {
        std::fprintf(stderr, "%s showed no visible window within %lu ms\n", bench::Narrow(exe).c_str(), timeoutMs);
        TerminateProcess(program.process.get(), 1);
        return false;
    }
    sample.visibleMs = bench::NowMs() - start;

    POINT probe = kBackgroundPoint;
    ClientToScreen(window, &probe);
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    for (const double until = bench::NowMs() + 2000; bench::NowMs() < until; Sleep(1)) {
        if (GetPixel(screen, probe.x, probe.y) == background) {
            sample.paintedMs = bench::NowMs() - start;
            break;
        }
    }

    const double closing = bench::NowMs();
    if (!bench::CloseAndWait(window, program, timeoutMs)) {
        std::fprintf(stderr, "%s did not end within %lu ms of WM_CLOSE\n", bench::Narrow(exe).c_str(), timeoutMs);
        return false;
    }
    sample.closeMs = bench::NowMs() - closing;
    return true;
}

// ---------------------------------------------------------------- the PE file

bool ReadFileBytes(const std::wstring& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The DLL names of the import directory (and of the delay-load directory,
// marked "(delay-loaded)") of a 64-bit PE file. Empty with `ok` false when the
// file is no such file.
std::vector<std::string> ImportedDlls(const std::vector<unsigned char>& file, bool& ok) {
    ok = false;
    std::vector<std::string> names;
    auto fits = [&](std::size_t at, std::size_t size) { return at <= file.size() && size <= file.size() - at; };
    IMAGE_DOS_HEADER dos;
    if (!fits(0, sizeof dos)) return names;
    std::memcpy(&dos, file.data(), sizeof dos);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) return names;
    const std::size_t ntAt = static_cast<std::size_t>(dos.e_lfanew);
    IMAGE_NT_HEADERS64 nt;
    if (!fits(ntAt, sizeof nt)) return names;
    std::memcpy(&nt, file.data() + ntAt, sizeof nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return names;

    const std::size_t sectionsAt = ntAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
    if (!fits(sectionsAt, sections.size() * sizeof(IMAGE_SECTION_HEADER))) return names;
    std::memcpy(sections.data(), file.data() + sectionsAt, sections.size() * sizeof(IMAGE_SECTION_HEADER));
    // File offset of a relative virtual address; 0 when no section holds it.
    auto offsetOf = [&](DWORD rva) -> std::size_t {
        for (const auto& s : sections) {
            const DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return 0;
    };
    auto stringAt = [&](DWORD rva) {
        std::string s;
        for (std::size_t at = offsetOf(rva); at && at < file.size() && file[at]; ++at) s += static_cast<char>(file[at]);
        return s;
    };

    const auto& dirs = nt.OptionalHeader.DataDirectory;
    if (const DWORD rva = dirs[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress) {
        for (std::size_t at = offsetOf(rva); at && fits(at, sizeof(IMAGE_IMPORT_DESCRIPTOR));
             at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            IMAGE_IMPORT_DESCRIPTOR d;
            std::memcpy(&d, file.data() + at, sizeof d);
            if (d.Name == 0) break;
            names.push_back(stringAt(d.Name));
        }
    }
    if (const DWORD rva = dirs[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress) {
        for (std::size_t at = offsetOf(rva); at && fits(at, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR));
             at += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
            IMAGE_DELAYLOAD_DESCRIPTOR d;
            std::memcpy(&d, file.data() + at, sizeof d);
            if (d.DllNameRVA == 0) break;
            names.push_back(stringAt(d.DllNameRVA) + " (delay-loaded)");
        }
    }
    ok = true;
    return names;
}

void PrintFile(const char* label, const std::wstring& path) {
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, bytes)) {
        std::printf("%-16s cannot read %s\n", label, bench::Narrow(path).c_str());
        return;
    }
    bool ok = false;
    const std::vector<std::string> dlls = ImportedDlls(bytes, ok);
    std::printf("%-16s %zu bytes (%.1f KiB)\n", label, bytes.size(), bytes.size() / 1024.0);
    if (!ok) {
        std::printf("  imports: not a 64-bit PE file\n");
        return;
    }
    std::printf("  imports (%zu):", dlls.size());
    for (const auto& name : dlls) std::printf(" %s", name.c_str());
    std::printf("\n");
}

void PrintRow(const char* label, const std::vector<double>& values) {
    const bench::Summary s = bench::Summarize(values);
    if (s.count == 0) {
        std::printf("  %-28s no samples\n", label);
        return;
    }
    std::printf("  %-28s median %8.2f ms   min %8.2f   max %8.2f   (n=%zu)\n", label, s.median, s.min, s.max, s.count);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long runs = bench::NumberOption(argc, argv, L"--runs", 30);
    const long warmup = bench::NumberOption(argc, argv, L"--warmup", 1);
    const DWORD timeoutMs = static_cast<DWORD>(bench::NumberOption(argc, argv, L"--timeout", 20000));
    const std::wstring folder = bench::ProgramFolder();
    const std::wstring programs[2] = {folder + L"dunvel.exe", folder + L"bare_window.exe"};
    const char* labels[2] = {"dunvel.exe", "bare_window.exe"};

    std::printf("launch time: CreateProcessW to a visible top-level window, %ld starts of each, alternating (%ld "
                "warm-up start(s) each not counted)\n",
                runs, warmup);
    std::vector<Sample> samples[2];
    const bench::ScreenDc screen;
    for (long round = 0; round < warmup + runs; ++round) {
        for (int k = 0; k < 2; ++k) {
            Sample sample;
            if (!MeasureOnce(programs[k], timeoutMs, screen.get(), sample)) return 1;
            if (round >= warmup) samples[k].push_back(sample);
        }
    }

    std::vector<double> visible[2], painted[2], close[2];
    for (int k = 0; k < 2; ++k) {
        for (const Sample& s : samples[k]) {
            visible[k].push_back(s.visibleMs);
            if (s.paintedMs >= 0) painted[k].push_back(s.paintedMs);
            close[k].push_back(s.closeMs);
        }
    }
    for (int k = 0; k < 2; ++k) {
        std::printf("%s\n", labels[k]);
        PrintRow("to visible window", visible[k]);
        PrintRow("to background on screen", painted[k]);
        PrintRow("WM_CLOSE to process end", close[k]);
    }
    const double ratio = bench::Summarize(visible[0]).median / bench::Summarize(visible[1]).median;
    std::printf("median ratio dunvel/bare: %.3f   goal <= %.2f: %s\n", ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "NOT met");
    if (!painted[0].empty() && !painted[1].empty())
        std::printf("median ratio dunvel/bare, to background on screen: %.3f\n",
                    bench::Summarize(painted[0]).median / bench::Summarize(painted[1]).median);
    PrintFile(labels[0], programs[0]);
    PrintFile(labels[1], programs[1]);
    return 0;
}
