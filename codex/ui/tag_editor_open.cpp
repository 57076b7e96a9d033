/*
 * Brings up tag editors. OpenTagEditor reuses the editor already attached to a tag, or makes,
 * loads and shows a new one. CreateTagWithEditor gets an editor from the group's factory and
 * starts a new tag in it, and PromptNewTag asks for a name before calling it. An editor that fails
 * is destroyed before null is returned.
 */
#include "codex/ui/tag_editor_open.h"

#include <string>

#include "codex/tag_attachments.h"
#include "codex/tag_group.h"
#include "codex/ui/tag_edit.h"
#include "platform/strings.h"
#include "ui/input_box.h"
#include "ui/message_box_prompts.h"
#include "ui/message_box_window.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

// Walks attachment indices from 0 until GetTagAttachment reports no more, and returns the first
// one keyed kAttachEditor.
TagEdit* FindOpenEditor(const TagEntry* tag) {
    u32 key = 0;
    void* value = nullptr;
    for (u32 i = 0; GetTagAttachment(tag, i, &key, &value); ++i)
        if (key == kAttachEditor) return static_cast<TagEdit*>(value);
    return nullptr;
}

}  // namespace

// Failed loads are reported through a MessageBoxPrompts made for this call.
TagEdit* OpenTagEditor(TagEntry* tag) { return OpenTagEditor(tag, MessageBoxPrompts()); }

TagEdit* OpenTagEditor(TagEntry* tag, UserPrompts& prompts) {
    if (!tag) return nullptr;
    // An existing editor is raised and focused, so the tag never gets a second one.
    if (TagEdit* open = FindOpenEditor(tag)) {
        RaiseWindow(open);
        ActivateWindow(open, kFocusByProgram);
        return open;
    }
    TagEdit* editor = MakeTagEditor(tag);
    if (!editor) return nullptr;
    if (!editor->Load()) {
        prompts.ShowError("The tag could not be loaded.");
        DestroyWindow(editor);
        return nullptr;
    }
    // Clears the modified state before showing, so a freshly loaded tag starts unchanged.
    editor->SetModified(false);
    editor->ShowEditor();
    return editor;
}

TagEdit* CreateTagWithEditor(u32 group, const char* name) {
    TagGroupInfo* row = FindTagGroup(group);
    if (!row || !row->factory) return nullptr;
    TagEdit* editor = row->factory(nullptr, row, group);
    if (!editor) return nullptr;
    if (!editor->CreateNew(group, name)) {
        const std::string text =
            FormatString("The tag file '%s' could not be created; It may already exist.", name ? name : "");
        ShowMessageBox("Error", text.c_str(), "OK", nullptr);
        DestroyWindow(editor);
        return nullptr;
    }
    editor->ShowEditor();
    // Marked modified after showing, so the unsaved new tag counts as changed.
    editor->SetModified(true);
    return editor;
}

TagEdit* PromptNewTag(u32 group, const char* suggestion) {
    TagGroupInfo* row = FindTagGroup(group);
    if (!row) return nullptr;
    const std::string prompt = FormatString("Enter Name for %s", row->singular_label);
    const std::string create = FormatString("Create %s", row->singular_label);
    std::string name = suggestion ? suggestion : "";
    // Any nonzero result ends here, and only 0 goes on to check the name.
    if (ShowInputBox(prompt.c_str(), &name, create.c_str(), "Cancel", nullptr) != 0) return nullptr;
    if (name.empty()) {
        ShowMessageBox("Not Created", "You must specify a name.", "OK", nullptr);
        return nullptr;
    }
    return CreateTagWithEditor(group, name.c_str());
}

}  // namespace pirn
