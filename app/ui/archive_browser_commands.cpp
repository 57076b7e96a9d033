// The Archive Browser's commands: its context menus, its keys, and what
// each command does with the selected tags or archives.

#include <string>
#include <utility>
#include <vector>

#include "app/ui/archive_browser.h"
#include "app/ui/tag_info_window.h"
#include "codex/archive_list.h"
#include "codex/codex_catalogue.h"
#include "codex/tag_operations.h"
#include "codex/ui/tag_editor_open.h"
#include "platform/batch_failures.h"
#include "platform/char_map.h"
#include "platform/os/key_codes.h"
#include "platform/strings.h"
#include "ui/file_dialogs.h"
#include "ui/input_box.h"
#include "ui/menu.h"
#include "ui/message_box_prompts.h"
#include "ui/message_box_window.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

// Commands that ask the user between tags keep (group, id) pairs rather
// than entries: a modal box runs frames, and a frame may rescan the local
// folder.
using TagKey = std::pair<u32, u32>;

// Where the Log Viewer lists the tags a deletion could not remove.
constexpr const char* kDeletionTopic = "Tag Deletion";
// And those that opening could not load.
constexpr const char* kOpeningTopic = "Tag Opening";

// Copies (group, id) for each tag in selection order, so the entries can be found again with
// Lookup after a modal box.
std::vector<TagKey> KeysOf(const std::vector<TagEntry*>& tags) {
    std::vector<TagKey> keys;
    for (const TagEntry* tag : tags) keys.emplace_back(tag->group, tag->tag_id);
    return keys;
}

// Yields null when no entry has the pair any more, for example after a rescan removed the tag.
// Callers skip such keys.
TagEntry* Lookup(const TagKey& key) { return FindTagEntry(key.first, key.second); }

std::string NameOf(const TagEntry* tag) {
    TagHeader header;
    GetTagHeader(tag, &header);
    return header.name;
}

}  // namespace

// ---- menus and keys ----------------------------------------------------------

void ArchiveBrowser::OnTagContextClick(intptr_t x, intptr_t y) {
    // The tag commands are greyed out when no tag is selected. Toggle Hidden Groups acts on the
    // tree itself, so it stays enabled.
    const bool tagSelected = !SelectedTags().empty();
    auto* menu = new Menu(false);
    Menu::AddItem(menu, "Open (enter)", nullptr, kOpenTags, tagSelected);
    Menu::AddItem(menu, "Get Info (cmd-I)", nullptr, kGetInfo, tagSelected);
    Menu::AddItem(menu, "Copy To Local (cmd-K)", nullptr, kCopyToLocal, tagSelected);
    Menu::AddItem(menu, "Duplicate (cmd-D)", nullptr, kDuplicateTags, tagSelected);
    Menu::AddItem(menu, "Delete (del)", nullptr, kDeleteTags, tagSelected);
    Menu::AddSeparator(menu, nullptr);
    Menu::AddItem(menu, "Toggle Hidden Groups (cmd-T)", nullptr, kToggleHiddenGroups, true);
    // Only a non-negative result runs a command, and the menu is destroyed before that command
    // runs.
    const i32 command = Menu::Popup(menu, Point{static_cast<i32>(x), static_cast<i32>(y)});
    DestroyWindow(menu);
    if (command >= 0) RunTagCommand(command);
}

void ArchiveBrowser::OnActiveContextClick(intptr_t x, intptr_t y) {
    ShowArchiveMenu(active_, Point{static_cast<i32>(x), static_cast<i32>(y)});
}

void ArchiveBrowser::OnInactiveContextClick(intptr_t x, intptr_t y) {
    ShowArchiveMenu(inactive_, Point{static_cast<i32>(x), static_cast<i32>(y)});
}

// Serves both archive lists. The clicked list decides whether the second item activates or
// deactivates, and Disassemble is enabled only with exactly one archive selected.
void ArchiveBrowser::ShowArchiveMenu(ListWindow* list, Point at) {
    const size_t selected = SelectedArchives(list).size();
    const bool activeList = list == active_;
    auto* menu = new Menu(false);
    Menu::AddItem(menu, "Default Working Set", nullptr, kDefaultWorkingSet, true);
    Menu::AddItem(menu, activeList ? "Deactivate Selection" : "Activate Selection", nullptr,
                  activeList ? kDeactivateSelection : kActivateSelection, selected >= 1);
    Menu::AddItem(menu, "Disassemble Archive", nullptr, kDisassembleArchive, selected == 1);
    const i32 command = Menu::Popup(menu, at);
    DestroyWindow(menu);
    if (command >= 0) RunArchiveCommand(command, list);
}

int ArchiveBrowser::OnKey(InputEvent& event) {
    // Only presses with Control held are handled here. Returning 0 leaves any other key to other
    // handlers, and Delete and activation arrive through OnTagDeleteRequested and OnTagActivated
    // instead.
    if (!event.IsPress() || !(event.KeyModifiers() & kModControl)) return 0;
    switch (event.Code()) {
        case 'D': RunTagCommand(kDuplicateTags); return 1;
        case 'I': RunTagCommand(kGetInfo); return 1;
        case 'K': RunTagCommand(kCopyToLocal); return 1;
        case 'O': RunTagCommand(kOpenTags); return 1;
        case 'T': RunTagCommand(kToggleHiddenGroups); return 1;
        default: return 0;
    }
}

void ArchiveBrowser::OnTagActivated(void* item) {
    auto* listItem = static_cast<ListItem*>(item);
    // Group rows are text items, and their opening and closing is left to the list. A tag row
    // carries its BrowserTagRow in userData, and a row marked not_openable does nothing.
    if (!listItem || listItem->flags & ListItem::kTextItem) return;  // group rows open and close
    const auto* row = static_cast<const BrowserTagRow*>(listItem->userData);
    if (!row->not_openable) OpenTagEditor(row->tag);
}

void ArchiveBrowser::OnTagDeleteRequested() { DeleteTags(); }

// ---- tag commands --------------------------------------------------------------

void ArchiveBrowser::RunTagCommand(i32 command) {
    // Unknown commands are ignored. Toggling hidden groups changes the model first and then
    // rebuilds the tree from it.
    switch (command) {
        case kOpenTags: OpenTags(); break;
        case kGetInfo: GetInfo(); break;
        case kCopyToLocal: CopyToLocal(); break;
        case kDuplicateTags: DuplicateTags(); break;
        case kDeleteTags: DeleteTags(); break;
        case kToggleHiddenGroups:
            model_.ToggleHiddenGroups();
            RefreshTagTree();
            break;
        default: break;
    }
}

void ArchiveBrowser::OpenTags() {
    // The selection is first narrowed to openable rows, so the final count is out of openable tags
    // only.
    std::vector<TagKey> openable;
    for (TagEntry* tag : SelectedTags()) {
        const BrowserTagRow* row = model_.FindTagRow(tag);
        if (row && !row->not_openable) openable.emplace_back(tag->group, tag->tag_id);
    }
    // Tags that cannot be loaded are told in one box at the end.
    BatchFailures failures(MessageBoxPrompts(), kOpeningTopic);
    // Each key is looked up just before its tag opens. A tag no longer found is skipped and does
    // not count as a failure.
    for (const TagKey& key : openable) {
        if (TagEntry* tag = Lookup(key)) {
            // Prompts raised while this tag opens go to failures under the tag's name rather than
            // to a box of their own.
            BatchItemPrompts prompts(failures, NameOf(tag));
            OpenTagEditor(tag, prompts);
        }
    }
    // For example, 2 failures among 5 openable tags give "2 of 5 tags could not be opened:".
    failures.Report(FormatString("%d of %d tags could not be opened:", static_cast<int>(failures.Count()),
                                 static_cast<int>(openable.size())));
}

void ArchiveBrowser::GetInfo() {
    // An info window already open for a selected tag is raised and focused, and the loop ends
    // there. Tags earlier in the selection have already had windows created, and later ones get
    // none.
    for (TagEntry* tag : SelectedTags()) {
        if (TagInfoWindow* open = FindTagInfoWindow(tag)) {
            RaiseWindow(open);
            ActivateWindow(open, kFocusByProgram);
            return;
        }
        new TagInfoWindow(tag);
    }
}

void ArchiveBrowser::CopyToLocal() {
    // Keys are taken up front and each is looked up again before copying, so a tag that has gone
    // by its turn is skipped.
    for (const TagKey& key : KeysOf(SelectedTags()))
        if (TagEntry* tag = Lookup(key)) CopyTagToLocal(tag);
}

void ArchiveBrowser::DuplicateTags() {
    const std::vector<TagKey> keys = KeysOf(SelectedTags());
    // A single tag gets a name prompt prefilled with "<name> copy", and a non-zero result from the
    // box ends the command. Several tags are copied with a null name, which leaves the naming to
    // CopyTag.
    if (keys.size() == 1) {
        TagEntry* tag = Lookup(keys.front());
        std::string name = FormatString("%s copy", NameOf(tag).c_str());
        if (ShowInputBox("Enter Name for Duplicate Tag", &name, "OK", "Cancel", nullptr) != 0) return;
        // The tag is looked up again after the box, because the box runs frames that may rescan
        // the local folder.
        if ((tag = Lookup(keys.front()))) CopyTag(tag, name.c_str());
        return;
    }
    for (const TagKey& key : keys)
        if (TagEntry* tag = Lookup(key)) CopyTag(tag, nullptr);
}

void ArchiveBrowser::DeleteTags() {
    std::vector<TagKey> local;
    // Only local tags are candidates. Archive tags in the selection are skipped without a word,
    // and when none are left nothing is asked.
    for (TagEntry* tag : SelectedTags())
        if (IsTagLocal(tag)) local.emplace_back(tag->group, tag->tag_id);
    if (local.empty()) return;
    // One tag is named in the question; several are counted, as in "delete 3 tags?".
    const std::string question =
        local.size() == 1 ? FormatString("Are you sure you want to delete '%s'?", NameOf(Lookup(local[0])).c_str())
                          : FormatString("Are you sure you want to delete %d tags?", static_cast<int>(local.size()));
    // Any answer other than the first button, Delete, cancels the whole deletion.
    if (ShowMessageBox("Confirm Deletion", question.c_str(), "Delete", "Don't Delete", nullptr) != 0) return;
    // The tags that cannot go are told in one box at the end, not a box
    // each: a read-only folder would otherwise ask once per tag.
    BatchFailures failures(MessageBoxPrompts(), kDeletionTopic);
    for (const TagKey& key : local) {
        TagEntry* tag = Lookup(key);
        if (!IsTagLocal(tag)) continue;  // gone while the question was open
        const std::string name = NameOf(tag);
        // A tag with any use left is refused, and a DeleteTag that fails is recorded as an error.
        // Both kinds go to failures for the single box at the end.
        if (GetTagUseCount(tag) > 0)
            failures.Fail("Can't delete tag.", FormatString("'%s' is still being used by Pirn.", name.c_str()));
        else if (!DeleteTag(tag))
            failures.ShowError(FormatString("Couldn't delete '%s'. It might be locked, or in use by another program.",
                                            name.c_str()));
    }
    // For example, 1 refusal among 4 local tags gives "1 of 4 tags could not be deleted:".
    failures.Report(FormatString("%d of %d tags could not be deleted:", static_cast<int>(failures.Count()),
                                 static_cast<int>(local.size())));
}

// ---- archive commands ------------------------------------------------------------

void ArchiveBrowser::RunArchiveCommand(i32 command, ListWindow* list) {
    // Default Working Set resets the set, refills both lists from it and applies the active list.
    // Moving between lists applies it inside MoveSelectedArchives.
    switch (command) {
        case kDefaultWorkingSet:
            SetDefaultWorkingSet();
            FillArchiveLists(nullptr);
            ApplyActiveList();
            break;
        case kActivateSelection:
            MoveSelectedArchives(inactive_, active_);
            break;
        case kDeactivateSelection:
            MoveSelectedArchives(active_, inactive_);
            break;
        case kDisassembleArchive:
            DisassembleSelectedArchive(list);
            break;
        default: break;
    }
}

void ArchiveBrowser::MoveSelectedArchives(ListWindow* from, ListWindow* to) {
    // The selection is read once before any item is removed from the source list.
    const std::vector<Archive*> moving = SelectedArchives(from);
    if (moving.empty()) return;
    // changingLists_ is set for the whole run of deletions, additions and selections, and cleared
    // before ApplyActiveList, which runs once per move.
    changingLists_ = true;
    bool first = true;
    for (Archive* archive : moving) {
        if (ListItem* item = from->FindItemByData(archive, nullptr)) from->DeleteItem(item);
        ListItem* moved =
            to->AddItem(nullptr, 0, ListItem::kTextItem, archive, Utf8ToCharMap(GetArchiveName(archive)).c_str());
        // The second argument is false only for the first moved archive and true for the rest, so
        // the moved archives are what the target list ends up selecting.
        to->SelectItem(moved, !first);
        first = false;
    }
    // Both lists are sorted and their scroll ranges updated once, after all archives have moved.
    for (ListWindow* list : {from, to}) {
        list->Sort();
        list->UpdateScrollRange();
    }
    changingLists_ = false;
    ApplyActiveList();
}

void ArchiveBrowser::DisassembleSelectedArchive(ListWindow* list) {
    const std::vector<Archive*> selected = SelectedArchives(list);
    // Disassembly needs exactly one selected archive; otherwise nothing happens.
    if (selected.size() != 1) return;
    Archive* archive = selected.front();
    std::string folder;
    if (!ChooseExportFolder("Choose Destination Folder", &folder, nullptr, kFileKindArchive, nullptr)) return;
    // The archive may have been closed while the dialog was open.
    for (u32 i = 0; i < CountArchives(); ++i)
        if (GetArchive(i) == archive) DisassembleArchive(archive, folder);
}

}  // namespace pirn
