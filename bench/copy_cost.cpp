// copy_cost.exe: where the time of a press or release sequence goes, beyond
// its three 50 ms pauses. The real program cannot be timed from inside by
// another process, so this builds the same arrangement in its own process
// (a 439 x 533 form with WS_CLIPCHILDREN, an owner-drawn 41 x 49 button and a
// 150 x 454 child with a sunken border, a 290 x 600 stored sheet in a memory
// DC) and times each call the runtime makes for the copies: GetDC, BitBlt
// and ReleaseDC for each, the flush MsgWaitForMultipleObjects(0, nullptr,
// FALSE, 0, 0) where the variant puts it; and the button's part before the
// handler runs (the button's own window procedure, UpdateWindow, flush). It
// repeats that under variants of the runtime: the program's own choice first
// (the sheet kept in 32 bits a pixel, the picture box's class with CS_OWNDC,
// one flush after each frame's two copies, before its pause or at the
// handler's end), then a flush after every copy or never, and the 24-bit
// sheet without an own DC that the program started with.
//
//   copy_cost [--reps N]   sequences per variant (default 40, presses and releases in turn)
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

constexpr int kFormWidth = 439, kFormHeight = 533;
constexpr RECT kButton{208, 8, 208 + 41, 8 + 49};
constexpr RECT kPicture{152, 64, 152 + 150, 64 + 454};
constexpr int kSheetWidth = 290, kSheetHeight = 600;

struct Copy {
    int destX, destY, width, height, sourceX, sourceY;
};
// The eight copies of a press and of a release, frame by frame (housing, handle).
constexpr Copy kPress[8] = {
    {11, 139, 123, 125, 162, 2},   {10, 13, 125, 110, 10, 10}, {11, 139, 123, 125, 162, 128}, {10, 17, 125, 110, 10, 10},
    {11, 139, 123, 125, 162, 254}, {10, 20, 125, 110, 10, 10}, {11, 139, 123, 125, 162, 380}, {10, 24, 125, 110, 10, 10},
};
constexpr Copy kRelease[8] = {
    {11, 139, 123, 125, 162, 254}, {10, 20, 125, 110, 10, 10}, {11, 139, 123, 125, 162, 128}, {10, 17, 125, 110, 10, 10},
    {11, 139, 123, 125, 162, 2},   {10, 13, 125, 110, 10, 10}, {11, 139, 123, 125, 16, 450},  {10, 10, 125, 110, 10, 10},
};

enum class Flush { EveryCopy, EveryFrame, Never };

struct Variant {
    const char* name;
    Flush flush;
    bool ownDc;
    bool sheet32;  // the stored sheet held as a 32-bit bitmap, the screen's format
};
constexpr Variant kVariants[] = {
    {"as now: 32-bit, CS_OWNDC, every frame", Flush::EveryFrame, true, true},
    {"32-bit, CS_OWNDC, every copy", Flush::EveryCopy, true, true},
    {"32-bit, CS_OWNDC, no flush", Flush::Never, true, true},
    {"24-bit, no own DC, every copy", Flush::EveryCopy, false, false},
    {"24-bit, no own DC, every frame", Flush::EveryFrame, false, false},
    {"CS_OWNDC only, every copy", Flush::EveryCopy, true, false},
    {"32-bit only, every copy", Flush::EveryCopy, false, true},
};

void FlushToScreen() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0); }

HDC g_sheet = nullptr;  // the stored sheet of the variant running, in a memory DC
HDC g_sheet24 = nullptr, g_sheet32 = nullptr;  // the sheet in 24 and in 32 bits a pixel
HDC g_arrow = nullptr;       // the button's 30 x 40 picture
WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const RECT& r = ps.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_sheet, r.left, r.top, SRCCOPY);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        const bool pushed = (item.itemState & ODS_SELECTED) != 0;
        RECT face = item.rcItem;
        DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        BitBlt(item.hDC, 5 + pushed, 4 + pushed, 30, 40, g_arrow, 0, 0, SRCCOPY);
        if (item.itemState & ODS_FOCUS) {
            RECT focus = item.rcItem;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(item.hDC, &focus);
        }
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A memory DC holding a DIB section of `bits` bits a pixel filled with a pattern.
HDC MakeBitmapDc(int width, int height, int bitsPerPixel, std::uint8_t seed) {
    const bench::ScreenDc screen;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen.get());
    if (!bitmap || !dc) return nullptr;
    const std::size_t stride = (static_cast<std::size_t>(width) * bitsPerPixel / 8 + 3) & ~std::size_t{3};
    auto* p = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < stride * height; ++i) p[i] = static_cast<std::uint8_t>((i / 7 + seed) * 37);
    SelectObject(dc, bitmap);  // kept selected for the run
    return dc;
}

void PumpFor(double ms) {
    for (const double until = bench::NowMs() + ms; bench::NowMs() < until;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

struct Timings {
    std::vector<double> getDc, bitBlt, releaseDc, flush;  // per copy
    std::vector<double> buttonProc, updateWindow, buttonFlush;  // per sequence, before the copies
    std::vector<double> copies;  // per sequence: the eight copies with their flushes
    std::vector<double> overPauses;  // per sequence: all of it, pauses included, less 150 ms
};

void RunVariant(const Variant& v, long reps, HINSTANCE instance) {
    const wchar_t* pictureClass = v.ownDc ? L"CopyCostPictureOwnDc" : L"CopyCostPicture";
    g_sheet = v.sheet32 ? g_sheet32 : g_sheet24;
    constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame{0, 0, kFormWidth, kFormHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
    HWND form = CreateWindowExW(0, L"CopyCostForm", L"copy cost", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    HWND button = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_OWNERDRAW,
                                  kButton.left, kButton.top, kButton.right - kButton.left, kButton.bottom - kButton.top,
                                  form, nullptr, instance, nullptr);
    HWND picture = CreateWindowExW(WS_EX_CLIENTEDGE, pictureClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                                   kPicture.left, kPicture.top, kPicture.right - kPicture.left,
                                   kPicture.bottom - kPicture.top, form, nullptr, instance, nullptr);
    if (!form || !button || !picture) {
        std::printf("  %-36s could not create the windows\n", v.name);
        return;
    }
    g_buttonProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC));
    ShowWindow(form, SW_SHOWNORMAL);
    UpdateWindow(form);
    SetFocus(picture);
    PumpFor(500);  // mapped, painted and settled

    Timings t;
    for (long rep = 0; rep < reps; ++rep) {
        const bool press = rep % 2 == 0;
        const Copy* copies = press ? kPress : kRelease;
        // The button's part: its own procedure, then its face drawn and flushed.
        const double sequenceStart = bench::NowMs();
        double a = sequenceStart;
        CallWindowProcW(g_buttonProc, button, press ? WM_LBUTTONDOWN : WM_LBUTTONUP, press ? MK_LBUTTON : 0,
                        MAKELPARAM(20, 24));
        double b = bench::NowMs();
        UpdateWindow(button);
        double c = bench::NowMs();
        FlushToScreen();
        double d = bench::NowMs();
        t.buttonProc.push_back(b - a);
        t.updateWindow.push_back(c - b);
        t.buttonFlush.push_back(d - c);

        double copiesMs = 0;
        for (int i = 0; i < 8; ++i) {
            const Copy& k = copies[i];
            a = bench::NowMs();
            HDC dc = GetDC(picture);
            b = bench::NowMs();
            BitBlt(dc, k.destX, k.destY, k.width, k.height, g_sheet, k.sourceX, k.sourceY, SRCCOPY);
            c = bench::NowMs();
            ReleaseDC(picture, dc);
            d = bench::NowMs();
            const bool flush = v.flush == Flush::EveryCopy || (v.flush == Flush::EveryFrame && i % 2 == 1);
            if (flush) FlushToScreen();
            const double e = bench::NowMs();
            t.getDc.push_back(b - a);
            t.bitBlt.push_back(c - b);
            t.releaseDc.push_back(d - c);
            if (flush) t.flush.push_back(e - d);
            copiesMs += e - a;
            if (i % 2 == 1 && i < 7) Sleep(50);
        }
        t.copies.push_back(copiesMs);
        t.overPauses.push_back(bench::NowMs() - sequenceStart - 150);
        PumpFor(20);  // back in the message loop between sequences
    }
    DestroyWindow(form);
    PumpFor(100);

    auto us = [](const std::vector<double>& v) { return v.empty() ? 0.0 : bench::Summarize(v).median * 1000; };
    std::printf("  %-38s %6.0f %6.0f %6.0f %6.0f | %7.0f %6.0f %6.0f | %8.3f %8.3f\n", v.name, us(t.getDc),
                us(t.bitBlt), us(t.releaseDc), us(t.flush), us(t.buttonProc), us(t.updateWindow), us(t.buttonFlush),
                bench::Summarize(t.copies).median, bench::Summarize(t.overPauses).median);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long reps = bench::NumberOption(argc, argv, L"--reps", 40);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    g_sheet24 = MakeBitmapDc(kSheetWidth, kSheetHeight, 24, 1);
    g_sheet32 = MakeBitmapDc(kSheetWidth, kSheetHeight, 32, 1);
    g_arrow = MakeBitmapDc(30, 40, 24, 2);
    if (!g_sheet24 || !g_sheet32 || !g_arrow) {
        std::fprintf(stderr, "could not make the bitmaps\n");
        return 1;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = FormProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"CopyCostForm";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = PictureProc;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = L"CopyCostPicture";
    RegisterClassExW(&wc);
    wc.style = CS_OWNDC;
    wc.lpszClassName = L"CopyCostPictureOwnDc";
    RegisterClassExW(&wc);

    std::printf("copy cost: one sequence's calls in a window laid out like Form1, %ld sequences per variant;\n"
                "medians, per call in microseconds, per sequence in ms (8 copies: with their flushes; over 150:\n"
                "the whole sequence, button part and pauses included, less 150 ms)\n",
                reps);
    std::printf("  %-38s %6s %6s %6s %6s | %7s %6s %6s | %8s %8s\n", "variant", "GetDC", "BitBlt", "Releas",
                "flush", "btnproc", "Update", "flush", "8 copies", "over 150");
    for (const Variant& v : kVariants) RunVariant(v, reps, instance);
    return 0;
}
