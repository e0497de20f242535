// Owners for the GDI and USER handles the runtime uses, each released the way
// its kind must be. Not copyable.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>

namespace forms::win {

// A device context of a window from GetDC, given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A memory DC from CreateCompatibleDC, removed with DeleteDC.
class MemoryDc {
public:
    MemoryDc() = default;
    explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    MemoryDc& operator=(MemoryDc&& other) noexcept {
        std::swap(dc_, other.dc_);
        return *this;
    }
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_ = nullptr;
};

// Any GDI object from a Create... call, removed with DeleteObject.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle h) : h_(h) {}
    GdiObject(GdiObject&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    ~GdiObject() {
        if (h_) DeleteObject(h_);
    }
    Handle get() const { return h_; }

private:
    Handle h_ = nullptr;
};

// An icon from CreateIcon..., removed with DestroyIcon.
class Icon {
public:
    Icon() = default;
    explicit Icon(HICON h) : h_(h) {}
    Icon(Icon&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Icon& operator=(Icon&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    ~Icon() {
        if (h_) DestroyIcon(h_);
    }
    HICON get() const { return h_; }

private:
    HICON h_ = nullptr;
};

}  // namespace forms::win
