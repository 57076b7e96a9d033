// The menu bar as a new user meets it: Pirn under Xvfb on a generated demo
// game, every command of the File and Tools menus reached through the bar
// only (a click on "File", then the arrow keys and Enter), the Window menu
// listing and raising windows and closing them until an editor keeps its
// changes, "Choose Zarn Folder" refused while a tag is open, and the window
// size kept for the next start. The desktop's file and folder chooser is a
// stand-in for zenity placed first on the program's PATH: it records how it
// was asked and answers from files the test writes. The disk is checked
// after each command.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "tests/e2e/program_fixture.h"
#include "tools/demo_game/demo_game.h"
#include "tools/fixture_bytes/big_endian_buffer.h"

namespace pirn_test {
namespace {

namespace demo = pirn::demo;
using pirn::fixture::FourCC;
using pirn::fixture::ReadU16;
using pirn::fixture::ReadU32;

// The menus' places on the bar, and the items' places in their menus
// (separators are stepped over by the arrow keys).
enum Column { kFile = 0, kTools = 1, kWindow = 2, kDebug = 3 };
enum FileItem { kAddArchives, kNewCollection, kNewDtexFromFile, kNewDtexFromClipboard, kNewModel, kNewScript, kExit };
enum ToolsItem {
    kReloadLocal,
    kReloadPlugins,
    kChooseZarnFolder,
    kArchiveBrowser,
    kLogViewer,
    kBuildDtexAddon,
    kBuildRegularAddon,
    kConvertImages,
    kConvert3dmf,
    kBuildStandard,
    kBuildHighRes,
};

// Where the browser stands (relative to the area below the bar): the top of
// the screen, the bottom-left corner left free.
constexpr int kBrowserBottom = 560;
constexpr char kBrowserTitle[] = "Archive Browser";

class RootMenuE2eTest : public PirnProgramTest {
protected:
    void SetUp() override {
        PirnProgramTest::SetUp();
        if (IsSkipped()) return;
        PrepareWorkingFolder();
        game_ = dir_.file("Zarnhold");
        std::string error;
        ASSERT_TRUE(demo::WriteDemoGame(demo::BuildDemoGame(), game_, &error)) << error;
        // The stand-in chooser: call n records its arguments in args-n and
        // prints answer-n (no answer: cancelled).
        answers_ = dir_.file("zenity");
        ::mkdir(answers_.c_str(), 0755);
        WriteAll(dir_.file("bin/zenity"),
                 "#!/bin/sh\n"
                 "d=\"$PIRN_TEST_ZENITY\"\n"
                 "n=$(( $(cat \"$d/count\" 2>/dev/null || echo 0) + 1 ))\n"
                 "echo $n > \"$d/count\"\n"
                 "printf '%s\\n' \"$@\" > \"$d/args-$n\"\n"
                 "[ -f \"$d/answer-$n\" ] || exit 1\n"
                 "cat \"$d/answer-$n\"\n");
        ::chmod(dir_.file("bin/zenity").c_str(), 0755);
        WritePrefs("");
    }

    void WritePrefs(const std::string& extra) {
        WriteAll(dir_.file("res/prefs.txt"), "ZarnPath \"" + game_ + "\"\nShowSplash 0\nOsWindowSizeX 1024\n" +
                                                 "OsWindowSizeY 768\nArchiveBrowserPlacement \"0 0 0 1024 " +
                                                 std::to_string(kBrowserBottom) + "\"\n" + extra);
    }

    std::string StartProgram() {
        const char* path = std::getenv("PATH");
        Start({"PATH=" + dir_.file("bin") + ":" + (path ? path : "/usr/bin:/bin"), "PIRN_TEST_ZENITY=" + answers_});
        return WaitForDesktop();
    }

    // ---- the stand-in chooser ----
    int ChooserCalls() const {
        const std::string count = ReadText(answers_ + "/count");
        return count.empty() ? 0 : std::atoi(count.c_str());
    }
    // Answers for the next calls, one per call.
    void Answer(const std::vector<std::string>& answers) {
        int n = ChooserCalls();
        for (const std::string& answer : answers) WriteAll(answers_ + "/answer-" + std::to_string(++n), answer + "\n");
    }
    std::vector<std::string> ChooserArgs(int call) const { return ReadLines(answers_ + "/args-" + std::to_string(call)); }
    bool ChooserWasAsked(int call, const std::string& arg) const {
        const std::vector<std::string> args = ChooserArgs(call);
        return std::find(args.begin(), args.end(), arg) != args.end();
    }
    // Waits until the chooser was asked `calls` times in all and the
    // program is back from it. The program reports its dialog mode before
    // it starts the chooser, so once the count is there a report without
    // that mode is from after the chooser ended (input sent during it is
    // dropped).
    bool WaitForChooser(int calls) {
        if (!WaitUntil([&] { return ChooserCalls() >= calls; }, 60.0)) {
            ADD_FAILURE() << "waited 60 s for chooser call " << calls << "; it was called " << ChooserCalls()
                          << " times";
            return false;
        }
        // (What the command does next, a box asking a name say, may be up
        // by then.)
        return !WaitForWindows("the program back from the chooser", [](const WindowReport& r) {
                    return !r.nativeDialog;
                }).nativeDialog;
    }

    static bool Click(const std::string& window, int x, int y) {
        return Xdotool(window, {"mousemove", "--window", "{win}", std::to_string(x), std::to_string(y), "click", "1"});
    }
    static bool ClickReported(const std::string& window, const ReportedWindow& w) {
        return Click(window, w.x + w.width / 2, w.y + w.height / 2);
    }

    // ---- what the program reports ----
    // A box or dialog holds the input: any modal window but the menu bar.
    static bool IsBox(const WindowReport& r) { return r.modal != "-" && r.modal != "MenuItem" && !r.nativeDialog; }
    // Nothing modal, no chooser: the keys go to the windows on the desktop.
    WindowReport WaitForCalm(const std::string& what) const {
        return WaitForWindows(what, [](const WindowReport& r) { return r.modal == "-" && !r.nativeDialog; });
    }
    bool WaitForBox(bool shown) const {
        if (shown) return IsBox(WaitForWindows("a box or dialog holding the input", IsBox));
        return WaitForCalm("no box or dialog left").modal == "-";
    }
    // A message box of this title shown and holding the input.
    bool WaitForMessage(const std::string& title) const {
        const auto shown = [&](const WindowReport& r) {
            const ReportedWindow* box = r.Find("MessageBoxWindow", title);
            return box && box->visible && r.modal == "MessageBoxWindow";
        };
        return shown(WaitForWindows("the message box \"" + title + "\"", shown));
    }
    static bool IsShown(const WindowReport& r, const std::string& className, const std::string& title = "") {
        for (const ReportedWindow& w : r.windows)
            if (w.className == className && (title.empty() || w.title == title) && w.visible) return true;
        return false;
    }
    // A window of the class (and title, when given) shown, or none.
    bool WaitForShown(const std::string& className, bool shown, const std::string& title = "") const {
        const std::string what = std::string(shown ? "a shown " : "no shown ") + className +
                                 (title.empty() ? "" : " titled \"" + title + "\"");
        const auto holds = [&](const WindowReport& r) { return IsShown(r, className, title) == shown; };
        return holds(WaitForWindows(what, holds));
    }
    // A window of this title (an editor: its tag's name, "*" while changed)
    // shown, or none. (The Window menu's hidden entries carry the titles
    // windows had when it last opened.)
    bool WaitForTitle(const std::string& title, bool shown) const {
        const auto holds = [&](const WindowReport& r) {
            for (const ReportedWindow& w : r.windows)
                if (w.title == title && w.visible) return shown;
            return !shown;
        };
        return holds(WaitForWindows(std::string(shown ? "a window titled \"" : "no window titled \"") + title + "\"",
                                    holds));
    }
    // An editor on the desktop: a shown window whose title starts with its
    // tag's name (a "*" follows while it is changed); or none left.
    static bool HasEditor(const WindowReport& r, const std::string& name) {
        for (const ReportedWindow& w : r.windows)
            if (w.depth == 2 && w.visible && w.title.compare(0, name.size(), name) == 0) return true;
        return false;
    }
    bool WaitForEditor(const std::string& name, bool open) const {
        return HasEditor(WaitForWindows(std::string(open ? "an editor of \"" : "no editor of \"") + name + "\"",
                                        [&](const WindowReport& r) { return HasEditor(r, name) == open; }),
                         name) == open;
    }

    // The window in front on the desktop (the layer lists its windows from
    // the top down).
    static std::string FrontWindow(const WindowReport& r) {
        bool inDesktop = false;
        for (const ReportedWindow& w : r.windows) {
            if (w.depth == 1) inDesktop = w.title == "layer0";
            else if (inDesktop && w.depth == 2 && w.visible) return w.title;
        }
        return "";
    }
    bool WaitForFront(const std::string& title) const {
        return FrontWindow(WaitForWindows("\"" + title + "\" in front",
                                          [&](const WindowReport& r) { return FrontWindow(r) == title; })) == title;
    }

    // ---- the menu bar ----
    // The pointer comes from the empty desktop first: a program started
    // under a pointer left on "File" by the last run has seen no motion.
    static bool ClickFileTitle(const std::string& window) {
        return Xdotool(window, {"mousemove", "--window", "{win}", "600", "700", "mousemove", "--window", "{win}", "12",
                                "10", "click", "1"});
    }
    // Clicks "File" and waits for the bar to run (it holds the input while
    // a column is open).
    bool OpenMenuBar(const std::string& window) {
        if (!ClickFileTitle(window)) return false;
        return WaitForWindows("the menu bar open", [](const WindowReport& r) { return r.modal == "MenuItem"; }).modal ==
               "MenuItem";
    }
    // A click on "File", then to the menu's column and down to its item;
    // returns once the bar has let go (the command may hold a box open).
    void Choose(const std::string& window, Column column, int item) {
        ASSERT_TRUE(OpenMenuBar(window));
        std::vector<std::string> keys(size_t(column), "Right");
        keys.insert(keys.end(), size_t(column == kFile ? item + 1 : item), "Down");
        keys.push_back("Return");
        ASSERT_TRUE(Keys(window, keys));
        ASSERT_NE(WaitForWindows("the menu bar closed", [](const WindowReport& r) { return r.modal != "MenuItem"; })
                      .modal,
                  "MenuItem");
    }
    // The titles of the Window menu's entries, top down, read while its
    // column is open (it is filled as it opens).
    std::vector<std::string> WindowMenuEntries(const std::string& window) {
        if (!OpenMenuBar(window) || !Keys(window, {"Right", "Right"})) return {};
        const WindowReport open = WaitForWindows("the Window menu open", [](const WindowReport& r) {
            const std::vector<ReportedWindow> entries = ColumnOf(r, "Window");
            return !entries.empty() && entries.front().title == "Close All Windows";
        });
        EXPECT_TRUE(Keys(window, {"Escape"}));
        EXPECT_TRUE(WaitForBox(false));
        std::vector<std::string> titles;
        for (const ReportedWindow& w : ColumnOf(open, "Window")) titles.push_back(w.title);
        return titles;
    }
    // The shown entries below a title of the bar, top down.
    static std::vector<ReportedWindow> ColumnOf(const WindowReport& r, const std::string& title) {
        std::vector<ReportedWindow> entries;
        for (size_t i = 0; i < r.windows.size(); ++i) {
            const ReportedWindow& t = r.windows[i];
            if (t.className != "MenuItem" || t.title != title) continue;
            for (size_t j = i + 1; j < r.windows.size() && r.windows[j].depth > t.depth; ++j)
                if (r.windows[j].depth == t.depth + 1 && r.windows[j].visible) entries.push_back(r.windows[j]);
            break;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const ReportedWindow& a, const ReportedWindow& b) { return a.y < b.y; });
        return entries;
    }

    // Fills the add-on popup (the priority field has the keys) with a name
    // and a URL, then Enter; waits for the plugin to change and dismisses
    // the "Success" box.
    void BuildAddon(const std::string& window, const std::string& name, const std::function<bool()>& built) {
        ASSERT_TRUE(WaitForShown("AddonPopup", true)) << "no add-on popup";
        ASSERT_TRUE(WaitForBox(true));
        Shot(window, "menu-addon-popup");
        ASSERT_TRUE(Keys(window, {"Tab"}));  // the name, its text selected
        ASSERT_TRUE(Type(window, name));
        ASSERT_TRUE(Keys(window, {"Tab"}));
        ASSERT_TRUE(Type(window, "www.example.org/menu"));
        ASSERT_TRUE(Keys(window, {"Return"}));
        ASSERT_TRUE(WaitUntil(built, 60.0)) << Output();
        ASSERT_TRUE(WaitForMessage("Success")) << "no message after the build";
        ASSERT_TRUE(Keys(window, {"Return"}));
        ASSERT_TRUE(WaitForBox(false));
    }

    std::string Local(const std::string& relative) const { return game_ + "/local/" + relative; }
    static size_t CountFiles(const std::string& folder) {
        std::string out;
        RunCommand({"sh", "-c", "find '" + folder + "' -type f | wc -l"}, &out);
        return size_t(std::atoi(out.c_str()));
    }
    static bool Has(const std::vector<uint8_t>& bytes, const std::string& text) {
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }

    // Differing pixels inside a rectangle.
    static size_t DifferencesInside(const Screenshot& a, const Screenshot& b, int left, int top, int right,
                                    int bottom) {
        size_t n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const unsigned char* p = a.At(x, y);
                const unsigned char* q = b.At(x, y);
                if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++n;
            }
        return n;
    }

    // A 24-bit picture of the given size written by the program's own image
    // writer (the detail texture commands take it).
    void WritePicture(const std::string& path, pirn::u32 width, pirn::u32 height) {
        pirn::ImageFile file;
        pirn::InitImageFile(&file, path);
        file.type = pirn::FileTypeFromExtension(path);
        std::vector<pirn::u8> rgb(size_t(width) * height * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<pirn::u8>(i * 13 + i / 97);
        ASSERT_TRUE(pirn::SetImagePixels(&file.image, width, height, pirn::kFormatRgb, rgb.data()));
        ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
        ASSERT_TRUE(pirn::SaveImageFile(&file)) << path;
    }

    // The groups of a plugin's directory: a 128-byte header (map record
    // count at 100, entry count at 102), 112-byte map records, then one
    // 64-byte tag header per entry with its group at 36.
    static std::set<std::string> PluginGroups(const std::string& path) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        std::set<std::string> groups;
        if (bytes.size() < 128) return groups;
        const size_t directory = 128 + 112 * size_t(ReadU16(bytes, 100));
        const size_t entries = ReadU16(bytes, 102);
        if (directory + 64 * entries > bytes.size()) return {"(cut short)"};
        for (size_t i = 0; i < entries; ++i) groups.insert(FourCCText(ReadU32(bytes, directory + 64 * i + 36)));
        return groups;
    }
    static std::string FourCCText(uint32_t code) {
        return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    }

    // A figure of `assimp info`'s summary ("Faces:   6"), -1 when absent.
    static int AssimpFigure(const std::string& info, const std::string& label) {
        const size_t at = info.find("\n" + label);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 1 + label.size());
    }

    // The picture size a 'dtex' tag file holds (its 16-byte record).
    static std::pair<uint32_t, uint32_t> DtexSize(const std::string& path) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        if (bytes.size() < 64 + 16 || ReadU32(bytes, 36) != FourCC("dtex")) return {0, 0};
        return {ReadU32(bytes, 64), ReadU32(bytes, 68)};
    }

    std::string game_;
    std::string answers_;
};

TEST_F(RootMenuE2eTest, EveryFileMenuCommandOnTheDemoGame) {
    // An archive from outside the game folder, for "Add Archives".
    demo::DemoArchive bonus;
    bonus.file_name = "bonus";
    bonus.kind = 5;
    bonus.priority = 9;
    bonus.name = "Bonus Pack";
    bonus.tags.push_back(demo::DemoTag{FourCC("text"), FourCC("bn01"), "Bonus Words", 1, 0, {'b', 'o', 'n'}});
    WriteAll(dir_.file("elsewhere/bonus"), demo::EncodeArchive(bonus));
    WritePicture(dir_.file("pictures/Sand.png"), 64, 32);
    WritePicture(dir_.file("pictures/Tile.png"), 32, 32);
    const size_t collections = CountFiles(Local("Collections"));

    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());

    // Add Archives: a multi-file chooser; the archive joins the working set
    // (stored when the program ends).
    Answer({dir_.file("elsewhere/bonus")});
    Choose(window, kFile, kAddArchives);
    ASSERT_TRUE(WaitForChooser(1));
    ASSERT_EQ(ChooserCalls(), 1);
    EXPECT_TRUE(ChooserWasAsked(1, "--title=Select Archives"));
    EXPECT_TRUE(ChooserWasAsked(1, "--multiple"));

    // New Collection asks for the name; cancelled, nothing is made. (The
    // name field keeps Tab for itself: the mouse reaches "Cancel".)
    Choose(window, kFile, kNewCollection);
    const WindowReport asked = WaitForWindows("the name box's Cancel button", [](const WindowReport& r) {
        const ReportedWindow* cancel = r.Find("Button", "Cancel");
        return IsBox(r) && cancel && cancel->visible;
    });
    const ReportedWindow* cancel = asked.Find("Button", "Cancel");
    ASSERT_NE(cancel, nullptr) << "no name asked";
    Shot(window, "menu-new-collection");
    ASSERT_TRUE(ClickReported(window, *cancel));
    ASSERT_TRUE(WaitForBox(false));
    EXPECT_EQ(CountFiles(Local("Collections")), collections);

    // New Detail Texture From Image File: the picture chosen, the name it
    // proposes taken; the texture is saved at once and opens.
    Answer({dir_.file("pictures/Sand.png")});
    Choose(window, kFile, kNewDtexFromFile);
    ASSERT_TRUE(WaitForChooser(2));
    ASSERT_TRUE(WaitForBox(true)) << "no name asked";
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitUntil([&] { return DtexSize(Local("Detail Textures/Sand")).first == 64; }, 60.0)) << Output();
    EXPECT_EQ(DtexSize(Local("Detail Textures/Sand")).second, 32u);
    EXPECT_TRUE(ChooserWasAsked(2, "--title=Import Detail Texture"));
    ASSERT_TRUE(WaitForEditor("Sand", true));
    Shot(window, "menu-new-detail-texture");
    ASSERT_TRUE(Keys(window, {"ctrl+w"}));
    ASSERT_TRUE(WaitForEditor("Sand", false));

    // New Detail Texture From Clipboard: a picture another program offers.
    ASSERT_EQ(RunCommand({"sh", "-c", "command -v xclip"}), 0) << "xclip is missing (scripts/install-deps)";
    ASSERT_EQ(RunCommand({"sh", "-c",
                          "timeout 60 xclip -quiet -selection clipboard -t image/png -i '" +
                              dir_.file("pictures/Tile.png") + "' >/dev/null 2>&1 &"}),
              0);
    ASSERT_TRUE(WaitUntil([] {
        return RunCommand({"sh", "-c", "xclip -o -selection clipboard -t TARGETS | grep -qx image/png"}) == 0;
    })) << "xclip never offered the picture";
    Choose(window, kFile, kNewDtexFromClipboard);
    ASSERT_TRUE(WaitForBox(true)) << "no name asked";
    ASSERT_TRUE(Type(window, "Clip Tile"));
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitUntil([&] { return DtexSize(Local("Detail Textures/Clip Tile")).first == 32; }, 60.0))
        << Output();
    ASSERT_TRUE(WaitForEditor("Clip Tile", true));
    ASSERT_TRUE(Keys(window, {"ctrl+w"}));
    ASSERT_TRUE(WaitForEditor("Clip Tile", false));

    // New Model From File: the demo crate's LightWave object becomes the
    // four tags of a model, and its geometry opens.
    Answer({game_ + "/art/models/crate.lwo"});
    Choose(window, kFile, kNewModel);
    ASSERT_TRUE(WaitForChooser(3));
    for (const char* label : {"Geometries", "Collections", "Collection References", "Models"})
        EXPECT_TRUE(WaitUntil([&] { return Exists(Local(std::string(label) + "/crate")); }, 60.0)) << label;
    EXPECT_TRUE(ChooserWasAsked(3, "--title=Import Model"));
    ASSERT_TRUE(WaitForEditor("crate", true));
    Shot(window, "menu-new-model");
    ASSERT_TRUE(Keys(window, {"ctrl+w"}));
    ASSERT_TRUE(WaitForEditor("crate", false));

    // New Script: named, written in its editor, saved.
    Choose(window, kFile, kNewScript);
    ASSERT_TRUE(WaitForBox(true)) << "no name asked";
    ASSERT_TRUE(Type(window, "Menu Script"));
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitForBox(false));
    ASSERT_TRUE(WaitForEditor("Menu Script", true));
    ASSERT_TRUE(Type(window, "print hello"));
    ASSERT_TRUE(Keys(window, {"ctrl+s"}));
    ASSERT_TRUE(WaitUntil([&] { return Has(ReadAll(Local("Scripts/Menu Script")), "print hello"); }, 60.0))
        << Output();
    ASSERT_TRUE(WaitForTitle("Menu Script", true)) << "still marked as changed";
    ASSERT_TRUE(Keys(window, {"ctrl+w"}));
    ASSERT_TRUE(WaitForEditor("Menu Script", false));

    // Exit asks first, as the close box does.
    Choose(window, kFile, kExit);
    ASSERT_TRUE(WaitForMessage(kQuitBoxTitle)) << "no quit confirmation";
    Shot(window, "menu-exit");
    ASSERT_TRUE(Keys(window, {"Return"}));
    EXPECT_EQ(WaitForExit(), 0) << Output();
    EXPECT_NE(PrefLine("CodexWorkingSet").find(";bonus;"), std::string::npos) << PrefLine("CodexWorkingSet");
}

TEST_F(RootMenuE2eTest, EveryToolsMenuCommandOnTheDemoGame) {
    ASSERT_EQ(RunCommand({"sh", "-c", "command -v assimp"}), 0) << "assimp is missing (scripts/install-deps)";
    const std::string art = game_ + "/art/";
    WritePrefs("AutoCollectionDialog.Path \"" + art + demo::kDemoStandardArt +
               "\"\nAutoCollectionDialog.RegX \"20\"\nAutoCollectionDialog.RegY \"44\"\n"
               "AutoUpResDialog.Collection \"" + demo::kDemoKnightFramesId + "\"\nAutoUpResDialog.HighResPath \"" +
               art + demo::kDemoHighResArt + "\"\nAutoUpResDialog.Scale \"2\"\n"
               "AutoUpResDialog.ScaleTolerance \"0.1\"\nAutoUpResDialog.ObjectScale \"1\"\n");
    // A copy of some frames to convert, away from the builders' art.
    ASSERT_EQ(RunCommand({"cp", "-r", art + demo::kDemoStandardArt + "/walk(8,5)", dir_.file("convert")}), 0);
    const size_t files = CountFiles(dir_.file("convert"));
    std::string listed;
    RunCommand({"sh", "-c", "find '" + dir_.file("convert") + "' -name '*.png' | wc -l"}, &listed);
    const size_t pngs = size_t(std::atoi(listed.c_str()));
    ASSERT_GT(pngs, 0u);
    ::mkdir(dir_.file("lwo-out").c_str(), 0755);

    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());

    // Reload Local Folder shows a tag file put there meanwhile (its row is
    // found in the tree); Reload Plugins Folder an add-on dropped into
    // plugins/ (an inactive archive: the lists change).
    WriteAll(Local("Text/Menu Note"),
             demo::EncodeTagFile(demo::DemoLocalFile{
                 demo::DemoTag{FourCC("text"), FourCC("mn01"), "Menu Note", 1, 0, {'h', 'i'}}, "Menu Note", false}));
    Choose(window, kTools, kReloadLocal);
    WaitForCalm("the local folder reloaded");
    EXPECT_TRUE(FindTag(window, "Text", "Menu Note")) << "the tree does not show the new tag";
    Screenshot before = CaptureWindow(window);
    WriteAll(game_ + "/plugins/Menu Pack", ReadAll(game_ + "/plugins/Demo Addon"));
    Choose(window, kTools, kReloadPlugins);
    Screenshot after;
    EXPECT_TRUE(WaitUntil([&] {
        after = CaptureWindow(window);
        return !after.empty() && DifferencesInside(after, before, 0, 30, 190, kBrowserBottom) > 0;
    })) << "the lists did not change";

    // Log Viewer comes up over the browser; Archive Browser brings the
    // browser back in front.
    WaitForCalm("the plugins reloaded");
    before = CaptureWindow(window);
    Choose(window, kTools, kLogViewer);
    ASSERT_TRUE(WaitForShown("MessageLogWindow", true)) << "no Log Viewer";
    after = CaptureWindow(window);
    Shot(window, "menu-log-viewer");
    ASSERT_GT(DifferencesInside(after, before, 0, 30, 1024, kBrowserBottom), 1000u) << "no Log Viewer";
    Choose(window, kTools, kArchiveBrowser);
    ASSERT_TRUE(WaitForFront(kBrowserTitle));
    after = CaptureWindow(window);
    EXPECT_EQ(DifferencesInside(after, before, 0, 30, 1024, kBrowserBottom), 0u) << "the browser is not in front";

    // The add-ons, named in the popup; the second build of the
    // same name replaces the first.
    const std::string addon = game_ + "/plugins/Menu Addon";
    Choose(window, kTools, kBuildDtexAddon);
    BuildAddon(window, "Menu Addon", [&] { return Exists(addon); });
    EXPECT_EQ(PluginGroups(addon), (std::set<std::string>{"dmap", "dtex"}));
    Choose(window, kTools, kBuildRegularAddon);
    BuildAddon(window, "Menu Addon", [&] { return PluginGroups(addon).count("text") != 0; });
    const std::set<std::string> regular = PluginGroups(addon);
    EXPECT_EQ(regular.count("dmap") + regular.count("dtex"), 0u);

    // Recursive Image Conversion: the folder, "BMP" and "Full"; every PNG
    // gets a BMP beside it, the PNGs stay.
    const int calls = ChooserCalls();
    Answer({dir_.file("convert"), "0", "0"});
    Choose(window, kTools, kConvertImages);
    ASSERT_TRUE(WaitForChooser(calls + 3));
    ASSERT_TRUE(WaitForBox(true)) << "no count box";
    Shot(window, "menu-image-conversion");
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitForBox(false));
    EXPECT_EQ(ChooserCalls(), calls + 3);
    EXPECT_TRUE(ChooserWasAsked(calls + 1, "--title=Choose a folder"));
    EXPECT_TRUE(ChooserWasAsked(calls + 2, "--text=Target Format:"));
    EXPECT_TRUE(ChooserWasAsked(calls + 3, "Alpha Only"));
    EXPECT_EQ(CountFiles(dir_.file("convert")), files + pngs);
    std::string identified;
    RunCommand({"sh", "-c", "identify -format '%m\\n' '" + dir_.file("convert") + "'/*.bmp | sort -u"}, &identified);
    EXPECT_EQ(identified, "BMP3\n");  // ImageMagick's name for the 40-byte info header

    // Convert 3DMF to LWO: the demo pyramid and its texture, read back by
    // assimp.
    Answer({art + "models/pyramid.3dmf", dir_.file("lwo-out")});
    Choose(window, kTools, kConvert3dmf);
    ASSERT_TRUE(WaitForChooser(calls + 5));
    // The object and its texture.
    const std::string lwo = dir_.file("lwo-out/pyramid.lwo");
    ASSERT_TRUE(WaitUntil([&] { return Exists(lwo) && CountFiles(dir_.file("lwo-out")) == 2; }, 60.0)) << Output();
    WaitForCalm("the conversion done");
    EXPECT_TRUE(ChooserWasAsked(calls + 4, "--title=Open 3DMF file"));
    EXPECT_TRUE(ChooserWasAsked(calls + 5, "--title=Choose a destination folder"));
    std::string info;
    EXPECT_EQ(RunCommand({"assimp", "info", lwo}, &info), 0) << info;
    EXPECT_EQ(AssimpFigure(info, "Faces:"), 6) << info;

    // Converted again into the same folder: the same two files, nothing
    // asked.
    const std::vector<uint8_t> first_texture = ReadAll(dir_.file("lwo-out/Pixmap0.png"));
    Answer({art + "models/pyramid.3dmf", dir_.file("lwo-out")});
    Choose(window, kTools, kConvert3dmf);
    ASSERT_TRUE(WaitForChooser(calls + 7));
    WaitForCalm("the second conversion done");
    EXPECT_EQ(CountFiles(dir_.file("lwo-out")), 2u);
    // Another model, "Pyramid" with other colours, into that folder: its
    // texture takes a name of its own, and the first object is replaced
    // only when the user says so; "Keep Both", the first button, puts the
    // second beside it.
    std::string other = ReadText(art + "models/pyramid.3dmf");
    for (size_t at; (at = other.find("FF804020")) != std::string::npos;) other.replace(at, 8, "FF2060A0");
    WriteAll(dir_.file("more/Pyramid.3dmf"), other);
    Answer({dir_.file("more/Pyramid.3dmf"), dir_.file("lwo-out")});
    Choose(window, kTools, kConvert3dmf);
    ASSERT_TRUE(WaitForChooser(calls + 9));
    ASSERT_TRUE(WaitForMessage("Replace File?"));
    Shot(window, "menu-3dmf-replace-question");
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitUntil([&] { return CountFiles(dir_.file("lwo-out")) == 4; }, 60.0)) << Output();
    WaitForCalm("the third conversion done");
    EXPECT_EQ(ReadAll(dir_.file("lwo-out/Pixmap0.png")), first_texture);
    EXPECT_NE(ReadAll(dir_.file("lwo-out/Pixmap0 (2).png")), first_texture);
    const std::vector<uint8_t> second = ReadAll(dir_.file("lwo-out/Pyramid (2).lwo"));
    EXPECT_NE(std::string(second.begin(), second.end()).find("Pixmap0 (2).png"), std::string::npos);

    // The collection builders, with the fields a previous session left
    // (the name box has the keys).
    const std::string knight = Local(std::string("Collections/") + demo::kDemoKnightFramesName);
    ASSERT_FALSE(Exists(knight));
    Choose(window, kTools, kBuildStandard);
    ASSERT_TRUE(WaitForShown("AutoCollectionDialog", true)) << "no builder dialog";
    Shot(window, "menu-build-standard");
    ASSERT_TRUE(Type(window, "Menu Knight"));
    ASSERT_TRUE(Keys(window, {"Return"}));
    const std::string built = Local("Collections/Menu Knight");
    ASSERT_TRUE(WaitUntil([&] { return Exists(built); }, 60.0)) << Output();
    // The new collection opens in its editor, which stands modified until
    // saved.
    ASSERT_TRUE(WaitForTitle("Menu Knight*", true)) << "the new collection's editor is not open and changed";
    Shot(window, "menu-built-collection");
    ASSERT_TRUE(Keys(window, {"ctrl+s"}));
    ASSERT_TRUE(WaitForTitle("Menu Knight", true)) << "the collection's editor still stands modified";
    ASSERT_TRUE(Keys(window, {"ctrl+w"}));
    ASSERT_TRUE(WaitForEditor("Menu Knight", false));
    ASSERT_TRUE(WaitForShown("AutoCollectionDialog", false));
    const std::vector<uint8_t> collection = ReadAll(built);
    ASSERT_GT(collection.size(), 64u);
    EXPECT_EQ(ReadU32(collection, 36), FourCC(".256"));
    EXPECT_EQ(pirn::fixture::ReadText(collection, 4, 32), "Menu Knight");
    Choose(window, kTools, kBuildHighRes);
    ASSERT_TRUE(WaitForShown("AutoUpResDialog", true)) << "no builder dialog";
    Shot(window, "menu-build-high-res");
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitUntil([&] { return Exists(knight); }, 60.0)) << Output();
    ASSERT_TRUE(WaitForShown("AutoUpResDialog", false));
    WaitForCalm("the builder done");
    Shot(window, "menu-built-high-res");
    Quit(window);
}

TEST_F(RootMenuE2eTest, TheWindowMenuListsRaisesAndClosesUntilAnEditorKeepsItsChanges) {
    const std::string text = Local("Text/Welcome Text");
    const std::vector<uint8_t> saved = ReadAll(text);
    ASSERT_FALSE(saved.empty());
    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    const std::vector<std::string> alone = {"Close All Windows", kBrowserTitle};
    EXPECT_EQ(WindowMenuEntries(window), alone);

    // A text tag opened from the browser and changed, the Window Spy and
    // the Log Viewer in front of it.
    ASSERT_TRUE(FindTag(window, "Text", "Welcome Text"));
    const Screenshot browser = CaptureWindow(window);
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_EQ(WaitForFocusIn("Welcome Text").focusWindow, "Welcome Text");
    ASSERT_TRUE(Type(window, "changed "));
    ASSERT_TRUE(WaitForTitle("Welcome Text*", true));
    Choose(window, kDebug, 0);
    ASSERT_TRUE(WaitForShown("WindowView", true)) << "no Window Spy";
    Choose(window, kTools, kLogViewer);
    ASSERT_TRUE(WaitForShown("MessageLogWindow", true)) << "no Log Viewer";
    Shot(window, "menu-windows-open");
    const std::vector<std::string> four = WindowMenuEntries(window);
    ASSERT_EQ(four.size(), alone.size() + 3) << ::testing::PrintToString(four);
    EXPECT_EQ(four.back(), kBrowserTitle);
    EXPECT_TRUE(std::find(four.begin(), four.end(), "Welcome Text*") != four.end());
    EXPECT_TRUE(std::find(four.begin(), four.end(), "Window Spy") != four.end());

    // The last item, the browser, comes to the front as it was.
    Choose(window, kWindow, 4);
    ASSERT_TRUE(WaitForFront(kBrowserTitle));
    const Screenshot now = CaptureWindow(window);
    Shot(window, "menu-window-raised");
    EXPECT_LT(DifferencesInside(now, browser, 0, 30, 1024, kBrowserBottom), 200u) << "the browser is not in front";

    // Close All Windows: the Log Viewer and the Spy go, the browser (no
    // close box) stays, and the editor behind it comes to the front while
    // its box asks; "Cancel" keeps it (and everything after it).
    Choose(window, kWindow, 0);
    ASSERT_TRUE(WaitForMessage("Save?")) << "the editor did not ask";
    EXPECT_TRUE(WaitForFront("Welcome Text*")) << "the box asks about a window the user cannot see";
    Shot(window, "menu-close-all-asks");
    ASSERT_TRUE(Keys(window, {"Tab", "Tab", "space"}));
    ASSERT_TRUE(WaitForBox(false));
    // The editor asked about stays in front and has the keys: typing
    // reaches it and Control+S saves it.
    EXPECT_EQ(WaitForFocusIn("Welcome Text*").focusWindow, "Welcome Text*");
    EXPECT_EQ(WindowMenuEntries(window),
              (std::vector<std::string>{"Close All Windows", "Welcome Text*", kBrowserTitle}));
    EXPECT_EQ(ReadAll(text), saved);
    ASSERT_TRUE(Type(window, "kept "));
    ASSERT_TRUE(Keys(window, {"ctrl+s"}));
    ASSERT_TRUE(WaitForTitle("Welcome Text", true)) << "Control+S saved nothing";
    const std::vector<uint8_t> kept = ReadAll(text);
    EXPECT_TRUE(Has(kept, "changed kept ")) << "typing did not reach the editor";

    // Quitting asks the editor again; "Discard" leaves the tag as it was
    // saved.
    ASSERT_TRUE(Type(window, "dropped "));
    ASSERT_TRUE(WaitForTitle("Welcome Text*", true));
    ASSERT_TRUE(Keys(window, {"alt+F4"}));
    ASSERT_TRUE(WaitForMessage(kQuitBoxTitle)) << "no quit confirmation";
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitForMessage("Save?")) << "the editor did not ask at quitting";
    ASSERT_TRUE(Keys(window, {"Tab", "space"}));
    EXPECT_EQ(WaitForExit(), 0) << Output();
    EXPECT_EQ(ReadAll(text), kept);
    EXPECT_NE(PrefLine("WindowSpyPlacement"), "");
}

// Past the first "Save?": with two and three changed editors, Close All
// Windows and quitting answered Discard or Save and then Cancel leave the
// keys with the window in front, so typing reaches it and Control+S saves
// it (not nothing, while the user believes it saved). Each editor is opened
// from the browser (brought back with the Window menu) and changed; the
// Window menu then puts the windows in the order the boxes should ask.
TEST_F(RootMenuE2eTest, AfterTheBoxesOfCloseAllAndQuitTheFrontWindowHasTheKeys) {
    const std::string local = Local("Text/Local Text");
    const std::string welcome = Local("Text/Welcome Text");
    const std::string alpha = Local("Text/Text Alpha");
    const std::vector<uint8_t> localSaved = ReadAll(local);
    ASSERT_FALSE(localSaved.empty());
    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());

    // Brings a window to the front through the Window menu (its entries
    // list the windows front first, after "Close All Windows").
    const auto raise = [&](const std::string& title) {
        const std::vector<std::string> entries = WindowMenuEntries(window);
        const auto at = std::find(entries.begin(), entries.end(), title);
        ASSERT_NE(at, entries.end()) << title << " is not listed: " << ::testing::PrintToString(entries);
        Choose(window, kWindow, int(at - entries.begin()));
        ASSERT_TRUE(WaitForFront(title));
    };
    // Opens a text tag from the browser and types into it.
    const auto openChanged = [&](const std::string& name, const std::string& typed) {
        raise(kBrowserTitle);
        ASSERT_TRUE(FindTag(window, "Text", name));
        ASSERT_TRUE(Keys(window, {"Return"}));
        ASSERT_EQ(WaitForFocusIn(name).focusWindow, name);
        ASSERT_TRUE(Type(window, typed));
        ASSERT_TRUE(WaitForTitle(name + "*", true));
    };
    // Types into the front window, which must hold the keys, and saves it
    // with Control+S; the tag file then holds what was typed after what was
    // typed before (the caret stayed behind it).
    const auto typeAndSave = [&](const std::string& name, const std::string& before, const std::string& typed,
                                 const std::string& file) {
        ASSERT_EQ(WaitForFocusIn(name + "*").focusWindow, name + "*") << "the keys are with nobody";
        ASSERT_TRUE(Type(window, typed));
        ASSERT_TRUE(Keys(window, {"ctrl+s"}));
        ASSERT_TRUE(WaitForTitle(name, true)) << "Control+S saved nothing";
        EXPECT_TRUE(Has(ReadAll(file), before + typed)) << file;
    };
    enum Answer { kSave, kDiscard, kCancel };
    const auto answerSave = [&](Answer answer) {
        ASSERT_TRUE(WaitForMessage("Save?")) << "no \"Save?\" box";
        const std::vector<std::vector<std::string>> keys = {{"space"}, {"Tab", "space"}, {"Tab", "Tab", "space"}};
        ASSERT_TRUE(Keys(window, keys[answer]));
    };

    // Two changed editors before the browser; Close All Windows, Discard at
    // the first box, Cancel at the second: the second editor keeps the keys.
    openChanged("Local Text", "Q1");
    openChanged("Welcome Text", "Q2");
    raise("Local Text*");
    Choose(window, kWindow, 0);
    answerSave(kDiscard);
    ASSERT_TRUE(WaitForEditor("Local Text", false));
    answerSave(kCancel);
    ASSERT_TRUE(WaitForBox(false));
    Shot(window, "menu-close-all-discard-cancel");
    typeAndSave("Welcome Text", "Q2", "Q3", welcome);
    EXPECT_EQ(ReadAll(local), localSaved) << "discarded, yet written";

    // The quit path: Alt+F4, "Quit", Discard at the first box, Cancel at
    // the second.
    openChanged("Local Text", "Q4");
    raise("Welcome Text");
    ASSERT_TRUE(Type(window, "Q5"));
    ASSERT_TRUE(WaitForTitle("Welcome Text*", true));
    ASSERT_TRUE(Keys(window, {"alt+F4"}));
    ASSERT_TRUE(WaitForMessage(kQuitBoxTitle)) << "no quit confirmation";
    ASSERT_TRUE(Keys(window, {"Return"}));
    answerSave(kDiscard);
    ASSERT_TRUE(WaitForEditor("Welcome Text", false));
    answerSave(kCancel);
    ASSERT_TRUE(WaitForBox(false));
    typeAndSave("Local Text", "Q4", "Q6", local);
    EXPECT_FALSE(Has(ReadAll(welcome), "Q5")) << "discarded, yet written";

    // Three changed editors: Save at the first box, Cancel at the second;
    // Control+S then saves the one in front, not nothing.
    openChanged("Welcome Text", "Q7");
    openChanged("Text Alpha", "Q8");
    raise("Local Text");
    ASSERT_TRUE(Type(window, "Q9"));
    raise("Text Alpha*");
    raise("Welcome Text*");  // front to back: Welcome, Alpha, Local, the browser
    Choose(window, kWindow, 0);
    answerSave(kSave);
    ASSERT_TRUE(WaitForEditor("Welcome Text", false));
    EXPECT_TRUE(Has(ReadAll(welcome), "Q7"));
    answerSave(kCancel);
    ASSERT_TRUE(WaitForBox(false));
    typeAndSave("Text Alpha", "Q8", "QA", alpha);

    // Discard at both boxes: only the browser is left, and it has the keys.
    raise("Text Alpha");
    ASSERT_TRUE(Type(window, "QB"));
    ASSERT_TRUE(WaitForTitle("Text Alpha*", true));
    Choose(window, kWindow, 0);
    answerSave(kDiscard);
    // (An editor has gone once the next box is up: it goes as its box ends.)
    ASSERT_TRUE(WaitForEditor("Text Alpha", false));
    answerSave(kDiscard);
    ASSERT_TRUE(WaitForBox(false));
    ASSERT_TRUE(WaitForEditor("Local Text", false));
    EXPECT_EQ(WaitForFocusIn(kBrowserTitle).focusWindow, kBrowserTitle) << "the keys are with nobody";
    EXPECT_TRUE(Find(window, "Night")) << "typing does not reach the browser";
    EXPECT_FALSE(Has(ReadAll(alpha), "QB"));
    EXPECT_FALSE(Has(ReadAll(local), "Q9"));
    Quit(window);
}

TEST_F(RootMenuE2eTest, ChooseZarnFolderIsRefusedWhileATagIsOpen) {
    const std::string other = dir_.file("Other Game");
    std::string error;
    ASSERT_TRUE(demo::WriteDemoGame(demo::BuildDemoGame(), other, &error)) << error;
    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(FindTag(window, "Text", "Welcome Text"));
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_EQ(WaitForFocusIn("Welcome Text").focusWindow, "Welcome Text");

    Choose(window, kTools, kChooseZarnFolder);
    ASSERT_TRUE(WaitForBox(true)) << "not refused";
    Shot(window, "menu-choose-folder-refused");
    ASSERT_TRUE(Keys(window, {"Return"}));
    ASSERT_TRUE(WaitForBox(false));
    EXPECT_EQ(ChooserCalls(), 0);

    // With the editor closed the chooser is asked, starting at the game.
    ASSERT_TRUE(Keys(window, {"ctrl+w"}));
    ASSERT_TRUE(WaitForEditor("Welcome Text", false));
    Answer({other});
    Choose(window, kTools, kChooseZarnFolder);
    ASSERT_TRUE(WaitForChooser(1));
    ASSERT_EQ(ChooserCalls(), 1);
    EXPECT_TRUE(ChooserWasAsked(1, "--title=Select your Zarnhold folder"));
    EXPECT_TRUE(ChooserWasAsked(1, "--directory"));
    EXPECT_TRUE(ChooserWasAsked(1, "--filename=" + game_ + "/"));
    Quit(window);
    EXPECT_EQ(PrefLine("ZarnPath"), "\"" + other + "/\"");
}

TEST_F(RootMenuE2eTest, TheWindowSizeIsRememberedAcrossARestart) {
    std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(Xdotool(window, {"windowsize", "{win}", "900", "700"}));
    // The screen's layers take the new size once the program has it.
    const auto resized = [](const WindowReport& r) {
        const ReportedWindow* layer = r.FindTitle("layer1");
        return layer && layer->width == 900 && layer->height == 700;
    };
    ASSERT_TRUE(resized(WaitForWindows("the screen at 900 x 700", resized)));
    Quit(window);
    EXPECT_EQ(PrefLine("OsWindowSizeX"), "900");
    EXPECT_EQ(PrefLine("OsWindowSizeY"), "700");

    window = StartProgram();
    ASSERT_FALSE(window.empty());
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSize(window, &width, &height));
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 700);
    Quit(window);
}

}  // namespace
}  // namespace pirn_test
