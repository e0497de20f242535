// What the benchmark drivers share: a clock, summaries of samples, starting
// and closing a program of the build folder, finding its windows, reading the
// screen and reading a process's resource counters. Header-only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// ---------------------------------------------------------------- time

// Milliseconds from an arbitrary origin, from the performance counter.
inline double NowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerMs;
}

struct Summary {
    std::size_t count = 0;
    double median = 0, min = 0, max = 0;
};

// Median (the mean of the middle two for an even count), minimum and maximum.
inline Summary Summarize(std::vector<double> samples) {
    Summary s;
    s.count = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    s.median = samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
    s.min = samples.front();
    s.max = samples.back();
    return s;
}

// ---------------------------------------------------------------- arguments

// "--name N" anywhere on the command line, as a positive number; `fallback`
// when absent. A malformed value ends the program with a message.
inline long NumberOption(int argc, wchar_t** argv, const wchar_t* name, long fallback) {
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], name) != 0) continue;
        wchar_t* end = nullptr;
        const long value = i + 1 < argc ? std::wcstol(argv[i + 1], &end, 10) : 0;
        if (!end || *end != L'\0' || value <= 0) {
            std::fprintf(stderr, "%ls needs a positive number\n", name);
            std::exit(2);
        }
        return value;
    }
    return fallback;
}

// ---------------------------------------------------------------- kernel handles

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : h_(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() {
        if (h_) CloseHandle(h_);
    }
    HANDLE get() const { return h_; }

private:
    HANDLE h_ = nullptr;
};

// ---------------------------------------------------------------- programs

// The folder of this driver's executable, with a trailing backslash: the
// programs it measures are built into the same folder.
inline std::wstring ProgramFolder() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n == 0) return L".\\";
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);
    }
    return file.substr(0, file.find_last_of(L"\\/") + 1);
}

inline std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

struct Launched {
    UniqueHandle process, thread;
    DWORD pid = 0;
};

// Starts `exe` with its own folder as current directory. False (and a message)
// when CreateProcessW fails.
inline bool Launch(const std::wstring& exe, Launched& out) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                        &pi)) {
        std::fprintf(stderr, "CreateProcessW(%s) failed, error %lu\n", Narrow(exe).c_str(), GetLastError());
        return false;
    }
    out.process = UniqueHandle(pi.hProcess);
    out.thread = UniqueHandle(pi.hThread);
    out.pid = pi.dwProcessId;
    return true;
}

// The first visible top-level window of process `pid`, or null.
inline HWND VisibleTopLevel(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner != s.pid || !IsWindowVisible(hwnd)) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits up to `timeoutMs` for a visible top-level window of the program,
// looking about once a millisecond. Null if it ends or the time runs out.
inline HWND WaitForVisibleWindow(const Launched& program, DWORD timeoutMs) {
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        if (HWND hwnd = VisibleTopLevel(program.pid)) return hwnd;
        if (NowMs() > deadline) return nullptr;
        if (WaitForSingleObject(program.process.get(), 1) == WAIT_OBJECT_0) return nullptr;
    }
}

// Asks the window to close and waits for its process to end; ends the process
// by force (and returns false) when it has not ended within `timeoutMs`.
inline bool CloseAndWait(HWND hwnd, const Launched& program, DWORD timeoutMs) {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(program.process.get(), timeoutMs) == WAIT_OBJECT_0) return true;
    TerminateProcess(program.process.get(), 1);
    WaitForSingleObject(program.process.get(), 5000);
    return false;
}

inline std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = L"";
    GetClassNameW(hwnd, name, 256);
    return name;
}

// A child window's outer rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The form's direct child of class `className` whose outer rectangle starts
// at (x, y) of the form's client area; null if there is none.
inline HWND ChildAt(HWND form, const wchar_t* className, int x, int y) {
    for (HWND child = FindWindowExW(form, nullptr, className, nullptr); child;
         child = FindWindowExW(form, child, className, nullptr)) {
        const RECT r = RectInParent(child);
        if (r.left == x && r.top == y) return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------- screen

// The screen's device context, from GetDC(nullptr).
// A running dunvel.exe with the two controls the benchmarks drive: started,
// shown, idle, and its Command1 and Picture1 found at their places in Form1.
struct Dunvel {
    Launched program;
    HWND form = nullptr, button = nullptr, picture = nullptr;
};

inline bool OpenDunvel(Dunvel& out, DWORD timeoutMs) {
    if (!Launch(ProgramFolder() + L"dunvel.exe", out.program)) return false;
    out.form = WaitForVisibleWindow(out.program, timeoutMs);
    if (!out.form || ClassOf(out.form) != L"DunvelForm") {
        std::fprintf(stderr, "dunvel.exe showed no DunvelForm window\n");
        TerminateProcess(out.program.process.get(), 1);
        return false;
    }
    WaitForInputIdle(out.program.process.get(), timeoutMs);
    out.button = ChildAt(out.form, L"Button", 208, 8);
    out.picture = ChildAt(out.form, L"DunvelPictureBox", 152, 64);
    RECT client{};
    if (!out.button || !out.picture || !GetClientRect(out.picture, &client) || client.right != 146 ||
        client.bottom != 450) {
        std::fprintf(stderr, "Command1 or Picture1 (client 146x450) not found at its place in Form1\n");
        CloseAndWait(out.form, out.program, timeoutMs);
        return false;
    }
    return true;
}

class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// Reads rectangles of the screen as 32-bit pixels (0x00RRGGBB), rows from the
// top, through the screen's device context.
class ScreenReader {
public:
    ScreenReader(int width, int height) : width_(width), height_(height) {
        memory_ = CreateCompatibleDC(screen_.get());
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(screen_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<const std::uint32_t*>(bits);
        if (bitmap_ && memory_) old_ = SelectObject(memory_, bitmap_);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    ~ScreenReader() {
        if (old_) SelectObject(memory_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (memory_) DeleteDC(memory_);
    }
    bool usable() const { return old_ != nullptr && bits_ != nullptr; }

    // The width x height pixels whose top-left corner is screen point `at`.
    bool Read(POINT at, std::vector<std::uint32_t>& pixels) {
        if (!usable() || !BitBlt(memory_, 0, 0, width_, height_, screen_.get(), at.x, at.y, SRCCOPY)) return false;
        GdiFlush();
        pixels.assign(bits_, bits_ + static_cast<std::size_t>(width_) * height_);
        for (auto& p : pixels) p &= 0x00FFFFFF;
        return true;
    }

private:
    int width_, height_;
    ScreenDc screen_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    const std::uint32_t* bits_ = nullptr;
};

// ---------------------------------------------------------------- resource counters

// GDI objects counted in the process's GDI handle table, the one its PEB
// names (PEB field GdiSharedHandleTable): 24-byte entries, the type byte at
// offset 14, the stock-object flag in the high bit of byte 12. Wine keeps one
// such table per process; it is the fallback where GetGuiResources reads 0.
// -1 when the table cannot be read.
inline long GdiTableCount(HANDLE process) {
    constexpr std::size_t kTableField = 0xF8;  // offset in the 64-bit PEB
    constexpr std::size_t kEntrySize = 24, kEntries = 0x10000;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0) return -1;
    std::uint64_t table = 0;
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, static_cast<const char*>(static_cast<void*>(basic.PebBaseAddress)) + kTableField,
                           &table, sizeof table, &got) ||
        table == 0)
        return -1;
    std::vector<unsigned char> entries(kEntrySize * kEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(table)), entries.data(),
                           entries.size(), &got) ||
        got != entries.size())
        return -1;
    long count = 0;
    for (std::size_t i = 0; i < kEntries; ++i) {
        const unsigned char* e = &entries[i * kEntrySize];
        if (e[14] != 0 && !(e[12] & 0x80)) ++count;
    }
    return count;
}

// Whether GdiTableCount counts what it should: in this process, two new
// bitmaps must add exactly two to the count and deleting them take two off.
inline bool GdiTableCountWorks() {
    static const bool works = [] {
        const long before = GdiTableCount(GetCurrentProcess());
        HBITMAP a = CreateBitmap(4, 4, 1, 32, nullptr), b = CreateBitmap(4, 4, 1, 32, nullptr);
        const long with = GdiTableCount(GetCurrentProcess());
        if (a) DeleteObject(a);
        if (b) DeleteObject(b);
        const long after = GdiTableCount(GetCurrentProcess());
        return before >= 0 && a && b && with == before + 2 && after == before;
    }();
    return works;
}

// Windows of the process, top-level and child, counted by enumeration.
inline long WindowCount(DWORD pid) {
    struct Count {
        DWORD pid;
        long n;
    } count{pid, 0};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto& c = *reinterpret_cast<Count*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner != c.pid) return TRUE;
            ++c.n;
            EnumChildWindows(hwnd,
                             [](HWND, LPARAM inner) -> BOOL {
                                 ++reinterpret_cast<Count*>(inner)->n;
                                 return TRUE;
                             },
                             lp);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

struct Counters {
    DWORD gdiObjects = 0, userObjects = 0;  // GetGuiResources
    long gdiTable = -1;                     // GdiTableCount
    long windows = 0;                       // WindowCount
    DWORD handles = 0;                      // GetProcessHandleCount
    std::uint64_t privateUsage = 0, pagefileUsage = 0;  // GetProcessMemoryInfo
    std::uint64_t privateCommitted = 0;     // committed private regions, from VirtualQueryEx
};

// `process` needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ.
inline bool ReadCounters(HANDLE process, DWORD pid, Counters& c) {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        return false;
    c.privateUsage = memory.PrivateUsage;
    c.pagefileUsage = memory.PagefileUsage;
    c.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    c.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    c.gdiTable = GdiTableCountWorks() ? GdiTableCount(process) : -1;
    c.windows = WindowCount(pid);
    GetProcessHandleCount(process, &c.handles);
    c.privateCommitted = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) c.privateCommitted += region.RegionSize;
    }
    return true;
}

}  // namespace bench
