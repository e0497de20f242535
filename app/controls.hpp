// The runtime's controls: stored pictures, the picture box, the picture button
// and the label, each a real child window of the form.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "internal.hpp"

namespace forms::internal {

class FormWindow;

// A stored picture: a device-independent bitmap made from a BMP file built into
// the program, kept selected into a memory DC so copies need no set-up.
class StoredPicture final : public Picture {
public:
    // Null when there is no picture or it is no usable bitmap file.
    static StoredPicture* FromBmp(PictureData bmpFile);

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

// The base of the controls: a named child window.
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
    static void RegisterClass(HINSTANCE instance);

    std::wstring ReportName() const override;
    Status GetPicture(Ref<Picture>& picture) override;
    Status PaintPicture(Picture& picture, float x1, float y1, Variant width1, Variant height1, Variant x2,
                        Variant y2, Variant width2, Variant height2, Variant opcode) override;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Paint();

    StoredPicture* picture_ = nullptr;  // the runtime's reference, kept while the window lives
};

class PictureButtonControl final : public Control {
public:
    PictureButtonControl(HWND parent, const ControlRow& row, unsigned codePage, FormWindow& form);
    ~PictureButtonControl() override;

    void Draw(const DRAWITEMSTRUCT& item) const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnMouse(UINT msg, WPARAM wp, LPARAM lp);

    FormWindow& form_;
    WNDPROC buttonProc_ = nullptr;
    StoredPicture* rest_ = nullptr;
    StoredPicture* held_ = nullptr;
};

class LabelControl final : public Control {
public:
    LabelControl(HWND parent, const ControlRow& row, unsigned codePage, HFONT font);
};

// Text in an 8-bit code page, as UTF-16 for the window.
std::wstring Widen(std::string_view text, unsigned codePage);

}  // namespace forms::internal
