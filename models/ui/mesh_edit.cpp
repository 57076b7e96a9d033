/*
 * Hosts the interactive mesh editor: a tag-editor window that loads a mesh's detail map, draws the
 * terrain through the mesh renderer and paints detail textures onto it with a brush. Key, wheel
 * and mouse handlers change data_, the editing state that every method here shares. A mouse press
 * starts a nested modal run. PaintStep, called on the press, on the release and on each idle pass,
 * lays down brush dabs, and the release ends the stroke and records it for undo. Idle passes also
 * drive a fixed-rate tick that moves the camera and animates media, and Codex events keep the
 * texture slots and their Brush List rows matched to the tags that exist.
 */
#include "models/ui/mesh_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "codex/codex_catalogue.h"
#include "codex/codex_events.h"
#include "codex/ui/tag_editor_registry.h"
#include "models/mesh_brush.h"
#include "models/mesh_edit_load.h"
#include "models/mesh_highlight_palette.h"
#include "models/mesh_info_text.h"
#include "models/ui/brush_list_window.h"
#include "models/ui/mesh_renderer.h"
#include "models/ui/mesh_undo_actions.h"
#include "platform/os/key_codes.h"
#include "platform/os/os_time.h"
#include "ui/frame_timer.h"
#include "ui/message_box_window.h"
#include "ui/window_renderer.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

constexpr u32 kInfoTextFlags = 0x106;  // title, multi-line, shadow
// Button held: keys and mouse outside the editor still reach it, and a
// close request of the main window ends the run.
constexpr u32 kPaintModalFlags = 11;
// Upper bound on ticks run in one TickMeshEditor call, so a stall yields at most this many camera
// steps instead of a burst.
constexpr u32 kMaxTicksAtOnce = 10;

// Pairs a key code with its camera-movement bit; both HeldCameraKeys and CameraKeyBit scan the
// table below.
struct CameraKey {
    int code;
    u32 bit;
};
const CameraKey kCameraKeys[] = {
    {'X', kCameraKeyX}, {'Z', kCameraKeyZ}, {'W', kCameraKeyW}, {'S', kCameraKeyS},
    {'Q', kCameraKeyQ}, {'E', kCameraKeyE}, {'A', kCameraKeyA}, {'D', kCameraKeyD},
    {'C', kCameraKeyC}, {'V', kCameraKeyV}, {'O', kCameraKeyO}, {'P', kCameraKeyP},
};

// Function keys by number.
constexpr int FunctionKey(int n) { return kKeyF1 + n - 1; }

// Callback for the Brush List's toggle gesture. The owner is always this editor, because the list
// is created with the editor as its parent.
void ToggleFromList(Window* owner, u32 slot, bool lock) {
    auto* editor = static_cast<MeshEdit*>(owner);
    if (lock) editor->ToggleSlotLock(slot);
    else editor->ToggleSlotHighlight(slot);
}

}  // namespace

// Order matters: brush_list_ must exist before ShowBrushList, which dereferences it. The Codex
// listener registered with 1 is removed with 0 in the destructor.
MeshEdit::MeshEdit(TagEntry* tag) : TagEdit(tag) {
    AddFlags(kTakesFocus);
    data_.hooks = this;
    LoadHighlightPaletteFile(data_.palette, kHighlightPalettePath);
    SetCodexListener(&MeshEdit::CodexEvent, this, 1);
    brush_list_ = new BrushListWindow(this);
    brush_list_->on_toggle = ToggleFromList;
    ConnectSignal<&MeshEdit::ListActivated>(brush_list_->activated, this);
    ConnectSignal<&MeshEdit::ListDeleteRequested>(brush_list_->deleteRequested, this);
    ConnectSignal<&MeshEdit::ListSelectionChanged>(brush_list_->selectionChanged, this);
    InitMeshCamera(&data_.camera);
    SetSize(kWidth, kHeight);
    ShowBrushList(true);
}

MeshEdit::~MeshEdit() {
    SetCodexListener(&MeshEdit::CodexEvent, this, 0);
    // Block textures are handed back only when a renderer exists; with none, there is nothing to
    // release.
    if (MeshRenderer* renderer = GetMeshRenderer()) renderer->ReleaseBlockTextures(&data_);
    // The actions point into the data: they go first.
    FreeUndoHistory(undo_);
}

ListWindow* MeshEdit::BrushList() const { return brush_list_; }

void MeshEdit::MarkModified() { SetModified(true); }

// Sets redraw_requested_ so that the next tick and idle pass keep frames coming, not just this one
// invalidation.
void MeshEdit::RequestRedraw() {
    redraw_requested_ = true;
    Invalidate();
}

// ---- loading and saving ----

int MeshEdit::ReadTag(std::FILE* stream, TagHeader* header) {
    // With no renderer the load assumes bordered textures.
    MeshRenderer* renderer = GetMeshRenderer();
    const bool bordered = renderer ? renderer->AcceptsAnyTextureSize() : true;
    MeshLoadResult result;
    if (!LoadMeshEditData(&data_, stream, *header, bordered, &result)) return 0;
    // A conflict found while loading is kept here and shown by ShowEditor, once the window is
    // actually on screen.
    pending_title_ = result.conflict_title;
    pending_text_ = result.conflict_text;
    RebuildBrushList();
    SelectCurrentTexture(&data_, 0);
    // Re-applies the visibility the user last chose, since the loaded tool and map presence decide
    // whether the list can show.
    ShowBrushList(brush_list_shown_);
    SetModified(false);
    return 1;
}

int MeshEdit::Save() { return SaveDetailMap(&data_); }

void MeshEdit::ShowEditor() {
    TagEdit::ShowEditor();
    if (pending_title_.empty()) return;
    // Copies and clears before the box opens, so the message appears only once even if ShowEditor
    // runs again.
    const std::string title = pending_title_, text = pending_text_;
    pending_title_.clear();
    pending_text_.clear();
    ShowMessageBox(title.c_str(), text.c_str(), "OK", nullptr);
}

// ---- layout and drawing ----

void MeshEdit::Layout() {
    // Returns early until the Brush List exists; otherwise the list takes a strip kBrushListWidth
    // wide at the right edge, and its left edge never goes below 0 in a narrow window.
    if (!brush_list_) return;
    const i32 w = GetClientWidth(), h = GetClientHeight();
    SetFrame(brush_list_, Rect{std::max(w - kBrushListWidth, 0), 0, w, h});
}

void MeshEdit::ShowBrushList(bool show) {
    brush_list_shown_ = show;
    // The list shows only when the user wants it, the detail-map tool is active and a detail map
    // is loaded.
    const bool visible = show && data_.tool == kMeshDetailMapTool && data_.detail_map_present;
    if (brush_list_->IsVisible() != visible) brush_list_->SetVisible(visible);
    Layout();
}

void MeshEdit::DrawContents() {
    Point pointer = GetMousePosition();
    ScreenToClientPoints(&pointer, 1);
    // The pointer counts as over the view only when this window is hovered and the point lies
    // inside the client area; otherwise the renderer gets no pointer to pick with.
    const bool over = GetHoverWindow() == this && pointer.x >= 0 && pointer.y >= 0 &&
                      pointer.x < GetClientWidth() && pointer.y < GetClientHeight();
    if (BeginWindowDraw(this, 1, 1)) {
        SetupMeshView(&view_, data_.camera, GetClientWidth(), GetClientHeight());
        UpdateVisibleBlocks(&data_, view_);
        MeshRenderer* renderer = GetMeshRenderer();
        if (renderer && view_.valid) {
            renderer->DrawTerrain(&data_, view_, over ? &pointer : nullptr);
        } else if (renderer) {
            // Without a valid view, the pick is reset so that PaintStep does not paint at a stale
            // spot.
            data_.pick_valid = false;
            data_.pick_x = data_.pick_z = -1.0f;
        }
    }
    // EndWindowDraw is called whether or not BeginWindowDraw succeeded, and the second pass below
    // does the same.
    EndWindowDraw(this);
    if (data_.show_info && BeginWindowDraw(this, 1, 0)) {
        SetDrawColor(kColorWhite);
        Rect text_area = GetClientRect();
        text_area.left += 4;
        text_area.top += 4;
        DrawTextInRect(MeshInfoText(data_).c_str(), 0, kInfoTextFlags, text_area);
    }
    EndWindowDraw(this);
}

// ---- input ----

bool MeshEdit::IsActiveEditor() const {
    const Window* focus = GetFocusWindow();
    // The editor counts as active while focus is on it or on any child, such as the Brush List.
    return focus && focus->IsDescendantOf(this);
}

void MeshEdit::ClampBrushRadius() {
    data_.brush_radius = std::min(std::max(data_.brush_radius, kMinBrushRadius), kMaxBrushRadius);
}

static u32 CameraKeyBit(int code) {
    for (const CameraKey& key : kCameraKeys)
        if (key.code == code) return key.bit;
    return 0;
}

int MeshEdit::OnKey(InputEvent& event) {
    const u32 mods = event.KeyModifiers();
    const bool control = (mods & kModControl) != 0;
    // A camera key pressed together with Control is recorded as a shortcut, for example the Z of
    // Ctrl+Z. HeldCameraKeys masks it out until its release, so undo does not also move the
    // camera.
    if (!event.IsPress()) shortcut_keys_ &= ~CameraKeyBit(event.Code());
    else if (control) shortcut_keys_ |= CameraKeyBit(event.Code());
    // Releases, and any key during an active stroke, go straight to the base class.
    if (!event.IsPress() || data_.stroke.active) return TagEdit::OnKey(event);
    // Camera movement in TickMeshEditor stays off until the first key press reaches here.
    key_seen_ = true;
    const bool detail_tool = data_.tool == kMeshDetailMapTool;
    const int code = event.Code();
    bool handled = true;
    if (code == 'Y' && control) {
        if (RedoStep(undo_)) SetModified(true);
    } else if (code == 'Z' && control) {
        if (UndoStep(undo_)) SetModified(true);
    } else if (code == '`') {
        data_.show_info = !data_.show_info;
    } else if (code == kKeyF1) {
        data_.wireframe = !data_.wireframe;
    } else if (code == FunctionKey(2)) {
        if (data_.detail_map_present) data_.detail_textures = !data_.detail_textures;
    } else if (code == FunctionKey(6)) {
        data_.media_animation = !data_.media_animation;
    } else if (code == FunctionKey(7)) {
        data_.highlight_mode = (data_.highlight_mode + 1) % kHighlightModeCount;
    } else if (detail_tool && code == '-') {
        // Changes the current slot's scale by one step; SetSlotScale receives the new value.
        SetSlotScale(&data_, data_.current_texture, data_.slots[data_.current_texture].scale - 1);
    } else if (detail_tool && code == '=') {
        SetSlotScale(&data_, data_.current_texture, data_.slots[data_.current_texture].scale + 1);
    } else if (detail_tool && code == '[') {
        data_.brush_radius -= kRadiusStep;
    } else if (detail_tool && code == ']') {
        data_.brush_radius += kRadiusStep;
    } else if (detail_tool && code == FunctionKey(3)) {
        data_.highlighting = !data_.highlighting;
        if (mods & kModShift) {
            // Shift+F3 also forces every slot's highlight flag to the new global state and
            // repaints each row.
            for (u32 slot = 0; slot < kDetailSlotCount; ++slot) {
                data_.slots[slot].highlighted = data_.highlighting;
                RefreshSlotRow(slot);
            }
        }
    } else if (detail_tool && code == FunctionKey(4)) {
        data_.square_brush = !data_.square_brush;
    } else if (detail_tool && code == FunctionKey(5)) {
        data_.triangle_mode = !data_.triangle_mode;
    } else if (detail_tool && code == kKeyTab) {
        ShowBrushList(!brush_list_shown_);
    } else {
        handled = false;
    }
    // Clamping and redraw run for every press, handled or not. The base class always sees the
    // event, but its result is used only when no shortcut matched.
    ClampBrushRadius();
    RequestRedraw();
    const int saved = TagEdit::OnKey(event);
    return handled ? 1 : saved;
}

void MeshEdit::OnMouseButton(InputEvent& event) {
    if (IsRightButtonEvent(event)) {
        // The right button opens the tool menu on press; its release is dropped.
        if (event.ButtonAction()) ShowToolMenu(Point{event.X(), event.Y()});
        return;
    }
    if (ignore_next_button_) {
        ignore_next_button_ = false;
        return;
    }
    if (event.ButtonAction()) {
        // Ignores a press that arrives while this editor is already in its modal run.
        if (IsModal(this, false)) return;
        button_modifiers_ = event.MouseModifiers();
        button_held_ = true;
        // Alt turns the press into a one-shot flood fill instead of a brush stroke.
        fill_pending_ = (button_modifiers_ & kModAlt) != 0;
        // A click whose release comes with the press still paints once.
        PaintStep();
        // Blocks here until the release handler calls EndModal. The PaintStep after it, with
        // button_held_ now false, ends any stroke still open.
        RunModal(this, kPaintModalFlags, nullptr);
        button_held_ = false;
        PaintStep();
        return;
    }
    if (button_held_ && IsModal(this, false)) {
        button_held_ = false;
        // The stroke ends with the release, not when the modal run
        // returns: events queued behind the release (a key pressed right
        // after the click) are handled before that, and a key pressed
        // mid-stroke is dropped.
        PaintStep();
        EndModal(this, 0);
    }
}

void MeshEdit::OnMouseMove(InputEvent&) {
    if (data_.tool == kMeshDetailMapTool) Invalidate();
}

void MeshEdit::OnWheel(InputEvent& event) {
    // A positive wheel change shrinks the brush: a delta of 2 takes 2×kRadiusStep off the radius
    // before clamping.
    data_.brush_radius -= kRadiusStep * float(event.NewWheel() - event.OldWheel());
    ClampBrushRadius();
    Invalidate();
}

FocusAnswer MeshEdit::OnFocusGained(Window*, int reason) {
    Invalidate();
    // The click that gave focus is swallowed, so focusing the view does not also paint.
    return reason == kFocusByClick ? kFocusSwallowClick : kFocusAccept;
}

// ---- painting and ticks ----

void MeshEdit::EndStroke() {
    // The stroke becomes an undo action; the map is marked modified only if one was recorded.
    if (RecordBrushStroke(&data_, &undo_)) SetModified(true);
    Invalidate();
}

void MeshEdit::PaintStep() {
    // Outside the detail-map tool, or with no planes, nothing paints: a pending fill is dropped
    // and an open stroke is closed.
    if (data_.tool != kMeshDetailMapTool || !data_.planes_exist) {
        fill_pending_ = false;
        if (data_.stroke.active) EndStroke();
        return;
    }
    // A pick counts only while this editor or a child has focus.
    const bool picked = data_.pick_valid && IsActiveEditor();
    if (fill_pending_) {
        // An Alt click fills once; the pick is then used up.
        fill_pending_ = false;
        if (picked) {
            data_.modifiers = button_modifiers_;
            RecordFloodFill(&data_, &undo_, data_.pick_x, data_.pick_z);
            Invalidate();
        }
        return;
    }
    if (button_held_ && picked && !(button_modifiers_ & kModAlt)) {
        // The first dab of a press opens the stroke that EndStroke later records.
        if (!data_.stroke.active) BeginBrushStroke(&data_);
        data_.modifiers = button_modifiers_;
        SetModified(true);
        PaintBrushDab(&data_, data_.pick_x, data_.pick_z);
        Invalidate();
        return;
    }
    if (data_.stroke.active) EndStroke();
}

u32 MeshEdit::HeldCameraKeys() const {
    u32 keys = 0;
    for (const CameraKey& key : kCameraKeys)
        if (IsKeyDown(key.code)) keys |= key.bit;
    // Drops the camera keys that were pressed with Control, recorded by OnKey.
    return keys & ~shortcut_keys_;
}

void MeshEdit::TickMeshEditor() {
    const double now = OsGetTime();
    // Resets the base when none is set yet, the clock went back, or more than 2 s have passed.
    // After a reset due_total is 0, so a long pause fires no ticks.
    if (tick_base_ < 0 || now < tick_base_ || now - tick_base_ > 2.0) {
        tick_base_ = now;
        ticks_done_ = 0;
    }
    // Ticks owed since the base, minus those already run. At 1.25 s past the base with ticks_done_
    // at kTickRate, due is 0.25×kTickRate. The base then moves on 1 s and ticks_done_ drops to
    // 0.25×kTickRate, so counting continues from the new base.
    const u64 due_total = static_cast<u64>((now - tick_base_) * kTickRate);
    u64 due = due_total > ticks_done_ ? due_total - ticks_done_ : 0;
    ticks_done_ = due_total;
    // The base moves on every second so that the products stay small.
    if (now - tick_base_ >= 1.0) {
        tick_base_ += 1.0;
        ticks_done_ = ticks_done_ >= u64(kTickRate) ? ticks_done_ - u64(kTickRate) : 0;
    }
    due = std::min<u64>(due, kMaxTicksAtOnce);
    bool moved = false;
    for (u64 i = 0; i < due; ++i) {
        ++data_.frame_counter;
        // The call comes before ||, so the camera moves on every tick even after moved is true.
        // Nothing moves while Control is held.
        if (key_seen_ && !IsKeyDown(kKeyControl)) moved = MoveMeshCamera(&data_.camera, HeldCameraKeys()) || moved;
    }
    if (due && (redraw_requested_ || moved || data_.media_animation)) {
        // The redraw request stays set only while media animate, keeping frames coming.
        redraw_requested_ = data_.media_animation;
        Invalidate();
    }
}

void MeshEdit::OnIdle() {
    TickMeshEditor();
    PaintStep();
    // The camera moves and the media animate by the tick.
    if (redraw_requested_ || data_.media_animation || (key_seen_ && HeldCameraKeys()))
        RequestFrameBy(OsGetTime() + 1.0 / kTickRate);
}

// ---- Codex events ----

void MeshEdit::CodexEvent(void* context, Archive*, TagEntry* tag, u32 event) {
    // Static trampoline: the context is the editor registered in the constructor.
    static_cast<MeshEdit*>(context)->OnCodexEvent(tag, event);
}

void MeshEdit::OnCodexEvent(TagEntry* tag, u32 event) {
    // Only detail-texture tags matter; a null tag passes this test.
    if (tag && tag->group != kDtexGroup) return;
    bool changed = false;
    if (event != kCodexWorkingSetChanged) {
        if (!tag) return;
        for (u32 slot = 0; slot < kDetailSlotCount; ++slot) {
            if (data_.slots[slot].entry.tag_id != tag->tag_id) continue;
            // Each slot using the changed tag is reloaded, and is cleared when the tag is gone.
            SetSlotTexture(slot, event == kCodexTagGone);
            changed = true;
        }
    } else {
        for (u32 slot = 0; slot < kDetailSlotCount; ++slot) {
            const DetailTextureSlot& s = data_.slots[slot];
            // After a working-set change, a slot that has a tag id but no texture is reattached
            // once its tag can be found again; a slot whose texture's tag is no longer available
            // is cleared.
            if (!s.texture && s.entry.tag_id != kNoTagId && FindTag(kDtexGroup, s.entry.tag_id)) {
                SetSlotTexture(slot, false);
                changed = true;
            } else if (s.texture && !IsTagAvailable(s.texture->tag())) {
                SetSlotTexture(slot, true);
                changed = true;
            }
        }
    }
    if (changed) Invalidate();
}

// ---- registry ----

TagEdit* NewMeshEdit(TagEntry* tag, TagGroupInfo*, u32) { return new MeshEdit(tag); }

// Registers the factory under the name "MeshEdit", so the tag-editor registry can create this
// editor.
void BindMeshEdit() { BindTagEditor("MeshEdit", NewMeshEdit); }

}  // namespace pirn
