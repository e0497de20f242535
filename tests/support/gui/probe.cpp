/*
 * Drives one child process over two pipes: a command goes out as one line of tab-separated fields,
 * and one line comes back as its answer. The public query and action methods build such a command,
 * pass it to Call and convert the text fields that return. Commands carry no identifier, so an
 * answer belongs to a command only by order, and one exchange must finish before the next begins.
 * ReadLine keeps bytes beyond the current line in pending_ for the next read. The constructor's
 * failure paths and the destructor share Stop for the teardown.
 */
#include "probe.hpp"

#include "probe_protocol.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace gui {
namespace {

using Clock = std::chrono::steady_clock;

using probe_protocol::Escape;
using probe_protocol::Split;

// Builds the readable form of a command for error messages, without escaping: {"wait", "12",
// "500"} becomes "wait 12 500".
std::string Join(const std::vector<std::string>& fields) {
    std::string s;
    for (const auto& f : fields) {
        if (!s.empty()) s += ' ';
        s += f;
    }
    return s;
}

long long Number(const std::string& s) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    // The whole field must be consumed: "12x" leaves end at the x and throws. Empty input needs
    // its own test, because end then already points at the terminator.
    if (s.empty() || *end != '\0' || errno) throw ProbeError("probe answered a bad number: '" + s + "'");
    return n;
}

// Separate from Number because 64-bit handles and sizes may exceed the signed range, where strtoll
// would report overflow.
std::uint64_t Unsigned(const std::string& s) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno) throw ProbeError("probe answered a bad number: '" + s + "'");
    return n;
}

// Reads the fields of a list answer: a count, then `width` fields per record.
class Records {
public:
    // Holds a reference, so the answer must outlive this object; the callers keep it in a local
    // variable. The length is checked here once: two records of width 16 need 1 + 2 * 16 = 33
    // fields. at() does no checking of its own and relies on callers staying below count() and the
    // width.
    Records(const std::vector<std::string>& fields, std::size_t width) : fields_(fields), width_(width) {
        if (fields.empty()) throw ProbeError("probe answered an empty list");
        count_ = static_cast<std::size_t>(Number(fields[0]));
        if (fields.size() != 1 + count_ * width) throw ProbeError("probe answered a list of the wrong length");
    }
    std::size_t count() const { return count_; }
    // The leading 1 skips the count: with width 16, field 3 of record 1 is at 1 + 16 + 3 = 20.
    const std::string& at(std::size_t record, std::size_t field) const { return fields_[1 + record * width_ + field]; }
    // Takes four consecutive fields as x, y, width and height, starting at `first`.
    ScreenRect rect(std::size_t record, std::size_t first) const {
        return {static_cast<int>(Number(at(record, first))), static_cast<int>(Number(at(record, first + 1))),
                static_cast<int>(Number(at(record, first + 2))), static_cast<int>(Number(at(record, first + 3)))};
    }

private:
    const std::vector<std::string>& fields_;
    std::size_t width_;
    std::size_t count_ = 0;
};

std::string Str(std::uint64_t n) { return std::to_string(n); }
std::string Ms(std::chrono::milliseconds ms) { return std::to_string(ms.count()); }

}  // namespace

std::string ToWindowsPath(const std::filesystem::path& path) {
    // Relative paths are resolved against the test process's current directory. Normalizing is
    // purely textual, so the file need not exist: "/tmp/a/../b.exe" becomes "Z:\tmp\b.exe".
    std::string s = "Z:" + std::filesystem::absolute(path).lexically_normal().string();
    for (char& c : s) {
        if (c == '/') c = '\\';
    }
    return s;
}

Probe::Probe(const std::filesystem::path& probeExe, std::chrono::milliseconds startTimeout,
             const std::filesystem::path& errorLog) {
    if (!std::filesystem::exists(probeExe)) throw ProbeError("probe not built: " + probeExe.string());
    // A write to a probe that died must fail, not end the test process.
    signal(SIGPIPE, SIG_IGN);

    int in[2], out[2];
    // Close-on-exec keeps the test's own pipe ends out of the child; the dup2 actions below clear
    // the flag on the two copies it needs. If the child inherited the write end of its own input,
    // closing toProbe_ would never give it an end of input.
    if (pipe2(in, O_CLOEXEC) != 0) throw ProbeError("pipe failed");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw ProbeError("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Wine's own messages go to a log, not to the test's output: helper
    // processes Wine starts (explorer.exe, services.exe) inherit the probe's
    // descriptors and outlive the test, and a test runner waits for its
    // output pipes to close.
    const std::string log = errorLog.string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    // Changes this process's own environment, which the spawn below passes on through environ, so
    // it must come first. A value set by the user is kept.
    if (!std::getenv("WINEDEBUG")) setenv("WINEDEBUG", "-all", 0);
    const std::string exe = probeExe.string();
    char wine[] = "wine";
    std::vector<char*> argv{wine, const_cast<char*>(exe.c_str()), nullptr};
    const int rc = posix_spawnp(&pid_, "wine", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies now. Keeping out[1] open here would stop read() from reporting
    // the end of the stream when the probe dies.
    close(in[0]);
    close(out[1]);
    toProbe_ = in[1];
    fromProbe_ = out[0];
    // posix_spawnp returns the error number instead of setting errno. pid_ is not reliable after a
    // failure, so it is reset before Stop, which then just closes the pipes.
    if (rc != 0) {
        pid_ = -1;
        Stop();
        throw ProbeError(std::string("could not start wine: ") + std::strerror(rc));
    }
    // A constructor that throws gets no destructor call, so the running child and the pipes must
    // be cleaned up here.
    try {
        if (Call({"ping"}, startTimeout) != std::vector<std::string>{"pong"}) throw ProbeError("probe answered ping wrongly");
    } catch (...) {
        Stop();
        throw;
    }
}

Probe::~Probe() { Stop(); }

// Goes from polite to forceful: ask, close the pipes, wait, kill. Handled members return to -1, so
// a second call does nothing. After a timed-out Call the input is already closed and the "quit"
// step is skipped.
void Probe::Stop() {
    if (toProbe_ >= 0 && pid_ > 0) {
        // "quit" ends what the probe launched; a closed input does the same.
        const char quit[] = "quit\n";
        // Writes directly instead of using Call, which throws and would be dangerous in a
        // destructor. Reading the answer gives the probe up to five seconds to finish before its
        // pipes close.
        if (write(toProbe_, quit, sizeof quit - 1) > 0) (void)ReadLine(5s);
    }
    if (toProbe_ >= 0) close(toProbe_);
    if (fromProbe_ >= 0) close(fromProbe_);
    toProbe_ = fromProbe_ = -1;
    if (pid_ > 0) {
        const auto deadline = Clock::now() + 5s;
        int status = 0;
        // waitpid gives 0 while the child runs; the pid or an error ends the loop. After the
        // deadline SIGKILL cannot be ignored, so the blocking waitpid can collect the child.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        pid_ = -1;
    }
}

// Returns one line without its line ending, or nothing on timeout, end of stream or read error. If
// "ok\r\nok" has arrived, it returns "ok" and leaves the second "ok" in pending_ until its newline
// comes.
std::optional<std::string> Probe::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Buffered data is searched before the clock is checked, so a complete line already
        // received is returned even when the time is up.
        if (const auto eol = pending_.find('\n'); eol != std::string::npos) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || fromProbe_ < 0) return std::nullopt;
        pollfd p{fromProbe_, POLLIN, 0};
        // The cast above drops fractions of a millisecond; adding one keeps poll from waking just
        // short of the deadline.
        const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline check above ends the wait
        char buffer[65536];
        const ssize_t got = read(fromProbe_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;  // the probe ended
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

// The first field must not be empty, since a tab is added only once the line has content. Fields
// are escaped one by one before joining, so the separators themselves stay plain tabs.
std::vector<std::string> Probe::Call(const std::vector<std::string>& command, std::chrono::milliseconds timeout) {
    if (toProbe_ < 0) throw ProbeError("probe is not running");
    std::string line;
    for (const auto& field : command) {
        if (!line.empty()) line += '\t';
        line += Escape(field);
    }
    line += '\n';
    // A pipe may accept only part of a long line, so writing resumes at `done` until everything is
    // sent.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t wrote = write(toProbe_, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw ProbeError("probe is gone (writing '" + Join(command) + "')");
        done += static_cast<std::size_t>(wrote);
    }
    const auto answer = ReadLine(timeout);
    if (!answer) {
        // A late answer would be taken for the next command's: this probe is done.
        close(toProbe_);
        // Later calls now fail at once with "probe is not running", and Stop will not try to send
        // "quit".
        toProbe_ = -1;
        throw ProbeError("no answer from probe within " + Ms(timeout) + " ms to '" + Join(command) + "'");
    }
    auto fields = Split(*answer);
    if (fields[0] == "error") {
        throw ProbeError("probe: '" + Join(command) + "' failed: " + (fields.size() > 1 ? fields[1] : ""));
    }
    if (fields[0] != "ok") throw ProbeError("probe answered nonsense: " + *answer);
    // With the status removed, index 0 is the first result for the wrappers below.
    fields.erase(fields.begin());
    return fields;
}

std::uint32_t Probe::Launch(const std::filesystem::path& exe, const LaunchOptions& options) {
    // The working folder keeps its place even when empty, because the NAME=value fields start
    // right after it.
    std::vector<std::string> command{"launch", ToWindowsPath(exe),
                                     options.workingFolder.empty() ? "" : ToWindowsPath(options.workingFolder)};
    for (const auto& [name, value] : options.environment) command.push_back(name + "=" + value);
    const auto answer = Call(command);
    return static_cast<std::uint32_t>(Number(answer.at(0)));
}

std::optional<std::uint32_t> Probe::WaitForExit(std::uint32_t pid, std::chrono::milliseconds timeout) {
    // The probe does the waiting, and the pipe gets ten seconds more: a 500 ms wait allows 10500
    // ms for the answer. With equal limits a normal "running" could come too late and make Call
    // give up the probe.
    const auto answer = Call({"wait", Str(pid), Ms(timeout)}, timeout + 10s);
    if (answer.at(0) == "running") return std::nullopt;
    // Windows exit codes use all 32 bits; 0xC0000005 arrives as 3221225477.
    return static_cast<std::uint32_t>(Unsigned(answer.at(1)));
}

bool Probe::WaitForInputIdle(std::uint32_t pid, std::chrono::milliseconds timeout) {
    return Call({"idle", Str(pid), Ms(timeout)}, timeout + 10s).at(0) == "idle";
}

void Probe::Kill(std::uint32_t pid) { Call({"kill", Str(pid)}, 15s); }

int Probe::KillAll() { return static_cast<int>(Number(Call({"killall"}, 60s).at(0))); }

// Field order per record: handle, two styles, two flags, window rectangle (5 to 8), client
// rectangle (9 to 12), X window, class, title. The pid is filled in from the argument.
std::vector<TopLevelWindow> Probe::Windows(std::uint32_t pid) {
    const auto answer = Call({"windows", Str(pid)});
    const Records r(answer, 16);
    std::vector<TopLevelWindow> windows;
    for (std::size_t i = 0; i < r.count(); ++i) {
        TopLevelWindow w;
        w.pid = pid;
        w.hwnd = Unsigned(r.at(i, 0));
        w.style = static_cast<std::uint32_t>(Unsigned(r.at(i, 1)));
        w.exStyle = static_cast<std::uint32_t>(Unsigned(r.at(i, 2)));
        w.visible = r.at(i, 3) == "1";
        w.iconic = r.at(i, 4) == "1";
        w.window = r.rect(i, 5);
        w.client = r.rect(i, 9);
        w.xWindow = Unsigned(r.at(i, 13));
        w.className = r.at(i, 14);
        w.title = r.at(i, 15);
        windows.push_back(std::move(w));
    }
    return windows;
}

// Records are as wide as those in Windows but ordered differently: the id at 1 shifts what
// follows, and there is no X window. The length check cannot tell the layouts apart.
std::vector<ChildWindow> Probe::Children(Hwnd parent) {
    const auto answer = Call({"children", Str(parent)});
    const Records r(answer, 16);
    std::vector<ChildWindow> children;
    for (std::size_t i = 0; i < r.count(); ++i) {
        ChildWindow c;
        c.hwnd = Unsigned(r.at(i, 0));
        c.id = static_cast<int>(Number(r.at(i, 1)));
        c.style = static_cast<std::uint32_t>(Unsigned(r.at(i, 2)));
        c.exStyle = static_cast<std::uint32_t>(Unsigned(r.at(i, 3)));
        c.visible = r.at(i, 4) == "1";
        c.enabled = r.at(i, 5) == "1";
        c.window = r.rect(i, 6);
        c.client = r.rect(i, 10);
        c.className = r.at(i, 14);
        c.text = r.at(i, 15);
        children.push_back(std::move(c));
    }
    return children;
}

std::string Probe::Text(Hwnd hwnd, std::chrono::milliseconds timeout) {
    return Call({"text", Str(hwnd), Ms(timeout)}, timeout + 10s).at(0);
}

ThreadFocus Probe::Focus(Hwnd anyWindowOfTheThread) {
    const auto a = Call({"focus", Str(anyWindowOfTheThread)});
    return {Unsigned(a.at(0)), Unsigned(a.at(1)), Unsigned(a.at(2))};
}

Hwnd Probe::Foreground() { return Unsigned(Call({"foreground"}).at(0)); }

bool Probe::SetForeground(Hwnd hwnd) { return Call({"setforeground", Str(hwnd)}).at(0) == "1"; }

Hwnd Probe::WindowFromPoint(Point p) {
    return Unsigned(Call({"frompoint", std::to_string(p.x), std::to_string(p.y)}).at(0));
}

std::string Probe::CurrentDirectory(std::uint32_t pid) { return Call({"cwd", Str(pid)}).at(0); }

void Probe::PostClose(Hwnd hwnd) { Call({"close", Str(hwnd)}); }

void Probe::Post(Hwnd hwnd, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    // lParam is signed and bypasses Str, which would turn -1 into 18446744073709551615.
    Call({"post", Str(hwnd), Str(message), Str(wParam), std::to_string(lParam)});
}

std::int64_t Probe::Send(Hwnd hwnd, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                         std::chrono::milliseconds timeout) {
    return Number(Call({"send", Str(hwnd), Str(message), Str(wParam), std::to_string(lParam), Ms(timeout)},
                       timeout + 10s)
                      .at(0));
}

void Probe::Show(Hwnd hwnd, int showCommand) { Call({"show", Str(hwnd), std::to_string(showCommand)}); }

void Probe::Move(Hwnd hwnd, Point topLeft) {
    Call({"move", Str(hwnd), std::to_string(topLeft.x), std::to_string(topLeft.y)});
}

void Probe::Redraw(Hwnd hwnd) { Call({"redraw", Str(hwnd)}); }

std::vector<Hwnd> Probe::Unpainted(Hwnd hwnd) {
    const auto answer = Call({"unpainted", Str(hwnd)});
    // A width of one makes this a plain list: a count, then one handle per window.
    const Records r(answer, 1);
    std::vector<Hwnd> windows;
    for (std::size_t i = 0; i < r.count(); ++i) windows.push_back(Unsigned(r.at(i, 0)));
    return windows;
}

ProcessResources Probe::Resources(std::uint32_t pid) {
    const auto a = Call({"resources", Str(pid)});
    ProcessResources r;
    r.gdiObjects = static_cast<unsigned>(Unsigned(a.at(0)));
    r.userObjects = static_cast<unsigned>(Unsigned(a.at(1)));
    r.privateUsage = Unsigned(a.at(2));
    r.privateCommitted = Unsigned(a.at(3));
    r.workingSet = Unsigned(a.at(4));
    // The handle count comes last in the answer, although the struct declares it beside the other
    // object counts.
    r.handles = static_cast<unsigned>(Unsigned(a.at(5)));
    return r;
}

assets::Rgb Probe::SysColor(int index) {
    const auto a = Call({"syscolor", std::to_string(index)});
    return {static_cast<std::uint8_t>(Number(a.at(0))), static_cast<std::uint8_t>(Number(a.at(1))),
            static_cast<std::uint8_t>(Number(a.at(2)))};
}

ScreenInfo Probe::Screen() {
    const auto a = Call({"screen"});
    return {static_cast<int>(Number(a.at(0))), static_cast<int>(Number(a.at(1))),
            static_cast<int>(Number(a.at(2))), static_cast<int>(Number(a.at(3)))};
}

Point Probe::Cursor() {
    const auto a = Call({"cursor"});
    return {static_cast<int>(Number(a.at(0))), static_cast<int>(Number(a.at(1)))};
}

bool Probe::KeyDown(int virtualKey) { return Call({"keystate", std::to_string(virtualKey)}).at(0) == "1"; }

void Probe::KeyUp(int virtualKey) { Call({"keyup", std::to_string(virtualKey)}); }

}  // namespace gui
