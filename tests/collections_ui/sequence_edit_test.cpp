// X256SequenceEdit on the headless window system: the grid's shape and
// labels, the property boxes with their limits, the mode and the check
// boxes, Delete on cells, drops and drags (one real drag from the Bitmaps
// page onto a cell), the import menu, frame editors asked for by cells,
// and sequences without frames or views.

#include <gtest/gtest.h>

#include "collections/sequence_properties.h"
#include "collections/ui/bitmap_browser.h"
#include "collections/ui/bitmap_drag_data.h"
#include "platform/image_file.h"
#include "tests/collections_ui/sequence_page_fixture.h"
#include "tests/support/test_support.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/menu.h"
#include "ui/tab_window.h"
#include "ui/window_drag.h"

namespace pirn_test {
namespace {

// The character these tests expect after an angle in column and frame-editor titles, as in "180" +
// kDeg here and "Frame 1 @ 0" + kDeg below.
const char kDeg = static_cast<char>(161);

// Builds on SequencePageTest, whose sequences (walk_, cast_, idle_, unused_), collection c_,
// bitmap and shadow lists and editor_ every test below uses, and adds two helpers.
class SequenceEditTest : public SequencePageTest {
protected:
    // ASSERT_* can only be used in functions returning void, so the null check here is an EXPECT.
    // A failed open is recorded, and nullptr still reaches the test.
    X256SequenceEdit* Open(CollectionSequence* sequence) {
        X256SequenceEdit* edit = Browser()->OpenSequenceEditor(sequence);
        EXPECT_NE(edit, nullptr);
        return edit;
    }
    // Gathers the labels in GetCells order, which the tests read row by row: one row per frame,
    // column 0 for the shadow and column k+1 for view k. With six columns, index 6 + 3 is frame 1,
    // view 2.
    static std::vector<std::string> Labels(X256SequenceEdit* edit) {
        std::vector<std::string> labels;
        for (const SequenceGridCell& cell : edit->GetCells()) labels.push_back(edit->CellLabel(cell));
        return labels;
    }
};

TEST_F(SequenceEditTest, GridShowsTheShadowAndTheStoredViewsOfEachFrame) {
    X256SequenceEdit* edit = Open(walk_);
    GridWindow* grid = edit->GetGrid();
    EXPECT_STREQ(grid->GetTitle(), "Views");
    // Two frames of six columns give the twelve cells checked next.
    EXPECT_EQ(grid->GetColumnCount(), 6);  // shadow + 5 stored views of 8
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetCellCount(), 12);
    // Title index 5 is view 4. cast_'s two views are titled 0 and 180, so eight evenly spread
    // views put view 4 at 180.
    EXPECT_EQ(SequenceColumnTitles(*walk_)[5], std::string("180") + kDeg);
    const std::vector<std::string> labels = Labels(edit);
    EXPECT_EQ(labels[0], "S0");
    EXPECT_EQ(labels[1], "B0");
    // Frame 0, view 1 has no bitmap in walk_, so its cell shows the placeholder text rather than a
    // name.
    EXPECT_EQ(labels[2], "<no bitmap>");
    EXPECT_EQ(labels[6 + 3], "B1");  // frame 1, view 2
    EXPECT_EQ(edit->GetWidth(), X256SequenceEdit::kWidth);

    // Mirroring off shows all eight views.
    edit->GetMirroringBox()->SetChecked(false, false);
    // Unchecking writes straight through to the sequence's flags and rebuilds the grid: 1 shadow +
    // 8 views = 9 columns, and 2 rows give 18 cells.
    EXPECT_EQ(walk_->flags & kSequenceMirroring, 0u);
    EXPECT_EQ(grid->GetColumnCount(), 9);
    EXPECT_EQ(grid->GetCellCount(), 18);
    EXPECT_TRUE(editor_->IsModified());
}

// Each case types a value, presses Enter and checks three things: the text left in the box, the
// stored field and whether exactly one beep came. The cases cover silent correction (frames 0
// shows 1), refusal that restores the old value (views 65536 shows 2), clamping to the top (ticks
// 70000 shows 65535) and refusal of a negative (loop frame -1 shows 0).
TEST_F(SequenceEditTest, NumberBoxesStoreRefuseOrSetBack) {
    X256SequenceEdit* edit = Open(cast_);
    const struct {
        SequenceField field;
        const char* typed;
        const char* shown;  // afterwards
        bool beep;
    } cases[] = {
        {kFramesField, "0", "1", false},    {kFramesField, "3", "3", false},   {kViewsField, "65536", "2", true},
        {kTicksField, "65535", "65535", false}, {kTicksField, "70000", "65535", true}, {kKeyFrameField, "2", "2", false},
        {kLoopFrameField, "-1", "0", true},  {kTransferPeriodField, "30", "30", false},
    };
    for (const auto& c : cases) {
        const int beeps = Beeps();
        Enter(edit->GetFieldBox(c.field), c.typed);
        EXPECT_EQ(edit->GetFieldBox(c.field)->GetText(), c.shown) << c.typed;
        // The stored field must equal the number the box ends up showing, so the box and the
        // sequence never disagree after Enter.
        EXPECT_EQ(GetSequenceField(*cast_, c.field), u32(std::stoul(c.shown))) << c.typed;
        EXPECT_EQ(Beeps() - beeps, c.beep ? 1 : 0) << c.typed;
    }
    // Counts rebuilt the grid.
    EXPECT_EQ(edit->GetGrid()->GetCellCount(), 3 * 3);
    // A box left with a half-typed count takes effect when the focus goes.
    TextBox* views = edit->GetFieldBox(kViewsField);
    ActivateWindow(views, kFocusByClick);
    views->SelectAll();
    // Typed without Enter, so the sequence must still hold the old count on the next line.
    views->InsertText("4");
    EXPECT_EQ(cast_->view_count, 2);
    // Moving the focus to another box commits the pending "4". The grid becomes 3 rows of (1 + 4)
    // columns = 15 cells.
    ActivateWindow(edit->GetFieldBox(kTicksField), kFocusByClick);
    EXPECT_EQ(cast_->view_count, 4);
    EXPECT_EQ(edit->GetGrid()->GetCellCount(), 3 * 5);
}

TEST_F(SequenceEditTest, ClosingKeepsWhatWasTypedButNotEntered) {
    // The close box asks as the user (1); Close All Windows and quitting
    // ask as the program (0). Neither moves the focus out of the box.
    const struct {
        int byUser;
        SequenceField field;
        const char* typed;
    } cases[] = {{1, kTicksField, "9"}, {0, kLoopFrameField, "1"}};
    for (const auto& c : cases) {
        X256SequenceEdit* edit = Open(walk_);
        TextBox* box = edit->GetFieldBox(c.field);
        ActivateWindow(box, kFocusByClick);
        box->SelectAll();
        box->InsertText(c.typed);
        // Clearing the flag first means the IsModified check below can only pass if committing the
        // typed value on close set it again.
        editor_->SetModified(false);
        EXPECT_TRUE(edit->Close(c.byUser)) << c.typed;
        // One frame step runs before the editor list is checked, and that list must then be empty.
        StepFrame();
        EXPECT_EQ(GetSequenceField(*walk_, c.field), u32(std::stoul(c.typed))) << c.typed;
        EXPECT_TRUE(editor_->IsModified()) << c.typed;
        EXPECT_TRUE(Browser()->SequenceEditors().empty()) << c.typed;
    }
}

TEST_F(SequenceEditTest, SoundTagsAndModeAreStored) {
    X256SequenceEdit* edit = Open(walk_);
    // A short tag is padded with spaces to four bytes, first character highest. "ab" is 'a' 0x61
    // and 'b' 0x62 followed by two 0x20 bytes, giving 0x61622020.
    Enter(edit->GetSoundBox(X256SequenceEdit::kKeySound), "ab");
    EXPECT_EQ(walk_->sounds[1], 0x61622020u);
    // An empty box stores all bits set, not zero.
    Enter(edit->GetSoundBox(X256SequenceEdit::kKeySound), "");
    EXPECT_EQ(walk_->sounds[1], 0xFFFFFFFFu);
    Enter(edit->GetSoundBox(X256SequenceEdit::kFirstSound), "f002");
    EXPECT_EQ(walk_->sounds[0], 0x66303032u);

    ComboBox* mode = edit->GetModeBox();
    EXPECT_EQ(mode->GetField()->GetText(), "None");
    ListItem* cycle = mode->GetList()->GetFirstItem();
    while (cycle && std::string(cycle->text) != "Cycle") cycle = cycle->next;
    ASSERT_NE(cycle, nullptr);
    // Selects the entry and then fires the activated signal, which is what stores the mode. The
    // test expects the value 7 for Cycle.
    mode->GetList()->SelectItem(cycle, false);
    mode->GetList()->activated.Emit(cycle);
    EXPECT_EQ(walk_->transfer_mode, 7);

    // A stored mode no entry has shows "None" and is kept until chosen.
    cast_->transfer_mode = 4;
    // A tag of four zero bytes has no text the box could show. The checks below prove that showing
    // the box empty does not overwrite it.
    cast_->sounds[2] = 0;  // zero bytes: no text shows them
    X256SequenceEdit* other = Open(cast_);
    EXPECT_EQ(other->GetModeBox()->GetField()->GetText(), "None");
    EXPECT_EQ(cast_->transfer_mode, 4);
    // Passing through the boxes changes neither.
    ActivateWindow(other->GetSoundBox(X256SequenceEdit::kLastSound), kFocusByClick);
    ActivateWindow(other->GetFieldBox(kTicksField), kFocusByClick);
    // Focus passes through the last sound box and Enter is pressed in another box. Neither the
    // zero tag nor the unlisted mode 4 may be written back.
    Key(kKeyEnter);
    EXPECT_EQ(cast_->sounds[2], 0u);
    EXPECT_EQ(cast_->transfer_mode, 4);
}

TEST_F(SequenceEditTest, CheckBoxesFollowAndSetTheSelectedCells) {
    X256SequenceEdit* edit = Open(cast_);  // 2 views: columns shadow, 0, 180
    GridWindow* grid = edit->GetGrid();
    // Cell 3 + 2 is row 1, column 2, which is frame 1, view 1 (the 180 column). Setting only
    // Flipped there must check the vertical box and leave the horizontal one clear.
    cast_->frames[1].instances[1].flags = kInstanceFlipped;
    // Frame 0's record flag 1 is what the shadow-light box shows when cell 0, frame 0's shadow, is
    // selected.
    cast_->frames[0].record.flags = 1;
    grid->SelectCell(3 + 2);
    EXPECT_FALSE(edit->GetHorzMirrorBox()->IsChecked());
    EXPECT_TRUE(edit->GetVertMirrorBox()->IsChecked());
    grid->SelectCell(0);
    EXPECT_TRUE(edit->GetShadowLightBox()->IsChecked());
    EXPECT_EQ(cast_->frames[1].instances[1].flags, u32{kInstanceFlipped});  // showing wrote nothing

    // SelectCell adds to the selection, so cells 5, 0 and 1 are now selected. The horizontal box
    // then sets Mirrored on both selected view instances and keeps their other flags.
    grid->SelectCell(1);
    edit->GetHorzMirrorBox()->SetChecked(true, false);
    EXPECT_EQ(cast_->frames[0].instances[0].flags, u32{kInstanceMirrored | kInstanceFlipped});
    EXPECT_EQ(cast_->frames[1].instances[1].flags, u32{kInstanceMirrored | kInstanceFlipped});
    // Unchecking shadow light clears the record flag of the selected shadow cell, frame 0.
    edit->GetShadowLightBox()->SetChecked(false, false);
    EXPECT_EQ(cast_->frames[0].record.flags, 0u);

    // "No Rotation" goes with "Use Mirroring".
    EXPECT_FALSE(edit->GetNoRotationBox()->IsEnabled());
    edit->GetMirroringBox()->SetChecked(true, false);
    EXPECT_TRUE(edit->GetNoRotationBox()->IsEnabled());
    edit->GetNoRotationBox()->SetChecked(true, false);
    EXPECT_EQ(cast_->flags & (kSequenceMirroring | kSequenceNoRotation), u32{kSequenceMirroring | kSequenceNoRotation});
    // Turning mirroring off clears the No Rotation flag in the sequence and unchecks its box as
    // well.
    edit->GetMirroringBox()->SetChecked(false, false);
    EXPECT_EQ(cast_->flags & kSequenceNoRotation, 0u);
    EXPECT_FALSE(edit->GetNoRotationBox()->IsChecked());
}

TEST_F(SequenceEditTest, DeleteEmptiesTheSelectedCells) {
    X256SequenceEdit* edit = Open(walk_);
    GridWindow* grid = edit->GetGrid();
    // Cells 0, 1 and 2 are frame 0's shadow, view 0 and view 1. Delete clears the shadow pointer,
    // or the view's bitmap pointer with its index reset to kNoIndex.
    grid->SelectCell(0);
    grid->SelectCell(1);
    grid->SelectCell(2);
    ActivateWindow(grid, kFocusByClick);
    Key(kKeyDelete);
    EXPECT_EQ(walk_->frames[0].shadow, nullptr);
    EXPECT_EQ(walk_->frames[0].instances[0].standard.bitmap, nullptr);
    EXPECT_EQ(walk_->frames[0].instances[0].standard.index, kNoIndex);
    EXPECT_EQ(Labels(edit)[0], "<no bitmap>");
    EXPECT_EQ(Labels(edit)[1], "<no bitmap>");
    EXPECT_TRUE(editor_->IsModified());
}

TEST_F(SequenceEditTest, DropsAreAskedThenAppliedAllOrNothing) {
    // The second argument of DropOnCell chooses between asking (1), which only reports whether the
    // drop would be taken, and applying (0). Cells are numbered in rows of 3.
    X256SequenceEdit* edit = Open(cast_);  // 2 frames x (shadow, 0, 180)
    BitmapDDData bitmap(kBitmapDragBitmap, c_, bitmaps_[3], nullptr, nullptr);
    BitmapDDData shadow(kBitmapDragShadow, c_, shadows_[1], nullptr, nullptr);
    // Cell 0 is a shadow column, so a plain bitmap is refused there. Cell 4 is frame 1, view 0,
    // which takes a bitmap.
    EXPECT_EQ(edit->DropOnCell(&bitmap, 1, 0), 0);
    EXPECT_EQ(edit->DropOnCell(&bitmap, 1, 4), 1);
    EXPECT_EQ(cast_->frames[1].instances[0].standard.bitmap, nullptr);  // only asked
    EXPECT_EQ(edit->DropOnCell(&bitmap, 0, 4), 1);
    EXPECT_EQ(cast_->frames[1].instances[0].standard.bitmap, bitmaps_[3]);
    EXPECT_EQ(edit->CellLabel(edit->GetCells()[4]), std::string("B3"));
    // Cell 3 is frame 1's shadow, so the shadow payload goes into the frame's shadow pointer. Cell
    // 5 is a view, and cell 99 is past the six cells, so both are refused.
    EXPECT_EQ(edit->DropOnCell(&shadow, 0, 3), 1);
    EXPECT_EQ(cast_->frames[1].shadow, shadows_[1]);
    EXPECT_EQ(edit->DropOnCell(&shadow, 1, 5), 0);
    EXPECT_EQ(edit->DropOnCell(&shadow, 1, 99), 0);

    // Five bitmaps do not fit the four views from frame 0, view 0.
    BitmapGridDDData five(kBitmapDragGrid, c_, BitmapGridDDData::kFromBitmapBrowser);
    for (int i = 0; i < 5; ++i) five.AddItem(kBitmapDragBitmap, bitmaps_[size_t(i)], nullptr, nullptr);
    EXPECT_EQ(edit->DropOnCell(&five, 0, 1), 0);
    five.items.pop_back();
    // With four items, the fourth, bitmaps_[3], lands on frame 1, view 1.
    EXPECT_EQ(edit->DropOnCell(&five, 0, 1), 1);
    EXPECT_EQ(cast_->frames[1].instances[1].standard.bitmap, bitmaps_[3]);

    // Another editor's collection.
    Collection other;
    InitCollection(&other);
    BitmapDDData foreign(kBitmapDragBitmap, &other, bitmaps_[0], nullptr, nullptr);
    // A payload from a different collection is refused, and so is a list-row payload of an
    // unrelated type.
    EXPECT_EQ(edit->DropOnCell(&foreign, 1, 1), 0);
    ListWindow::ListItemDDData row(nullptr, nullptr, 0, 0);
    EXPECT_EQ(edit->DropOnCell(&row, 1, 1), 0);
}

TEST_F(SequenceEditTest, DraggedCellsCarryWhereTheyCameFrom) {
    X256SequenceEdit* edit = Open(walk_);
    GridWindow* grid = edit->GetGrid();
    // With a single cell carried, the payload is a plain BitmapDDData pointing at the instance the
    // cell shows.
    ASSERT_TRUE(edit->DragCells(1));
    auto* one = dynamic_cast<BitmapDDData*>(GetDragState().payload);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->typeId, u32{kBitmapDragBitmap});
    EXPECT_EQ(one->instance, &walk_->frames[0].instances[0]);
    EXPECT_EQ(one->width, 48);
    CancelDrag();

    grid->SelectCell(0);
    grid->SelectCell(1);
    grid->SelectCell(6 + 3);
    // Cell 2 is empty, so only three of the four selected cells are carried.
    grid->SelectCell(2);  // empty: not carried
    ASSERT_TRUE(edit->DragCells(1));
    auto* several = dynamic_cast<BitmapGridDDData*>(GetDragState().payload);
    ASSERT_NE(several, nullptr);
    EXPECT_EQ(several->source, u32{BitmapGridDDData::kFromSequenceEditor});
    ASSERT_EQ(several->ItemCount(), 3u);
    EXPECT_EQ(several->items[0]->typeId, u32{kBitmapDragShadow});
    EXPECT_EQ(several->items[0]->shadowSource, &walk_->frames[0]);
    // x and y are the column and row of the cell the drag started on (cell 1: column 1, row 0).
    // Each position holds its item's cell: cell 6 + 3 is column 3, row 1.
    EXPECT_EQ(several->x, 1);
    EXPECT_EQ(several->y, 0);
    EXPECT_EQ(several->positions[2].x, 3);
    EXPECT_EQ(several->positions[2].y, 1);
    CancelDrag();
    grid->DeselectAll();
    grid->SelectCell(2);
    // A drag that starts on an empty cell, with only that cell selected, does not start.
    EXPECT_FALSE(edit->DragCells(2));
}

TEST_F(SequenceEditTest, ABitmapDraggedFromTheBitmapsPageLandsOnACell) {
    editor_->SetPosition(0, 0);
    editor_->SetSize(575, 300);
    editor_->SetVisible(true);
    X256SequenceEdit* edit = Open(cast_);
    edit->SetPosition(0, 300);
    edit->SetSize(800, 300);
    // One frame step lays the windows out, so the cell centres computed next are real screen
    // points.
    StepFrame();
    GridWindow* source = editor_->GetBitmapBrowser()->GetGrid();
    ASSERT_TRUE(source->IsShownOnScreen());
    const Point from = CellCentre(source, 3);  // B3, in the first row
    const Point to = CellCentre(edit->GetGrid(), 2);  // frame 0, view 1
    MoveTo(from.x, from.y);
    Press();
    // A six-pixel move with the button held is enough here to turn the press into a running drag.
    MoveTo(from.x + 6, from.y + 6);
    ASSERT_TRUE(IsDragRunning());
    MoveTo(to.x, to.y);
    // Hovering over the target cell must already report the drop as accepted before the button is
    // released.
    EXPECT_EQ(GetDragState().accepted, 1);
    Release();
    EXPECT_FALSE(IsDragRunning());
    EXPECT_EQ(cast_->frames[0].instances[1].standard.bitmap, bitmaps_[3]);
    EXPECT_TRUE(editor_->IsModified());
    // The bitmap now counts as used on the Bitmaps page.
    EXPECT_EQ(editor_->GetBitmapBrowser()->GetRowColor(3), X256BitmapBrowser::kUsedRowColor);
    EXPECT_EQ(editor_->GetBitmapBrowser()->GetRowColor(4), X256BitmapBrowser::kUnusedRowColor);
}

TEST_F(SequenceEditTest, CellsAskForTheirFrameEditor) {
    X256SequenceEdit* edit = Open(walk_);
    GridWindow* grid = edit->GetGrid();
    grid->SelectCell(6 + 3);  // frame 1, view 2
    ActivateWindow(grid, kFocusByClick);
    // Enter on a selected view cell opens a frame editor on that cell's sequence, frame and view.
    Key(kKeyEnter);
    ASSERT_EQ(Browser()->FrameEditors().size(), 1u);
    X256SequenceFrameEdit* frame = Browser()->FrameEditors()[0];
    EXPECT_EQ(frame->GetSequence(), walk_);
    EXPECT_EQ(frame->GetView(), 2u);
    EXPECT_EQ(frame->GetFrame(), 1u);
    // A shadow cell opens on view 0.
    grid->DeselectAll();
    // Cell 6 is frame 1's shadow column.
    grid->SelectCell(6);
    ActivateWindow(grid, kFocusByClick);  // the frame editor took the focus
    Key(kKeyEnter);
    ASSERT_EQ(Browser()->FrameEditors().size(), 2u);
    EXPECT_EQ(Browser()->FrameEditors()[1]->GetView(), 0u);
}

TEST_F(SequenceEditTest, SequencesWithoutFramesOrViewsOpen) {
    X256SequenceEdit* edit = Open(unused_);
    EXPECT_EQ(edit->GetGrid()->GetCellCount(), 0);
    // unused_ has no frames, so there are no rows and no cells, but the column count still follows
    // its views.
    EXPECT_EQ(edit->GetGrid()->GetColumnCount(), 4);
    // The arguments are sequence, view, frame, as the "Frame 1 @ 0" title below shows. With no
    // frames, frame 5 is held at 0 and no instance is current.
    X256SequenceFrameEdit* frame = Browser()->OpenFrameEditor(unused_, 2, 5);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrame(), 0u);
    EXPECT_EQ(frame->CurrentInstance(), nullptr);
    // Out-of-range frame and view requests leave the frame at 0, and a frame step then runs with
    // the editor open on nothing.
    frame->SetFrame(-1);
    frame->SetView(7);
    EXPECT_EQ(frame->GetFrame(), 0u);
    StepFrame();

    // From the grid checks that follow: zero views and two frames, leaving only the shadow column
    // even with mirroring on.
    ResizeSequence(idle_, 0, 2);
    idle_->flags |= kSequenceMirroring;
    X256SequenceEdit* noViews = Open(idle_);
    EXPECT_EQ(noViews->GetGrid()->GetColumnCount(), 1);
    EXPECT_EQ(noViews->GetGrid()->GetCellCount(), 2);
    X256SequenceFrameEdit* frame2 = Browser()->OpenFrameEditor(idle_, 0, 1);
    EXPECT_EQ(std::string(frame2->GetTitle()), std::string("Idle (Frame 1 @ 0") + kDeg + ")");
    // A negative view is held at 0.
    frame2->SetView(-1);
    EXPECT_EQ(frame2->GetView(), 0u);
    StepFrame();
}

TEST_F(SequenceEditTest, ImportMenuAssignsFilesToEveryView) {
    X256SequenceEdit* edit = Open(cast_);
    Menu* menu = edit->BuildImportExportMenu();
    std::vector<std::string> top;
    for (MenuItem* entry : menu->Entries()) top.push_back(entry->GetTitle());
    EXPECT_EQ(top, (std::vector<std::string>{"Bitmap Import", "Alpha Import", "Export"}));
    std::vector<std::string> exports;
    for (MenuItem* entry : menu->Entries()[2]->Entries()) exports.push_back(entry->GetTitle());
    EXPECT_EQ(exports, (std::vector<std::string>{"Bitmaps", "Bitmap Plate", "Alphas", "Alpha Plate"}));
    // The built menu is destroyed here by the caller.
    DestroyWindow(menu);

    // Three files for four views: refused with the count.
    pirn_test::TempDir dir;
    std::vector<std::string> paths;
    // Writes four 3×2 colour-index PNGs, each filled with index 2 + i so no two files have the
    // same pixels.
    for (int i = 0; i < 4; ++i) {
        ImageFile file;
        InitImageFile(&file, dir.file("v" + std::to_string(i) + ".png"));
        file.type = kTypePng;
        std::vector<u8> pixels(6, u8(2 + i));
        SetImagePixels(&file.image, 3, 2, kFormatColorIndex, pixels.data());
        u8 palette[kPaletteBytes] = {};
        // Palette entries are three bytes each. Only the first byte of entries 2 to 7 is set, to
        // 10, 50, 90 and so on.
        for (int k = 0; k < 6; ++k) palette[3 * (2 + k)] = u8(40 * k + 10);
        SetImagePalette(&file.image, 256, palette);
        ASSERT_TRUE(SaveImageFile(&file));
        paths.push_back(file.path);
    }
    // cast_ has 2 frames × 2 views = 4 views, so three files are refused. The queued answer closes
    // the message box that reports the count.
    headless::QueueFileDialogAnswer({paths[0], paths[1], paths[2]});
    Then(AnswerTopBox(0));
    edit->RunCommand(X256SequenceEdit::kImportViewsThenFrames);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, "3 bitmaps were seleced, expected 4");
    // The collection still holds 8 bitmaps, so nothing was imported.
    EXPECT_EQ(c_->bitmaps.size(), 8u);

    headless::QueueFileDialogAnswer(paths);
    edit->RunCommand(X256SequenceEdit::kImportFramesThenViews);
    EXPECT_EQ(c_->bitmaps.size(), 12u);
    // Frames vary first, so the second file, v1, goes to frame 1, view 0 (cell 3 + 1). The bitmap
    // takes its name from the file name without the extension.
    EXPECT_STREQ(cast_->frames[1].instances[0].standard.bitmap->name, "v1");
    EXPECT_EQ(edit->CellLabel(edit->GetCells()[3 + 1]), std::string("v1"));
    EXPECT_EQ(headless::FileDialogRequests().back().title, "Import Bitmaps");
    // The Bitmaps page shows them.
    EXPECT_EQ(editor_->GetBitmapBrowser()->GetRowBitmaps().size(), 10u);
    EXPECT_TRUE(editor_->IsModified());

    // Alphas need every view assigned.
    cast_->frames[0].instances[0].standard.bitmap = nullptr;
    Then(AnswerTopBox(0));
    edit->RunCommand(X256SequenceEdit::kAlphasViewsThenFrames);
    EXPECT_EQ(asked_.back().text, "In order to replace alphas, every bitmap must be assigned.");
}

TEST_F(SequenceEditTest, ControlTTogglesTheAlternates) {
    cast_->frames[0].instances[0].flags = kInstanceHasAlternate;
    cast_->frames[0].instances[0].alternate.bitmap = bitmaps_[4];
    cast_->frames[0].instances[0].standard.bitmap = bitmaps_[2];
    // The instance carries both an alternate (B4) and a standard bitmap (B2). Cells show the
    // alternate while the editor shows alternates.
    RelinkInstances(c_, true);
    X256SequenceEdit* edit = Open(cast_);
    EXPECT_EQ(edit->CellLabel(edit->GetCells()[1]), std::string("B4"));
    ActivateWindow(edit->GetGrid(), kFocusByClick);
    // Control+T switches editor_ from alternates to standard bitmaps, and the cell's label
    // follows.
    Key('T', {kKeyLeftControl});
    EXPECT_FALSE(editor_->ShowsAlternates());
    EXPECT_EQ(edit->CellLabel(edit->GetCells()[1]), std::string("B2"));
}

}  // namespace
}  // namespace pirn_test
