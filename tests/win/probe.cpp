// probe.exe: the Windows side of the GUI tests. A console program that stays
// running in the test's Wine prefix, reads one command per line on standard
// input and writes one answer line per command on standard output, so a test
// pays Wine's start-up once and then asks many questions quickly.
//
// Lines are UTF-8. Fields are separated by TAB; inside a field a backslash
// escapes itself, TAB (\t), LF (\n) and CR (\r). An answer is "ok" followed by
// its fields, or "error" and a message. Lists answer "ok", the number of
// records, then the records' fields one after the other. Window handles and
// process ids are decimal numbers.
//
// Commands (arguments after the name):
//   ping                                  -> pong
//   launch EXE CWD [NAME=VALUE...]        -> pid   (CWD empty: the probe's own)
//   wait PID MS                           -> exited CODE | running
//   idle PID MS                           -> idle | timeout   (WaitForInputIdle)
//   kill PID                              -> terminated | exited CODE
//   killall                               -> number of programs ended
//   windows PID                           -> top-level windows of the process
//   children HWND                         -> direct child windows in z-order
//   text HWND MS                          -> text via WM_GETTEXT
//   focus HWND                            -> active focus capture of its thread
//   foreground                            -> the foreground window
//   setforeground HWND                    -> 1 | 0
//   frompoint X Y                         -> window at a screen point
//   cwd PID                               -> the process's current directory
//   close HWND                            -> posts WM_CLOSE
//   post HWND MSG WPARAM LPARAM           -> posts a message
//   send HWND MSG WPARAM LPARAM MS        -> result of SendMessageTimeout
//   show HWND SW                          -> ShowWindowAsync
//   move HWND X Y                         -> moves the window's top-left corner (SetWindowPos)
//   redraw HWND                           -> invalidates the window and its children
//   unpainted HWND                        -> the window and descendants that still have
//                                            an update region (GetUpdateRect)
//   resources PID                         -> gdi user private_usage private_committed
//                                            working_set handles
//   syscolor INDEX                        -> r g b
//   screen                                -> width height logpixelsx logpixelsy
//   cursor                                -> x y
//   keystate VK                           -> 1 if the key or mouse button is down, else 0
//   keyup VK                              -> sends the key's or mouse button's release (SendInput)
//   quit                                  -> ends the programs it launched, then itself
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "probe_protocol.hpp"

namespace {

using Fields = std::vector<std::string>;

// ---------------------------------------------------------------- text

std::wstring Widen(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Narrow(std::wstring_view w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

using probe_protocol::Escape;
using probe_protocol::Split;

// ---------------------------------------------------------------- answers

struct Answer {
    bool ok = true;
    Fields fields;

    Answer& operator<<(std::string_view s) {
        fields.emplace_back(s);
        return *this;
    }
    Answer& operator<<(std::wstring_view w) { return *this << std::string_view(Narrow(w)); }
    Answer& operator<<(long long n) { return *this << std::string_view(std::to_string(n)); }
    Answer& operator<<(unsigned long long n) { return *this << std::string_view(std::to_string(n)); }
    Answer& operator<<(int n) { return *this << static_cast<long long>(n); }
    Answer& operator<<(unsigned n) { return *this << static_cast<unsigned long long>(n); }
    Answer& operator<<(long n) { return *this << static_cast<long long>(n); }
    Answer& operator<<(unsigned long n) { return *this << static_cast<unsigned long long>(n); }
    Answer& operator<<(HWND h) { return *this << static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(h)); }
    Answer& operator<<(const RECT& r) {
        return *this << r.left << r.top << (r.right - r.left) << (r.bottom - r.top);
    }
};

Answer Fail(std::string_view message) {
    Answer a;
    a.ok = false;
    a << message;
    return a;
}

Answer FailWin32(std::string_view what) {
    return Fail(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

// ---------------------------------------------------------------- arguments

bool ParseNumber(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 0);
    return end && *end == '\0';
}

bool ParseHwnd(const std::string& s, HWND& out) {
    long long n = 0;
    if (!ParseNumber(s, n)) return false;
    out = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(n));
    return IsWindow(out) != FALSE;
}

// ---------------------------------------------------------------- programs launched

// Handles of the processes this probe started, by process id. Closed when the
// process is ended by kill / killall, or when the probe ends.
struct Launched {
    HANDLE process;
    HANDLE thread;
};
std::map<DWORD, Launched> g_launched;

// A process handle for a pid: the one kept from the launch, or one opened now
// (owned by the caller when `opened` is set).
HANDLE ProcessHandle(DWORD pid, DWORD access, bool& opened) {
    opened = false;
    if (const auto it = g_launched.find(pid); it != g_launched.end()) return it->second.process;
    HANDLE h = OpenProcess(access, FALSE, pid);
    opened = h != nullptr;
    return h;
}

class ScopedProcess {
public:
    ScopedProcess(DWORD pid, DWORD access) : handle_(ProcessHandle(pid, access, opened_)) {}
    ~ScopedProcess() {
        if (opened_) CloseHandle(handle_);
    }
    ScopedProcess(const ScopedProcess&) = delete;
    ScopedProcess& operator=(const ScopedProcess&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    bool opened_ = false;
    HANDLE handle_;
};

bool ParsePid(const std::string& s, DWORD& out) {
    long long n = 0;
    if (!ParseNumber(s, n) || n <= 0) return false;
    out = static_cast<DWORD>(n);
    return true;
}

// The probe's environment with NAME=VALUE additions replacing variables of
// the same name (names compare without case, as Windows does).
std::wstring EnvironmentBlock(const Fields& additions) {
    std::vector<std::wstring> vars;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) vars.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    auto nameOf = [](const std::wstring& v) {
        // Variables such as "=C:" start with '='; their name includes it.
        const auto eq = v.find(L'=', 1);
        return v.substr(0, eq);
    };
    for (const auto& add : additions) {
        const std::wstring var = Widen(add);
        const std::wstring name = nameOf(var);
        std::erase_if(vars, [&](const std::wstring& v) {
            return CompareStringOrdinal(nameOf(v).c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
        });
        vars.push_back(var);
    }
    std::wstring block;
    for (const auto& v : vars) {
        block += v;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

Answer Launch(const Fields& f) {
    if (f.size() < 3) return Fail("usage: launch EXE CWD [NAME=VALUE...]");
    const std::wstring exe = Widen(f[1]);
    const std::wstring cwd = Widen(f[2]);
    std::wstring commandLine = L"\"" + exe + L"\"";
    std::wstring env = EnvironmentBlock(Fields(f.begin() + 3, f.end()));

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, env.data(), cwd.empty() ? nullptr : cwd.c_str(),
                        &si, &pi)) {
        return FailWin32("CreateProcessW");
    }
    g_launched[pi.dwProcessId] = {pi.hProcess, pi.hThread};
    Answer a;
    a << pi.dwProcessId << pi.dwThreadId;
    return a;
}

Answer Wait(const Fields& f) {
    DWORD pid = 0;
    long long ms = 0;
    if (f.size() != 3 || !ParsePid(f[1], pid) || !ParseNumber(f[2], ms)) return Fail("usage: wait PID MS");
    ScopedProcess h(pid, SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION);
    if (!h) return FailWin32("OpenProcess");
    const DWORD r = WaitForSingleObject(h.get(), static_cast<DWORD>(ms));
    Answer a;
    if (r == WAIT_TIMEOUT) return a << "running";
    if (r != WAIT_OBJECT_0) return FailWin32("WaitForSingleObject");
    DWORD code = 0;
    if (!GetExitCodeProcess(h.get(), &code)) return FailWin32("GetExitCodeProcess");
    return a << "exited" << code;
}

Answer Idle(const Fields& f) {
    DWORD pid = 0;
    long long ms = 0;
    if (f.size() != 3 || !ParsePid(f[1], pid) || !ParseNumber(f[2], ms)) return Fail("usage: idle PID MS");
    ScopedProcess h(pid, SYNCHRONIZE | PROCESS_QUERY_INFORMATION);
    if (!h) return FailWin32("OpenProcess");
    const DWORD r = WaitForInputIdle(h.get(), static_cast<DWORD>(ms));
    Answer a;
    if (r == 0) return a << "idle";
    if (r == WAIT_TIMEOUT) return a << "timeout";
    return FailWin32("WaitForInputIdle");
}

// Ends a launched process (exit code 1) unless it has ended already, and
// forgets its handles.
Answer EndLaunched(DWORD pid) {
    const auto it = g_launched.find(pid);
    if (it == g_launched.end()) return Fail("not launched by this probe");
    const Launched l = it->second;
    g_launched.erase(it);
    Answer a;
    DWORD code = 0;
    if (WaitForSingleObject(l.process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(l.process, &code)) {
        a << "exited" << code;
    } else {
        TerminateProcess(l.process, 1);
        WaitForSingleObject(l.process, 5000);
        a << "terminated";
    }
    CloseHandle(l.thread);
    CloseHandle(l.process);
    return a;
}

Answer Kill(const Fields& f) {
    DWORD pid = 0;
    if (f.size() != 2 || !ParsePid(f[1], pid)) return Fail("usage: kill PID");
    return EndLaunched(pid);
}

int KillAll() {
    std::vector<DWORD> pids;
    for (const auto& [pid, l] : g_launched) pids.push_back(pid);
    for (const DWORD pid : pids) (void)EndLaunched(pid);
    return static_cast<int>(pids.size());
}

// ---------------------------------------------------------------- windows

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

RECT ClientOnScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// The X window Wine made for a top-level window (0 when it has none).
unsigned long long XWindowOf(HWND hwnd) {
    return reinterpret_cast<std::uintptr_t>(GetPropW(hwnd, L"__wine_x11_whole_window"));
}

struct EnumState {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    auto* state = reinterpret_cast<EnumState*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == state->pid) state->found.push_back(hwnd);
    return TRUE;
}

// Record: hwnd style exstyle visible iconic window(x y w h) client(x y w h) xwindow class title
Answer Windows(const Fields& f) {
    DWORD pid = 0;
    if (f.size() != 2 || !ParsePid(f[1], pid)) return Fail("usage: windows PID");
    EnumState state{pid, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    Answer a;
    a << state.found.size();
    for (HWND h : state.found) {
        a << h << static_cast<unsigned long>(GetWindowLongW(h, GWL_STYLE))
          << static_cast<unsigned long>(GetWindowLongW(h, GWL_EXSTYLE)) << (IsWindowVisible(h) ? 1 : 0)
          << (IsIconic(h) ? 1 : 0) << WindowRectOf(h) << ClientOnScreen(h) << XWindowOf(h)
          << ClassOf(h) << TextOf(h);
    }
    return a;
}

// Record: hwnd id style exstyle visible enabled window(x y w h) client(x y w h) class text
Answer Children(const Fields& f) {
    HWND parent = nullptr;
    if (f.size() != 2 || !ParseHwnd(f[1], parent)) return Fail("usage: children HWND");
    std::vector<HWND> kids;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) kids.push_back(h);
    Answer a;
    a << kids.size();
    for (HWND h : kids) {
        a << h << static_cast<long>(GetDlgCtrlID(h)) << static_cast<unsigned long>(GetWindowLongW(h, GWL_STYLE))
          << static_cast<unsigned long>(GetWindowLongW(h, GWL_EXSTYLE)) << (IsWindowVisible(h) ? 1 : 0)
          << (IsWindowEnabled(h) ? 1 : 0) << WindowRectOf(h) << ClientOnScreen(h) << ClassOf(h)
          << TextOf(h);
    }
    return a;
}

// The text a window's own procedure reports (for controls of other processes
// GetWindowText does not ask the window). Bounded so a busy window cannot hang the probe.
Answer Text(const Fields& f) {
    HWND h = nullptr;
    long long ms = 0;
    if (f.size() != 3 || !ParseHwnd(f[1], h) || !ParseNumber(f[2], ms)) return Fail("usage: text HWND MS");
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(ms), &length)) {
        return FailWin32("WM_GETTEXTLENGTH");
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, static_cast<UINT>(ms), &got)) {
        return FailWin32("WM_GETTEXT");
    }
    text.resize(got);
    Answer a;
    return a << text;
}

Answer Focus(const Fields& f) {
    HWND h = nullptr;
    if (f.size() != 2 || !ParseHwnd(f[1], h)) return Fail("usage: focus HWND");
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info)) return FailWin32("GetGUIThreadInfo");
    Answer a;
    return a << info.hwndActive << info.hwndFocus << info.hwndCapture;
}

Answer FromPoint(const Fields& f) {
    long long x = 0, y = 0;
    if (f.size() != 3 || !ParseNumber(f[1], x) || !ParseNumber(f[2], y)) return Fail("usage: frompoint X Y");
    Answer a;
    return a << WindowFromPoint(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
}

// ---------------------------------------------------------------- current directory

// The layout of the start of the process parameters block, 64-bit: the
// current directory's DOS path follows the standard handles.
struct ProcessParametersHead {
    ULONG maximumLength;
    ULONG length;
    ULONG flags;
    ULONG debugFlags;
    HANDLE consoleHandle;
    ULONG consoleFlags;
    HANDLE standardInput;
    HANDLE standardOutput;
    HANDLE standardError;
    UNICODE_STRING currentDirectoryPath;
    HANDLE currentDirectoryHandle;
};

using NtQueryInformationProcessFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

template <class T>
bool ReadRemote(HANDLE process, const void* address, T& out) {
    SIZE_T got = 0;
    return ReadProcessMemory(process, address, &out, sizeof out, &got) && got == sizeof out;
}

Answer CurrentDirectory(const Fields& f) {
    DWORD pid = 0;
    if (f.size() != 2 || !ParsePid(f[1], pid)) return Fail("usage: cwd PID");
    static const auto query = reinterpret_cast<NtQueryInformationProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (!query) return FailWin32("GetProcAddress(NtQueryInformationProcess)");
    ScopedProcess h(pid, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    if (!h) return FailWin32("OpenProcess");

    PROCESS_BASIC_INFORMATION basic{};
    if (query(h.get(), ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0) {
        return Fail("NtQueryInformationProcess failed");
    }
    // PEB: ProcessParameters is the pointer at offset 0x20 on 64-bit Windows.
    void* parameters = nullptr;
    if (!ReadRemote(h.get(), static_cast<const char*>(static_cast<const void*>(basic.PebBaseAddress)) + 0x20,
                    parameters)) {
        return FailWin32("ReadProcessMemory(PEB)");
    }
    ProcessParametersHead head{};
    if (!ReadRemote(h.get(), parameters, head)) return FailWin32("ReadProcessMemory(parameters)");
    std::wstring path(head.currentDirectoryPath.Length / sizeof(wchar_t), L'\0');
    SIZE_T got = 0;
    if (!path.empty() &&
        !ReadProcessMemory(h.get(), head.currentDirectoryPath.Buffer, path.data(), head.currentDirectoryPath.Length, &got)) {
        return FailWin32("ReadProcessMemory(path)");
    }
    Answer a;
    return a << path;
}

// ---------------------------------------------------------------- messages and display

Answer Post(HWND h, UINT message, WPARAM w, LPARAM l) {
    if (!PostMessageW(h, message, w, l)) return FailWin32("PostMessageW");
    return Answer{};
}

Answer PostCommand(const Fields& f) {
    HWND h = nullptr;
    long long m = 0, w = 0, l = 0;
    if (f.size() != 5 || !ParseHwnd(f[1], h) || !ParseNumber(f[2], m) || !ParseNumber(f[3], w) ||
        !ParseNumber(f[4], l)) {
        return Fail("usage: post HWND MSG WPARAM LPARAM");
    }
    return Post(h, static_cast<UINT>(m), static_cast<WPARAM>(w), static_cast<LPARAM>(l));
}

Answer Send(const Fields& f) {
    HWND h = nullptr;
    long long m = 0, w = 0, l = 0, ms = 0;
    if (f.size() != 6 || !ParseHwnd(f[1], h) || !ParseNumber(f[2], m) || !ParseNumber(f[3], w) ||
        !ParseNumber(f[4], l) || !ParseNumber(f[5], ms)) {
        return Fail("usage: send HWND MSG WPARAM LPARAM MS");
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, static_cast<UINT>(m), static_cast<WPARAM>(w), static_cast<LPARAM>(l),
                             SMTO_ABORTIFHUNG, static_cast<UINT>(ms), &result)) {
        return FailWin32("SendMessageTimeoutW");
    }
    Answer a;
    return a << static_cast<long long>(static_cast<LONG_PTR>(result));
}

Answer Show(const Fields& f) {
    HWND h = nullptr;
    long long sw = 0;
    if (f.size() != 3 || !ParseHwnd(f[1], h) || !ParseNumber(f[2], sw)) return Fail("usage: show HWND SW");
    // The result tells whether the window was visible before, not success.
    (void)ShowWindowAsync(h, static_cast<int>(sw));
    return Answer{};
}

Answer Move(const Fields& f) {
    HWND h = nullptr;
    long long x = 0, y = 0;
    if (f.size() != 4 || !ParseHwnd(f[1], h) || !ParseNumber(f[2], x) || !ParseNumber(f[3], y)) {
        return Fail("usage: move HWND X Y");
    }
    // Asynchronous: a busy window moves once it handles messages again.
    if (!SetWindowPos(h, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS)) {
        return FailWin32("SetWindowPos");
    }
    return Answer{};
}

Answer Redraw(const Fields& f) {
    HWND h = nullptr;
    if (f.size() != 2 || !ParseHwnd(f[1], h)) return Fail("usage: redraw HWND");
    if (!RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN)) {
        return FailWin32("RedrawWindow");
    }
    return Answer{};
}

BOOL CALLBACK CollectDescendant(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

// Update regions live in the wineserver, so another process's windows can be
// asked: a window keeps its region from the invalidation until its WM_PAINT
// handler's BeginPaint (or a validation) takes it.
Answer Unpainted(const Fields& f) {
    HWND h = nullptr;
    if (f.size() != 2 || !ParseHwnd(f[1], h)) return Fail("usage: unpainted HWND");
    std::vector<HWND> windows{h};
    EnumChildWindows(h, CollectDescendant, reinterpret_cast<LPARAM>(&windows));
    std::vector<HWND> unpainted;
    for (HWND w : windows)
        if (GetUpdateRect(w, nullptr, FALSE)) unpainted.push_back(w);
    Answer a;
    a << unpainted.size();
    for (HWND w : unpainted) a << w;
    return a;
}

Answer Resources(const Fields& f) {
    DWORD pid = 0;
    if (f.size() != 2 || !ParsePid(f[1], pid)) return Fail("usage: resources PID");
    ScopedProcess h(pid, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    if (!h) return FailWin32("OpenProcess");
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(h.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        return FailWin32("GetProcessMemoryInfo");
    }
    DWORD handles = 0;
    GetProcessHandleCount(h.get(), &handles);
    // Committed private memory, region by region (Wine reports PrivateUsage as 0).
    unsigned long long committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQueryEx(h.get(), at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
    }
    Answer a;
    return a << GetGuiResources(h.get(), GR_GDIOBJECTS) << GetGuiResources(h.get(), GR_USEROBJECTS)
             << static_cast<unsigned long long>(memory.PrivateUsage) << committed
             << static_cast<unsigned long long>(memory.WorkingSetSize) << handles;
}

Answer SysColor(const Fields& f) {
    long long index = 0;
    if (f.size() != 2 || !ParseNumber(f[1], index)) return Fail("usage: syscolor INDEX");
    const COLORREF c = GetSysColor(static_cast<int>(index));
    Answer a;
    return a << GetRValue(c) << GetGValue(c) << GetBValue(c);
}

Answer Screen() {
    HDC dc = GetDC(nullptr);
    if (!dc) return FailWin32("GetDC");
    Answer a;
    a << GetSystemMetrics(SM_CXSCREEN) << GetSystemMetrics(SM_CYSCREEN) << GetDeviceCaps(dc, LOGPIXELSX)
      << GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return a;
}

Answer Cursor() {
    POINT p{};
    if (!GetCursorPos(&p)) return FailWin32("GetCursorPos");
    Answer a;
    return a << p.x << p.y;
}

// A release for a key or mouse button that Windows still has down while X
// has it up: one pressed on a window that went away before its release, so
// that no window of Windows received the release.
Answer KeyUp(const Fields& f) {
    long long vk = 0;
    if (f.size() != 2 || !ParseNumber(f[1], vk) || vk <= 0 || vk > 0xFE) return Fail("usage: keyup VK");
    INPUT input{};
    switch (vk) {
        case VK_LBUTTON: input.type = INPUT_MOUSE; input.mi.dwFlags = MOUSEEVENTF_LEFTUP; break;
        case VK_RBUTTON: input.type = INPUT_MOUSE; input.mi.dwFlags = MOUSEEVENTF_RIGHTUP; break;
        case VK_MBUTTON: input.type = INPUT_MOUSE; input.mi.dwFlags = MOUSEEVENTF_MIDDLEUP; break;
        default:
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = static_cast<WORD>(vk);
            input.ki.dwFlags = KEYEVENTF_KEYUP;
    }
    if (SendInput(1, &input, sizeof input) != 1) return FailWin32("SendInput");
    return Answer{};
}

// ---------------------------------------------------------------- dispatch

Answer Handle(const Fields& f, bool& quit) {
    const std::string& cmd = f[0];
    if (cmd == "ping") return Answer{} << "pong";
    if (cmd == "launch") return Launch(f);
    if (cmd == "wait") return Wait(f);
    if (cmd == "idle") return Idle(f);
    if (cmd == "kill") return Kill(f);
    if (cmd == "killall") return Answer{} << KillAll();
    if (cmd == "windows") return Windows(f);
    if (cmd == "children") return Children(f);
    if (cmd == "text") return Text(f);
    if (cmd == "focus") return Focus(f);
    if (cmd == "foreground") return Answer{} << GetForegroundWindow();
    if (cmd == "setforeground") {
        HWND h = nullptr;
        if (f.size() != 2 || !ParseHwnd(f[1], h)) return Fail("usage: setforeground HWND");
        return Answer{} << (SetForegroundWindow(h) ? 1 : 0);
    }
    if (cmd == "frompoint") return FromPoint(f);
    if (cmd == "cwd") return CurrentDirectory(f);
    if (cmd == "close") {
        HWND h = nullptr;
        if (f.size() != 2 || !ParseHwnd(f[1], h)) return Fail("usage: close HWND");
        return Post(h, WM_CLOSE, 0, 0);
    }
    if (cmd == "post") return PostCommand(f);
    if (cmd == "send") return Send(f);
    if (cmd == "show") return Show(f);
    if (cmd == "move") return Move(f);
    if (cmd == "redraw") return Redraw(f);
    if (cmd == "unpainted") return Unpainted(f);
    if (cmd == "resources") return Resources(f);
    if (cmd == "syscolor") return SysColor(f);
    if (cmd == "screen") return Screen();
    if (cmd == "cursor") return Cursor();
    if (cmd == "keystate") {
        long long vk = 0;
        if (f.size() != 2 || !ParseNumber(f[1], vk)) return Fail("usage: keystate VK");
        return Answer{} << ((GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) ? 1 : 0);
    }
    if (cmd == "keyup") return KeyUp(f);
    if (cmd == "quit") {
        quit = true;
        return Answer{} << KillAll();
    }
    return Fail("unknown command: " + cmd);
}

bool WriteAll(HANDLE out, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        DWORD wrote = 0;
        if (!WriteFile(out, s.data() + done, static_cast<DWORD>(s.size() - done), &wrote, nullptr) || wrote == 0) {
            return false;
        }
        done += wrote;
    }
    return true;
}

}  // namespace

int main() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string pending;
    bool quit = false;
    char buffer[4096];
    while (!quit) {
        const auto eol = pending.find('\n');
        if (eol == std::string::npos) {
            DWORD got = 0;
            if (!ReadFile(in, buffer, sizeof buffer, &got, nullptr) || got == 0) break;  // the test went away
            pending.append(buffer, got);
            continue;
        }
        std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;

        const Answer a = Handle(Split(line), quit);
        std::string reply = a.ok ? "ok" : "error";
        for (const auto& field : a.fields) reply += '\t' + Escape(field);
        reply += '\n';
        if (!WriteAll(out, reply)) break;
    }
    // Never leave programs behind: whatever this probe launched ends with it.
    KillAll();
    return 0;
}
