// The runtime's controls: stored pictures, the picture box, the picture button
// and the label, each a real child window of the form.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "internal.hpp"

namespace forms::internal {

class FormWindow;

// The runtime's own reference to one of its objects, given back when the owner goes.
struct ReleaseReference {
    void operator()(Object* object) const { object->Release(); }
};
template <typename T>
using Owned = std::unique_ptr<T, ReleaseReference>;

// A stored picture: a device-independent bitmap made from a BMP file built into
// the program, kept selected into a memory DC so copies need no set-up.
class StoredPicture final : public Picture {
public:
    // Leaves `picture` empty when there is no picture or it is no usable bitmap
    // file; fails when the bitmap cannot be made.
    [[nodiscard]] static Status FromBmp(PictureData bmpFile, Owned<StoredPicture>& picture);

    std::wstring ReportName() const override { return L"Picture"; }
    HDC dc() const { return dc_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    StoredPicture() = default;
    win::MemoryDc dc_;
    win::GdiObject<HBITMAP> bitmap_;
    HGDIOBJ original_ = nullptr;
    int width_ = 0, height_ = 0;
    ~StoredPicture() override;
};

// The base of the controls: a named child window. A control whose window or
// picture cannot be made throws the run-time error of the load from its
// constructor.
class Control {
public:
    virtual ~Control() = default;
    const std::string& name() const { return name_; }
    HWND hwnd() const { return hwnd_; }

protected:
    std::string name_;
    HWND hwnd_ = nullptr;
};

class PictureBoxControl final : public Control, public PictureBox {
public:
    // Creates the box with its sunken border so that its client area is exactly
    // `client` pixels, whatever the border metrics.
    PictureBoxControl(HWND parent, const ControlRow& row);
    [[nodiscard]] static Status RegisterClass(HINSTANCE instance);

    std::wstring ReportName() const override;
    Status GetPicture(Ref<Picture>& picture) override;
    Status PaintPicture(Picture& picture, float x1, float y1, Variant width1, Variant height1, Variant x2,
                        Variant y2, Variant width2, Variant height2, Variant opcode) override;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Paint();

    Owned<StoredPicture> picture_;
};

class PictureButtonControl final : public Control {
public:
    PictureButtonControl(HWND parent, const ControlRow& row, unsigned codePage, FormWindow& form);

    void Draw(const DRAWITEMSTRUCT& item) const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnMouse(UINT msg, WPARAM wp, LPARAM lp);

    FormWindow& form_;
    WNDPROC buttonProc_ = nullptr;
    Owned<StoredPicture> rest_, held_;
};

class LabelControl final : public Control {
public:
    LabelControl(HWND parent, const ControlRow& row, unsigned codePage, HFONT font);
};

// Text in an 8-bit code page, as UTF-16 for the window.
std::wstring Widen(std::string_view text, unsigned codePage);

}  // namespace forms::internal
