/*
 * Builds a top-level window and its child controls from a description table, then runs the
 * process's message loop. Start creates the form and calls the load handler inside one Dispatch
 * call, shows the window and pumps messages until WM_QUIT. The window procedure finds the form
 * through a pointer kept in the window's user data and passes messages on to it. Mouse events come
 * the other way: a button control calls the form, which looks for matching bindings and runs their
 * handlers. Tab order and the remembered focus are shared by showing, activation and focus
 * handling.
 */
#include "form_window.hpp"

#include <algorithm>

#include "layout.hpp"

namespace forms::internal {
namespace {

constexpr wchar_t kFormClass[] = L"DunvelForm";
win::Icon MakeIcon(IconData data, int size) {
    if (!data) return {};
    const std::span<const unsigned char> image = data();
    return win::Icon(CreateIconFromResourceEx(const_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()), TRUE,
                                              0x00030000, size, size, LR_DEFAULTCOLOR));
}

// Used both to compute the frame and to create the window, so the two agree. Without WS_VISIBLE
// the form stays hidden until Show; without a sizing border or maximize box the user cannot change
// the client size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

}  // namespace

// Only a reference is kept, so the description must outlive the form.
FormWindow::FormWindow(const ProgramDescription& program) : program_(program) {}

// Widens the name one char at a time, which is right for ASCII names only.
std::wstring FormWindow::ReportName() const {
    return std::wstring(program_.form.name, program_.form.name + std::char_traits<char>::length(program_.form.name));
}

void FormWindow::Create() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const FormRow& f = program_.form;
    // The status is an argument, so LastErrorStatus() runs before ReportName() can disturb the
    // thread's last error.
    const auto fail = [this](Status status) { throw RuntimeError{status, ReportName(), L"Load"}; };
    bigIcon_ = MakeIcon(f.icon, 32);
    smallIcon_ = MakeIcon(f.smallIcon, 16);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class brush given as a system colour is its index plus one, so that index 0 differs from
    // no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = bigIcon_.get();
    wc.hIconSm = smallIcon_.get();
    wc.lpszClassName = kFormClass;
    // Checked here: a class that is not registered would otherwise be reported
    // only as the window creation's "no such class".
    if (!RegisterClassExW(&wc)) fail(LastErrorStatus());
    if (const Status s = PictureBoxControl::RegisterClass(instance); Failed(s)) fail(s);

    // The client area in pixels at the layout's fixed ratio; the frame around it
    // is whatever this platform's title bar and border take.
    const layout::PixelRect client = layout::ToPixels(0, 0, f.clientWidth, f.clientHeight);
    // Goes in as the client rectangle and comes out as the outer one, with left and top usually
    // negative. With 3-pixel borders and a 23-pixel caption, 400 x 300 becomes {-3, -26, 403,
    // 303}, hence 406 x 329 by subtraction.
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
    hwnd_ = CreateWindowExW(0, WindowClass(kFormClass), Widen(f.caption, f.codePage).c_str(), kFormStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                            nullptr, instance, this);
    if (!hwnd_) fail(LastErrorStatus());

    // The negative height asks for 11-pixel characters, not an 11-pixel line. Labels are only lent
    // this handle, so the form owns the font and makes it before them.
    font_ = win::GdiObject<HFONT>(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                              DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2"));

    // A control whose window cannot be made throws from its constructor. Room
    // is made first, so that a control, once made, goes to the form without a
    // step between that could throw.
    std::vector<std::pair<int, HWND>> byTabIndex;
    byTabIndex.reserve(program_.controls.size());
    controls_.reserve(program_.controls.size());
    for (const ControlRow& row : program_.controls) {
        std::unique_ptr<Control> control;
        switch (row.kind) {
            case ControlKind::PictureButton:
                control = std::make_unique<PictureButtonControl>(hwnd_, row, f.codePage, *this);
                break;
            case ControlKind::PictureBox: control = std::make_unique<PictureBoxControl>(hwnd_, row); break;
            case ControlKind::Label:
                control = std::make_unique<LabelControl>(hwnd_, row, f.codePage, font_.get());
                break;
        }
        // Must precede the move below, which leaves `control` empty.
        byTabIndex.emplace_back(row.tabIndex, control->hwnd());
        controls_.push_back(std::move(control));
    }
    // Tab moves through the children in their z-order: put them in tab-index order.
    std::stable_sort(byTabIndex.begin(), byTabIndex.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The first child goes to the top and each later one directly beneath its predecessor. Rows A,
    // B, C with tab indexes 2, 0, 1 end up as B, C, A; equal indexes keep creation order.
    HWND after = HWND_TOP;
    for (const auto& [index, child] : byTabIndex) {
        SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = child;
        tabOrder_.push_back(child);
    }
    // The frame may come out another size than asked (a wrapped title bar, say): keep the client exact.
    RECT inside;
    GetClientRect(hwnd_, &inside);
    if (inside.right != client.width || inside.bottom != client.height) {
        RECT outer;
        GetWindowRect(hwnd_, &outer);
        // Adds the client shortfall to the outer size: if 300 rows were wanted and 281 came out,
        // the window grows by 19.
        SetWindowPos(hwnd_, nullptr, 0, 0, (outer.right - outer.left) + client.width - inside.right,
                     (outer.bottom - outer.top) + client.height - inside.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Labels are created without WS_TABSTOP and are passed over. Null when no child takes the focus.
HWND FormWindow::FirstTabStop() const {
    for (HWND child : tabOrder_)
        if (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) return child;
    return nullptr;
}

void FormWindow::Show() {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    lastFocus_ = FirstTabStop();
    SetFocus(lastFocus_);
}

// The match is exact, including case; a miss empties the slot. The box's count starts at one and
// the form never gives that one up, so releasing the slot cannot delete a control owned by
// `controls_`.
void FormWindow::LookUpPictureBox(std::string_view name, Ref<PictureBox>& box) {
    for (const auto& control : controls_)
        if (control->name() == name)
            if (auto* picture = dynamic_cast<PictureBoxControl*>(control.get())) return box.Reset(picture, true);
    box.Reset(nullptr, false);
}

// Every matching binding runs, in table order, and the handlers' return values are dropped.
void FormWindow::RaiseMouse(const std::string& control, MouseEvent event, std::int16_t button, std::int16_t shift,
                            float x, float y) {
    for (const MouseBinding& binding : program_.mouse)
        if (binding.event == event && control == binding.control)
            Dispatch(hwnd_, {control.c_str(), event == MouseEvent::Down ? L"MouseDown" : L"MouseUp"},
                     [&] { binding.handler(*this, button, shift, x, y); });
}

LRESULT CALLBACK FormWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        // Set here because messages sent during creation reach Handle, which uses hwnd_, before
        // CreateWindowExW returns.
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->Handle(msg, wp, lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT FormWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // An owner-drawn button sends this to its parent, so the form finds the control by window
        // handle and has it draw itself.
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            for (const auto& control : controls_)
                if (control->hwnd() == item.hwndItem)
                    if (auto* button = dynamic_cast<PictureButtonControl*>(control.get())) {
                        button->Draw(item);
                        return TRUE;
                    }
            break;
        }
        case WM_ACTIVATE:
            // Like a dialog: remember the focused control on leaving, give it back on return.
            if (LOWORD(wp) == WA_INACTIVE) {
                // Focus outside the form's children leaves the earlier remembered control in
                // place.
                if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
            } else if (!HIWORD(wp)) {
                // Skipped while the window is minimized, which a nonzero high word signals.
                SetFocus(lastFocus_ ? lastFocus_ : FirstTabStop());
            }
            return 0;
        // The form keeps no focus for itself; it hands it on to a child.
        case WM_SETFOCUS:
            SetFocus(lastFocus_ ? lastFocus_ : FirstTabStop());
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// ---------------------------------------------------------------------------

}  // namespace forms::internal

namespace forms {

void Start(const ProgramDescription& program) {
    using namespace internal;
    FormWindow* form = nullptr;
    Dispatch(nullptr, {program.form.name, L"Load"}, [&] {
        form = new FormWindow(program);  // lives until the process ends
        form->Create();
        if (program.load) program.load(*form);
    });
    // Relies on Dispatch not returning after a run-time error, since `form` would then be null or
    // half built.
    form->Show();

    MSG msg;
    for (;;) {
        // Three outcomes: 0 for WM_QUIT, -1 for an error, otherwise a message. A plain truth test
        // would take -1 for a message.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) break;
        if (got == -1) ReportAndExit(LastErrorStatus(), {program.form.name, L"GetMessage"}, nullptr);
        // Tab and Shift+Tab move the focus between the controls, as in a dialog.
        if (!IsDialogMessageW(form->hwnd(), &msg)) {
            // Only for messages IsDialogMessageW did not handle; those it did are already
            // dispatched and would arrive twice.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    ExitProcess(static_cast<UINT>(msg.wParam));
}

}  // namespace forms
