// What the runtime's parts share among themselves (not seen by the program).
#pragma once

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

// Shows the run-time error report (owned by `owner`, which may be null) and
// ends the process with a non-zero exit code.
[[noreturn]] void ReportAndExit(const RuntimeError& error, HWND owner);

// Drawing made straight onto the screen (a picture box's copies) is marked
// pending and put on the screen together when the handler blocks in a declared
// call (a pause) or returns: each frame of an animation shows whole, never its
// first copy beside the previous frame's rest.
void MarkDrawingPending();
// Puts pending drawing on the screen now (FlushToScreen); nothing when there is none.
void FlushPendingDrawing();

// Runs one event handler; a run-time error raised in it is reported and ends
// the program. Nothing else is caught.
template <typename Fn>
void Dispatch(HWND owner, Fn&& handler) {
    try {
        handler();
    } catch (const RuntimeError& error) {
        FlushPendingDrawing();
        ReportAndExit(error, owner);
    }
    FlushPendingDrawing();
}

// Lets Wine put what was drawn onto the X screen now rather than when the
// thread next waits for messages. A zero-timeout wait on an empty wake mask: it
// removes and dispatches nothing, and on Windows it returns at once.
inline void FlushToScreen() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0); }

// HRESULT for the calling thread's last Win32 error (never 0 when it fails).
Status LastErrorStatus();

// Failures the test build can inject; always 0 (no failure) in the program.
#if defined(DUNVEL_TEST_SEAM)
Status InjectedFailure(const wchar_t* operation);
#else
inline constexpr Status InjectedFailure(const wchar_t*) { return kOk; }
#endif

}  // namespace forms::internal
