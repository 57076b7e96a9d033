// TextEdit on the headless window system: text tags open into the box, an
// unedited tag saves byte for byte, edits save with CR line ends and keep
// what followed a NUL, and a tag longer than the typing limit stays whole
// and editable.

#include "editors/ui/text_edit.h"

#include <gtest/gtest.h>

#include "codex/four_char_code.h"
#include "codex/ui/tag_editor_open.h"
#include "tests/editors_ui/editors_window_fixture.h"

namespace pirn_test {
namespace {

using pirn::TagEntry;
using pirn::TextEdit;

// The three group codes choose how the opened tag is read: text, string list and script cases all
// go through the same editor.
constexpr u32 kText = pirn::MakeFourCC("text");
constexpr u32 kStringList = pirn::MakeFourCC("stli");
constexpr u32 kScript = pirn::MakeFourCC("scri");

// Copies every byte of s, so strings built with an explicit length keep their embedded NULs in the
// tag data.
std::vector<u8> Data(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

class TextEditTest : public EditorsWindowTest {
protected:
    // The cast yields nullptr when the opened editor is not a TextEdit, which each test catches
    // with ASSERT_NE before use.
    TextEdit* Open(u32 group, const std::string& name, const std::string& data) {
        TagEntry* tag = AddLocalTag(group, pirn::MakeFourCC("t001"), name, Data(data));
        return dynamic_cast<TextEdit*>(pirn::OpenTagEditor(tag));
    }
    // Ctrl+S is the save path every test drives instead of calling a save method directly.
    static void ControlS() { Key('S', {kKeyLeftControl}); }
};

TEST_F(TextEditTest, OpensInABoxThatFillsTheEditor) {
    TextEdit* editor = Open(kText, "Welcome", "Line one\r\nLine two\rLine three");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetWidth(), TextEdit::kWidth);
    EXPECT_EQ(editor->GetHeight(), TextEdit::kHeight);
    EXPECT_EQ(editor->GetTextBox()->GetSize().x, editor->GetClientWidth());
    EXPECT_EQ(editor->GetTextBox()->GetLineCount(), 3);
    EXPECT_EQ(editor->GetTextBox()->GetText(), "Line one\nLine two\nLine three");
    EXPECT_TRUE(editor->GetTextBox()->HasFocus());
    EXPECT_FALSE(editor->IsModified());
}

TEST_F(TextEditTest, AnUneditedTagSavesByteForByte) {
    struct Case {
        const char* what;
        u32 group;
        std::string data;
    } cases[] = {
        {"mixed line ends", kText, "a\r\nb\nc\r"},
        // Written back from the text as shown, without the bytes as read.
        {"CR line ends", kText, "a\rb\r\rc\xA1"},
        {"CR line ends and text after a NUL", kText, std::string("a\rb\0\n\r", 7)},
        {"a string list of CR-ended strings", kStringList, "a\rb\r"},
        {"text after a NUL", kScript, std::string("run\0stop\0", 9)},
        {"a string list with empty strings", kStringList, std::string("a\0\0b\0", 5)},
        {"an empty tag", kText, ""},
    };
    // Each case saves without typing anything, then checks that no prompt was raised and the
    // stored bytes equal the input exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextEdit* editor = Open(c.group, "Same", c.data);
        ASSERT_NE(editor, nullptr);
        ControlS();
        EXPECT_TRUE(asked_.empty());
        EXPECT_EQ(LocalData(c.group, "Same"), Data(c.data));
        // Closes the editor and steps a frame before the next case opens a tag with the same name.
        editor->Close(1);
        StepFrame();
    }
}

// Example: "one\r\ntwo" plus "!" saves as "one\rtwo!", and "hi\0more" plus " there" saves as the
// 13 bytes "hi there\0more".
TEST_F(TextEditTest, EditsSaveWithCrLineEndsAndKeepWhatFollowedANul) {
    struct Case {
        const char* what;
        u32 group;
        std::string data;
        std::string typed;  // at the end of the text
        std::string saved;
    } cases[] = {
        {"a text", kText, "one\r\ntwo", "!", "one\rtwo!"},
        {"a text with bytes after a NUL", kText, std::string("hi\0more", 7), " there", std::string("hi there\0more", 13)},
        {"a string list", kStringList, std::string("a\0\0b\0", 5), "c", "a\rb\rc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextEdit* editor = Open(c.group, "Edited", c.data);
        ASSERT_NE(editor, nullptr);
        pirn::TextBox* box = editor->GetTextBox();
        // Collapsing the selection at the document end makes every typed character append.
        const auto end = box->GetDocument().EndPos();
        box->SetSelection(end, end);
        for (char ch : c.typed) box->TypeChar(static_cast<u8>(ch));
        // The modified flag is checked right after this notification, so it must run first.
        box->NotifyIfModified();
        EXPECT_TRUE(editor->IsModified());
        ControlS();
        // A successful save clears the modified flag.
        EXPECT_FALSE(editor->IsModified());
        EXPECT_EQ(LocalData(c.group, "Edited"), Data(c.saved));
        editor->Close(1);
        StepFrame();
    }
}

TEST_F(TextEditTest, ATagLongerThanTheTypingLimitStaysWholeAndTakesTyping) {
    std::string data;
    // Each line is at least 7 bytes, so 2000 lines pass 9999 bytes; the assertion below guards
    // that bound.
    for (int i = 0; i < 2000; ++i) data += "line " + std::to_string(i) + "\r";
    ASSERT_GT(data.size(), 9999u);
    TextEdit* editor = Open(kText, "Long", data);
    ASSERT_NE(editor, nullptr);
    pirn::TextBox* box = editor->GetTextBox();
    // CR-only line ends map one to one, so the box length equals the raw byte count.
    EXPECT_EQ(box->GetLength(), static_cast<i64>(data.size()));
    // Default positions put the caret at the very start, so the typed '>' lands before all the
    // data.
    box->SetSelection({}, {});
    EXPECT_TRUE(box->TypeChar('>'));
    box->NotifyIfModified();
    ControlS();
    EXPECT_EQ(LocalData(kText, "Long"), Data(">" + data));
}

}  // namespace
}  // namespace pirn_test
