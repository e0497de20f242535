// Form1's handlers: the load step, and the press and release animations that
// play on Picture1 by copying rectangles of its stored picture sheet.
#include "form1.hpp"

namespace window {
namespace {

// One rectangle of the stored sheet copied, same size, to a point of Picture1.
struct CopyStep {
    float destX, destY;
    std::int16_t width, height;
    std::int16_t sourceX, sourceY;
};

// A housing frame into the housing area, then the handle block at its offset,
// then a pause unless the frame is the last of its sequence.
struct AnimationFrame {
    CopyStep housing;
    CopyStep handle;
    bool last;
};

// Press: housing frames 1 to 4, the handle block 3, 7, 10 and 14 pixels lower.
constexpr AnimationFrame kPressFrames[] = {
    {{11.0f, 139.0f, 123, 125, 162, 2}, {10.0f, 13.0f, 125, 110, 10, 10}, false},
    {{11.0f, 139.0f, 123, 125, 162, 128}, {10.0f, 17.0f, 125, 110, 10, 10}, false},
    {{11.0f, 139.0f, 123, 125, 162, 254}, {10.0f, 20.0f, 125, 110, 10, 10}, false},
    {{11.0f, 139.0f, 123, 125, 162, 380}, {10.0f, 24.0f, 125, 110, 10, 10}, true},
};

// Release: housing frames 3, 2, 1 and the rest frame; the handle block 10, 7, 3
// pixels low and then home.
constexpr AnimationFrame kReleaseFrames[] = {
    {{11.0f, 139.0f, 123, 125, 162, 254}, {10.0f, 20.0f, 125, 110, 10, 10}, false},
    {{11.0f, 139.0f, 123, 125, 162, 128}, {10.0f, 17.0f, 125, 110, 10, 10}, false},
    {{11.0f, 139.0f, 123, 125, 162, 2}, {10.0f, 13.0f, 125, 110, 10, 10}, false},
    {{11.0f, 139.0f, 123, 125, 16, 450}, {10.0f, 10.0f, 125, 110, 10, 10}, true},
};

constexpr std::int16_t kPauseMilliseconds = 50;

forms::Declared<void, std::uint32_t> Sleep{"kernel32", "Sleep"};

// The runtime's global object, created on first use and kept for the whole run.
forms::Global* g_global = nullptr;

void Copy(forms::Form& form, const CopyStep& step) {
    using forms::Variant;
    forms::Ref<forms::PictureBox> source;
    form.LookUpPictureBox("Picture1", source);
    forms::Ref<forms::Picture> picture;
    if (const forms::Status s = source->GetPicture(picture); forms::Failed(s)) forms::RaiseError(s, *source, L"Picture");
    forms::Ref<forms::PictureBox> target;
    form.LookUpPictureBox("Picture1", target);
    const forms::Status s = target->PaintPicture(
        *picture, step.destX, step.destY, Variant::I16(step.width), Variant::I16(step.height),
        Variant::I16(step.sourceX), Variant::I16(step.sourceY), Variant::I16(step.width), Variant::I16(step.height),
        Variant::I32(forms::kSrcCopy));
    if (forms::Failed(s)) forms::RaiseError(s, *target, L"PaintPicture");
}

void Play(forms::Form& form, const AnimationFrame& frame) {
    Copy(form, frame.housing);
    Copy(form, frame.handle);
    if (!frame.last) Sleep(kPauseMilliseconds);
}

}  // namespace

std::int32_t Form_Load(forms::Form& form) {
    forms::Ref<forms::Form> self(form);
    if (!g_global) forms::CreateGlobal(g_global);
    forms::Ref<forms::App> app;
    if (const forms::Status s = g_global->GetApp(app); forms::Failed(s)) forms::RaiseError(s, *g_global, L"App");
    forms::String path;
    if (const forms::Status s = app->GetPath(path); forms::Failed(s)) forms::RaiseError(s, *app, L"Path");
    forms::ChangeDirectory(path);
    return 0;
}

std::int32_t Command1_MouseDown(forms::Form& form, std::int16_t, std::int16_t, float, float) {
    forms::Ref<forms::Form> self(form);
    for (const AnimationFrame& frame : kPressFrames) Play(form, frame);
    return 0;
}

std::int32_t Command1_MouseUp(forms::Form& form, std::int16_t, std::int16_t, float, float) {
    forms::Ref<forms::Form> self(form);
    for (const AnimationFrame& frame : kReleaseFrames) Play(form, frame);
    return 0;
}

}  // namespace window
