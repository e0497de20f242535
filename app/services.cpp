// The runtime's services to handlers: slots, run-time errors, the application
// object and its path, the current directory and declared library functions.
#include <cstdio>
#include <cstdlib>
#include <string>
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

void ShowPendingDrawing() { internal::FlushPendingDrawing(); }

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
    slot = new GlobalObject;  // operator new throws rather than return null
}

void ChangeDirectory(const String& path) {
    Status status = internal::InjectedFailure(L"ChDir");
    if (!Failed(status) && !SetCurrentDirectoryW(path.text().c_str())) status = internal::LastErrorStatus();
    if (Failed(status)) throw internal::RuntimeError{status, path.text(), L"ChDir"};
}

namespace internal {

void MarkDrawingPending() { g_drawingPending = true; }

void FlushPendingDrawing() {
    if (!g_drawingPending) return;
    g_drawingPending = false;
    FlushToScreen();
}

Status LastErrorStatus() {
    const DWORD code = GetLastError();
    return code == 0 ? static_cast<Status>(0x80004005) /* E_FAIL */ : HRESULT_FROM_WIN32(code);
}

void ReportAndExit(const RuntimeError& error, HWND owner) {
    wchar_t number[64];
    std::swprintf(number, 64, L"Run-time error %ld (0x%08lX)", static_cast<long>(error.status),
                  static_cast<unsigned long>(error.status));
    std::wstring text = number;
    text += L"\n\n" + error.operation + L" failed on " + error.object + L".";
#if defined(DUNVEL_TEST_SEAM)
    text += L"\n\nHeld slots: " + std::to_wstring(HeldSlots());
#endif
    wchar_t file[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, file, MAX_PATH);
    std::wstring title = file;
    title = title.substr(title.find_last_of(L"\\/") + 1);
    if (const auto dot = title.rfind(L'.'); dot != std::wstring::npos) title.resize(dot);
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

#if defined(DUNVEL_TEST_SEAM)
// DUNVEL_TEST_FAIL=<operation>:<n> makes the n-th call of that operation fail
// with E_FAIL. Only the test build reads it.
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
    return ++*count == std::wcstol(setting.c_str() + colon + 1, nullptr, 10) ? static_cast<Status>(0x80004005) : kOk;
}
#endif

}  // namespace internal
}  // namespace forms
