// The tag info window: what it shows, its title, the order of Apply's
// checks with their messages, renaming and re-identifying a tag on disk,
// the one window per tag, and the question on closing with changes.

#include "app/ui/tag_info_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tag_info_change.h"
#include "codex/tag_group.h"
#include "codex/ui/tag_edit.h"
#include "codex/ui/tag_editor_open.h"
#include "tests/codex_ui/codex_window_fixture.h"
#include "ui/text_box.h"

namespace pirn_test {
namespace {

using namespace codex_fixture;
using pirn::TagEntry;
using pirn::TagInfoWindow;

// Tests for the tag info window, driven through a fixture that mounts an archive named "base"
// holding the tags "arch" and "othr" and writes two local files, "Greeting" (id "gree") and
// "Taken" (id "take"). Each test edits the window's boxes, then calls Apply, Close or a key, and
// checks the returned value, the questions recorded in asked_, and the files and tag lookups that
// follow. Replies to questions are queued beforehand with Answer, one per expected question, as a
// button index. Tests that open windows in a loop destroy them and run IdleFrame before the next
// pass, so the next window sees a settled state.
const u32 kText = Code("text");

// An editor whose read reports success without touching the file, so that OpenTagEditor can hold a
// tag open and make it count as in use.
class LoadingEdit : public pirn::TagEdit {
public:
    using TagEdit::TagEdit;
    int ReadTag(std::FILE*, pirn::TagHeader*) override { return 1; }
};
pirn::TagEdit* MakeLoadingEdit(TagEntry* tag, pirn::TagGroupInfo*, u32) { return new LoadingEdit(tag); }

class TagInfoWindowTest : public CodexWindowTest {
protected:
    void SetUp() override {
        CodexWindowTest::SetUp();
        archive_ = AddArchiveBytes("base", ArchiveBytes(2, 0, "Base", {Tag{kText, Code("arch"), "Archived", Data("archived")},
                                                                      Tag{kText, Code("othr"), "Other", Data("o")}}));
        pirn::SetDefaultWorkingSet();
        WriteLocal("Text", "Greeting", TagFile(Tag{kText, Code("gree"), "Greeting", Data("hello")}));
        WriteLocal("Text", "Taken", TagFile(Tag{kText, Code("take"), "Taken", Data("t")}));
        // The local folder is polled after both files are written, so FindTag can resolve "gree"
        // and "take" as local tags.
        pirn::PollLocalFolder(true);
    }
    void TearDown() override {
        CodexWindowTest::TearDown();
        // Editor factories are cleared after each test, so the loading editor registered in the
        // Apply test is not seen by later tests.
        pirn::ClearTagGroupEditors();
    }
    static std::string Title(const Window* w) { return w->GetTitle() ? w->GetTitle() : ""; }
    // As the user leaves a box: its text changed, its signal emitted.
    static void Type(TextBox* box, const std::string& text) { box->SetText(text); }
    pirn::Archive* archive_ = nullptr;
};

TEST_F(TagInfoWindowTest, ShowsTheTagAndMarksChangesInTheTitle) {
    TagEntry* tag = pirn::FindTag(kText, Code("gree"));
    auto* info = new TagInfoWindow(tag);
    EXPECT_STREQ(info->GetClassName(), "TagInfoWindow");
    EXPECT_EQ(info->GetClientWidth(), 400);
    EXPECT_EQ(pirn::FindTagInfoWindow(tag), info);
    // The boxes run name, subgroup, group, size and source; "5" is the byte length of the "hello"
    // payload.
    const std::vector<std::string> expected = {"Greeting", "gree", "text", "5", "local folder"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(info->GetBox(i)->GetText(), expected[size_t(i)]) << i;
    EXPECT_EQ(Title(info), "Tag Info: Greeting");
    EXPECT_EQ(GetFocusWindow(), info->GetNameBox());
    EXPECT_TRUE(info->GetNameBox()->IsEditable());
    EXPECT_FALSE(info->GetBox(2)->IsEditable());

    Type(info->GetNameBox(), "Hello");
    EXPECT_EQ(Title(info), "Tag Info: Hello*");
    // Typing the original name back drops the star, so changes are judged against the tag's values
    // rather than by a flag set on any edit.
    Type(info->GetNameBox(), "Greeting");
    EXPECT_EQ(Title(info), "Tag Info: Greeting");
    Type(info->GetSubgroupBox(), "grex");
    EXPECT_EQ(Title(info), "Tag Info: Greeting*");
    // Typing more than four characters into the subgroup is refused.
    EXPECT_EQ(info->GetSubgroupBox()->GetMaxLength(), 4);
    // Names are capped at 32 characters, matching the 32-byte name field read at offset 4 in the
    // archived-copy test.
    EXPECT_EQ(info->GetNameBox()->GetMaxLength(), 32);

    Type(info->GetSubgroupBox(), "gree");
    // The subgroup is back to "gree", so nothing differs and Close returns true without asking.
    EXPECT_TRUE(info->Close(1));  // nothing changed: nothing asked
    EXPECT_TRUE(asked_.empty());
    IdleFrame();
    // The lookup is checked only after an idle frame, which lets the close complete.
    EXPECT_EQ(pirn::FindTagInfoWindow(tag), nullptr);
}

TEST_F(TagInfoWindowTest, ApplyChecksInOrderBeforeChangingTheTag) {
    struct Case {
        const char* what;
        const char* name;
        const char* subgroup;
        bool inUse;
        const char* message;
    } cases[] = {
        {"in use comes first", "", "ab", true,
         "Tag information for 'Greeting' could not be updated because the tag is still in use."},
        {"then the subgroup's length", "", "abc", false, "The subgroup id must be exactly 4 characters long."},
        {"then the name", "", "gree", false, "The name field must not be empty."},
        {"then a local tag with the id", "Greeting", "take", false,
         "A tag with the specified group and subgroup combination already exists in the local folder."},
        {"then another local file of the name, in any case", "TAKEN", "gree", false,
         "A tag file of that name already exists in the local folder (names that differ only in case are one file "
         "on the game's systems)."},
    };
    pirn::SetTagGroupEditor(kText, MakeLoadingEdit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagEntry* tag = pirn::FindTag(kText, Code("gree"));
        // Only the in-use case opens an editor; the loading editor keeps the tag open while Apply
        // runs.
        pirn::TagEdit* editor = c.inUse ? pirn::OpenTagEditor(tag) : nullptr;
        auto* info = new TagInfoWindow(tag);
        Type(info->GetNameBox(), c.name);
        Type(info->GetSubgroupBox(), c.subgroup);
        asked_.clear();
        // The single queued reply answers the error's OK button.
        Answer(0);
        EXPECT_EQ(info->Apply(), 0);
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].caption, "Error");
        EXPECT_EQ(asked_[0].text, c.message);
        EXPECT_EQ(asked_[0].buttons, std::vector<std::string>{"OK"});
        // After every refusal the tag's file still holds its original bytes, so no check writes
        // before failing.
        EXPECT_EQ(ReadAll(LocalFile("Text", "Greeting")), TagFile(Tag{kText, Code("gree"), "Greeting", Data("hello")}));
        DestroyWindow(info);
        // The editor is closed after the window is gone, so the next pass finds the tag no longer
        // in use.
        if (editor) editor->Close(1);
        IdleFrame();
    }
}

TEST_F(TagInfoWindowTest, RenamingAndReidentifyingChangeTheFileAndFollowTheTag) {
    TagEntry* tag = pirn::FindTag(kText, Code("gree"));
    auto* info = new TagInfoWindow(tag);
    Type(info->GetNameBox(), "Welcome");
    Type(info->GetSubgroupBox(), "welc");
    ASSERT_EQ(info->Apply(), 1);
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(Exists(LocalFile("Text", "Greeting")));
    EXPECT_EQ(ReadAll(LocalFile("Text", "Welcome")), TagFile(Tag{kText, Code("welc"), "Welcome", Data("hello")}));
    TagEntry* renamed = pirn::FindTag(kText, Code("welc"));
    ASSERT_NE(renamed, nullptr);
    // After the id changes, the window follows the new tag entry and stays registered under it.
    EXPECT_EQ(info->GetTag(), renamed);
    EXPECT_EQ(pirn::FindTagInfoWindow(renamed), info);
    EXPECT_EQ(Title(info), "Tag Info: Welcome");

    // Its own name in another case is no clash.
    Type(info->GetNameBox(), "WELCOME");
    ASSERT_EQ(info->Apply(), 1);
    EXPECT_TRUE(asked_.empty());
    // A case-exact check is used because an ordinary existence test could still see "Welcome"
    // through "WELCOME" on a case-insensitive system.
    EXPECT_FALSE(pirn_test::ExistsAsSpelled(LocalFile("Text", "Welcome")));
    EXPECT_EQ(ReadAll(LocalFile("Text", "WELCOME")), TagFile(Tag{kText, Code("welc"), "WELCOME", Data("hello")}));
    Type(info->GetNameBox(), "Welcome");
    ASSERT_EQ(info->Apply(), 1);

    // An id only an archive holds may be taken: the local copy then wins.
    Type(info->GetSubgroupBox(), "othr");
    ASSERT_EQ(info->Apply(), 1);
    TagEntry* other = pirn::FindTag(kText, Code("othr"));
    // Taking "othr", which only the archive held, makes the lookup resolve to the local file.
    EXPECT_TRUE(pirn::IsTagLocal(other));
    EXPECT_EQ(info->GetBox(4)->GetText(), "local folder");
    EXPECT_EQ(ReadAll(LocalFile("Text", "Welcome")), TagFile(Tag{kText, Code("othr"), "Welcome", Data("hello")}));

    // A tag only an archive holds is copied to the local folder first.
    auto* archived = new TagInfoWindow(pirn::FindTag(kText, Code("arch")));
    EXPECT_EQ(archived->GetBox(4)->GetText(), "base");
    Type(archived->GetNameBox(), "Was Archived");
    ASSERT_EQ(archived->Apply(), 1);
    const std::vector<u8> copy = ReadAll(LocalFile("Text", "Was Archived"));
    // The copy is a 64-byte header followed by the 8 bytes of "archived".
    ASSERT_EQ(copy.size(), 64u + 8u);
    EXPECT_EQ(ReadText(copy, 4, 32), "Was Archived");
    EXPECT_EQ(std::string(copy.begin() + 64, copy.end()), "archived");
    // The copy's id is read back from offset 40, and the window must now point at the tag found
    // under that id.
    EXPECT_EQ(archived->GetTag(), pirn::FindTag(kText, ReadU32(copy, 40)));
    EXPECT_EQ(archived->GetBox(4)->GetText(), "local folder");
    // No use of the archived tag remains once the window has moved to the local copy.
    EXPECT_EQ(pirn::GetTagUseCount(pirn::FindTag(kText, Code("arch"))), 0u);
}

TEST_F(TagInfoWindowTest, AFailedChangeOfAnArchivedTagLeavesTheLocalFolderAsItWas) {
    // A name that belongs to another local file (in any case) is refused
    // before a copy is made for the change.
    auto* archived = new TagInfoWindow(pirn::FindTag(kText, Code("arch")));
    Type(archived->GetNameBox(), "taken");
    Answer(0);
    EXPECT_EQ(archived->Apply(), 0);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text,
              "A tag file of that name already exists in the local folder (names that differ only in case are one "
              "file on the game's systems).");
    // No copy file was left behind by the refused change.
    EXPECT_FALSE(Exists(LocalFile("Text", "Archived copy")));
    EXPECT_EQ(ReadAll(LocalFile("Text", "Taken")), TagFile(Tag{kText, Code("take"), "Taken", Data("t")}));
    pirn::TagList local;
    pirn::ListLocalTags(local);
    // Only "Greeting" and "Taken" remain local, so no archived copy was added.
    EXPECT_EQ(local.size(), 2u);
    EXPECT_EQ(archived->GetTag(), pirn::FindTag(kText, Code("arch")));
}

TEST_F(TagInfoWindowTest, ClosingWithChangesAsksFirst) {
    struct Case {
        const char* what;
        int answer;
        const char* subgroup;
        bool closes;
        const char* file;  // the tag's file afterwards
    } cases[] = {
        {"Cancel keeps the window", 2, "abcd", false, "Greeting"},
        {"Discard closes", 1, "abcd", true, "Greeting"},
        {"Save with a bad subgroup stays", 0, "ab", false, "Greeting"},
        {"Save applies and closes", 0, "abcd", true, "Greeting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagEntry* tag = pirn::FindTag(kText, Code("gree"));
        ASSERT_NE(tag, nullptr);
        auto* info = new TagInfoWindow(tag);
        Type(info->GetSubgroupBox(), c.subgroup);
        asked_.clear();
        Answer(c.answer);
        // Saving with a short subgroup runs Apply, whose error asks a second question, so a second
        // reply is queued for its OK button.
        if (std::string(c.subgroup).size() != 4 && c.answer == 0) Answer(0);
        EXPECT_EQ(info->Close(1), c.closes);
        ASSERT_FALSE(asked_.empty());
        EXPECT_EQ(asked_[0].caption, "Save?");
        EXPECT_EQ(asked_[0].text, "Do you wish to save your changes to the tag?");
        EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
        // The last case changes only the subgroup, so the file keeps the name "Greeting" even
        // though it is re-identified.
        EXPECT_TRUE(Exists(LocalFile("Text", c.file)));
        if (!c.closes) DestroyWindow(info);
        IdleFrame();
    }
    // Only the "Save applies and closes" case wrote the new id "abcd"; the Discard case left it
    // unchanged.
    EXPECT_NE(pirn::FindTag(kText, Code("abcd")), nullptr);

    // Asked while another window stands in front of it (Close All Windows
    // passes over the browser): it comes forward to be seen, and after
    // Cancel it keeps the keys.
    auto* behind = new TagInfoWindow(pirn::FindTag(kText, Code("take")));
    Type(behind->GetSubgroupBox(), "wxyz");
    auto* front = new ProbeWindow(Window::kVisible | Window::kTakesFocus, nullptr, "front");
    ActivateWindow(front, pirn::kFocusByProgram);
    asked_.clear();
    Answer(2);
    EXPECT_FALSE(behind->Close(0));
    ASSERT_EQ(asked_.size(), 1u);
    // Being asked brings the window to the front of layer 0.
    EXPECT_EQ(GetLayerWindow(0)->GetFirstChild(), behind);
    ASSERT_NE(GetFocusWindow(), nullptr);
    EXPECT_TRUE(GetFocusWindow()->IsDescendantOf(behind));
    DestroyWindow(behind);
    DestroyWindow(front);
    IdleFrame();

    // Control+S applies.
    auto* info = new TagInfoWindow(pirn::FindTag(kText, Code("abcd")));
    Type(info->GetNameBox(), "Keyed");
    ActivateWindow(info->GetNameBox(), pirn::kFocusByProgram);
    // Control+S is sent while the name box has focus, and the title is rechecked afterwards, so
    // the shortcut applies through the same path as Apply.
    Key('S', {kKeyLeftControl});
    EXPECT_TRUE(Exists(LocalFile("Text", "Keyed")));
    EXPECT_EQ(Title(info), "Tag Info: Keyed");
}

TEST(TagInfoChange, TheCheckOrderHoldsWithoutAWindow) {
    // With a null tag, ApplyTagInfo returns kChangeFailed even though the name and four-character
    // subgroup would pass the earlier checks.
    EXPECT_EQ(pirn::ApplyTagInfo(nullptr, "a", "abcd", 1).error, pirn::TagInfoError::kChangeFailed);
    EXPECT_EQ(pirn::TagInfoErrorText(pirn::TagInfoError::kChangeFailed, "x"),
              "The tag information could not be changed because of an error.");
}

}  // namespace
}  // namespace pirn_test
