// Start-up benchmark. Starts the program in a fresh working folder and times
// process start to its first presented frame (the program writes the
// monotonic clock into the file named by PIRN_FIRST_FRAME_STAMP), against
// this executable started as a bare GLFW window that clears and swaps once.
// Then measures the CPU each uses while nothing changes (every thread's run
// time from /proc/PID/task/*/schedstat), where the bare window does the
// least an idle window can: it waits for events (the floor, about 0%).
// Last the state a user leaves the program in: a text tag open in its
// editor (opened from the Archive Browser with xdotool), the caret
// blinking, against a bare window redrawing (clear and swap) on every half
// second, as often as the caret changes.
//
//   bench_startup              the benchmark (needs DISPLAY; Xvfb in scripts/bench)
//   bench_startup --bare-window  the reference program (started by the benchmark)
//   bench_startup --bare-blink   the same window redrawing every half second

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tools/fixture_bytes/tag_header_bytes.h"

namespace {

constexpr int kRuns = 7;
constexpr int kIdleRuns = 3;  // the last runs also measure idle CPU
constexpr double kIdleSeconds = 4.0;
constexpr int kWidth = 1024;  // the program's default window
constexpr int kHeight = 768;

double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Sleep(double seconds) {
    timespec t{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    nanosleep(&t, nullptr);
}

void WriteStamp() {
    const char* path = std::getenv("PIRN_FIRST_FRAME_STAMP");
    if (!path) return;
    if (std::FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%.9f\n", Monotonic());
        std::fclose(f);
    }
}

// The reference program: a bare window that clears and swaps once, then
// waits for events; or, blinking, redraws (clear and swap) every half
// second: the floor of a program whose only change is a blinking caret.
int RunBareWindow(bool blinking) {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_DEPTH_BITS, 32);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "bare", nullptr, nullptr);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glClearColor(0.9f, 0.9f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    glFinish();
    WriteStamp();
    int phase = 0;
    while (!glfwWindowShouldClose(window)) {
        if (!blinking) {
            glfwWaitEvents();
            continue;
        }
        const double now = glfwGetTime();
        const double next = (std::floor(now * 2.0) + 1.0) / 2.0;
        glfwWaitEventsTimeout(next - now);
        if (glfwGetTime() < next) continue;
        phase ^= 1;
        glClearColor(phase ? 0.8f : 0.9f, 0.9f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
    }
    glfwTerminate();
    return 0;
}

void Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// CPU seconds of a process so far: the run time of each of its threads
// (the GL driver has some of its own), in nanoseconds, not clock ticks.
double ProcessCpuSeconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return -1;
    double total = 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long ran = 0;
        if (in >> ran) total += double(ran) * 1e-9;
    }
    closedir(folder);
    return total;
}

struct Measurement {
    double startup = -1;  // seconds from fork to the first presented frame
    double idleCpu = -1;  // share of one core while idle
};

// Starts argv in folder; waits for the stamp; optionally measures idle CPU;
// ends the process it started.
// `ready`, when given, runs once the first frame is shown and brings the
// program into the state to measure (false: it could not).
Measurement Measure(const std::vector<std::string>& argv, const std::string& folder, bool idle,
                    const std::function<bool(pid_t)>& ready = nullptr) {
    Measurement m;
    const std::string stamp = folder + "/first-frame-stamp";
    ::unlink(stamp.c_str());
    if (ready) mkdir((folder + "/report").c_str(), 0755);
    const double start = Monotonic();
    const pid_t pid = fork();
    if (pid < 0) return m;
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("PIRN_FIRST_FRAME_STAMP", stamp.c_str(), 1);
        setenv("PIRN_NO_NATIVE_BOXES", "1", 1);
        // What drives the program to the state to measure reads its window
        // report; the report's folder goes before the measuring starts.
        if (ready) setenv("PIRN_WINDOW_REPORT", (folder + "/report/window-report").c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    double stamped = -1;
    for (int i = 0; i < 30000 && stamped < 0; i++) {
        if (std::FILE* f = std::fopen(stamp.c_str(), "r")) {
            double value = 0;
            if (std::fscanf(f, "%lf", &value) == 1) stamped = value;
            std::fclose(f);
        }
        int status = 0;
        if (stamped < 0 && waitpid(pid, &status, WNOHANG) == pid) return m;  // ended early
        if (stamped < 0) Sleep(0.0005);
    }
    if (stamped >= 0 && ready && !ready(pid)) stamped = -1;
    if (stamped >= 0) {
        m.startup = stamped - start;
        if (idle) {
            Sleep(1.0);  // let start-up work settle
            const double cpu0 = ProcessCpuSeconds(pid);
            const double wall0 = Monotonic();
            Sleep(kIdleSeconds);
            const double cpu1 = ProcessCpuSeconds(pid);
            m.idleCpu = (cpu1 - cpu0) / (Monotonic() - wall0);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return m;
}

// ---- the editor left open ----

// Runs a command, its output into *out; true when it exited with 0.
bool Run(const std::string& command, std::string* out = nullptr) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[4096];
    std::string text;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    if (out) *out = text;
    return pclose(pipe) == 0;
}

// The program's window report (ui/window_report.h), once it holds `line`.
bool WaitForReportLine(const std::string& folder, const std::string& line, double seconds) {
    const double end = Monotonic() + seconds;
    while (Monotonic() < end) {
        std::ifstream in(folder + "/report/window-report");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("\n" + line) != std::string::npos) return true;
        Sleep(0.02);
    }
    return false;
}

// A game folder of one local text tag, "Welcome", and the preferences that
// find it.
std::string MakeTextGame(const std::string& folder) {
    const std::string game = folder + "/game";
    mkdir(game.c_str(), 0755);
    mkdir((game + "/local").c_str(), 0755);
    mkdir((game + "/local/Text").c_str(), 0755);
    std::string text;
    for (int line = 0; line < 40; ++line) text += "The keep holds until spring, and snow falls on Zarnhold.\r";
    pirn::fixture::BigEndianBuffer b;
    pirn::fixture::TagHeaderFields h;
    h.name = "Welcome";
    h.group = pirn::fixture::FourCC("text");
    h.id = pirn::fixture::FourCC("welc");
    h.data_length = pirn::u32(text.size());
    pirn::fixture::PutTagHeader(b, h);
    std::ofstream out(game + "/local/Text/Welcome", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.bytes().data()), std::streamsize(b.bytes().size()));
    out << text;
    return game;
}

// Opens the text tag from the Archive Browser's tree as a user would: its
// group by typing, the tag, Return; then waits until the editor has the
// keys. Returns the step that failed, or nothing.
std::string OpenWelcomeText(const std::string& folder, pid_t pid) {
    std::string id;
    Run("xdotool search --sync --pid " + std::to_string(pid) + " --name '^Pirn$' 2>/dev/null | head -n 1", &id);
    id.erase(id.find_last_not_of(" \n") + 1);
    if (id.empty()) return "finding the program's window";
    const std::string keys = "xdotool key --window " + id + " --delay 60 ";
    const std::string type = "xdotool type --window " + id + " --delay 60 ";
    if (!WaitForReportLine(folder, "focus-window \"Archive Browser\"", 30)) return "the browser taking the keys";
    if (!Run(type + "'Text ('") || !WaitForReportLine(folder, "list-current \"Text (1)\"", 30))
        return "finding the group";
    // Typing goes on into the same search until it has ended.
    if (!WaitForReportLine(folder, "list-typed \"\"", 30) || !Run(keys + "Right") || !Run(type + "Welcome") ||
        !WaitForReportLine(folder, "list-current \"Welcome\"", 30))
        return "finding the tag";
    if (!Run(keys + "Return") || !WaitForReportLine(folder, "focus-window \"Welcome\"", 30)) return "opening it";
    // Each blink would rewrite the report (written safely: synced and
    // renamed); without its folder the program's attempts fail at once.
    unlink((folder + "/report/window-report").c_str());
    rmdir((folder + "/report").c_str());
    return "";
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The program with a text tag open in its editor, the caret blinking,
// against the bare window redrawing as often: best and median of a few runs.
void EditorIdle(const std::string& folder, const std::string& self) {
    if (!Run("command -v xdotool >/dev/null")) {
        std::printf("editor left open: xdotool is missing, skipped (scripts/install-deps installs it)\n");
        return;
    }
    const std::string game = MakeTextGame(folder);
    if (std::FILE* prefs = std::fopen((folder + "/res/prefs.txt").c_str(), "w")) {
        std::fprintf(prefs, "ShowSplash 0\nZarnPath \"%s/\"\nArchiveBrowserPlacement \"0 0 0 1024 720\"\n",
                     game.c_str());
        std::fclose(prefs);
    }
    std::vector<double> pirnIdle, bareIdle;
    for (int run = 0; run < kIdleRuns; ++run) {
        const Measurement b = Measure({self, "--bare-blink"}, folder, true);
        std::string failed;
        const Measurement p = Measure({PIRN_PROGRAM_PATH}, folder, true, [&](pid_t pid) {
            failed = OpenWelcomeText(folder, pid);
            return failed.empty();
        });
        if (b.idleCpu < 0 || p.idleCpu < 0) {
            std::printf("editor left open: %s failed\n",
                        b.idleCpu < 0 ? "the bare window" : ("the program: " + failed).c_str());
            return;
        }
        bareIdle.push_back(b.idleCpu);
        pirnIdle.push_back(p.idleCpu);
    }
    std::printf("a text editor left open, its caret blinking, CPU over %.0f s, best / median of %d runs:\n",
                kIdleSeconds, kIdleRuns);
    std::printf("  bare GLFW window redrawing every half second: %6.3f%% / %6.3f%%\n",
                *std::min_element(bareIdle.begin(), bareIdle.end()) * 100, Median(bareIdle) * 100);
    const double pirnBest = *std::min_element(pirnIdle.begin(), pirnIdle.end());
    const double bareBest = *std::min_element(bareIdle.begin(), bareIdle.end());
    std::printf("  Pirn, the editor's caret blinking:            %6.3f%% / %6.3f%%   ratio %.2f / %.2f (goal <= 1.2)\n",
                pirnBest * 100, Median(pirnIdle) * 100, pirnBest / bareBest, Median(pirnIdle) / Median(bareIdle));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return RunBareWindow(false);
    if (argc > 1 && std::strcmp(argv[1], "--bare-blink") == 0) return RunBareWindow(true);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("bench_startup: no DISPLAY, skipped (run under xvfb-run)\n");
        return 0;
    }
    const std::string runDir = PIRN_RUN_DIR;
    char folderTemplate[] = "/tmp/pirn-bench-startup-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    mkdir((folder + "/res").c_str(), 0755);
    Copy(runDir + "/res/orvane.pirnfont", folder + "/res/orvane.pirnfont");
    Copy(runDir + "/res/texturepack", folder + "/res/texturepack");
    Copy(runDir + "/charmap", folder + "/charmap");

    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    const std::vector<std::string> bare = {std::string(self, size_t(n)), "--bare-window"};
    const std::vector<std::string> pirn = {PIRN_PROGRAM_PATH};
    // No splash: its hold and fade would be measured as idle time.
    if (std::FILE* prefs = std::fopen((folder + "/res/prefs.txt").c_str(), "w")) {
        std::fputs("ShowSplash 0\n", prefs);
        std::fclose(prefs);
    }

    std::vector<double> bareTimes, pirnTimes, bareIdle, pirnIdle;
    for (int run = 0; run < kRuns; run++) {
        const bool idle = run >= kRuns - kIdleRuns;
        const Measurement b = Measure(bare, folder, idle);
        const Measurement p = Measure(pirn, folder, idle);
        if (b.startup < 0 || p.startup < 0) {
            std::printf("bench_startup: a program did not show its first frame (see %s)\n", folder.c_str());
            return 1;
        }
        bareTimes.push_back(b.startup);
        pirnTimes.push_back(p.startup);
        if (idle) {
            bareIdle.push_back(b.idleCpu);
            pirnIdle.push_back(p.idleCpu);
        }
    }
    const double bareMedian = Median(bareTimes), pirnMedian = Median(pirnTimes);
    std::printf("start-up to the first presented frame, median of %d runs (%dx%d window):\n", kRuns, kWidth,
                kHeight);
    std::printf("  bare GLFW clear and swap: %8.1f ms\n", bareMedian * 1e3);
    std::printf("  Pirn (empty desktop):     %8.1f ms   ratio %.2f\n", pirnMedian * 1e3, pirnMedian / bareMedian);
    // The floor is near 0, so a ratio to it says little: the figure is the
    // share of a core above it.
    std::printf("idle CPU over %.0f s, share of one core, best / median of %d runs:\n", kIdleSeconds, kIdleRuns);
    std::printf("  bare GLFW window waiting for events (floor): %6.3f%% / %6.3f%%\n",
                *std::min_element(bareIdle.begin(), bareIdle.end()) * 100, Median(bareIdle) * 100);
    std::printf("  Pirn idle:                                   %6.3f%% / %6.3f%%   above the floor %.3f%% "
                "(goal < 0.5%%)\n",
                *std::min_element(pirnIdle.begin(), pirnIdle.end()) * 100, Median(pirnIdle) * 100,
                (Median(pirnIdle) - Median(bareIdle)) * 100);
    EditorIdle(folder, std::string(self, size_t(n)));
    // The working folder holds only what was copied in and what the runs wrote.
    for (const char* name : {"res/orvane.pirnfont", "res/texturepack", "res/prefs.txt", "charmap", "pirn_log.txt",
                             "first-frame-stamp", "report/window-report", "game/local/Text/Welcome"})
        unlink((folder + "/" + name).c_str());
    for (const char* name : {"report", "game/local/Text", "game/local", "game"}) rmdir((folder + "/" + name).c_str());
    rmdir((folder + "/res").c_str());
    rmdir(folder.c_str());
    return 0;
}
