// The Archive Browser window on the headless window system, over a Codex
// in a scratch game folder: its lists and columns, the working set and its
// preference, every tag and archive command with its boxes (checked on
// disk), its keys and menus, and the lists and rows it keeps in step with
// the Codex (an archive closed under it leaves nothing behind).

#include "app/ui/archive_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/tag_info_window.h"
#include "codex/plugin_writer.h"
#include "codex/tag_group.h"
#include "codex/ui/tag_edit.h"
#include "codex/ui/tag_editor_open.h"
#include "platform/pref_store.h"
#include "tests/codex_ui/codex_window_fixture.h"
#include "ui/menu.h"
#include "ui/splitter_window.h"
#include "ui/frame_step.h"

namespace pirn_test {
namespace {

using namespace codex_fixture;
using pirn::Archive;
using pirn::ArchiveBrowser;
using pirn::TagEntry;

// Drives the Archive Browser only through its public commands, signals and list windows, with a
// fixture that gives every test three archives, one local tag and an editor for text tags alone.
// Tests read results three ways: the rows and selection of the lists and tree through Texts,
// Selected and Tree, the stored preferences through Pref, and files on disk through Exists and
// ReadAll. Boxes are answered before the command that raises them with Answer and AnswerInput, and
// what was asked is checked in asked_. Changes made to the Codex without the browser are checked
// after IdleFrame, when the lists are made again.
const u32 kText = Code("text");
const u32 kUnit = Code("unit");
const u32 kDmap = Code("dmap");

// A text editor that loads anything.
class LoadingEdit : public pirn::TagEdit {
public:
    using TagEdit::TagEdit;
    // Returning 1 whatever the file holds makes every text tag openable; the opening and deletion
    // tests rely on it to keep editors open.
    int ReadTag(std::FILE*, pirn::TagHeader*) override { return 1; }
};
// The group info and the u32 argument are ignored, so every text tag gets the same kind of editor.
pirn::TagEdit* MakeLoadingEdit(TagEntry* tag, pirn::TagGroupInfo*, u32) { return new LoadingEdit(tag); }
// A text editor that can load nothing.
class BrokenEdit : public pirn::TagEdit {
public:
    using TagEdit::TagEdit;
    // Returning 0 makes every load fail; the failure test installs this factory after the browser
    // is open so that opening gives "The tag could not be loaded."
    int ReadTag(std::FILE*, pirn::TagHeader*) override { return 0; }
};
pirn::TagEdit* MakeBrokenEdit(TagEntry* tag, pirn::TagGroupInfo*, u32) { return new BrokenEdit(tag); }

// Each test starts from a cleared preference store, so the working set comes from the Codex
// default until a test stores one.
class ArchiveBrowserTest : public CodexWindowTest {
protected:
    // Clearing preferences and editors before the archives are added means only text has an
    // editor, which is why units stay hidden and the detail map is dimmed.
    void SetUp() override {
        CodexWindowTest::SetUp();
        Prefs().Clear();
        pirn::ClearTagGroupEditors();
        pirn::SetTagGroupEditor(kText, MakeLoadingEdit);
        // Four tags in three groups: two texts, a unit (no editor, so hidden) and a detail map (no
        // editor, but listed).
        foundation_ = AddArchiveBytes("foundation", ArchiveBytes(3, 0, "Foundation", {
            Tag{kText, Code("f001"), "Alpha Words", Data("a")}, Tag{kText, Code("f002"), "Beta Words", Data("b")},
            Tag{kUnit, Code("u001"), "Soldier", Data("s")}, Tag{kDmap, Code("d001"), "Hills", Data("d")}}));
        campaign_ = AddArchiveBytes("campaign", ArchiveBytes(2, 0, "Campaign", {
            Tag{kText, Code("c001"), "Campaign Words", Data("c")}}));
        // Extras is the archive left out of the default working set "foundation;campaign;" and so
        // the one row of the inactive list.
        extras_ = AddArchiveBytes("extras", ArchiveBytes(5, 3, "Extras", {Tag{kText, Code("x001"), "Extra Words", Data("x")}}));
        // The local tag is polled in before the browser opens; a file written later is not seen
        // until the folder is polled again, as the last but one test shows.
        WriteLocal("Text", "Mine", TagFile(Tag{kText, Code("l001"), "Mine", Data("mine")}));
        pirn::PollLocalFolder(true);
        // The listener keeps an open browser in step with Codex changes; TearDown turns it off
        // again only after closing the browser.
        pirn::SetArchiveBrowserListener(true);
    }
    // The browser is closed and its listener stopped before the base fixture tears the game folder
    // down; editors and preferences are cleared last.
    void TearDown() override {
        pirn::CloseArchiveBrowser();
        pirn::SetArchiveBrowserListener(false);
        CodexWindowTest::TearDown();
        pirn::ClearTagGroupEditors();
        Prefs().Clear();
    }

    // One idle frame after opening fills the lists, so callers can read rows at once; the result
    // is null if no browser came up.
    ArchiveBrowser* Open() {
        pirn::OpenArchiveBrowser();
        IdleFrame();
        return pirn::GetArchiveBrowser();
    }
    // Walks the visible rows only, so tag rows under a closed group are left out.
    static std::vector<std::string> Texts(const ListWindow* list) {
        std::vector<std::string> texts;
        for (ListItem* i = list->FirstRow(); i; i = list->NextRow(i)) texts.push_back(i->text);
        return texts;
    }
    // Selection order as the list reports it, passing no second output.
    static std::vector<std::string> Selected(const ListWindow* list) {
        std::vector<ListItem*> items;
        list->GetSelection(&items, nullptr);
        std::vector<std::string> texts;
        for (ListItem* i : items) texts.push_back(i->text);
        return texts;
    }
    // Group rows and, under the open ones, tag names.
    static std::vector<std::string> Tree(ListWindow* tree) {
        // Every group is opened first so NextRow reaches the tag rows. Group rows carry their own
        // text; tag rows have none and are read from their BrowserTagRow record, indented two
        // spaces, giving e.g. {"Detail Maps (1)", "  Hills"}.
        for (ListItem* g = tree->GetFirstItem(); g; g = g->next) tree->OpenItem(g);
        std::vector<std::string> rows;
        for (ListItem* i = tree->FirstRow(); i; i = tree->NextRow(i))
            rows.push_back(i->hasText ? i->text : "  " + std::string(static_cast<pirn::BrowserTagRow*>(i->userData)->record.header.name));
        return rows;
    }
    // Matches on the record's header name and returns the first match; null means no such row,
    // which tests use to prove a tag is gone. Opens each group it passes as a side effect.
    static ListItem* TagItem(ListWindow* tree, const char* name) {
        for (ListItem* g = tree->GetFirstItem(); g; g = g->next) {
            tree->OpenItem(g);
            for (ListItem* t = g->firstChild; t; t = t->next)
                if (std::string(static_cast<pirn::BrowserTagRow*>(t->userData)->record.header.name) == name) return t;
        }
        return nullptr;
    }
    // The first name replaces the selection and each later one is added to it. A missing name
    // fails the test through ASSERT_NE, which returns from this helper only.
    static void SelectTags(ListWindow* tree, std::vector<const char*> names) {
        bool first = true;
        for (const char* name : names) {
            ListItem* item = TagItem(tree, name);
            ASSERT_NE(item, nullptr) << name;
            tree->SelectItem(item, !first);
            first = false;
        }
    }
    // Matches on row text, so both "foundation" rows are selected together; a text with no row is
    // skipped without failing.
    static void SelectArchives(ListWindow* list, std::vector<const char*> texts) {
        bool first = true;
        for (const char* text : texts)
            for (ListItem* i = list->FirstRow(); i; i = list->NextRow(i))
                if (i->text == text) {
                    list->SelectItem(i, !first);
                    first = false;
                }
    }
    static std::string Pref(const char* key) {
        std::string text;
        return GetPrefString(key, &text) ? text : "<none>";
    }

    // Kept so tests can ask the Codex about these archives, close them or set the working set from
    // them.
    Archive* foundation_ = nullptr;
    Archive* campaign_ = nullptr;
    Archive* extras_ = nullptr;
};

TEST_F(ArchiveBrowserTest, OpensWithTheDefaultWorkingSetAndTheCombinedTags) {
    ArchiveBrowser* browser = Open();
    ASSERT_NE(browser, nullptr);
    EXPECT_STREQ(browser->GetTitle(), "Archive Browser");
    EXPECT_STREQ(browser->GetClassName(), "ArchiveBrowser");
    // Only the low 16 bits of the window flags are compared with the style constant.
    EXPECT_EQ(browser->GetFlags() & 0xFFFF, ArchiveBrowser::kStyle);
    EXPECT_STREQ(browser->GetActiveList()->GetTitle(), "Active Archives List");
    EXPECT_STREQ(browser->GetInactiveList()->GetTitle(), "Inactive Archives List");
    EXPECT_STREQ(browser->GetTagTree()->GetTitle(), "Tag Tree");

    // Besides the archives, the active list holds the "combined" and "local" rows that no archive
    // stands behind.
    EXPECT_EQ(Texts(browser->GetActiveList()),
              (std::vector<std::string>{"campaign", "combined", "foundation", "foundation", "local"}));
    EXPECT_EQ(Texts(browser->GetInactiveList()), std::vector<std::string>{"extras"});
    // With "combined" selected, the tree shows the tags of every active archive plus the local
    // tag.
    EXPECT_EQ(Selected(browser->GetActiveList()), std::vector<std::string>{"combined"});
    // Opening writes the working set back even when none was stored.
    EXPECT_EQ(Pref("CodexWorkingSet"), "foundation;campaign;");

    // Units have no editor: not listed until hidden groups are shown. The
    // detail map is listed although its group has none.
    EXPECT_EQ(Tree(browser->GetTagTree()),
              (std::vector<std::string>{"Detail Maps (1)", "  Hills", "Text (4)", "  Alpha Words", "  Beta Words",
                                        "  Campaign Words", "  Mine"}));
    ListItem* mine = TagItem(browser->GetTagTree(), "Mine");
    EXPECT_EQ(mine->textColor, 0xFF0090FFu);  // orange: a local copy
    EXPECT_EQ(TagItem(browser->GetTagTree(), "Beta Words")->textColor, 0xFFFFFFFFu);
    EXPECT_EQ(TagItem(browser->GetTagTree(), "Hills")->textColor, 0xFF7F7F7Fu);  // no editor: dimmed
    EXPECT_EQ(browser->GetTagTree()->GetFirstItem()->textColor, 0xFF7F7F7Fu);  // its group halved

    // The layout: the lists over each other left of the tree, split at 196,
    // the inner split at the active list's height.
    EXPECT_EQ(browser->GetOuterSplitter()->GetSplitPosition(), 196);
    // The inner split is the active list's full height after ClampSplit, so it depends on how many
    // rows that list has.
    EXPECT_EQ(browser->GetInnerSplitter()->GetSplitPosition(),
              browser->GetInnerSplitter()->ClampSplit(browser->GetActiveList()->GetTotalHeight()));
    EXPECT_EQ(browser->GetClientHeight(), ArchiveBrowser::kDefaultClientHeight);
}

TEST_F(ArchiveBrowserTest, TheTagTreeHasOneColumnPerHeaderFieldAndTheLocation) {
    ListWindow* tree = Open()->GetTagTree();
    struct Col {
        const char* title;
        const char* format;
        u32 type, size, offset;
        i32 width;
        u32 flags;
    } expected[] = {
        {"Identifier", "%d", 5, 2, 0, 96, 2},   {"Flags", "%d", 5, 1, 2, 96, 2},
        {"Type", "%d", 5, 1, 3, 96, 2},         {"Name", "%s", 2, 32, 4, 256, 0},
        {"Group", "%s", 1, 4, 36, 64, 2},       {"Tag", "%s", 1, 4, 40, 64, 0},
        {"Offset", "%d", 5, 4, 44, 96, 2},      {"Size", "%d", 5, 4, 48, 96, 0},
        {"User", "0x%x", 5, 4, 52, 64, 0},      {"Vers.", "%d", 5, 2, 56, 48, 0},
        {"Foundation Index", "%d", 5, 1, 58, 96, 2}, {"Owner Index", "%d", 5, 1, 59, 96, 2},
        {"Game", "%s", 1, 4, 60, 64, 0},        {"Location", "%s", 2, 64, 64, 256, 0},
    };
    // Thirteen header field columns plus Location. Each field starts where the one before it ends:
    // Name at offset 4 with size 32 ends at 36, where Group starts.
    ASSERT_EQ(tree->GetColumnCount(), 14);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(expected[i].title);
        const ListColumn& c = tree->GetColumn(i);
        EXPECT_EQ(c.title, expected[i].title);
        EXPECT_EQ(c.format, expected[i].format);
        EXPECT_EQ(c.type, expected[i].type);
        EXPECT_EQ(c.fieldSize, expected[i].size);
        EXPECT_EQ(c.fieldOffset, expected[i].offset);
        EXPECT_EQ(c.width, expected[i].width);
        // Only bit 2 of a column's flags is compared.
        EXPECT_EQ(c.flags & 2, expected[i].flags);
        EXPECT_EQ(c.textFlags, 6u);  // titles, multi-line, no shadow
    }
    // The cells read the row's record.
    ListItem* mine = TagItem(tree, "Mine");
    // Columns are indexed as in the table above: 3 Name, 5 Tag, 7 Size, 12 Game, 13 Location.
    EXPECT_EQ(tree->CellText(mine, 3), "Mine");
    EXPECT_EQ(tree->CellText(mine, 5), "l001");
    EXPECT_EQ(tree->CellText(mine, 7), "4");
    EXPECT_EQ(tree->CellText(mine, 12), "zrn2");
    EXPECT_EQ(tree->CellText(mine, 13), "local folder");
    EXPECT_EQ(tree->CellText(TagItem(tree, "Beta Words"), 13), "foundation");
}

TEST_F(ArchiveBrowserTest, TheWorkingSetIsRememberedByFileName) {
    struct Case {
        const char* what;
        const char* stored;  // null: no preference
        std::vector<std::string> active;
        const char* storedAfter;
    } cases[] = {
        {"the default", nullptr, {"campaign", "combined", "foundation", "foundation", "local"}, "foundation;campaign;"},
        {"a stored set", "extras;foundation;", {"combined", "extras", "foundation", "foundation", "local"},
         "foundation;extras;"},
        {"a missing archive is dropped", "gone;campaign;", {"campaign", "combined", "foundation", "local"}, "campaign;"},
        {"an empty set", "", {"combined", "foundation", "local"}, ""},
    };
    // The stored set comes back in the Codex's order, not the stored one ("extras;foundation;"
    // becomes "foundation;extras;"), an unknown name is dropped, and an empty string keeps an
    // empty set instead of the default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed every round so the null case really finds no preference from the case before.
        Prefs().Remove("CodexWorkingSet");
        if (c.stored) SetPrefString("CodexWorkingSet", c.stored);
        ArchiveBrowser* browser = Open();
        EXPECT_EQ(Texts(browser->GetActiveList()), c.active);
        EXPECT_EQ(Pref("CodexWorkingSet"), c.storedAfter);
        // Closing and idling lets the next Open make a new browser that reads the preference
        // again.
        pirn::CloseArchiveBrowser();
        IdleFrame();
    }

    // A file name with ';' in it comes back.
    Archive* odd = AddArchiveBytes("semi;colon", ArchiveBytes(5, 0, "Odd", {Tag{kText, Code("o001"), "Odd", Data("o")}}));
    ASSERT_NE(odd, nullptr);
    ArchiveBrowser* browser = Open();
    SelectArchives(browser->GetInactiveList(), {"semi;colon"});
    browser->RunArchiveCommand(ArchiveBrowser::kActivateSelection, browser->GetInactiveList());
    // A ';' inside a name is written with a backslash before it, so the separator stays
    // unambiguous.
    EXPECT_EQ(Pref("CodexWorkingSet"), "semi\\;colon;");
    pirn::CloseArchiveBrowser();
    IdleFrame();
    browser = Open();
    // The reopened browser splits on the unescaped ';' only and finds the archive under its full
    // name.
    EXPECT_EQ(Texts(browser->GetActiveList()), (std::vector<std::string>{"combined", "foundation", "local", "semi;colon"}));
}

TEST_F(ArchiveBrowserTest, ArchivesMoveBetweenTheListsAndTheTreeFollows) {
    ArchiveBrowser* browser = Open();
    SelectArchives(browser->GetInactiveList(), {"extras"});
    // Activating moves extras out of the inactive list, selects it in the active list and appends
    // it to the stored set.
    browser->RunArchiveCommand(ArchiveBrowser::kActivateSelection, browser->GetInactiveList());
    EXPECT_EQ(Texts(browser->GetInactiveList()), std::vector<std::string>{});
    EXPECT_EQ(Selected(browser->GetActiveList()), std::vector<std::string>{"extras"});
    EXPECT_TRUE(pirn::IsArchiveActive(extras_));
    EXPECT_EQ(Pref("CodexWorkingSet"), "foundation;campaign;extras;");  // the Codex's order
    // With only extras selected, the tree holds that archive's tags alone.
    EXPECT_EQ(Tree(browser->GetTagTree()), (std::vector<std::string>{"Text (1)", "  Extra Words"}));

    SelectArchives(browser->GetActiveList(), {"campaign", "foundation"});
    // Both selected archives leave the active set and appear in the inactive list.
    browser->RunArchiveCommand(ArchiveBrowser::kDeactivateSelection, browser->GetActiveList());
    EXPECT_EQ(Texts(browser->GetInactiveList()), (std::vector<std::string>{"campaign", "foundation"}));
    EXPECT_EQ(Pref("CodexWorkingSet"), "extras;");
    EXPECT_FALSE(pirn::IsArchiveActive(foundation_));

    // The default set replaces the current one, and selection returns to "combined".
    browser->RunArchiveCommand(ArchiveBrowser::kDefaultWorkingSet, browser->GetActiveList());
    EXPECT_EQ(Pref("CodexWorkingSet"), "foundation;campaign;");
    EXPECT_EQ(Selected(browser->GetActiveList()), std::vector<std::string>{"combined"});

    // Pseudo-items are no archives: deactivating them does nothing.
    SelectArchives(browser->GetActiveList(), {"local"});
    browser->RunArchiveCommand(ArchiveBrowser::kDeactivateSelection, browser->GetActiveList());
    EXPECT_EQ(Pref("CodexWorkingSet"), "foundation;campaign;");
    // With "local" selected, the tree shows only the local folder's tags.
    EXPECT_EQ(Tree(browser->GetTagTree()), (std::vector<std::string>{"Text (1)", "  Mine"}));
}

TEST_F(ArchiveBrowserTest, CopyDuplicateAndDeleteWorkOnTheDiskWithTheirQuestions) {
    ArchiveBrowser* browser = Open();
    ListWindow* tree = browser->GetTagTree();

    SelectTags(tree, {"Beta Words"});
    // The copy's bytes on disk match the archived tag exactly.
    browser->RunTagCommand(ArchiveBrowser::kCopyToLocal);
    EXPECT_EQ(ReadAll(LocalFile("Text", "Beta Words")), TagFile(Tag{kText, Code("f002"), "Beta Words", Data("b")}));
    // Only after the folder is polled and a frame passes does the row show the local copy colour.
    pirn::PollLocalFolder(false);
    IdleFrame();
    EXPECT_EQ(TagItem(tree, "Beta Words")->textColor, 0xFF0090FFu);

    // One tag: the name is asked, filled with "<name> copy".
    SelectTags(tree, {"Mine"});
    // Button 0 with the typed name is queued before the command so the name box returns at once.
    AnswerInput(0, "Mine Again");
    browser->RunTagCommand(ArchiveBrowser::kDuplicateTags);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Enter Name for Duplicate Tag");
    EXPECT_EQ(asked_[0].text, "Mine copy");
    EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_TRUE(Exists(LocalFile("Text", "Mine Again")));
    // Cancelling the name box writes nothing, so no "Mine copy" exists yet.
    Answer(1);
    browser->RunTagCommand(ArchiveBrowser::kDuplicateTags);
    EXPECT_FALSE(Exists(LocalFile("Text", "Mine copy")));
    // Several tags: copies named by the Codex, nothing asked.
    asked_.clear();
    // With several tags, each copy is named "<name> copy" without a box; "Mine copy" is free
    // because the cancel above wrote nothing.
    SelectTags(tree, {"Mine", "Alpha Words"});
    browser->RunTagCommand(ArchiveBrowser::kDuplicateTags);
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(Exists(LocalFile("Text", "Mine copy")));
    EXPECT_TRUE(Exists(LocalFile("Text", "Alpha Words copy")));
    // Polled so the new local copies get rows before the deletion steps select them.
    pirn::PollLocalFolder(false);
    IdleFrame();

    // Deleting: only local copies count; the question names them.
    asked_.clear();
    SelectTags(tree, {"Campaign Words"});
    browser->RunTagCommand(ArchiveBrowser::kDeleteTags);
    EXPECT_TRUE(asked_.empty());  // only an archive holds it

    SelectTags(tree, {"Mine Again"});
    // Queued before the command so the confirmation box is refused.
    Answer(1);  // Don't Delete
    browser->RunTagCommand(ArchiveBrowser::kDeleteTags);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Confirm Deletion");
    EXPECT_EQ(asked_[0].text, "Are you sure you want to delete 'Mine Again'?");
    EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Delete", "Don't Delete"}));
    EXPECT_TRUE(Exists(LocalFile("Text", "Mine Again")));

    asked_.clear();
    // Campaign Words is dropped from the count because only an archive holds it, so two tags are
    // named.
    SelectTags(tree, {"Mine Again", "Mine copy", "Campaign Words"});
    Answer(0);
    browser->RunTagCommand(ArchiveBrowser::kDeleteTags);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, "Are you sure you want to delete 2 tags?");
    EXPECT_FALSE(Exists(LocalFile("Text", "Mine Again")));
    EXPECT_FALSE(Exists(LocalFile("Text", "Mine copy")));
    // The deleted row disappears only after a frame.
    IdleFrame();
    EXPECT_EQ(TagItem(tree, "Mine Again"), nullptr);

    // A tag in use is not deleted, and says why.
    asked_.clear();
    TagEntry* mine = pirn::FindTag(kText, Code("l001"));
    // An open editor makes the tag in use, so the delete is refused after confirmation.
    pirn::TagEdit* editor = pirn::OpenTagEditor(mine);
    ASSERT_NE(editor, nullptr);
    SelectTags(tree, {"Mine"});
    // Two answers are queued: one for the confirmation and one for the box that says why the tag
    // stays.
    Answer(0);
    Answer(0);
    browser->RunTagCommand(ArchiveBrowser::kDeleteTags);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].caption, "Can't delete tag.");
    EXPECT_EQ(asked_[1].text, "'Mine' is still being used by Pirn.");
    EXPECT_TRUE(Exists(LocalFile("Text", "Mine")));
    // Closing the editor releases the tag before the test ends.
    editor->Close(1);
}

TEST_F(ArchiveBrowserTest, OpeningAndGettingInfoBringUpOneWindowPerTag) {
    ArchiveBrowser* browser = Open();
    ListWindow* tree = browser->GetTagTree();
    // Opening skips the detail map, which has no editor, and opens the two text tags.
    SelectTags(tree, {"Mine", "Alpha Words", "Hills"});  // the map cannot be opened
    browser->RunTagCommand(ArchiveBrowser::kOpenTags);
    TagEntry* mine = pirn::FindTag(kText, Code("l001"));
    EXPECT_NE(pirn::FindTagAttachment(mine, pirn::kAttachEditor), nullptr);
    EXPECT_NE(pirn::FindTagAttachment(pirn::FindTag(kText, Code("f001")), pirn::kAttachEditor), nullptr);
    EXPECT_EQ(pirn::FindTagAttachment(pirn::FindTag(kDmap, Code("d001")), pirn::kAttachEditor), nullptr);

    // Double click (the list's activation) opens an openable row only.
    tree->activated.Emit(TagItem(tree, "Beta Words"));
    EXPECT_NE(pirn::FindTagAttachment(pirn::FindTag(kText, Code("f002")), pirn::kAttachEditor), nullptr);
    tree->activated.Emit(TagItem(tree, "Hills"));
    EXPECT_EQ(pirn::FindTagAttachment(pirn::FindTag(kDmap, Code("d001")), pirn::kAttachEditor), nullptr);

    SelectTags(tree, {"Hills", "Campaign Words"});
    // Get Info works for a tag with no editor as well as for a text tag.
    browser->RunTagCommand(ArchiveBrowser::kGetInfo);
    auto* hillsInfo = pirn::FindTagInfoWindow(pirn::FindTag(kDmap, Code("d001")));
    auto* campaignInfo = pirn::FindTagInfoWindow(pirn::FindTag(kText, Code("c001")));
    ASSERT_NE(hillsInfo, nullptr);
    ASSERT_NE(campaignInfo, nullptr);
    // Again: the first open window is raised, and the command stops there.
    SelectTags(tree, {"Campaign Words", "Alpha Words"});
    // Campaign Words already has an info window, so it is raised to the front of layer 0 and Alpha
    // Words, later in the selection, gets no window.
    browser->RunTagCommand(ArchiveBrowser::kGetInfo);
    EXPECT_EQ(GetLayerWindow(0)->GetFirstChild(), campaignInfo);
    EXPECT_EQ(pirn::FindTagInfoWindow(pirn::FindTag(kText, Code("f001"))), nullptr);
}

// Tags of one command that cannot be deleted or opened are told in one box
// at the end, not a box each: how many of how many, the first few named,
// and the Log Viewer's topic listing every one. The others are done; one
// failure alone is told as it always was.
TEST_F(ArchiveBrowserTest, SeveralTagsThatCannotBeDeletedOrOpenedAreToldInOneBox) {
    // Four more local tags so that one command can hit more failures than the box names.
    WriteLocal("Text", "Yours", TagFile(Tag{kText, Code("l002"), "Yours", Data("y")}));
    WriteLocal("Text", "Theirs", TagFile(Tag{kText, Code("l003"), "Theirs", Data("t")}));
    WriteLocal("Text", "Spare", TagFile(Tag{kText, Code("l004"), "Spare", Data("s")}));
    WriteLocal("Text", "Free", TagFile(Tag{kText, Code("l005"), "Free", Data("f")}));
    pirn::PollLocalFolder(true);
    ArchiveBrowser* browser = Open();
    ListWindow* tree = browser->GetTagTree();
    // Four tags in use (their editors open), one free.
    for (const char* name : {"Mine", "Yours", "Theirs", "Spare"}) {
        SelectTags(tree, {name});
        browser->RunTagCommand(ArchiveBrowser::kOpenTags);
    }
    asked_.clear();
    // Failures are named in selection order: of four, the first three are named and the fourth
    // counts as "(1 more)", while Free is deleted.
    SelectTags(tree, {"Mine", "Yours", "Free", "Theirs", "Spare"});
    Answer(0);  // Delete
    Answer(0);  // OK
    browser->RunTagCommand(ArchiveBrowser::kDeleteTags);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].text, "Are you sure you want to delete 5 tags?");
    EXPECT_EQ(asked_[1].caption, "Error");
    EXPECT_EQ(asked_[1].text,
              "4 of 5 tags could not be deleted:\n'Mine' is still being used by Pirn.\n"
              "'Yours' is still being used by Pirn.\n'Theirs' is still being used by Pirn.\n(1 more)\n"
              "The Log Viewer lists them all under \"Tag Deletion\".");
    // The log topic holds every failure, including Spare, which the box left out.
    EXPECT_EQ(quietLog_.TopicText("Tag Deletion"),
              "'Mine' is still being used by Pirn.\n'Yours' is still being used by Pirn.\n"
              "'Theirs' is still being used by Pirn.\n'Spare' is still being used by Pirn.\n");
    EXPECT_FALSE(Exists(LocalFile("Text", "Free")));
    EXPECT_TRUE(Exists(LocalFile("Text", "Spare")));
    // Closes the editors with the browser, so the tags are free for the loading step.
    pirn::CloseAllWindows();
    browser = Open();
    tree = browser->GetTagTree();

    // Tags that cannot be loaded: named in the box and the log.
    pirn::SetTagGroupEditor(kText, MakeBrokenEdit);
    asked_.clear();
    SelectTags(tree, {"Alpha Words", "Beta Words"});
    Answer(0);
    browser->RunTagCommand(ArchiveBrowser::kOpenTags);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error");
    // With two failures both are named and no "(n more)" line appears.
    EXPECT_EQ(asked_[0].text,
              "2 of 2 tags could not be opened:\n'Alpha Words': The tag could not be loaded.\n"
              "'Beta Words': The tag could not be loaded.\nThe Log Viewer lists them all under \"Tag Opening\".");
    // One alone, as before.
    asked_.clear();
    SelectTags(tree, {"Alpha Words"});
    Answer(0);
    browser->RunTagCommand(ArchiveBrowser::kOpenTags);
    ASSERT_EQ(asked_.size(), 1u);
    // One failure alone gives the plain load error, with no count and no log topic line.
    EXPECT_EQ(asked_[0].text, "The tag could not be loaded.");
    IdleFrame();
    // A failed load leaves no editor attached to the tag.
    EXPECT_EQ(pirn::FindTagAttachment(pirn::FindTag(kText, Code("f001")), pirn::kAttachEditor), nullptr);
}

TEST_F(ArchiveBrowserTest, KeysAndTheContextMenuRunTheCommands) {
    ArchiveBrowser* browser = Open();
    ListWindow* tree = browser->GetTagTree();
    // Focus goes to the tree so that the keys below reach it.
    ActivateWindow(tree, pirn::kFocusByProgram);
    // Control-T shows hidden groups, so the unit row appears, dimmed because units have no editor.
    Key('T', {kKeyLeftControl});
    EXPECT_TRUE(browser->GetModel().ShowsHiddenGroups());
    EXPECT_NE(TagItem(tree, "Soldier"), nullptr);
    EXPECT_EQ(TagItem(tree, "Soldier")->textColor, 0xFF7F7F7Fu);

    SelectTags(tree, {"Soldier"});
    ActivateWindow(tree, pirn::kFocusByProgram);
    // Control-K copies the selected unit into the "Units" folder of the local folder.
    Key('K', {kKeyLeftControl});
    EXPECT_TRUE(Exists(LocalFile("Units", "Soldier")));

    // Delete on the tree asks first.
    Answer(1);
    Key(kKeyDelete);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Confirm Deletion");

    // A right click shows the tag menu; "Toggle Hidden Groups" hides units again.
    std::vector<std::string> entries;
    // Then queues a check for the menu the right click puts up; entries must be filled before Emit
    // returns, since the checks below read it.
    Then([&entries] {
        auto* menu = dynamic_cast<pirn::Menu*>(GetTopModalWindow());
        ASSERT_NE(menu, nullptr);
        for (pirn::MenuItem* e : menu->Entries())
            entries.push_back(std::string(e->GetTitle()) + (e->IsEnabled() ? "" : " (off)"));
        // The last entry is "Toggle Hidden Groups", so clicking it hides the units again.
        PostClick(menu->Entries().back());
    });
    tree->contextClick.Emit(300, 300);
    EXPECT_EQ(entries, (std::vector<std::string>{"Open (enter)", "Get Info (cmd-I)", "Copy To Local (cmd-K)",
                                                 "Duplicate (cmd-D)", "Delete (del)", "<---separator--->",
                                                 "Toggle Hidden Groups (cmd-T)"}));
    EXPECT_FALSE(browser->GetModel().ShowsHiddenGroups());

    // The archive menu of the inactive list, with nothing selected there.
    entries.clear();
    Then([&entries] {
        auto* menu = dynamic_cast<pirn::Menu*>(GetTopModalWindow());
        ASSERT_NE(menu, nullptr);
        for (pirn::MenuItem* e : menu->Entries())
            entries.push_back(std::string(e->GetTitle()) + (e->IsEnabled() ? "" : " (off)"));
        // Escape dismisses the menu without running any command.
        PostKey(kKeyEsc);
    });
    browser->GetInactiveList()->contextClick.Emit(50, 400);
    // With nothing selected in the inactive list, only "Default Working Set" is enabled.
    EXPECT_EQ(entries, (std::vector<std::string>{"Default Working Set", "Activate Selection (off)",
                                                 "Disassemble Archive (off)"}));
}

TEST_F(ArchiveBrowserTest, AnArchiveClosedUnderTheBrowserLeavesNoItemOrRowBehind) {
    ArchiveBrowser* browser = Open();
    ListWindow* tree = browser->GetTagTree();
    // Selecting campaign narrows the tree to its one tag before it is closed.
    SelectArchives(browser->GetActiveList(), {"campaign"});
    EXPECT_EQ(Tree(tree), (std::vector<std::string>{"Text (1)", "  Campaign Words"}));

    // A close that succeeds removes the archive's item and its tag rows at once, before any frame.
    ASSERT_EQ(pirn::CloseArchive(campaign_), 1);
    EXPECT_EQ(browser->FindArchiveItem(campaign_), nullptr);
    EXPECT_EQ(TagItem(tree, "Campaign Words"), nullptr);
    IdleFrame();  // the lists are made afresh from the Codex
    EXPECT_EQ(Texts(browser->GetActiveList()), (std::vector<std::string>{"combined", "foundation", "foundation", "local"}));
    // The lost selection falls back to "combined", and the tree shows the other active tags again.
    EXPECT_EQ(Selected(browser->GetActiveList()), std::vector<std::string>{"combined"});
    EXPECT_EQ(Tree(tree), (std::vector<std::string>{"Detail Maps (1)", "  Hills", "Text (3)", "  Alpha Words",
                                                    "  Beta Words", "  Mine"}));

    // A refused close (a tag in use) puts the archive back at the next frame.
    pirn::TagEdit* editor = pirn::OpenTagEditor(pirn::FindTag(kText, Code("f001")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(pirn::CloseArchive(foundation_), 0);
    IdleFrame();
    EXPECT_NE(browser->FindArchiveItem(foundation_), nullptr);
    editor->Close(1);

    // An archive added elsewhere shows up in the inactive list.
    Archive* added = AddArchiveBytes("later", ArchiveBytes(5, 0, "Later", {Tag{kText, Code("z001"), "Later", Data("z")}}));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Texts(browser->GetInactiveList()), (std::vector<std::string>{"extras", "later"}));
}

TEST_F(ArchiveBrowserTest, AWorkingSetChangedElsewhereIsShownAtTheNextFrame) {
    // An active add-on rebuilt in place: the Codex closes it, adds the new
    // file (inactive, as every added archive) and puts it back into the
    // working set, all without the browser.
    const std::string plugins = Game() + "plugins/";
    WriteAll(plugins + "addon", ArchiveBytes(6, 0, "Addon", {Tag{kText, Code("a001"), "Addon Words", Data("a")}}));
    ASSERT_NE(pirn::AddArchive(plugins + "addon"), nullptr);
    ArchiveBrowser* browser = Open();
    ASSERT_NE(TagItem(browser->GetTagTree(), "Addon Words"), nullptr);

    // Rebuilding the add-on in place changes the working set without the browser; after one frame
    // it is listed as active and its tag is back in the tree.
    ASSERT_EQ(pirn::BuildPluginFileInFolder(plugins, {pirn::FindTag(kText, Code("a001"))}, 6, "addon", "Addon", 0), 1);
    IdleFrame();
    EXPECT_EQ(Texts(browser->GetActiveList()),
              (std::vector<std::string>{"addon", "campaign", "combined", "foundation", "foundation", "local"}));
    EXPECT_EQ(Texts(browser->GetInactiveList()), std::vector<std::string>{"extras"});
    EXPECT_NE(TagItem(browser->GetTagTree(), "Addon Words"), nullptr);

    // The same when the working set is set outright.
    pirn::SetWorkingSet({extras_});
    IdleFrame();
    EXPECT_EQ(Texts(browser->GetActiveList()), (std::vector<std::string>{"combined", "extras", "foundation", "local"}));
    EXPECT_EQ(Tree(browser->GetTagTree()), (std::vector<std::string>{"Text (2)", "  Extra Words", "  Mine"}));
}

TEST_F(ArchiveBrowserTest, ChoosingLocalLooksAtTheFolderAgain) {
    ArchiveBrowser* browser = Open();
    // With "local" selected, a file written into the folder is not picked up by a frame alone.
    SelectArchives(browser->GetActiveList(), {"local"});
    WriteLocal("Text", "Dropped In", TagFile(Tag{kText, Code("drop"), "Dropped In", Data("d")}));
    IdleFrame();
    EXPECT_EQ(TagItem(browser->GetTagTree(), "Dropped In"), nullptr);  // nothing told the Codex
    SelectArchives(browser->GetActiveList(), {"combined"});
    // Choosing "local" again polls the folder, so the new file gets a row.
    SelectArchives(browser->GetActiveList(), {"local"});
    EXPECT_NE(TagItem(browser->GetTagTree(), "Dropped In"), nullptr);
}

TEST_F(ArchiveBrowserTest, ThePlacementIsRestoredAndAddedArchivesJoinTheWorkingSet) {
    ArchiveBrowser* browser = Open();
    // Closing the browser stores its frame, which the next Open restores exactly.
    SetFrame(browser, Rect{20, 30, 700, 500});
    pirn::CloseArchiveBrowser();
    IdleFrame();
    EXPECT_EQ(Pref("ArchiveBrowserPlacement"), "0 20 30 700 500");
    browser = Open();
    EXPECT_EQ(browser->GetFrame(), (Rect{20, 30, 700, 500}));

    WriteAll(Game() + "plugins/new addon", ArchiveBytes(6, 0, "New", {Tag{kText, Code("n001"), "New Words", Data("n")}}));
    // The missing path is skipped; the new file is added and appended to the stored set, and with
    // "combined" selected its tag appears in the tree.
    pirn::AddArchivesToWorkingSet({Game() + "plugins/new addon", Game() + "plugins/missing"});
    EXPECT_EQ(Pref("CodexWorkingSet"), "foundation;campaign;new addon;");
    EXPECT_NE(TagItem(browser->GetTagTree(), "New Words"), nullptr);
}

}  // namespace
}  // namespace pirn_test
