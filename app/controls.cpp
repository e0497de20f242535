#include "controls.hpp"

#include <windowsx.h>

#include <cmath>
#include <cstring>

#include "form_window.hpp"
#include "layout.hpp"

namespace forms::internal {
namespace {

constexpr wchar_t kPictureBoxClass[] = L"DunvelPictureBox";
constexpr Status kInvalidArgument = static_cast<Status>(0x80070057);  // E_INVALIDARG
constexpr Status kTypeMismatch = static_cast<Status>(0x80020005);     // DISP_E_TYPEMISMATCH

std::wstring WideName(const std::string& name) { return std::wstring(name.begin(), name.end()); }

layout::PixelRect PixelsOf(const TwipsRect& r) { return layout::ToPixels(r.left, r.top, r.width, r.height); }

// A control that cannot be made fails the load, named in the report. A window's
// failure is checked right after CreateWindowExW, before another call overwrites
// the thread's last error.
[[noreturn]] void FailLoad(Status status, const std::string& control) {
    throw RuntimeError{status, WideName(control), L"Load"};
}

bool IntegerArgument(Variant v, int& out) {
    if (v.tag != Variant::Tag::Int16 && v.tag != Variant::Tag::Int32) return false;
    out = v.value;
    return true;
}

std::uint32_t Read32(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

std::wstring Widen(std::string_view text, unsigned codePage) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// ---------------------------------------------------------------------------

Status StoredPicture::FromBmp(PictureData data, Owned<StoredPicture>& result) {
    result.reset();
    if (!data) return kOk;
    const std::span<const unsigned char> file = data();
    // A BMP file: 14-byte file header, the 40-byte information header, pixels at the stated offset.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return kOk;
    const std::uint32_t offset = Read32(file, 10);
    BITMAPINFOHEADER header;
    std::memcpy(&header, file.data() + 14, sizeof header);
    if (header.biSize < sizeof header || header.biBitCount != 24 || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight <= 0)
        return kOk;
    const int width = header.biWidth, height = header.biHeight;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset > file.size() || file.size() - offset < stride * height) return kOk;

    // Held as a 32-bit top-down bitmap: the same pixels, but copies to a
    // true-colour screen need no conversion of each pixel.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    Owned<StoredPicture> picture(new StoredPicture);
    win::WindowDc screen(nullptr);
    void* bits = nullptr;
    // GDI does not always say why it failed: E_FAIL then, rather than an older error.
    SetLastError(0);
    picture->bitmap_ = win::GdiObject<HBITMAP>(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture->bitmap_.get()) return LastErrorStatus();
    SetLastError(0);
    picture->dc_ = win::MemoryDc(screen.get());
    if (!picture->dc_.get()) return LastErrorStatus();
    auto* out = static_cast<unsigned char*>(bits);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = file.data() + offset + stride * (height - 1 - y);  // stored bottom-up
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0;
        }
    }
    picture->original_ = SelectObject(picture->dc_.get(), picture->bitmap_.get());
    picture->width_ = width;
    picture->height_ = height;
    result = std::move(picture);
    return kOk;
}

StoredPicture::~StoredPicture() {
    if (original_) SelectObject(dc_.get(), original_);
}

// ---------------------------------------------------------------------------

Status PictureBoxControl::RegisterClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A DC of its own: the copies of an animation get it without set-up each time.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPictureBoxClass;
    return RegisterClassExW(&wc) ? kOk : LastErrorStatus();
}

PictureBoxControl::PictureBoxControl(HWND parent, const ControlRow& row) {
    name_ = row.name;
    if (const Status s = StoredPicture::FromBmp(row.picture, picture_); Failed(s)) FailLoad(s, name_);
    const layout::PixelRect outer = PixelsOf(row.bounds);
    const layout::Size client = layout::BorderedClient(outer);
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WindowClass(kPictureBoxClass), L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, outer.x, outer.y, outer.width,
                            outer.height, parent, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) FailLoad(LastErrorStatus(), name_);
    // The client area must be exactly what the layout says; if this platform's
    // sunken border is not 2 pixels, keep the client size and grow the outside.
    RECT window, inside;
    GetWindowRect(hwnd_, &window);
    GetClientRect(hwnd_, &inside);
    if (inside.right != client.width || inside.bottom != client.height) {
        const layout::Size border{(window.right - window.left) - inside.right, (window.bottom - window.top) - inside.bottom};
        const layout::Size fixed = layout::OuterForClient(client, border);
        SetWindowPos(hwnd_, nullptr, 0, 0, fixed.width, fixed.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

std::wstring PictureBoxControl::ReportName() const { return WideName(name_); }

Status PictureBoxControl::GetPicture(Ref<Picture>& picture) {
    if (const Status injected = InjectedFailure(L"Picture"); Failed(injected)) return injected;
    // A box whose built-in picture could not be made has none to hand out.
    if (!picture_) return static_cast<Status>(0x80004003);  // E_POINTER
    picture.Reset(picture_.get(), true);
    return kOk;
}

Status PictureBoxControl::PaintPicture(Picture& picture, float x1, float y1, Variant width1, Variant height1,
                                       Variant x2, Variant y2, Variant width2, Variant height2, Variant opcode) {
    if (const Status injected = InjectedFailure(L"PaintPicture"); Failed(injected)) return injected;
    int w1, h1, sx, sy, w2, h2, rop;
    if (!IntegerArgument(width1, w1) || !IntegerArgument(height1, h1) || !IntegerArgument(x2, sx) ||
        !IntegerArgument(y2, sy) || !IntegerArgument(width2, w2) || !IntegerArgument(height2, h2) ||
        !IntegerArgument(opcode, rop))
        return kTypeMismatch;
    if (!std::isfinite(x1) || !std::isfinite(y1) || w1 < 0 || h1 < 0 || w2 < 0 || h2 < 0) return kInvalidArgument;
    const auto& source = static_cast<StoredPicture&>(picture);
    const int dx = static_cast<int>(std::lround(x1));
    const int dy = static_cast<int>(std::lround(y1));

    // Straight onto the screen through the window's DC; nothing is kept. It
    // shows with the frame's other copies once the handler pauses or returns.
    win::WindowDc target(hwnd_);
    if (!target.get()) return LastErrorStatus();
    const BOOL done = (w1 == w2 && h1 == h2)
                          ? BitBlt(target.get(), dx, dy, w1, h1, source.dc(), sx, sy, static_cast<DWORD>(rop))
                          : StretchBlt(target.get(), dx, dy, w1, h1, source.dc(), sx, sy, w2, h2, static_cast<DWORD>(rop));
    if (!done) return LastErrorStatus();
    MarkDrawingPending();
    return kOk;
}

void PictureBoxControl::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    // The stored picture, unscaled from its top-left pixel, clipped to the client area.
    const RECT& r = ps.rcPaint;
    if (picture_) BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture_->dc(), r.left, r.top, SRCCOPY);
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK PictureBoxControl::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<PictureBoxControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<PictureBoxControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_PAINT:
            if (self) {
                self->Paint();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;  // the picture covers the whole client area
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------

PictureButtonControl::PictureButtonControl(HWND parent, const ControlRow& row, unsigned codePage, FormWindow& form)
    : form_(form) {
    name_ = row.name;
    if (const Status s = StoredPicture::FromBmp(row.picture, rest_); Failed(s)) FailLoad(s, name_);
    if (const Status s = StoredPicture::FromBmp(row.picture2, held_); Failed(s)) FailLoad(s, name_);
    const layout::PixelRect r = PixelsOf(row.bounds);
    hwnd_ = CreateWindowExW(0, WindowClass(L"Button"), Widen(row.caption, codePage).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_OWNERDRAW, r.x, r.y, r.width,
                            r.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) FailLoad(LastErrorStatus(), name_);
    // Subclassed to see every mouse button going down and up.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    buttonProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
}

void PictureButtonControl::Draw(const DRAWITEMSTRUCT& item) const {
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    RECT face = item.rcItem;
    // The platform's push-button face and pressed look, the picture unscaled on it.
    DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    if (const StoredPicture* picture = (pushed ? held_ : rest_).get()) {
        const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
        const int shift = pushed ? 1 : 0;
        BitBlt(item.hDC, (w - picture->width()) / 2 + shift, (h - picture->height()) / 2 + shift, picture->width(),
               picture->height(), picture->dc(), 0, 0, SRCCOPY);
    }
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(item.hDC, &focus);
    }
}

LRESULT PictureButtonControl::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
    std::int16_t button = 0;
    bool down = false;
    switch (msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = 1; down = true; break;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = 2; down = true; break;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = 4; down = true; break;
        case WM_LBUTTONUP: button = 1; break;
        case WM_RBUTTONUP: button = 2; break;
        case WM_MBUTTONUP: button = 4; break;
    }
    // A second quick press is a press like the first.
    if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
    const LRESULT result = CallWindowProcW(buttonProc_, hwnd_, msg, wp, lp);
    if (button != 1) {
        // The platform button follows only the left button; keep the others'
        // mouse-up coming here too, wherever the pointer is released.
        if (down && GetCapture() != hwnd_) SetCapture(hwnd_);
        if (!down && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == hwnd_) ReleaseCapture();
    }
    // The face shows its new state before the handler runs.
    UpdateWindow(hwnd_);
    FlushToScreen();

    std::int16_t shift = 0;
    if (wp & MK_SHIFT) shift |= 1;
    if (wp & MK_CONTROL) shift |= 2;
    if (GetKeyState(VK_MENU) < 0) shift |= 4;
    const float x = static_cast<float>(GET_X_LPARAM(lp) * layout::kTwipsPerPixel);
    const float y = static_cast<float>(GET_Y_LPARAM(lp) * layout::kTwipsPerPixel);
    form_.RaiseMouse(name_, down ? MouseEvent::Down : MouseEvent::Up, button, shift, x, y);
    return result;
}

LRESULT CALLBACK PictureButtonControl::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<PictureButtonControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP:
            return self->OnMouse(msg, wp, lp);
    }
    return CallWindowProcW(self->buttonProc_, hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------

LabelControl::LabelControl(HWND parent, const ControlRow& row, unsigned codePage, HFONT font) {
    name_ = row.name;
    const layout::PixelRect r = PixelsOf(row.bounds);
    // Word-wrapped inside its own box; what does not fit is cut off. It takes no focus.
    hwnd_ = CreateWindowExW(0, WindowClass(L"Static"), Widen(row.caption, codePage).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX, r.x, r.y, r.width,
                            r.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) FailLoad(LastErrorStatus(), name_);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace forms::internal
