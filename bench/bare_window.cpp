// A bare Win32 program: one empty window titled "Bare" with a 439 x 533 client
// area, no resources and no controls. Launch-time benchmarks measure it as the
// floor for the real program, and the GUI harness tests itself against it: a
// mouse button going down in the client area shows in the title, e.g.
// "Bare: button 1 down at 219,266" (client coordinates).
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"BareWindow";
constexpr wchar_t kTitle[] = L"Bare";
constexpr int kClientWidth = 439;
constexpr int kClientHeight = 533;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;

void ShowButtonDown(HWND hwnd, int button, LPARAM lParam) {
    wchar_t title[64];
    // Client coordinates are signed 16-bit values in lParam.
    wsprintfW(title, L"%s: button %d down at %d,%d", kTitle, button, static_cast<int>(static_cast<short>(LOWORD(lParam))),
              static_cast<int>(static_cast<short>(HIWORD(lParam))));
    SetWindowTextW(hwnd, title);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: ShowButtonDown(hwnd, 1, lParam); return 0;
        case WM_MBUTTONDOWN: ShowButtonDown(hwnd, 2, lParam); return 0;
        case WM_RBUTTONDOWN: ShowButtonDown(hwnd, 3, lParam); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return 1;

    // The outer size that gives exactly the wanted client area with this frame.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    if (!AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle)) return 1;

    HWND hwnd = CreateWindowExW(kExStyle, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, showCommand);

    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 1;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
