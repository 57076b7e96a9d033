/*
 * Backs the GUI test harness with process-wide state kept in function-local statics: one window
 * record, one list of recorded input and one close answer. RunProgram starts a helper with
 * posix_spawnp and waits on its output pipe and its pidfd under a 30 s deadline, which the xdotool
 * and `sh` helpers rely on. The recorder's handlers append every relayed event to the shared list
 * until Clear empties it. PumpUntil and SyncWithServer feed X events to those handlers through the
 * platform layer.
 */
#include "tests/gui/gui_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/os/os_input.h"
#include "platform/os/os_time.h"
#include "platform/os/os_window.h"

// Last: Xlib's macros (None, Bool...) must not reach the headers above.
#include "platform/os/x11/x11_native.h"

extern char** environ;

namespace pirn_test {
namespace {

// `tried` makes Open run only once per process, and `xid` stays empty until XWindowId has found
// the window.
struct WindowState {
    bool tried = false;
    bool open = false;
    std::string title;
    std::string xid;
};

WindowState& Window() {
    static WindowState state;
    return state;
}

std::vector<RelayedInput>& Recorded() {
    static std::vector<RelayedInput> events;
    return events;
}

// The value OnClose hands back; it stays 0 until SetCloseAnswer changes it.
int g_closeAnswer = 0;

// Longest a helper program (xdotool, sh) may run.
constexpr double kProgramTimeLimit = 30.0;

// Uses a monotonic clock, so changes to the wall clock do not move deadlines; tv_sec 5 and tv_nsec
// 500000000 give 5.5.
double MonotonicSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Each handler packs its two arguments into a and b; the wheel handlers store 0 in b.
void Record(RelayedInput::Kind kind, int a, int b) { Recorded().push_back({kind, a, b}); }
void OnKey(int code, int action) { Record(RelayedInput::Key, code, action); }
void OnChar(int c, int action) { Record(RelayedInput::Char, c, action); }
void OnButton(int button, int action) { Record(RelayedInput::Button, button, action); }
void OnMove(int x, int y) { Record(RelayedInput::Move, x, y); }
void OnWheel(int position) { Record(RelayedInput::Wheel, position, 0); }
void OnHorizontalWheel(int position) { Record(RelayedInput::HorizontalWheel, position, 0); }
int OnClose() {
    Record(RelayedInput::Close, 0, 0);
    return g_closeAnswer;
}
void OnRefresh() { Record(RelayedInput::Refresh, 0, 0); }
void OnSize(int w, int h) { Record(RelayedInput::Size, w, h); }

const char* KindName(RelayedInput::Kind kind) {
    switch (kind) {
        case RelayedInput::Key: return "key";
        case RelayedInput::Char: return "char";
        case RelayedInput::Button: return "button";
        case RelayedInput::Move: return "move";
        case RelayedInput::Wheel: return "wheel";
        case RelayedInput::HorizontalWheel: return "hwheel";
        case RelayedInput::Close: return "close";
        case RelayedInput::Refresh: return "refresh";
        case RelayedInput::Size: return "size";
    }
    return "?";
}

}  // namespace

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The char* array points into argv's strings, which outlive the spawn, and ends with the nullptr
// that exec expects.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe out of the child, except for the dup2 copy on stdout, which does
    // not carry the flag.
    if (output && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that read returns 0 once the child and its descendants
    // close theirs.
    if (output) close(pipeFds[1]);
    if (spawned != 0) {
        if (output) close(pipeFds[0]);
        return -1;
    }
    // A helper that never ends (xdotool --sync waiting for a focus that
    // never comes) is stopped, so a test fails instead of hanging.
    const double deadline = MonotonicSeconds() + kProgramTimeLimit;
    bool reading = output != nullptr;
    int status = 0;
    // Blocks until output comes or the helper ends (its pidfd turns
    // readable), never past the deadline.
    const int childFd = static_cast<int>(pidfd_open(pid, 0));
    for (;;) {
        const double left = deadline - MonotonicSeconds();
        pollfd fds[2];
        nfds_t count = 0;
        if (reading) fds[count++] = pollfd{pipeFds[0], POLLIN, 0};
        if (childFd >= 0) fds[count++] = pollfd{childFd, POLLIN, 0};
        // Without a pidfd (an old kernel) the helper is looked at again soon.
        const int wait = left <= 0 ? 0 : childFd >= 0 ? int(left * 1000) + 1 : std::min(int(left * 1000) + 1, 5);
        // fds[0] is the pipe whenever `reading` is true, because the pipe is always added first.
        if (poll(fds, count, wait) > 0 && reading && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[4096];
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                output->append(buffer, static_cast<size_t>(n));
                continue;
            }
            // EOF or a real error stops reading the pipe, while EINTR just retries on the next
            // turn.
            if (n == 0 || errno != EINTR) reading = false;
        }
        // WNOHANG keeps waitpid from blocking, so all the waiting happens in poll.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (MonotonicSeconds() > deadline) {
            std::fprintf(stderr, "%s did not end within %.0f s; stopped\n", argv[0].c_str(), kProgramTimeLimit);
            kill(pid, SIGKILL);
            // A blocking waitpid reaps the killed child, so no zombie is left behind.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
    }
    if (childFd >= 0) close(childFd);
    if (output) {
        // What it wrote before it ended; a grandchild holding the pipe is
        // not waited for.
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
    }
    // A helper that was killed, ran out of time or died from a signal gives -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
    // `command -v` exits 0 only when the name resolves on PATH.
    return RunProgram({"sh", "-c", "command -v " + name + " >/dev/null"}) == 0;
}

bool GuiWindow::Open(const std::string& title, int width, int height) {
    WindowState& state = Window();
    // A second call returns the first result, even a failure, without trying again.
    if (state.tried) return state.open;
    state.tried = true;
    if (!HasDisplay() || !pirn::OsInit()) return false;
    if (!pirn::OsSetWindow(width, height, title.c_str(), 0, 0)) return false;
    state.title = title;
    // The window is mapped, and the events of its first showing are handed
    // out, before a test looks at it.
    state.open = PumpUntil([] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(pirn::OsX11Display(), pirn::OsX11Window(), &attributes) != 0 &&
               attributes.map_state == IsViewable;
    });
    SyncWithServer();
    return state.open;
}

bool GuiWindow::IsOpen() { return Window().open; }
const std::string& GuiWindow::Title() { return Window().title; }

const std::string& GuiWindow::XWindowId() {
    WindowState& state = Window();
    // If xdotool finds nothing, xid stays empty, so a later call searches again; only the first id
    // listed is kept.
    if (state.xid.empty() && state.open) {
        std::string found;
        RunProgram({"xdotool", "search", "--name", "^" + state.title + "$"}, &found);
        std::istringstream lines(found);
        lines >> state.xid;
    }
    return state.xid;
}

// On timeout done() is checked once more, so a condition met during the last poll still counts;
// each turn sleeps 5 ms.
bool PumpUntil(const std::function<bool()>& done, double limitSeconds) {
    const double end = pirn::OsGetTime() + limitSeconds;
    while (!done()) {
        if (pirn::OsGetTime() > end) return done();
        pirn::OsPollEvents();
        pirn::OsSleep(0.005);
    }
    return true;
}

void SyncWithServer() {
    // XSync with False keeps the queued events, and OsPollEvents then hands them to the handlers.
    if (Display* display = pirn::OsX11Display()) XSync(display, False);
    pirn::OsPollEvents();
}

bool Xdotool(std::vector<std::string> args) {
    const std::string& id = GuiWindow::XWindowId();
    // args is taken by value, so replacing "{win}" leaves the caller's vector as it was.
    for (std::string& arg : args)
        if (arg == "{win}") arg = id;
    args.insert(args.begin(), "xdotool");
    return RunProgram(args) == 0;
}

// The recorded list is shared by every test in the process, so a test that needs a fresh record
// calls Clear.
void InputRecorder::Install() {
    pirn::OsSetKeyHandler(OnKey);
    pirn::OsSetCharCallback(OnChar);
    pirn::OsSetMouseButtonHandler(OnButton);
    pirn::OsSetMousePosCallback(OnMove);
    pirn::OsSetMouseWheelCallback(OnWheel);
    pirn::OsSetMouseHWheelCallback(OnHorizontalWheel);
    pirn::OsSetWindowCloseCallback(OnClose);
    pirn::OsSetWindowRefreshCallback(OnRefresh);
    pirn::OsSetWindowSizeCallback(OnSize);
}

void InputRecorder::Clear() { Recorded().clear(); }
const std::vector<RelayedInput>& InputRecorder::Events() { return Recorded(); }

// Copies the matching events in recorded order; HasKind builds this copy only to test whether it
// is empty.
std::vector<RelayedInput> InputRecorder::Of(RelayedInput::Kind kind) {
    std::vector<RelayedInput> result;
    for (const RelayedInput& e : Recorded())
        if (e.kind == kind) result.push_back(e);
    return result;
}

bool InputRecorder::Has(RelayedInput::Kind kind, int a, int b) {
    for (const RelayedInput& e : Recorded())
        if (e.kind == kind && e.a == a && e.b == b) return true;
    return false;
}

bool InputRecorder::HasKind(RelayedInput::Kind kind) { return !Of(kind).empty(); }

void InputRecorder::SetCloseAnswer(int answer) { g_closeAnswer = answer; }

// One line per event: the kind name, then a, then b.
std::string InputRecorder::Describe() {
    std::ostringstream text;
    for (const RelayedInput& e : Recorded())
        text << KindName(e.kind) << " " << e.a << " " << e.b << "\n";
    return text.str();
}

}  // namespace pirn_test
