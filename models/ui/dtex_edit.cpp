/*
 * DtexEdit edits a detail texture whose pixels live in a DtexTag from DtexResources, not in the
 * editor. HoldTexture keeps one reference at a time, releasing the one before, and the destructor
 * releases the last. Load, CreateNew and Save copy the resource's header into the editor's header.
 * Control keys and the right-click menu (through RunCommand) run commands that change the pixels
 * and then call TakeNewPixels, which marks the pixels changed and the editor modified, redraws,
 * and resizes the window to what GetMinimumSize reports. The two root-menu functions make a tag
 * through PromptNewTag, and its editor then takes the pixels and saves at once.
 */
#include "models/ui/dtex_edit.h"

#include <algorithm>
#include <string>

#include "codex/codex_catalogue.h"
#include "codex/ui/tag_editor_open.h"
#include "codex/ui/tag_editor_registry.h"
#include "models/ui/dtex_edit_drawer.h"
#include "platform/image_file.h"
#include "platform/os/key_codes.h"
#include "platform/os/os_beep.h"
#include "platform/os/os_clipboard.h"
#include "platform/safe_file_name.h"
#include "ui/file_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box_window.h"
#include "ui/window_renderer.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

// kImportCaption serves both Import and NewDetailTextureFromImageFile.
constexpr const char* kExportCaption = "Export Detail Texture";
constexpr const char* kImportCaption = "Import Detail Texture";

struct DtexMenuEntry {
    const char* title;
    i32 command;
};
// Rows appear in this order, and each row's command is the value Popup hands to RunCommand.
const DtexMenuEntry kMenu[] = {
    {"Export (Cmd-E)", DtexEdit::kExportCommand},       {"Import (Cmd-I)", DtexEdit::kImportCommand},
    {"Copy (Cmd-C)", DtexEdit::kCopyCommand},           {"Paste (Cmd-V)", DtexEdit::kPasteCommand},
    {"Save Tag (Cmd-S)", DtexEdit::kSaveCommand},       {"Mean Center rgb", DtexEdit::kMeanCenterRgbCommand},
    {"Mean Center luma", DtexEdit::kMeanCenterLumaCommand},
};

// The cap is applied before the cast, so the result always fits an i32: a 1024-wide texture shows
// 512 and a 256-wide one shows 256.
i32 ShownSide(u32 side) { return static_cast<i32>(std::min<u32>(side, DtexEdit::kMaxShownSide)); }

// What the clipboard holds as a picture; have_image false when nothing
// usable is there.
bool ReadClipboardPicture(DtexPicture* picture) {
    // OsGetClipboardImage fills the picture's pixels and sides, and its success becomes
    // have_image.
    return OsGetClipboardImage(&picture->rgb, &picture->width, &picture->height);
}

// The tag a new texture goes into: PromptNewTag asks for its name and opens
// its editor. Null (and no editor) when no tag was made.
DtexTag* PromptForNewDtex(const std::string& name, DtexEdit** editor) {
    *editor = dynamic_cast<DtexEdit*>(PromptNewTag(kDtexGroup, name.empty() ? nullptr : name.c_str()));
    // If PromptNewTag gives no window, or one that is not a DtexEdit, the dynamic_cast leaves the
    // editor null, and the texture returned is null too.
    return *editor ? (*editor)->Texture() : nullptr;
}

// The new texture's pixels shown, then saved at once.
DtexEdit* FinishNewTexture(DtexTag* dtex, DtexEdit* editor, const char* message,
                           const std::string& refusal = std::string()) {
    // The message is shown whether or not a tag was made, and only then are the missing tag and
    // missing editor checked.
    if (message) ShowDtexMessage(message, refusal);
    if (!dtex || !editor) return nullptr;
    // The pixels are marked changed and the window resized before the save.
    editor->TakeNewPixels();
    editor->SaveChanges();
    return editor;
}

}  // namespace

void ShowDtexMessage(const char* message, const std::string& refusal) {
    ShowMessageBox("Error", DtexMessageText(message, refusal).c_str(), "OK", nullptr);
}

DtexEdit::DtexEdit(TagEntry* tag) : TagEdit(tag) { AddFlags(kTakesFocus); }

// Passing null releases the held reference and holds nothing.
DtexEdit::~DtexEdit() { HoldTexture(nullptr); }

// The new texture came with a reference of its own (even when it is the one
// already held), so the old reference always goes.
void DtexEdit::HoldTexture(DtexTag* dtex) {
    // The old reference is released before the pointer is replaced, so null only releases.
    if (dtex_) ReleaseResource(&DtexResources(), dtex_);
    dtex_ = dtex;
}

// ---- TagEdit slots ----------------------------------------------------------

int DtexEdit::Save() {
    // With no texture, or if the resource fails to save, 0 is returned and the editor's tag and
    // header stay as they were.
    if (!dtex_ || !dtex_->Save()) return 0;
    // The data length as written.
    GetTagHeader(dtex_->tag(), &dtex_->header);
    // The editor is bound to the resource's tag, and its header becomes the one just written.
    SetTag(dtex_->tag());
    GetMutableHeader() = dtex_->header;
    return 1;
}

int DtexEdit::Load() {
    DtexTag* dtex = DtexResources().FindOrLoad(GetTag());
    if (!dtex) return 0;
    HoldTexture(dtex);
    // Shift (either side) held while the tag opens: the tiling view.
    if (GetModifierMask() & kModShift) SwapTextureQuadrants(dtex_);
    GetMutableHeader() = dtex_->header;
    return 1;
}

int DtexEdit::CreateNew(u32, const char* name) {
    // The resource makes the tag and fills it with the checkerboard.
    DtexTag* dtex = DtexResources().Create(kDtexGroup, name, kNoTagId);
    if (!dtex) return 0;
    HoldTexture(dtex);
    SetTag(dtex_->tag());
    GetMutableHeader() = dtex_->header;
    return 1;
}

int DtexEdit::RevertChanges() {
    // With nothing held there is nothing to revert, and this counts as success.
    if (!dtex_) return 1;
    // The result of RevertSharedDtex is returned, but the pixels are marked changed and the window
    // invalidated either way.
    const int reverted = RevertSharedDtex(dtex_);
    dtex_->MarkPixelsChanged();
    Invalidate();
    return reverted;
}

void DtexEdit::ShowEditor() {
    // The size is set before the base shows the window, so the window first appears at the
    // texture's size.
    SizeToTexture();
    TagEdit::ShowEditor();
}

// ---- Window slots -----------------------------------------------------------

// The frame's extra size is measured from the client rectangle it gives, so
// that every line of the texture shown has room, the one under the title
// included.
void DtexEdit::GetMinimumSize(Point* out, Point content) {
    // The frame's extra size is the probe minus the client rectangle. For example, a 1000 x 980
    // client gives 24 x 44, so a 600 x 300 texture needs 24 + content.x + 512 by 44 + content.y +
    // 300.
    constexpr i32 kProbe = 1024;
    Rect client;
    CalcClientRect(Rect{0, 0, kProbe, kProbe}, &client);
    const i32 w = dtex_ ? ShownSide(dtex_->width) : 0;
    const i32 h = dtex_ ? ShownSide(dtex_->height) : 0;
    *out = Point{kProbe - client.Width() + content.x + w, kProbe - client.Height() + content.y + h};
}

void DtexEdit::DrawContents() {
    // The texture is drawn only when drawing began, a texture is held and a drawer is registered;
    // EndWindowDraw runs in every case.
    if (BeginWindowDraw(this, 1, 0) && dtex_)
        if (DtexTextureDrawer draw = GetDtexTextureDrawer()) draw(dtex_, 0, 0);
    EndWindowDraw(this);
}

int DtexEdit::OnKey(InputEvent& event) {
    // Only presses with Control are handled here; X copies just as C does and removes nothing.
    if (event.IsPress() && (event.KeyModifiers() & kModControl)) {
        switch (event.Code()) {
            case 'C':
            case 'X':
                Copy();
                return 1;
            case 'E':
                Export();
                return 1;
            case 'I':
                Import();
                return 1;
            case 'V':
                Paste();
                return 1;
            default:
                break;
        }
    }
    // Other keys, and Control keys not listed above, go to TagEdit.
    return TagEdit::OnKey(event);
}

void DtexEdit::OnMouseButton(InputEvent& event) {
    // A right-button action opens the menu at the event's coordinates.
    if (IsRightButtonEvent(event) && event.ButtonAction()) ShowMenu(Point{event.X(), event.Y()});
}

// ---- commands ---------------------------------------------------------------

void DtexEdit::ShowMenu(Point screen_point) {
    // A menu is made for each showing and destroyed once Popup returns, before the chosen command
    // runs.
    auto* menu = new Menu(false);
    for (const DtexMenuEntry& entry : kMenu) Menu::AddItem(menu, entry.title, nullptr, entry.command, true);
    const i32 command = Menu::Popup(menu, screen_point);
    DestroyWindow(menu);
    // A value outside the Command enum falls to the default case and does nothing.
    RunCommand(command);
}

void DtexEdit::RunCommand(i32 command) {
    switch (command) {
        case kExportCommand:
            Export();
            break;
        case kImportCommand:
            Import();
            break;
        case kCopyCommand:
            Copy();
            break;
        case kPasteCommand:
            Paste();
            break;
        case kSaveCommand:
            SaveChanges();
            break;
        case kMeanCenterRgbCommand:
            MeanCenter(kMeanCenterRgb);
            break;
        case kMeanCenterLumaCommand:
            MeanCenter(kMeanCenterLuma);
            break;
        default:
            break;
    }
}

void DtexEdit::Export() {
    if (!dtex_) return;
    ImageFile file;
    // The proposed file name is the tag's header name made safe for a file.
    InitImageFile(&file, SafeFileNameFromTagText(GetHeader().name));
    if (!ChooseSaveFile(kExportCaption, &file, kFileKindImage, nullptr)) return;
    // SaveDtexImageFile returns null on success, otherwise the message to show.
    if (const char* message = SaveDtexImageFile(*dtex_, file.path)) ShowDtexMessage(message);
}

void DtexEdit::Import() {
    if (!dtex_) return;
    ImageFile file;
    if (!ChooseOpenFile(kImportCaption, &file, kFileKindImage, nullptr)) return;
    DtexPicture picture;
    std::string refusal;
    // When loading fails, refusal holds the reason and the texture is left untouched.
    if (const char* message = LoadDtexImageFile(file.path, &picture, &refusal)) {
        ShowDtexMessage(message, refusal);
        return;
    }
    ApplyDtexPicture(dtex_, picture);
    TakeNewPixels();
}

void DtexEdit::Copy() {
    // An empty pixel buffer copies nothing, and no beep is given.
    if (dtex_ && !dtex_->pixels.empty()) OsSetClipboardImage(dtex_->pixels.data(), dtex_->width, dtex_->height);
}

bool DtexEdit::Paste() {
    if (!dtex_) return false;
    DtexPicture picture;
    const bool have_image = ReadClipboardPicture(&picture);
    const char* message = nullptr;
    // kPasted takes the pixels, kMessageAndBeep shows the message and beeps, and kBeepOnly falls
    // through to the beep below.
    switch (PasteDtexPicture(dtex_, have_image, picture, &message)) {
        case DtexPasteResult::kPasted:
            TakeNewPixels();
            return true;
        case DtexPasteResult::kMessageAndBeep:
            ShowDtexMessage(message);
            OsBeep();
            return false;
        case DtexPasteResult::kBeepOnly:
            break;
    }
    // Reached by kBeepOnly or by any value the switch does not list.
    OsBeep();
    return false;
}

void DtexEdit::MeanCenter(u32 mode) {
    if (!dtex_) return;
    // mode is kMeanCenterRgb or kMeanCenterLuma, as RunCommand passes it.
    MeanCenterTexture(dtex_, mode);
    SetModified(true);
    Invalidate();
}

void DtexEdit::TakeNewPixels() {
    if (!dtex_) return;
    dtex_->MarkPixelsChanged();
    SetModified(true);
    Invalidate();
    // The resize comes last, so GetMinimumSize reads the texture's new sides.
    SizeToTexture();
}

// The minimum size is the texture's (capped), so asking for nothing gives
// exactly that.
void DtexEdit::SizeToTexture() { SetSize(0, 0); }

// ---- root-menu commands -----------------------------------------------------

DtexEdit* NewDetailTextureFromImageFile() {
    ImageFile file;
    if (!ChooseOpenFile(kImportCaption, &file, kFileKindImage, nullptr)) return nullptr;
    DtexEdit* editor = nullptr;
    const char* message = nullptr;
    std::string refusal;
    // NewDtexFromImageFile calls the lambda with a proposed name, and the lambda sets editor
    // through the captured reference.
    DtexTag* dtex = NewDtexFromImageFile(
        file.path, [&editor](const std::string& name) { return PromptForNewDtex(name, &editor); }, &message,
        &refusal);
    return FinishNewTexture(dtex, editor, message, refusal);
}

DtexEdit* NewDetailTextureFromClipboard() {
    DtexPicture picture;
    const bool have_image = ReadClipboardPicture(&picture);
    DtexEdit* editor = nullptr;
    const char* message = nullptr;
    DtexTag* dtex = NewDtexFromClipboard(
        have_image, picture, [&editor](const std::string&) { return PromptForNewDtex(std::string(), &editor); },
        &message);
    return FinishNewTexture(dtex, editor, message);
}

// The group info and group code are ignored; every tag gets a DtexEdit.
TagEdit* NewDtexEdit(TagEntry* tag, TagGroupInfo*, u32) { return new DtexEdit(tag); }

// The factory is registered under the "DtexEdit" row name.
void BindDtexEdit() { BindTagEditor("DtexEdit", NewDtexEdit); }

}  // namespace pirn
