#pragma once
// The built program as a user starts it: a fresh working folder with the
// generated resources, an optional demo game folder, the program under
// Xvfb, its window found by title, screenshots kept in the build folder's
// e2e-screenshots/, and the log and preferences it writes read back.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/window_report_reader.h"
#include "tests/support/test_support.h"

namespace pirn_test {

// The menu bar across the top of the screen: window placements count from
// below it (its 29 rows, as drawn).
constexpr int kMenuBarHeight = 29;

inline std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void CopyFile(const std::string& from, const std::string& to) { WriteAll(to, ReadAll(from)); }

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

class PirnProgramTest : public ::testing::Test {
protected:
    void SetUp() override { FindProgram("PIRN_PROGRAM"); }

    // The program CTest names in programVariable and the run folder with
    // the generated resources; skips without a display, the resources or
    // one of the tools; screenshots go to the build folder when there is one.
    void FindProgram(const char* programVariable, const std::vector<const char*>& tools = {"xdotool", "import"}) {
        if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
        const char* program = std::getenv(programVariable);
        const char* runDir = std::getenv("PIRN_E2E_RUN_DIR");
        ASSERT_TRUE(program && runDir) << programVariable << " and PIRN_E2E_RUN_DIR come from CTest";
        program_ = program;
        runDir_ = runDir;
        if (!Exists(runDir_ + "/res/orvane.pirnfont") || !Exists(runDir_ + "/res/texturepack"))
            GTEST_SKIP() << "no generated resources in " << runDir_ << " (build the 64-bit flavour first)";
        for (const char* tool : tools)
            if (RunCommand({"sh", "-c", std::string("command -v ") + tool}) != 0) GTEST_SKIP() << tool << " missing";
        if (const char* build = std::getenv("PIRN_BUILD_DIR")) {
            shotDir_ = std::string(build) + "/e2e-screenshots";
            ::mkdir(shotDir_.c_str(), 0755);
        }
    }

    // The working folder a user gets: res/ with the font and the texture
    // pack, and the character map.
    void PrepareWorkingFolder(bool withFont = true, bool withSkin = true) {
        if (withFont) CopyFile(runDir_ + "/res/orvane.pirnfont", dir_.file("res/orvane.pirnfont"));
        if (withSkin) CopyFile(runDir_ + "/res/texturepack", dir_.file("res/texturepack"));
        if (Exists(runDir_ + "/res/pirn.bmp")) CopyFile(runDir_ + "/res/pirn.bmp", dir_.file("res/pirn.bmp"));
        if (Exists(runDir_ + "/res/dtex.act")) CopyFile(runDir_ + "/res/dtex.act", dir_.file("res/dtex.act"));
        if (Exists(runDir_ + "/charmap")) CopyFile(runDir_ + "/charmap", dir_.file("charmap"));
    }

    // The tag layout definitions (res/*.xml) the run folder has: the struct
    // editors' groups.
    void CopyDefinitionFiles() {
        DIR* folder = ::opendir((runDir_ + "/res").c_str());
        ASSERT_NE(folder, nullptr);
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                CopyFile(runDir_ + "/res/" + name, dir_.file("res/" + name));
        }
        ::closedir(folder);
    }

    // The font, the texture pack and the character map the run folder has.
    void CopyGeneratedFiles() {
        for (const char* res : {"/res/orvane.pirnfont", "/res/texturepack", "/charmap"})
            if (Exists(runDir_ + res)) WriteAll(dir_.path() + res, ReadAll(runDir_ + res));
    }

    // The working folder on a generated demo game in game_, with the
    // program's window at 1024 x 768, no splash and the Archive Browser
    // placed as given ("0 left top right bottom"); skips without the
    // generator.
    void PrepareDemoGame(const std::string& browserPlacement = "0 0 0 1024 720") {
        if (!std::getenv("PIRN_MAKE_DEMO_GAME")) GTEST_SKIP() << "no demo game generator in this build";
        PrepareWorkingFolder();
        game_ = MakeGameFolder();
        WriteDemoPrefs(browserPlacement);
    }
    // The same with the tag layout definitions beside the font: what the
    // struct editors need.
    void PrepareDemoGameWithDefinitions(const std::string& browserPlacement = "0 0 0 1024 720") {
        PrepareDemoGame(browserPlacement);
        if (IsSkipped() || HasFatalFailure()) return;
        CopyDefinitionFiles();
    }
    // A tag file of the demo game's local folder ("Group Folder/Tag Name").
    std::string LocalTag(const std::string& relative) const { return game_ + "/local/" + relative; }
    // Its data: the bytes after the 64-byte tag header, empty while there
    // is no whole header.
    std::vector<uint8_t> LocalTagData(const std::string& relative) const {
        const std::vector<uint8_t> file = ReadAll(LocalTag(relative));
        return file.size() < 64 ? std::vector<uint8_t>{} : std::vector<uint8_t>(file.begin() + 64, file.end());
    }
    // A save writes the tag file beside and renames it into place: the
    // file's inode changes even when its bytes do not (0: no file).
    ino_t LocalTagInode(const std::string& relative) const {
        struct stat s {};
        return ::stat(LocalTag(relative).c_str(), &s) == 0 ? s.st_ino : 0;
    }
    // Control+S in the editor with the keys; waits until the tag's file was
    // written.
    bool SaveAndWait(const std::string& window, const std::string& relative) const {
        const ino_t before = LocalTagInode(relative);
        if (!Keys(window, {"ctrl+s"})) return false;
        const bool saved = WaitUntil([&] { return LocalTagInode(relative) != before; }, 60.0);
        EXPECT_TRUE(saved) << "waited 60 s for " << relative << " to be saved";
        return saved;
    }
    void WriteDemoPrefs(const std::string& browserPlacement) {
        WriteAll(dir_.file("res/prefs.txt"),
                 "ZarnPath \"" + game_ + "\"\nShowSplash 0\nOsWindowSizeX 1024\nOsWindowSizeY 768\n" +
                     "ArchiveBrowserPlacement \"" + browserPlacement + "\"\n");
    }

    // A generated demo game folder, when the generator is built.
    std::string MakeGameFolder() {
        const std::string game = dir_.file("Zarnhold");
        const char* tool = std::getenv("PIRN_MAKE_DEMO_GAME");
        if (tool) EXPECT_EQ(RunCommand({tool, game}), 0);
        else ::mkdir(game.c_str(), 0755);
        return game;
    }

    void Start(std::vector<std::string> env = {}) {
        env.push_back("PIRN_NO_NATIVE_BOXES=1");
        env.push_back("PIRN_WINDOW_REPORT=" + ReportPath());
        // A restart's wait must not take the last run's log or window
        // report for its own.
        ::unlink(dir_.file("pirn_log.txt").c_str());
        ::unlink(ReportPath().c_str());
        WakeOnChangesIn(dir_.path());     // the log
        WakeOnChangesIn(output_.path());  // the window report
        ASSERT_TRUE(run_.Start(program_, dir_.path(), env, output_.file("output.txt")));
    }

    // Waits for the main loop and the first frame; returns the window id.
    // With the splash, waits until it has faded and is hidden again.
    std::string WaitForDesktop(bool splash = false) {
        EXPECT_TRUE(WaitForMainLoop()) << Output();
        const std::string window = WaitForPirnWindow();
        EXPECT_FALSE(window.empty()) << "no window titled Pirn";
        if (window.empty()) return window;
        // Something is drawn: the desktop and the Archive Browser on it.
        Screenshot shot;
        const bool drawn = WaitUntil([&] {
            shot = CaptureWindow(window);
            return !shot.empty() && shot.CountColours() > 8;
        });
        EXPECT_TRUE(drawn) << "the first frame never showed";
        // The splash window stays (hidden) once it has run; the report
        // comes after the frame without it was presented.
        if (splash)
            WaitForWindows("the splash gone", [](const WindowReport& r) {
                const ReportedWindow* shown = r.Find("PirnSplashScreen");
                return shown && !shown->visible && r.modal == "-";
            });
        return window;
    }

    // True once the log says the main loop runs.
    bool WaitForMainLoop() const {
        return WaitUntil([&] { return Contains(Log(), "Entering main loop..."); });
    }
    // The id of the program's window, "" when it never showed.
    std::string WaitForPirnWindow() const {
        std::string window;
        WaitUntil([&] { return !(window = FindWindow(run_.pid(), "Pirn")).empty(); });
        return window;
    }

    std::string StartProgram(std::vector<std::string> env = {}) {
        Start(std::move(env));
        return WaitForDesktop();
    }

    // Alt+F4, the quit confirmation shows, Return confirms; the program ends
    // with status 0. (Told by the window report, not by the screen: a box
    // closed just before may still be fading, and the dimming would be
    // measured against it.)
    void Quit(const std::string& window) {
        ASSERT_TRUE(Keys(window, {"alt+F4"}));
        const auto asking = [](const WindowReport& r) {
            const ReportedWindow* box = r.Find("MessageBoxWindow", kQuitBoxTitle);
            return box && box->visible && r.modal == "MessageBoxWindow";
        };
        ASSERT_TRUE(asking(WaitForWindows("the quit confirmation", asking)));
        ASSERT_TRUE(Keys(window, {"Return"}));
        EXPECT_EQ(WaitForExit(), 0) << Output();
    }
    static constexpr char kQuitBoxTitle[] = "Really Quit Pirn?";

    // Type-ahead in the focused list: waits until the list's last search
    // has ended (its typed prefix cleared, half a second after the last
    // key), types the prefix and waits until the current row starts with it.
    // A search seen to end without a match is typed again, whole (a few
    // times): the row may be listed only later (a list filled after start,
    // a tree that reads a changed folder), and the list times its half
    // second as it takes the keys, so on a busy machine two of them may
    // reach it further apart and start the search again mid-prefix.
    bool Find(const std::string& window, const std::string& prefix) const {
        const auto ready = [](const WindowReport& r) { return r.focusIsList && r.listTyped.empty(); };
        const auto matches = [&](const WindowReport& r) {
            return r.focusIsList && StartsWithNoCase(r.listCurrent, prefix);
        };
        WindowReport last;
        for (int attempt = 0; attempt < 5; ++attempt) {
            last = WaitForWindows("a focused list with no search running", ready);
            if (!ready(last)) return false;
            if (!Type(window, prefix)) {
                ADD_FAILURE() << "xdotool could not type \"" << prefix << "\"";
                return false;
            }
            bool typedSeen = false, ended = false;
            WaitUntil(
                [&] {
                    last = Windows();
                    if (last.serial == 0) return false;
                    typedSeen = typedSeen || !last.listTyped.empty();
                    ended = typedSeen && last.listTyped.empty();
                    return matches(last) || ended;
                },
                60.0);
            if (matches(last)) return true;
            if (!ended) break;
        }
        ADD_FAILURE() << "waited for the focused list's current row to start with \"" << prefix
                      << "\"; the program reports " << last.Describe();
        return false;
    }
    // Selects a tag row of the browser's tree (focused): its group row by
    // name, opened, then the row.
    bool FindTag(const std::string& window, const std::string& group, const std::string& name) const {
        return Find(window, group) && Keys(window, {"Right"}) && Find(window, name);
    }
    static bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
        if (text.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); i++)
            if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
                return false;
        return true;
    }

    // Waits until the top-level window holding the keyboard focus has this
    // title (an editor or dialog that came up and took the focus).
    WindowReport WaitForFocusIn(const std::string& title, double limitSeconds = 60.0) const {
        return WaitForWindows("the focus in a window titled \"" + title + "\"",
                              [&](const WindowReport& r) { return r.focusWindow == title; }, limitSeconds);
    }
    // Waits until the program has drawn and presented a frame after the
    // given report: what the screen shows then includes every change the
    // report after it describes.
    WindowReport WaitForFrameAfter(const WindowReport& before) const {
        return WaitForWindows("a frame drawn after report " + std::to_string(before.serial),
                              [&](const WindowReport& r) { return r.framesDrawn > before.framesDrawn; });
    }
    // A popup menu's entry: waits until the program shows a popup holding
    // the entry, keeps a screenshot of it when shotName is given, and
    // clicks the entry's middle. False when it never showed.
    bool ClickPopupEntry(const std::string& window, const std::string& entry, const std::string& shotName = "") {
        const WindowReport menu = WaitForWindows("a popup menu with \"" + entry + "\"", [&](const WindowReport& r) {
            const ReportedWindow* item = r.Find("MenuItem", entry);
            return r.modal == "MenuItem" && item && item->visible;
        });
        const ReportedWindow* item = menu.Find("MenuItem", entry);
        if (!item || !item->visible) return false;
        if (!shotName.empty()) Shot(window, shotName);
        return Xdotool(window, {"mousemove", "--window", "{win}", std::to_string(item->x + item->width / 2),
                                std::to_string(item->y + item->height / 2), "click", "1"});
    }
    // Waits until a line of the program's log holds the text.
    bool WaitForLogLine(const std::string& text, double limitSeconds = 60.0) const {
        std::vector<std::string> lines;
        const bool found = WaitUntil(
            [&] {
                lines = Log();
                for (const std::string& line : lines)
                    if (line.find(text) != std::string::npos) return true;
                return false;
            },
            limitSeconds);
        EXPECT_TRUE(found) << "waited " << limitSeconds << " s for a log line with \"" << text << "\"; the log has "
                           << lines.size() << " lines, the last: " << (lines.empty() ? "" : lines.back());
        return found;
    }
    // Waits until a file exists.
    bool WaitForFile(const std::string& path, double limitSeconds = 60.0) const {
        const bool found = WaitUntil([&] { return Exists(path); }, limitSeconds);
        EXPECT_TRUE(found) << "waited " << limitSeconds << " s for " << path;
        return found;
    }
    // Which file stands at the path (0 when none): every save renames a
    // new file into place, so a save shows as another inode.
    static ino_t FileIdentity(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Waits until the file at the path is another than `before` (a save
    // replaced it), without taking it away first: an editor asks before
    // saving over a file that vanished or changed under it.
    bool WaitForFileReplaced(const std::string& path, ino_t before, double limitSeconds = 60.0) const {
        const bool replaced = WaitUntil(
            [&] {
                const ino_t now = FileIdentity(path);
                return now != 0 && now != before;
            },
            limitSeconds);
        EXPECT_TRUE(replaced) << "waited " << limitSeconds << " s for " << path << " to be saved again";
        return replaced;
    }

    // Answers the desktop's file chooser of that title (a zenity window
    // beside the program) with a path: once it shows, the path goes into
    // its location field and Return ends it. Return is pressed again while
    // the chooser stays, since it takes the first Return for the name
    // completion it offers; the path is typed again every tenth time (a
    // chooser just mapped may miss the first keys). False, with a failure,
    // when it never showed or never went.
    static bool AnswerFileChooser(const std::string& title, const std::string& path) {
        const auto shown = [&] {
            std::string ids;
            if (RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &ids) != 0)
                return std::string();
            return ids.substr(0, ids.find('\n'));
        };
        std::string id;
        if (!WaitUntil([&] { return !(id = shown()).empty(); }, 60.0)) {
            ADD_FAILURE() << "waited 60 s for a file chooser titled \"" << title << "\"";
            return false;
        }
        for (int attempt = 0; attempt < 30; ++attempt) {
            if (attempt % 10 == 0) {
                RunCommand({"xdotool", "windowfocus", "--sync", id});
                RunCommand({"xdotool", "key", "--window", id, "ctrl+l", "ctrl+a"});
                RunCommand({"xdotool", "type", "--window", id, "--delay", "20", path});
            }
            RunCommand({"xdotool", "key", "--window", id, "Return"});
            if (WaitUntil([&] { return shown().empty(); }, 2.0)) return true;
        }
        ADD_FAILURE() << "the file chooser \"" << title << "\" stayed after " << path << " and Return, 30 times";
        return false;
    }

    // xdotool key names, sent one after another to the window.
    static bool Keys(const std::string& window, const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"key", "--window", "{win}", "--delay", "60"};
        args.insert(args.end(), keys.begin(), keys.end());
        return Xdotool(window, args);
    }
    // Typed text (type-ahead in lists, text fields).
    static bool Type(const std::string& window, const std::string& text) {
        return Xdotool(window, {"type", "--window", "{win}", "--delay", "60", text});
    }

    Screenshot Shot(const std::string& window, const std::string& name) {
        return CaptureWindow(window, shotDir_.empty() ? "" : shotDir_ + "/" + name + ".png");
    }

    // The quit confirmation dims everything behind it: the corners of the
    // screen are at half their brightness.
    static bool IsDimmed(const Screenshot& shot, const Screenshot& desktop) {
        if (shot.empty() || shot.width != desktop.width || shot.height != desktop.height) return false;
        const unsigned char* now = shot.At(2, shot.height - 3);
        const unsigned char* before = desktop.At(2, desktop.height - 3);
        for (int c = 0; c < 3; c++)
            if (std::abs(int(now[c]) - int(before[c]) / 2) > 8) return false;
        return true;
    }

    // Waits for the quit box to show (the program reports it, then the
    // screen behind it is dimmed), or for the screen to be the desktop again.
    bool WaitForQuitBox(const std::string& window, const Screenshot& desktop, bool shown, Screenshot* last) {
        if (shown) {
            const auto asking = [](const WindowReport& r) {
                const ReportedWindow* box = r.Find("MessageBoxWindow", kQuitBoxTitle);
                return box && box->visible && r.modal == "MessageBoxWindow";
            };
            if (!asking(WaitForWindows("the quit confirmation", asking))) return false;
        }
        const bool ok = WaitUntil(
            [&] {
                *last = CaptureWindow(window);
                if (last->empty()) return false;
                return shown ? IsDimmed(*last, desktop) : last->CountDifferences(desktop) == 0;
            },
            60.0);
        EXPECT_TRUE(ok) << (shown ? "the desktop was not dimmed behind the quit box"
                                  : "the screen did not come back to the desktop");
        return ok;
    }

    int WaitForExit() {
        int status = -1;
        EXPECT_TRUE(run_.Wait(20.0, &status)) << "the program did not end";
        return status;
    }

    // The program's report of its own windows (ui/window_report.h).
    std::string ReportPath() const { return output_.file("windows.txt"); }
    WindowReport Windows() const { return ReadWindowReport(ReportPath()); }
    // Waits until the program reports windows that satisfy holds; on
    // timeout the test fails naming what it waited for and what was open.
    // Returns the last report read.
    WindowReport WaitForWindows(const std::string& what, const std::function<bool(const WindowReport&)>& holds,
                                double limitSeconds = 60.0) const {
        WindowReport report;
        const bool ok = WaitUntil(
            [&] {
                report = Windows();
                return report.serial != 0 && holds(report);
            },
            limitSeconds);
        EXPECT_TRUE(ok) << "waited " << limitSeconds << " s for " << what << "; the program reports "
                        << report.Describe();
        return report;
    }

    std::vector<std::string> Log() const { return ReadLines(dir_.file("pirn_log.txt")); }
    std::string Output() const { return ReadText(output_.file("output.txt")); }
    std::string Prefs() const { return ReadText(dir_.file("res/prefs.txt")); }
    // The preference file without the lines of the given keys.
    std::string PrefsWithout(const std::vector<std::string>& keys) const {
        std::string kept;
        for (const std::string& line : ReadLines(dir_.file("res/prefs.txt"))) {
            bool drop = false;
            for (const std::string& key : keys) drop = drop || line.rfind(key + " ", 0) == 0;
            if (!drop) kept += line + "\n";
        }
        return kept;
    }
    // The line of one key without the key, "" when absent.
    std::string PrefLine(const std::string& key) const {
        for (const std::string& line : ReadLines(dir_.file("res/prefs.txt")))
            if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
        return "";
    }

    std::string program_;
    std::string runDir_;
    std::string game_;  // the demo game folder
    std::string shotDir_;
    TempDir dir_;     // the working folder
    TempDir output_;  // the program's standard output and error
    ProgramRun run_;
};

}  // namespace pirn_test
