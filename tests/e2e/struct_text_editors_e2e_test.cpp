// The struct and text editors in the built program on a generated demo
// game: a struct tag opened from the Archive Browser, a number, a tag
// reference and an array element changed with the keyboard and saved with
// Control+S; a text and a string list edited and saved the same way. Each
// time the file on disk holds exactly the bytes worked out here from the
// record layouts, and opening and saving it again changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"

namespace pirn_test {
namespace {

class StructTextEditorsE2eTest : public PirnProgramTest {
protected:
    void SetUp() override {
        PirnProgramTest::SetUp();
        if (IsSkipped()) return;
        PrepareDemoGameWithDefinitions();
    }

    // Opens a tag from the browser's tree (its group by name, the tag row,
    // Return) and waits until its editor, titled by the tag's name, has the
    // keys.
    void OpenTag(const std::string& window, const std::string& group, const std::string& row,
                 const std::string& title) {
        ASSERT_TRUE(FindTag(window, group, row));
        ASSERT_TRUE(Keys(window, {"Return"}));
        WaitForFocusIn(title);
    }

    // Back to the browser: a click on its title bar (below the menu bar),
    // right of the editors, gives its tree the keys.
    void BackToBrowser(const std::string& window) {
        ASSERT_TRUE(Xdotool(window, {"mousemove", "--window", "{win}", "800", "42", "click", "1"}));
        WaitForWindows("the browser's tree to have the keys", [](const WindowReport& r) {
            return r.focusWindow == "Archive Browser" && r.focusIsList;
        });
    }

    // Waits until no window has the title: the editor closed.
    void WaitForEditorClosed(const std::string& title) {
        WaitForWindows("the editor \"" + title + "\" to close",
                       [&](const WindowReport& r) { return !r.FindTitle(title) && !r.FindTitle(title + "*"); });
    }

    // Waits until the tag file's data is the expected one.
    bool WaitForData(const std::string& relative, const std::vector<uint8_t>& expected) {
        return WaitUntil([&] { return LocalTagData(relative) == expected; }, 60.0);
    }
    static std::vector<std::string> Tabs(int n) { return std::vector<std::string>(size_t(n), "Tab"); }

    // Closes the editor, opens the tag again and saves it unedited: the data
    // must not change.
    void ReopenAndSaveAgain(const std::string& window, const std::string& name, const std::string& file,
                            const std::vector<uint8_t>& expected) {
        ASSERT_TRUE(Keys(window, {"ctrl+w"}));
        WaitForEditorClosed(name);
        BackToBrowser(window);
        ASSERT_TRUE(Keys(window, {"Return"}));  // the tag is still selected
        WaitForFocusIn(name);
        ASSERT_TRUE(SaveAndWait(window, file));
        EXPECT_EQ(LocalTagData(file), expected) << file;
        ASSERT_TRUE(Keys(window, {"ctrl+w"}));
        WaitForEditorClosed(name);
    }
};

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    PutU16(b, at, uint16_t(v >> 16));
    PutU16(b, at + 2, uint16_t(v));
}

TEST_F(StructTextEditorsE2eTest, AnArtifactEditedFromTheBrowserSavesExactlyTheChangedFields) {
    // The artifact record (120 bytes): collection 0, icon 4, ground 6,
    // pickup sound 8, weight 12, value 16, effects in use 18, flags 19,
    // limits 20, six 16-byte effects from 24 (kind 0, strength 2, duration 4,
    // sound 8, flags 12, padding 14).
    const std::string file = "Artifacts/Local Artifact";
    std::vector<uint8_t> expected = LocalTagData(file);
    ASSERT_EQ(expected.size(), 120u);
    PutU16(expected, 16, 777);          // value
    PutU32(expected, 8, 0xFFFFFFFF);    // pickup sound: "<no tag>"
    PutU16(expected, 24 + 2, 42);       // the first effect's strength

    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    OpenTag(window, "Artifacts", "Local Artifact", "Local Artifact");
    Shot(window, "struct-editor-artifact");
    // The form's tab ring from OK: Cancel, collection, icon, ground, pickup
    // sound, weight, value.
    ASSERT_TRUE(Keys(window, Tabs(7)));
    ASSERT_TRUE(Type(window, "777"));
    // Back to the pickup sound; its list opens with Down, Up to the top
    // picks "<no tag>", Return closes it.
    ASSERT_TRUE(Keys(window, {"shift+Tab", "shift+Tab", "Down"}));
    WaitForWindows("the pickup sound's list open",
                   [](const WindowReport& r) { return r.modal == "StructTagComboBox"; });
    ASSERT_TRUE(Keys(window, std::vector<std::string>(30, "Up")));
    ASSERT_TRUE(Keys(window, {"Return"}));
    WaitForWindows("the pickup sound's list closed", [](const WindowReport& r) { return r.modal == "-"; });
    // On past weight, value, the two flags and "Uses..." to the effects list:
    // the first row opens its effect; Cancel, kind, strength from its OK.
    ASSERT_TRUE(Keys(window, Tabs(6)));
    ASSERT_TRUE(Keys(window, {"Home", "Return"}));
    WaitForWindows("the first effect's form", [](const WindowReport& r) { return r.modal == "StructEditor"; });
    Shot(window, "struct-editor-effect");
    ASSERT_TRUE(Keys(window, Tabs(3)));
    ASSERT_TRUE(Type(window, "42"));
    // Duration, sound, the two flags, OK; Space presses it.
    ASSERT_TRUE(Keys(window, Tabs(5)));
    ASSERT_TRUE(Keys(window, {"space"}));
    WaitForWindows("the effect's form closed", [](const WindowReport& r) { return r.modal == "-"; });
    ASSERT_TRUE(Keys(window, {"ctrl+s"}));
    EXPECT_TRUE(WaitForData(file, expected)) << "the artifact as saved differs";
    Shot(window, "struct-editor-saved");
    ReopenAndSaveAgain(window, "Local Artifact", file, expected);
    Quit(window);
}

TEST_F(StructTextEditorsE2eTest, ATextAndAStringListEditedFromTheBrowserSaveWithCrLineEnds) {
    const std::string text_file = "Text/Welcome Text";
    const std::string list_file = "String Lists/Unit Names";
    const std::vector<uint8_t> text = LocalTagData(text_file);
    const std::vector<uint8_t> list = LocalTagData(list_file);
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(list.empty());

    // A line typed at the start; every line break is saved as CR.
    std::string expected_text = "Heading\r" + std::string(text.begin(), text.end());
    // The strings end in NULs on disk; saved from the editor each ends in CR.
    std::string expected_list = "Knight\r";
    std::string string;
    for (uint8_t c : list) {
        if (c == 0 || c == '\r' || c == '\n') {
            if (!string.empty()) expected_list += string + "\r";
            string.clear();
        } else {
            string += char(c);
        }
    }
    const std::vector<uint8_t> text_bytes(expected_text.begin(), expected_text.end());
    const std::vector<uint8_t> list_bytes(expected_list.begin(), expected_list.end());

    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    OpenTag(window, "Text (", "Welcome", "Welcome Text");
    ASSERT_TRUE(Type(window, "Heading"));
    ASSERT_TRUE(Keys(window, {"Return", "ctrl+s"}));
    EXPECT_TRUE(WaitForData(text_file, text_bytes)) << "the text as saved differs";
    Shot(window, "text-editor-saved");
    ReopenAndSaveAgain(window, "Welcome Text", text_file, text_bytes);

    BackToBrowser(window);
    ASSERT_TRUE(Keys(window, {"Left"}));  // up to the group row
    OpenTag(window, "String L", "Unit Names", "Unit Names");
    ASSERT_TRUE(Type(window, "Knight"));
    ASSERT_TRUE(Keys(window, {"Return", "ctrl+s"}));
    EXPECT_TRUE(WaitForData(list_file, list_bytes)) << "the string list as saved differs";
    ReopenAndSaveAgain(window, "Unit Names", list_file, list_bytes);
    Quit(window);
}

// Typed at full speed, hundreds of key events reach the program between two
// of its frames; every character must land, in order.
TEST_F(StructTextEditorsE2eTest, TextTypedInOneBurstIsSavedWhole) {
    const std::string text_file = "Text/Welcome Text";
    const std::vector<uint8_t> text = LocalTagData(text_file);
    ASSERT_FALSE(text.empty());
    std::string line;
    for (int i = 0; i < 4; ++i) line += "The quick brown fox jumps over the lazy dog 0123456789. ";
    const std::string expected = line + "\r" + std::string(text.begin(), text.end());

    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    OpenTag(window, "Text (", "Welcome", "Welcome Text");
    ASSERT_TRUE(Xdotool(window, {"type", "--window", "{win}", "--delay", "0", line}));
    ASSERT_TRUE(Keys(window, {"Return", "ctrl+s"}));
    EXPECT_TRUE(WaitForData(text_file, std::vector<uint8_t>(expected.begin(), expected.end())))
        << "keys typed in one burst were lost";
    Shot(window, "text-typed-in-one-burst");
    Quit(window);
}

}  // namespace
}  // namespace pirn_test
