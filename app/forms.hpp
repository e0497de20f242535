// The forms runtime: a thin layer over Win32 that builds a window from a layout
// table, calls the program's event handlers, draws pictures and reports
// run-time errors. The program's own code (window/) sees only this header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace forms {

// A 32-bit status as the runtime's calls return it; negative means failure.
using Status = std::int32_t;
inline constexpr Status kOk = 0;
inline constexpr bool Failed(Status s) { return s < 0; }

// ---------------------------------------------------------------------------
// Reference-counted runtime objects and the slots that hold them.

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void AddRef() { ++count_; }
    void Release() {
        if (--count_ == 0) delete this;
    }

    // How the object is named in an error report ("Picture1", "App", ...).
    virtual std::wstring ReportName() const = 0;

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    long count_ = 1;  // the creator's reference
};

namespace detail {
void SlotTaken();
void SlotReleased();
}  // namespace detail

// A slot that holds one reference for the length of a step and gives it back
// when the step ends, also when a run-time error unwinds it.
template <typename T>
class Ref {
public:
    Ref() = default;
    // Takes a new reference to an object the caller already holds.
    explicit Ref(T& object) { Reset(&object, true); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(nullptr, false); }

    // Stores an object and takes a reference to it (addRef) or adopts the one
    // the caller hands over.
    void Reset(T* object, bool addRef) {
        if (object && addRef) object->AddRef();
        if (object) detail::SlotTaken();
        T* old = object_;
        object_ = object;
        if (old) {
            old->Release();
            detail::SlotReleased();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// A string the runtime hands out; released when the slot goes.
class String {
public:
    String() = default;
    String(const String&) = delete;
    String& operator=(const String&) = delete;
    ~String() { Clear(); }

    void Assign(std::wstring text);
    void Clear();
    const std::wstring& text() const { return text_; }

private:
    std::wstring text_;
    bool held_ = false;
};

// How many slots hold something right now (references and strings). The
// runtime's own references are not counted.
long HeldSlots();

// ---------------------------------------------------------------------------
// Run-time errors. Raising one unwinds the running handler; its slots are
// released on the way out, then the runtime reports the error and ends the
// program. Nothing in the program catches it.

[[noreturn]] void RaiseError(Status status, const Object& object, std::wstring_view operation);

// ---------------------------------------------------------------------------
// Tagged values, as some calls take them.

struct Variant {
    enum class Tag : std::uint16_t { Int16 = 2, Int32 = 3 };
    Tag tag;
    std::int32_t value;

    static constexpr Variant I16(std::int16_t v) { return {Tag::Int16, v}; }
    static constexpr Variant I32(std::int32_t v) { return {Tag::Int32, v}; }
};

// Raster operation of a plain copy.
inline constexpr std::int32_t kSrcCopy = 0x00CC0020;

// ---------------------------------------------------------------------------
// Pictures and controls.

// A stored picture (a device-independent bitmap). Only the runtime looks inside.
class Picture : public Object {};

class PictureBox : public Object {
public:
    // The stored picture.
    virtual Status GetPicture(Ref<Picture>& picture) = 0;

    // Copies a rectangle of `picture` to the box's client area on the screen.
    // Coordinates are pixels. What a handler draws reaches the screen at once
    // when it next calls a declared function or returns. What is drawn is not
    // kept: a repaint shows the stored picture again.
    virtual Status PaintPicture(Picture& picture, float x1, float y1, Variant width1, Variant height1,
                                Variant x2, Variant y2, Variant width2, Variant height2, Variant opcode) = 0;
};

class Form : public Object {
public:
    // The picture box of that name (no status; empty if there is none).
    virtual void LookUpPictureBox(std::string_view name, Ref<PictureBox>& box) = 0;
};

// ---------------------------------------------------------------------------
// The application object and the file system.

class App : public Object {
public:
    // The folder that holds the program's executable file.
    virtual Status GetPath(String& path) = 0;
};

class Global : public Object {
public:
    virtual Status GetApp(Ref<App>& app) = 0;
};

// Creates the runtime's global object into an empty program-wide slot. The
// object is never released. A failure raises a run-time error.
void CreateGlobal(Global*& slot);

// Makes `path` the current directory; a failure raises a run-time error.
void ChangeDirectory(const String& path);

// ---------------------------------------------------------------------------
// Functions of system libraries, bound by name at their first call.

#if defined(_WIN32) && !defined(_WIN64)
#define FORMS_STDCALL __stdcall
#else
#define FORMS_STDCALL
#endif

namespace detail {
void* BindDeclared(const char* library, const char* name);
// A declared function may block (a pause): what the handler has drawn so far
// goes onto the screen first. Nothing when nothing is pending.
void ShowPendingDrawing();
void RecordLastError();
}  // namespace detail

template <typename Result, typename... Args>
class Declared {
public:
    constexpr Declared(const char* library, const char* name) : library_(library), name_(name) {}

    Result operator()(Args... args) {
        if (!address_) address_ = detail::BindDeclared(library_, name_);
        using Fn = Result(FORMS_STDCALL*)(Args...);
        detail::ShowPendingDrawing();
        if constexpr (std::is_void_v<Result>) {
            reinterpret_cast<Fn>(address_)(args...);
            detail::RecordLastError();
        } else {
            Result r = reinterpret_cast<Fn>(address_)(args...);
            detail::RecordLastError();
            return r;
        }
    }

private:
    const char* library_;
    const char* name_;
    void* address_ = nullptr;
};

// The system error code recorded after the last declared call.
std::uint32_t LastDllError();

// ---------------------------------------------------------------------------
// The program's description: its window, controls and event bindings.

enum class ControlKind { PictureButton, PictureBox, Label };

struct TwipsRect {
    int left, top, width, height;
};

// A picture built into the program: the bytes of a BMP file.
using PictureData = std::span<const unsigned char> (*)();

// An icon built into the program: one icon image (bitmap header, colours, mask).
using IconData = std::span<const unsigned char> (*)();

struct ControlRow {
    ControlKind kind;
    const char* name;
    TwipsRect bounds;  // outer rectangle in the form's client area
    int tabIndex;
    std::string_view caption;  // 8-bit text in the form's code page
    PictureData picture;       // the picture box's stored picture; the button's picture at rest
    PictureData picture2;      // the button's picture while it is held down
};

struct FormRow {
    const char* name;
    std::string_view caption;  // 8-bit text in `codePage`
    int clientWidth, clientHeight;  // twips
    int left, top;                  // twips, client origin on the screen (not used for placing)
    unsigned codePage;
    IconData icon, smallIcon;       // the title bar's and taskbar's icons
};

// Mouse arguments: button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x, y in twips.
using LoadHandler = std::int32_t (*)(Form& form);
using MouseHandler = std::int32_t (*)(Form& form, std::int16_t button, std::int16_t shift, float x, float y);

enum class MouseEvent { Down, Up };

struct MouseBinding {
    const char* control;
    MouseEvent event;
    MouseHandler handler;
};

struct ProgramDescription {
    FormRow form;
    std::span<const ControlRow> controls;  // in creation order
    LoadHandler load;
    std::span<const MouseBinding> mouse;
};

// Runs the program: builds the window, loads it, shows it and runs the event
// loop until it is closed, then ends the process. Never returns.
[[noreturn]] void Start(const ProgramDescription& program);

}  // namespace forms
