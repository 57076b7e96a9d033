/*
 * Runs helper commands and the program under test as child processes, and uses poll on their
 * output pipes and pidfds so each wait ends as soon as something happens, within a deadline.
 * WaitUntil re-checks a condition and sleeps in WaitForChange on one inotify descriptor kept in
 * g_changes. WakeOnChangesIn must create that descriptor for waits to wake early; until then each
 * sleep simply lasts its full slice. Window work goes through xdotool and ImageMagick's import,
 * both run by RunCommand, or through Xlib directly for close requests and batched clicks. Captures
 * are parsed from binary PPM into packed RGB triples, which the Screenshot counters compare.
 */
#include "tests/e2e/e2e_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/test_support.h"

namespace pirn_test {

namespace {

// Monotonic seconds as a double, so deadlines are not moved by changes to the wall clock.
double Now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Changes in the folders given to WakeOnChangesIn end a wait for a change.
int g_changes = -1;

// Blocks until a watched folder changes or `most` seconds pass. The program
// rewrites its window report after every frame that shows a change and
// appends to its log, so nearly every state a test waits for comes with a
// change here; the limit covers what no file shows (a process ending).
void WaitForChange(double most) {
    // Clamped to at least 1 ms, so a tiny remainder such as 0.0004 s still sleeps instead of
    // returning at once.
    const int ms = std::max(1, static_cast<int>(most * 1000.0));
    pollfd watched{g_changes, POLLIN, 0};
    // With no inotify descriptor, zero fds are polled, which only sleeps for ms. After a wake-up,
    // every queued event is drained so the next poll does not return at once for an old change;
    // the non-blocking descriptor ends the loop.
    if (::poll(&watched, g_changes >= 0 ? 1 : 0, ms) > 0) {
        alignas(inotify_event) char events[4096];
        while (::read(g_changes, events, sizeof events) > 0) {
        }
    }
}

// The pointers point into argv's strings, so they stay valid only while argv lives unchanged; the
// list ends with the null that exec needs.
std::vector<char*> ArgvPointers(std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (std::string& a : argv) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

// Follows the shell convention: the exit code, or 128 plus the signal, so SIGKILL (9) gives 137;
// any other state gives -1.
int DecodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// mkstemp fills in the XXXXXX in place, so the name needs a writable buffer; the file is created
// and closed to reserve it. If mkstemp fails, the unfilled pattern is returned.
std::string TempFileName(const std::string& stem) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + stem + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd >= 0) ::close(fd);
    return buf.data();
}

}  // namespace

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

int RunCommand(const std::vector<std::string>& args, std::string* output, double limitSeconds) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    // A mutable copy, because ArgvPointers needs non-const strings.
    std::vector<std::string> argv = args;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> ptrs = ArgvPointers(argv);
        ::execvp(ptrs[0], ptrs.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    std::string collected;
    const double deadline = Now() + limitSeconds;
    // Blocks until output comes, the pipe closes or the command ends (its
    // pidfd turns readable), never past the deadline.
    const int childFd = static_cast<int>(::pidfd_open(pid, 0));
    int raw = 0;
    bool ended = false, pipeOpen = true;
    for (;;) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) collected.append(buf, size_t(n));
        // The loop above stops at EOF (0) or would-block (negative); only EOF marks the pipe
        // closed.
        if (n == 0) pipeOpen = false;
        if (ended) break;
        // Once the child is reaped, one more pass reads what it wrote before it exited; the next
        // iteration then breaks.
        if (::waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            continue;  // read what is left
        }
        const double left = deadline - Now();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            if (childFd >= 0) ::close(childFd);
            ::close(pipeFds[0]);
            return -1;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (pipeOpen) fds[count++] = pollfd{pipeFds[0], POLLIN, 0};
        if (childFd >= 0) fds[count++] = pollfd{childFd, POLLIN, 0};
        // Without a pidfd (an old kernel) the wait is looked at again soon.
        const int wait = childFd >= 0 ? int(left * 1000) + 1 : std::min(int(left * 1000) + 1, 5);
        ::poll(fds, count, wait);
    }
    if (childFd >= 0) ::close(childFd);
    ::close(pipeFds[0]);
    // The output is set only when the command ended by itself; on a timeout it is left untouched.
    if (output) *output = collected;
    return DecodeStatus(raw);
}

ProgramRun::~ProgramRun() {
    // The child is reaped after the kill so that no zombie remains.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
    }
}

bool ProgramRun::Start(const std::string& program, const std::string& folder, const std::vector<std::string>& env,
                       const std::string& outputPath) {
    std::vector<std::string> argv{program};
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // 126 when the working folder cannot be entered.
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        for (const std::string& entry : env) {
            const size_t eq = entry.find('=');
            const std::string name = entry.substr(0, eq);
            // An entry with no '=' also unsets its name.
            const std::string value = eq == std::string::npos ? "" : entry.substr(eq + 1);
            if (value.empty()) ::unsetenv(name.c_str());
            else ::setenv(name.c_str(), value.c_str(), 1);
        }
        // If the file cannot be opened, the child keeps the test's own stdout and stderr.
        const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        // execv does no PATH search, so program must be a path.
        std::vector<char*> ptrs = ArgvPointers(argv);
        ::execv(ptrs[0], ptrs.data());
        ::_exit(127);
    }
    pid_ = pid;
    ended_ = false;
    return true;
}

bool ProgramRun::Running() {
    if (pid_ <= 0 || ended_) return false;
    int raw = 0;
    // Reaping happens only once; the status is cached and ended_ keeps later calls from calling
    // waitpid again.
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        ended_ = true;
        status_ = DecodeStatus(raw);
        return false;
    }
    return true;
}

bool ProgramRun::Wait(double limitSeconds, int* status) {
    // The result of WaitUntil is not used; ended_, set by Running, decides the answer.
    WaitUntil([this] { return !Running(); }, limitSeconds);
    if (!ended_) return false;
    if (status) *status = status_;
    return true;
}

bool WaitUntil(const std::function<bool()>& done, double limitSeconds) {
    const double deadline = Now() + limitSeconds;
    // Checks at most every 0.25 s, so conditions that no file change signals are still seen.
    while (!done()) {
        const double left = deadline - Now();
        // done() is checked once more at the deadline, so a condition met during the last sleep
        // still counts.
        if (left <= 0) return done();
        WaitForChange(std::min(left, 0.25));
    }
    return true;
}

void WakeOnChangesIn(const std::string& folder) {
    // The descriptor is created once; later calls add watches to it.
    if (g_changes < 0) g_changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (g_changes >= 0)
        ::inotify_add_watch(g_changes, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE);
}

bool Xdotool(const std::string& window, std::vector<std::string> args) {
    for (std::string& a : args)
        if (a == "{win}") a = window;
    args.insert(args.begin(), "xdotool");
    return RunCommand(args) == 0;
}

std::string FindWindow(pid_t pid, const std::string& title) {
    std::string found;
    // The title is anchored as ^...$ so only an exact match counts, and --all requires both pid
    // and name to match. A title with regex characters is not escaped.
    if (RunCommand({"xdotool", "search", "--all", "--pid", std::to_string(pid), "--name", "^" + title + "$"},
                   &found) != 0)
        return "";
    std::istringstream lines(found);
    std::string first;
    std::getline(lines, first);
    return first;
}

bool WindowSize(const std::string& window, int* width, int* height) {
    std::string shell;
    if (RunCommand({"xdotool", "getwindowgeometry", "--shell", window}, &shell) != 0) return false;
    int w = -1, h = -1;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 is a prefix test; the offset skips "WIDTH=".
        if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
    }
    if (w < 0 || h < 0) return false;
    *width = w;
    *height = h;
    return true;
}

bool SendCloseRequest(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // The window id is the decimal string that xdotool prints.
    const Window id = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 because the payload is carried in data.l as longs.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with an empty event mask, which delivers the event to the client
    // that created it.
    const Status sent = XSendEvent(display, id, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

bool ClickInOneBatch(const std::string& window, int x, int y, int button, int count) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    bool sent = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    const Window id = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the window-relative point is translated
    // first; screen -1 means the current screen.
    sent = sent && XTranslateCoordinates(display, id, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    if (sent) {
        // Nothing goes out before the XSync: the requests wait in Xlib's
        // buffer, however long this process is kept from running between
        // them, and reach the server together.
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        for (int i = 0; i < count; ++i) {
            XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
            XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
        }
        XSync(display, False);
    }
    XCloseDisplay(display);
    return sent;
}

size_t Screenshot::CountColours() const {
    std::set<unsigned> colours;
    // Each pixel is packed into one 24-bit integer so the set removes duplicates; a trailing
    // partial pixel is ignored.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) colours.insert(unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | rgb[i + 2]);
    return colours.size();
}

size_t Screenshot::CountDifferences(const Screenshot& other) const {
    // Also SIZE_MAX when this capture is empty.
    if (other.width != width || other.height != height || empty()) return SIZE_MAX;
    size_t differing = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::memcmp(&rgb[i], &other.rgb[i], 3) != 0) differing++;
    return differing;
}

size_t Screenshot::CountDifferencesOutside(const Screenshot& other, int left, int top, int right,
                                           int bottom) const {
    if (other.width != width || other.height != height || empty()) return SIZE_MAX;
    size_t differing = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((x < left || x >= right || y < top || y >= bottom) && std::memcmp(At(x, y), other.At(x, y), 3) != 0)
                differing++;
    return differing;
}

namespace {

Screenshot CaptureOnce(const std::string& window) {
    Screenshot shot;
    const std::string path = TempFileName("pirn-shot");
    std::string ignored;
    // The window and the path arrive as $0 and $1, so the shell never parses them as script text.
    const int status = RunCommand({"sh", "-c", "exec import -window \"$0\" -depth 8 \"ppm:$1\" 2>/dev/null", window, path},
                                  &ignored);
    const std::vector<uint8_t> bytes = ReadAll(path);
    ::unlink(path.c_str());
    // The file is read and unlinked before the status is checked, so it is removed either way.
    if (status != 0) return shot;
    // Binary PPM: "P6", width, height, maximum 255, one whitespace, pixels.
    std::string header(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
    std::istringstream in(header);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    if (magic != "P6" || w <= 0 || h <= 0 || maxValue != 255 || !in) return shot;
    // tellg stands on the single whitespace after maxValue, and +1 skips it. For example, "P6\n640
    // 480\n255\n" puts tellg at 14, so pixels start at 15 and take 640*480*3 = 921600 bytes.
    const size_t offset = size_t(in.tellg()) + 1;
    const size_t size = size_t(w) * size_t(h) * 3;
    if (bytes.size() < offset + size) return shot;
    shot.width = w;
    shot.height = h;
    shot.rgb.assign(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset + size));
    return shot;
}

}  // namespace

Screenshot CaptureWindow(const std::string& window, const std::string& keepPath) {
    // The server now and then refuses a read while the window is being
    // redrawn; ask again.
    Screenshot shot;
    // Keeps retrying for up to 2 s, with WaitUntil's sleep between attempts.
    WaitUntil([&] { return !(shot = CaptureOnce(window)).empty(); }, 2.0);
    if (!shot.empty() && !keepPath.empty())
        RunCommand({"sh", "-c", "exec import -window \"$0\" \"png:$1\" 2>/dev/null", window, keepPath});
    return shot;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace pirn_test
