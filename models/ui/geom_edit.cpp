/*
 * GeomEdit shows a geometry tag in 3D. ReadTag loads the GeomData and builds a display ModelObject
 * from it, recording problems in problems_. It points the camera at that model alone, makes the
 * three view buttons once and frames the view. The old model is released from the renderer both in
 * the destructor and before each later ReadTag replaces it. Drawing runs two passes, first the
 * scene and then the status text over it. The right-click menu resets the view or exports an LWO,
 * and ExportTo lists any problems in one error box.
 */
#include "models/ui/geom_edit.h"

#include "codex/ui/tag_editor_registry.h"
#include "models/geom_textures.h"
#include "models/ui/model_view_renderer.h"
#include "platform/strings.h"
#include "ui/file_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box_prompts.h"
#include "ui/message_box_window.h"
#include "ui/skin_slots.h"
#include "ui/text_layout.h"
#include "ui/window_renderer.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

constexpr u32 kStatusTextFlags = 0x106;  // title, multi-line, shadow

// The second drag amount is ignored; only the first zooms.
void ZoomGesture(ModelViewCamera* camera, float dx, float) { ZoomCamera(camera, dx); }

}  // namespace

GeomEdit::GeomEdit(TagEntry* tag) : TagEdit(tag) { InitModelViewCamera(&camera_); }

GeomEdit::~GeomEdit() {
    // Without a renderer nothing is released, but the camera is still freed.
    if (model_)
        if (ModelViewRenderer* renderer = GetModelViewRenderer()) renderer->ReleaseModel(model_.get());
    FreeModelViewCamera(&camera_);
}

void GeomEdit::MakeButtons() {
    // The buttons are made once, and later reads keep them; Layout does nothing until they exist.
    if (pan_) return;
    pan_ = new ViewTransformButton(this, &camera_, PanCamera,
                                   {kSlotPanButton, kSlotPanButtonPressed, kSlotPanButtonDisabled}, "Pan");
    rotate_ = new ViewTransformButton(this, &camera_, RotateCamera,
                                      {kSlotRotateButton, kSlotRotateButtonPressed, kSlotRotateButtonDisabled},
                                      "Rotate");
    zoom_ = new ViewTransformButton(this, &camera_, ZoomGesture,
                                    {kSlotZoomButton, kSlotZoomButtonPressed, kSlotZoomButtonDisabled}, "Zoom");
}

int GeomEdit::ReadTag(std::FILE* stream, TagHeader* header) {
    std::unique_ptr<GeomData> geom = LoadGeomModel(stream, *header);
    if (!geom) return 0;
    // The previous model is released from the renderer before model_ takes the new one.
    if (model_)
        if (ModelViewRenderer* renderer = GetModelViewRenderer()) renderer->ReleaseModel(model_.get());
    geom_ = std::move(geom);
    model_ = BuildGeomDisplayModel(*geom_, &problems_);
    camera_.models.assign(1, model_.get());
    MakeButtons();
    ResetView();
    // Every successful read sets the window back to 400 x 400.
    SetSize(kSize, kSize);
    return 1;
}

void GeomEdit::Layout() {
    if (!pan_) return;
    const i32 width = GetClientWidth();
    ViewTransformButton* buttons[3] = {pan_, rotate_, zoom_};
    for (int i = 0; i < 3; ++i) {
        // The buttons sit right-aligned in a row. With width 400 and kSide 24, pan is at 328,
        // rotate at 352 and zoom at 376.
        buttons[i]->SetPosition(width - (3 - i) * ViewTransformButton::kSide, 0);
        buttons[i]->SetSize(ViewTransformButton::kSide, ViewTransformButton::kSide);
    }
}

std::string GeomEdit::StatusText() const {
    // Each count is 0 without a model and is cast to int to match %d.
    const size_t triangles = model_ ? model_->triangles.size() : 0;
    const size_t vertices = model_ ? model_->vertices.size() : 0;
    const size_t materials = model_ ? model_->textures.size() : 0;
    return FormatString("Triangles: %d\nVertices: %d\nMaterials: %d\n", static_cast<int>(triangles),
                        static_cast<int>(vertices), static_cast<int>(materials));
}

void GeomEdit::DrawContents() {
    if (BeginWindowDraw(this, 1, 1))
        if (ModelViewRenderer* renderer = GetModelViewRenderer()) renderer->DrawScene(&camera_);
    EndWindowDraw(this);
    if (BeginWindowDraw(this, 1, 0)) {
        SetDrawColor(kColorWhite);
        DrawTextInRect(StatusText().c_str(), 0, kStatusTextFlags, GetClientRect());
    }
    EndWindowDraw(this);
}

void GeomEdit::OnMouseButton(InputEvent& event) {
    if (IsRightButtonEvent(event) && event.ButtonAction()) ShowMenu(Point{event.X(), event.Y()});
}

void GeomEdit::ResetView() {
    if (!model_) return;
    // The diagonal comes back from framing, and the distance the camera has afterwards becomes the
    // reset distance.
    diagonal_ = FrameCameraOnBounds(&camera_, model_->bounds);
    reset_distance_ = camera_.distance;
    Invalidate();
}

void GeomEdit::ShowMenu(Point screen_point) {
    auto* menu = new Menu(false);
    Menu::AddItem(menu, "Reset View", nullptr, kResetViewCommand, true);
    Menu::AddItem(menu, "Export LWO...", nullptr, kExportLwoCommand, true);
    const i32 command = Menu::Popup(menu, screen_point);
    DestroyWindow(menu);
    RunCommand(command);
}

void GeomEdit::RunCommand(i32 command) {
    // The two ifs are separate, and any other command does nothing.
    if (command == kResetViewCommand) ResetView();
    if (command == kExportLwoCommand) ExportLwo();
}

void GeomEdit::ExportLwo() {
    std::string folder;
    if (!ChooseExportFolder("Choose a destination folder", &folder, nullptr, kFileKindModel, nullptr)) return;
    ExportTo(folder);
}

LwoExportResult GeomEdit::ExportTo(const std::string& folder) {
    LwoExportResult result;
    // Without a model, an empty result is returned and no box is shown.
    if (!model_) return result;
    result = ExportLwoModel(*model_, folder, GetHeader().name, &MessageBoxPrompts());
    // The problems follow the heading, one per line.
    if (!result.problems.empty()) {
        std::string text = "The export was not complete:";
        for (const std::string& problem : result.problems) text += "\n" + problem;
        ShowMessageBox("Error", text.c_str(), "OK", nullptr);
    }
    return result;
}

TagEdit* NewGeomEdit(TagEntry* tag, TagGroupInfo*, u32) { return new GeomEdit(tag); }

void BindGeomEdit() { BindTagEditor("GeomEdit", NewGeomEdit); }

}  // namespace pirn
