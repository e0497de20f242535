// What the runtime's parts share among themselves (not seen by the program).
#pragma once

#include <new>
#include <string>

#include "forms.hpp"
#include "win_handles.hpp"

namespace forms::internal {

// The error a failing call raises; it travels as an exception up to the event
// dispatch, which reports it once the handler's slots have been released.
struct RuntimeError {
    Status status;
    std::wstring object;
    std::wstring operation;
};

// Statuses of failures that no call reported.
inline constexpr Status kOutOfMemory = static_cast<Status>(0x8007000E);  // E_OUTOFMEMORY
inline constexpr Status kUnexpected = static_cast<Status>(0x8000FFFF);   // E_UNEXPECTED

// A step the runtime runs for the program (the load, an event handler): the
// object and operation a report names when the step fails without a run-time
// error of its own.
struct Step {
    const char* object;
    const wchar_t* operation;
};

// Shows the run-time error report (owned by `owner`, which may be null) and
// ends the process with a non-zero exit code. Neither needs memory to report.
[[noreturn]] void ReportAndExit(const RuntimeError& error, HWND owner);
[[noreturn]] void ReportAndExit(Status status, const Step& step, HWND owner);

// Drawing made straight onto the screen (a picture box's copies) is marked
// pending and put on the screen together when the handler blocks in a declared
// call (a pause) or returns (detail::ShowPendingDrawing): each frame of an
// animation shows whole, never its first copy beside the previous frame's rest.
void MarkDrawingPending();

// Runs one step; any exception from it is reported and ends the program, with
// what the step drew on the screen. Nothing unwinds past here: it runs inside
// window procedures.
template <typename Fn>
void Dispatch(HWND owner, const Step& step, Fn&& handler) {
    try {
        handler();
    } catch (const RuntimeError& error) {
        detail::ShowPendingDrawing();
        ReportAndExit(error, owner);
    } catch (const std::bad_alloc&) {
        detail::ShowPendingDrawing();
        ReportAndExit(kOutOfMemory, step, owner);
    } catch (...) {
        detail::ShowPendingDrawing();
        ReportAndExit(kUnexpected, step, owner);
    }
    detail::ShowPendingDrawing();
}

// Lets Wine put what was drawn onto the X screen now rather than when the
// thread next waits for messages. A zero-timeout wait on an empty wake mask: it
// removes and dispatches nothing, and on Windows it returns at once.
inline void FlushToScreen() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0); }

// HRESULT for the calling thread's last Win32 error (never 0 when it fails).
Status LastErrorStatus();

// Failures the test build can inject; always 0 (no failure) in the program.
// The class of a window about to be created is passed through WindowClass,
// which the test build can swap for a class that is not registered, so that
// the creation fails the way it really would.
#if defined(DUNVEL_TEST_SEAM)
Status InjectedFailure(const wchar_t* operation);
const wchar_t* WindowClass(const wchar_t* className);
#else
inline constexpr Status InjectedFailure(const wchar_t*) { return kOk; }
inline constexpr const wchar_t* WindowClass(const wchar_t* className) { return className; }
#endif

}  // namespace forms::internal
