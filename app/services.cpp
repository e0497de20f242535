// The runtime's services to handlers: slots, run-time errors, the application
// object and its path, the current directory and declared library functions.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "internal.hpp"

namespace forms {
namespace {

long g_heldSlots = 0;
std::uint32_t g_lastDllError = 0;
bool g_drawingPending = false;  // drawn onto a window, not yet put on the screen

constexpr Status kFileNotFound = static_cast<Status>(0x800A0035);  // error 53 of the runtime's own range
constexpr Status kEntryPointNotFound = static_cast<Status>(0x800A01C5);  // error 453

class AppObject final : public App {
public:
    std::wstring ReportName() const override { return L"App"; }

    Status GetPath(String& path) override {
        if (const Status injected = internal::InjectedFailure(L"Path"); Failed(injected)) return injected;
        // The module's full file name, in a buffer grown until it fits.
        std::vector<wchar_t> buffer(MAX_PATH);
        for (;;) {
            const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (n == 0) return internal::LastErrorStatus();
            if (n < buffer.size()) {
                std::wstring file(buffer.data(), n);
                const auto slash = file.find_last_of(L"\\/");
                if (slash == std::wstring::npos) return kFileNotFound;
                // The folder, without a trailing separator unless it is a drive's root ("C:\").
                std::wstring folder = file.substr(0, slash);
                if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
                path.Assign(std::move(folder));
                return kOk;
            }
            buffer.resize(buffer.size() * 2);
        }
    }
};

class GlobalObject final : public Global {
public:
    std::wstring ReportName() const override { return L"Global"; }

    Status GetApp(Ref<App>& app) override {
        if (const Status injected = internal::InjectedFailure(L"App"); Failed(injected)) return injected;
        if (!app_) app_ = new AppObject;
        app.Reset(app_, true);
        return kOk;
    }

private:
    AppObject* app_ = nullptr;  // the runtime's reference, kept for the whole run
};

}  // namespace

namespace detail {
void SlotTaken() { ++g_heldSlots; }
void SlotReleased() { --g_heldSlots; }

void* BindDeclared(const char* library, const char* name) {
    HMODULE module = LoadLibraryA(library);
    void* address = module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    if (!address) {
        const std::string full = std::string(library) + "!" + name;
        throw internal::RuntimeError{module ? kEntryPointNotFound : kFileNotFound,
                                     std::wstring(full.begin(), full.end()), L"Declare"};
    }
    return address;
}

void ShowPendingDrawing() {
    if (!g_drawingPending) return;
    g_drawingPending = false;
    internal::FlushToScreen();
}

void RecordLastError() { g_lastDllError = GetLastError(); }
}  // namespace detail

std::uint32_t LastDllError() { return g_lastDllError; }

long HeldSlots() { return g_heldSlots; }

void String::Assign(std::wstring text) {
    Clear();
    text_ = std::move(text);
    held_ = true;
    detail::SlotTaken();
}

void String::Clear() {
    if (held_) {
        text_.clear();
        held_ = false;
        detail::SlotReleased();
    }
}

void RaiseError(Status status, const Object& object, std::wstring_view operation) {
    throw internal::RuntimeError{status, object.ReportName(), std::wstring(operation)};
}

void CreateGlobal(Global*& slot) {
    if (slot) return;
    // Only the allocation can fail here; the test build can make it run out of memory.
    if (Failed(internal::InjectedFailure(L"Global"))) throw std::bad_alloc();
    slot = new GlobalObject;  // operator new throws rather than return null
}

void ChangeDirectory(const String& path) {
    Status status = internal::InjectedFailure(L"ChDir");
    if (!Failed(status) && !SetCurrentDirectoryW(path.text().c_str())) status = internal::LastErrorStatus();
    if (Failed(status)) throw internal::RuntimeError{status, path.text(), L"ChDir"};
}

namespace internal {

void MarkDrawingPending() { g_drawingPending = true; }


Status LastErrorStatus() {
    const DWORD code = GetLastError();
    return code == 0 ? static_cast<Status>(0x80004005) /* E_FAIL */ : HRESULT_FROM_WIN32(code);
}

namespace {

// Formatted in place: the report must not need memory, which may be what ran out.
[[noreturn]] void Report(Status status, std::wstring_view object, std::wstring_view operation, HWND owner) {
    static constexpr std::size_t kNameLimit = 400;  // longer names are cut short
    const auto length = [](std::wstring_view s) { return static_cast<int>(std::min(s.size(), kNameLimit)); };
    wchar_t text[1024] = L"";
    const int n = std::swprintf(text, std::size(text), L"Run-time error %ld (0x%08lX)\n\n%.*ls failed on %.*ls.",
                                static_cast<long>(status), static_cast<unsigned long>(status), length(operation),
                                operation.data(), length(object), object.data());
#if defined(DUNVEL_TEST_SEAM)
    if (n > 0) std::swprintf(text + n, std::size(text) - n, L"\n\nHeld slots: %ld", HeldSlots());
#else
    static_cast<void>(n);
#endif
    // The title: the program file's name without its folder and extension.
    wchar_t file[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, file, MAX_PATH);
    file[MAX_PATH - 1] = L'\0';
    wchar_t* title = file;
    for (wchar_t* c = file; *c; ++c)
        if (*c == L'\\' || *c == L'/') title = c + 1;
    if (wchar_t* dot = std::wcsrchr(title, L'.')) *dot = L'\0';
    MessageBoxW(owner, text, title, MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

}  // namespace

void ReportAndExit(const RuntimeError& error, HWND owner) {
    Report(error.status, error.object, error.operation, owner);
}

void ReportAndExit(Status status, const Step& step, HWND owner) {
    // The object's name is an identifier of the layout (ASCII): widened a byte at a time.
    wchar_t object[64];
    std::size_t n = 0;
    for (const char* c = step.object; c && *c && n < std::size(object); ++c)
        object[n++] = static_cast<unsigned char>(*c);
    Report(status, std::wstring_view(object, n), step.operation, owner);
}

#if defined(DUNVEL_TEST_SEAM)
// DUNVEL_TEST_FAIL=<operation>:<n> makes the n-th call of that operation fail
// with E_FAIL; <operation>:<n>:bad_alloc makes it throw std::bad_alloc instead,
// as if memory ran out there, and <operation>:<n>:exception throws some other
// exception. Only the test build reads it.
Status InjectedFailure(const wchar_t* operation) {
    static const std::wstring setting = [] {
        const char* value = std::getenv("DUNVEL_TEST_FAIL");
        return value ? std::wstring(value, value + std::char_traits<char>::length(value)) : std::wstring();
    }();
    static std::vector<std::pair<std::wstring, int>> counts;
    const auto colon = setting.find(L':');
    if (colon == std::wstring::npos || setting.compare(0, colon, operation) != 0) return kOk;
    int* count = nullptr;
    for (auto& [name, n] : counts)
        if (name == operation) count = &n;
    if (!count) count = &counts.emplace_back(operation, 0).second;
    wchar_t* end = nullptr;
    if (++*count != std::wcstol(setting.c_str() + colon + 1, &end, 10)) return kOk;
    const std::wstring_view kind = *end == L':' ? std::wstring_view(end + 1) : std::wstring_view();
    if (kind == L"bad_alloc") throw std::bad_alloc();
    if (kind == L"exception") throw std::runtime_error("injected");
    return static_cast<Status>(0x80004005);
}

// DUNVEL_TEST_FAIL=CreateWindow:<n>: the n-th window the runtime creates (the
// form is the first, then its controls in order) gets a class that was never
// registered.
const wchar_t* WindowClass(const wchar_t* className) {
    return Failed(InjectedFailure(L"CreateWindow")) ? L"DunvelUnregisteredClass" : className;
}
#endif

}  // namespace internal
}  // namespace forms
