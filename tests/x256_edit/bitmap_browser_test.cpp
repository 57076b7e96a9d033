// The "Bitmaps" and "Shadows" pages: rows and their texts, usage colours,
// the context menu, each command with its questions and refusals word for
// word, bitmap windows that block what would free their bitmap, rows moved
// and dragged, and import and export through the scripted dialogs.

#include "collections/ui/bitmap_browser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "collections/bitmap_browser_commands.h"
#include "collections/ui/bitmap_browser_window.h"
#include "collections/ui/bitmap_drag_data.h"
#include "platform/file_system.h"
#include "tests/x256_edit/x256_edit_fixture.h"
#include "ui/grid_window.h"
#include "ui/menu.h"
#include "ui/text_box.h"
#include "ui/window_drag.h"

namespace pirn_test {
namespace {

using pirn::BitmapWindow;
using pirn::CollectionBitmap;
using pirn::X256BitmapBrowser;
using pirn::X256Edit;

// "title:id" per entry, "-" for disabled ones, submenus in brackets.
std::string DescribeMenu(const pirn::MenuItem* entry) {
    // Builds the text by walking the entries in order, joining them with ", ". A disabled entry
    // gets a leading "-". A submenu is described by recursing into it and wrapping the result in
    // brackets, so the submenu's own id is never printed; for example, an enabled submenu gives
    // "Selected Bitmap [Export:1, ...".
    std::string text;
    for (const pirn::MenuItem* e : entry->Entries()) {
        if (!text.empty()) text += ", ";
        text += std::string(e->IsEnabled() ? "" : "-") + e->GetTitle();
        if (e->HasSubmenu()) text += " [" + DescribeMenu(e) + "]";
        else text += ":" + std::to_string(e->GetId());
    }
    return text;
}

// Each case starts from the editor opened on the fixture tag, holding both its "Bitmaps" and
// "Shadows" pages.
class BitmapBrowserTest : public X256EditTest {
protected:
    void SetUp() override {
        X256EditTest::SetUp();
        editor_ = OpenEditorTag();
        ASSERT_NE(editor_, nullptr);
        bitmaps_ = editor_->GetBitmapBrowser();
        shadows_ = editor_->GetShadowBrowser();
        // Clears the flag the editor raised while opening, so every later IsModified check
        // measures only what the case itself did.
        editor_->SetModified(false);
    }
    // Linear search of the whole collection by exact name. It returns the first match, or nullptr
    // when none exists, which is how the cases check that a bitmap was deleted or replaced.
    CollectionBitmap* Named(const char* name) {
        for (const auto& b : editor_->GetCollection().bitmaps)
            if (std::string(b->name) == name) return b.get();
        return nullptr;
    }
    // Names in the page's row order, which the move and delete cases compare against.
    std::vector<std::string> RowNames(X256BitmapBrowser* page) {
        std::vector<std::string> names;
        for (CollectionBitmap* b : page->GetRowBitmaps()) names.push_back(b->name);
        return names;
    }
    // The menu is built, described and destroyed on each call, so repeated calls within one case
    // leave no menu window behind.
    std::string Menu(X256BitmapBrowser* page) {
        pirn::Menu* menu = page->BuildContextMenu();
        const std::string text = DescribeMenu(menu);
        pirn::DestroyWindow(menu);
        return text;
    }
    // Runs a command whose boxes the script answers.
    void Run(X256BitmapBrowser* page, i32 command) {
        // The answers must be queued with Answer or AnswerInput before this call; RunScript then
        // plays them to the boxes the command opened.
        page->RunCommand(command);
        RunScript();
    }

    X256Edit* editor_ = nullptr;
    X256BitmapBrowser* bitmaps_ = nullptr;
    X256BitmapBrowser* shadows_ = nullptr;
};

TEST_F(BitmapBrowserTest, RowsShowTheirTextsAndWhetherASequenceUsesThem) {
    EXPECT_STREQ(bitmaps_->GetClassName(), "X256BitmapBrowser");
    EXPECT_EQ(bitmaps_->GetMode(), X256BitmapBrowser::kBitmapMode);
    EXPECT_EQ(shadows_->GetMode(), X256BitmapBrowser::kShadowMode);
    EXPECT_STREQ(bitmaps_->GetGrid()->GetTitle(), "Bitmaps Grid");
    EXPECT_STREQ(bitmaps_->GetTable()->GetTitle(), "Bitmaps Table");
    // Fixed frame of the count label at the top of the page.
    EXPECT_EQ(bitmaps_->GetLabel()->GetFrame(), (Rect{4, 4, 204, 24}));
    EXPECT_EQ(RowNames(bitmaps_), (std::vector<std::string>{"Sprite A", "Sprite B", "Square", "Spare"}));
    EXPECT_EQ(RowNames(shadows_), (std::vector<std::string>{"Shadow"}));

    pirn::BitmapTableList* table = bitmaps_->GetTable();
    ASSERT_EQ(table->GetColumnCount(), 4);
    const char* titles[] = {"Name", "Bits", "Format", "Dimensions"};
    const i32 widths[] = {256, 48, 40, 128};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table->GetColumn(i).title, titles[i]);
        EXPECT_EQ(table->GetColumn(i).width, widths[i]);
    }
    // Dimensions are padded to a fixed width, so "3 x 2" shows as "   3 x 2".
    const std::vector<std::vector<std::string>> cells = {
        {"Sprite A", "8 bit", "RLE", "   3 x 2"},
        {"Sprite B", "16 bit", "RAW", "   2 x 2"},
        {"Square", "8 bit", "RAW", "   4 x 4"},
        {"Spare", "8 bit", "RAW", "   4 x 4"},
    };
    size_t row = 0;
    // Walks the table's linked list of items through next, counting rows as it goes.
    for (pirn::ListItem* item = table->GetFirstItem(); item; item = item->next, ++row)
        for (int column = 0; column < 4; ++column) EXPECT_EQ(table->CellText(item, column), cells[row][size_t(column)]);
    // The count check catches a list that has more rows than the expected cells, or fewer.
    EXPECT_EQ(row, 4u);

    // Square is shown only as an alternate, and counts as used; Spare is
    // in no sequence.
    EXPECT_EQ(bitmaps_->GetRowColor(2), X256BitmapBrowser::kUsedRowColor);
    EXPECT_EQ(bitmaps_->GetRowColor(3), X256BitmapBrowser::kUnusedRowColor);
    // The fourth row's list item carries this colour value itself, beyond what GetRowColor reports
    // for the page.
    EXPECT_EQ(table->GetFirstItem()->next->next->next->textColor, 0xFFC0C0C0u);
    // The sequence page reports a change: the rows are coloured again.
    editor_->GetCollection().sequences[1]->frames[0].instances[0].standard.bitmap = Named("Spare");
    // This notification is what recolours the rows; the check after it shows that it also marks
    // the editor modified.
    editor_->SequencesChanged();
    EXPECT_EQ(bitmaps_->GetRowColor(3), X256BitmapBrowser::kUsedRowColor);
    EXPECT_TRUE(editor_->IsModified());
}

TEST_F(BitmapBrowserTest, TheContextMenuOffersWhatThePageCanDo) {
    // With nothing selected, the "Selected" submenu is disabled and Rename is absent. Each "All"
    // command's id is the matching "Selected" id plus one (Export 1 and 2, Delete 17 and 18),
    // except for Format, whose pairs are 21/22 and 23/24.
    EXPECT_EQ(Menu(bitmaps_),
              "-Selected Bitmaps [Export:1, Export Alpha:7, Export Plate:3, Export Alpha Plate:5, Replace:9, Replace "
              "Alpha:11, Replace from Plate:13, Replace Alpha from Plate:15, Remove Alpha:19, Format [Convert to "
              "RLE:21, Convert to RAW:22], Crop Transparency:25, Uncrop Transparency:27, Delete:17], All Bitmaps "
              "[Export:2, Export Alpha:8, Export Plate:4, Export Alpha Plate:6, Replace:10, Replace Alpha:12, Replace "
              "from Plate:14, Replace Alpha from Plate:16, Remove Alpha:20, Format [Convert to RLE:23, Convert to "
              "RAW:24], Crop Transparency:26, Uncrop Transparency:28, Delete:18], Add Bitmap(s) from File(s):29, Add "
              "Bitmap(s) from Plate:30");
    bitmaps_->SelectBitmaps({Named("Sprite B")});
    // Selecting exactly one bitmap puts Rename:0 first and makes the submenu title singular; only
    // the head of the text is compared.
    EXPECT_EQ(Menu(bitmaps_).substr(0, 38), "Rename:0, Selected Bitmap [Export:1, E");
    shadows_->SelectBitmaps({Named("Shadow")});
    // The shadow page offers only export, replace and delete, plus adding from files; there is no
    // plate or alpha entry.
    EXPECT_EQ(Menu(shadows_),
              "Rename:0, Selected Shadow [Export:1, Replace:9, Delete:17], All Shadows [Export:2, Replace:10, "
              "Delete:18], Add Shadow(s) from File(s):29");
    // A page without rows offers only adding.
    pirn::DeleteBitmaps(&editor_->GetCollection(), {Named("Shadow")});
    shadows_->RefreshBitmapList();
    // With no rows left, both submenus are disabled and only adding remains enabled.
    EXPECT_EQ(Menu(shadows_),
              "-Selected Shadows [Export:1, Replace:9, Delete:17], -All Shadows [Export:2, Replace:10, Delete:18], Add "
              "Shadow(s) from File(s):29");
}

TEST_F(BitmapBrowserTest, DeletingAsksNamingTheBitmapsAndEmptiesTheirViews) {
    shadows_->SelectBitmaps({Named("Shadow")});
    // Picks the second button, Cancel, so nothing is removed and the modified flag stays clear.
    Answer(1);  // Cancel
    Run(shadows_, X256BitmapBrowser::kDeleteCommand);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Confirm Deletion");
    // The wording names "the only shadow" because the page's one row is the one selected.
    EXPECT_EQ(asked_[0].text, "Are you sure you want to remove the only shadow?");
    EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    EXPECT_NE(Named("Shadow"), nullptr);
    EXPECT_FALSE(editor_->IsModified());

    Answer(0);
    // The "all" variant of delete: kDeleteCommand + 1, which is id 18 in the menu.
    Run(shadows_, X256BitmapBrowser::kDeleteCommand + 1);  // all shadows
    EXPECT_EQ(Named("Shadow"), nullptr);
    // Deleting clears a frame's pointer to the removed shadow rather than leaving it dangling.
    EXPECT_EQ(editor_->GetCollection().sequences[0]->frames[0].shadow, nullptr);
    // The count is padded before the plural, giving "  0 Shadows:".
    EXPECT_EQ(shadows_->GetLabelText(), "  0 Shadows:");
    EXPECT_TRUE(editor_->IsModified());

    bitmaps_->SelectBitmaps({Named("Sprite A"), Named("Spare")});
    Answer(0);
    Run(bitmaps_, X256BitmapBrowser::kDeleteCommand);
    // With two bitmaps selected, the question speaks of "the selected bitmaps".
    EXPECT_EQ(asked_.back().text, "Are you sure you want to remove the selected bitmaps?");
    EXPECT_EQ(RowNames(bitmaps_), (std::vector<std::string>{"Sprite B", "Square"}));
    // This instance showed Sprite A; deleting the bitmap leaves the instance with a null bitmap.
    EXPECT_EQ(editor_->GetCollection().sequences[0]->frames[0].instances[0].standard.bitmap, nullptr);
}

TEST_F(BitmapBrowserTest, AnOpenBitmapIsNeitherDeletedCroppedNorReplaced) {
    CollectionBitmap* sprite = Named("Sprite A");
    BitmapWindow* window = bitmaps_->OpenBitmapWindow(sprite);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetClassName(), "BitmapWindow");
    EXPECT_STREQ(window->GetTitle(), "Sprite A");
    EXPECT_EQ(window->GetClientWidth(), 250);
    EXPECT_EQ(window->GetClientHeight(), 250);
    // Opening the same bitmap again returns the existing window instead of creating a second one.
    EXPECT_EQ(bitmaps_->OpenBitmapWindow(sprite), window);  // raised, not a second one

    bitmaps_->SelectBitmaps({Named("Sprite B"), sprite});
    const std::string open = "The bitmap \"Sprite A\" is currently open. Please close it before ";
    // Each case queues the answers its command asks for before it reaches the open window:
    // confirmation for delete and crop, the size "64" for uncrop, and nothing for the replace
    // commands.
    const struct {
        i32 command;
        std::function<void()> answers;
        const char* verb;
    } cases[] = {
        {X256BitmapBrowser::kDeleteCommand, [] { Answer(0); }, "deleting."},
        {X256BitmapBrowser::kCropCommand, [] { Answer(0); }, "cropping."},
        {X256BitmapBrowser::kUncropCommand, [] { AnswerInput(0, "64"); }, "cropping."},
        {X256BitmapBrowser::kReplaceCommand, [] {}, "replacing."},
        {X256BitmapBrowser::kReplaceFromPlateCommand, [] {}, "replacing."},
    };
    // Every command is refused with the same error box. Only the verb differs, and uncrop also
    // says "cropping.".
    for (const auto& k : cases) {
        SCOPED_TRACE(k.command);
        asked_.clear();
        k.answers();
        // Queued after the case's own answers, because the error box comes last.
        Answer(0);  // the error
        Run(bitmaps_, k.command);
        ASSERT_FALSE(asked_.empty());
        EXPECT_EQ(asked_.back().caption, "Error");
        EXPECT_EQ(asked_.back().text, open + k.verb);
        EXPECT_EQ(asked_.back().buttons, (std::vector<std::string>{"OK"}));
        // An unchanged width of 3 shows that neither crop nor uncrop touched the pixels.
        EXPECT_EQ(sprite->width, 3);
        // The same pointer, found by name, shows the bitmap was neither deleted nor replaced.
        EXPECT_EQ(Named("Sprite A"), sprite);
    }
    // The replace commands refuse before any file dialog is opened.
    EXPECT_TRUE(headless::FileDialogRequests().empty());
    EXPECT_FALSE(editor_->IsModified());

    // Closed, it goes.
    pirn::DestroyWindow(window);
    Answer(0);
    Run(bitmaps_, X256BitmapBrowser::kDeleteCommand);
    EXPECT_EQ(Named("Sprite A"), nullptr);
}

TEST_F(BitmapBrowserTest, UncropPadsToTheTypedSizeAndCropTakesItBack) {
    const struct {
        const char* typed;
    } refused[] = {{"0"}, {"5000"}, {"70000"}, {"x"}};
    bitmaps_->SelectBitmaps({Named("Sprite A")});
    for (const auto& k : refused) {
        asked_.clear();
        AnswerInput(0, k.typed);
        Answer(0);
        Run(bitmaps_, X256BitmapBrowser::kUncropCommand);
        // Two boxes appear, the size input and then the error; the second Answer(0) dismisses that
        // error.
        ASSERT_EQ(asked_.size(), 2u) << k.typed;
        EXPECT_EQ(asked_[0].caption, "Enter Uncropped Size (pixels)");
        EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Uncrop", "Cancel"}));
        EXPECT_EQ(asked_[1].text, "Invalid size for uncropping.");
    }
    EXPECT_FALSE(editor_->IsModified());

    // This instance of the first sequence shows Sprite A, so it follows the padding.
    pirn::BitmapInstance& view = editor_->GetCollection().sequences[0]->frames[0].instances[0];
    // Padding the 3 x 2 bitmap to 8 x 8 adds 5 columns and 6 rows. The view moves by 2 and 3,
    // which is half of each, rounded down.
    AnswerInput(0, "8");
    Run(bitmaps_, X256BitmapBrowser::kUncropCommand);
    CollectionBitmap* sprite = Named("Sprite A");
    EXPECT_EQ(sprite->width, 8);
    EXPECT_EQ(sprite->height, 8);
    EXPECT_EQ(view.standard.x, 2 + 2);
    EXPECT_EQ(view.standard.y, 3 + 3);
    EXPECT_TRUE(editor_->IsModified());

    asked_.clear();
    Answer(0);  // "Crop"
    Answer(0);  // the report
    Run(bitmaps_, X256BitmapBrowser::kCropCommand);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].text, "Are you sure you want to crop the selected bitmap?");
    EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Crop", "Cancel"}));
    // The count is 8 x 8 = 64 pixels minus the 3 x 2 = 6 kept, giving 58.
    EXPECT_EQ(asked_[1].text, "1 bitmap was cropped (58 pixels removed).");
    EXPECT_EQ(sprite->width, 3);
    // Cropping moves the view back by the same 2 and 3, so the picture stays where it was on
    // screen.
    EXPECT_EQ(view.standard.x, 2);
    EXPECT_EQ(view.standard.y, 3);
}

TEST_F(BitmapBrowserTest, RenamingAsksInTheGridAndEditsInTheTable) {
    CollectionBitmap* wide = Named("Sprite B");
    bitmaps_->SelectBitmaps({wide});
    AnswerInput(0, "Renamed in the grid");
    Run(bitmaps_, X256BitmapBrowser::kRenameCommand);
    EXPECT_EQ(asked_.back().caption, "Enter Bitmap Name");
    // The input box is prefilled with the current name.
    EXPECT_EQ(asked_.back().text, "Sprite B");
    EXPECT_EQ(asked_.back().buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_STREQ(wide->name, "Renamed in the grid");
    // Renaming keeps the renamed bitmap selected.
    EXPECT_EQ(bitmaps_->GetSelectedBitmaps(), (std::vector<CollectionBitmap*>{wide}));
    EXPECT_TRUE(editor_->IsModified());

    // Switches from the grid to the table; the selection carries across.
    bitmaps_->ToggleView();
    ASSERT_FALSE(bitmaps_->IsGridActive());
    EXPECT_EQ(bitmaps_->GetSelectedBitmaps(), (std::vector<CollectionBitmap*>{wide}));
    pirn::BitmapTableList* table = bitmaps_->GetTable();
    // The queued action runs while the command's in-place edit is open: it fills the edit box and
    // presses Enter to commit.
    Then([table] {
        ASSERT_NE(table->GetEditBox(), nullptr);
        table->GetEditBox()->SetText(std::string(70, 'n'));
        PostKey(kKeyEnter);
    });
    // Called directly rather than through Run, because the table edits in place and opens no box
    // for the script to answer.
    bitmaps_->RunCommand(X256BitmapBrowser::kRenameCommand);
    // The 70 typed characters are cut to 63.
    EXPECT_EQ(std::string(wide->name), std::string(63, 'n'));
}

TEST_F(BitmapBrowserTest, FormatAndAlphaCommands) {
    CollectionBitmap* wide = Named("Sprite B");
    bitmaps_->SelectBitmaps({wide});
    Run(bitmaps_, X256BitmapBrowser::kToRleCommand);
    EXPECT_EQ(wide->flags & pirn::kBitmapRle, pirn::kBitmapRle);
    EXPECT_TRUE(editor_->IsModified());
    editor_->SetModified(false);
    // The bitmap is already RLE, so the command changes nothing and leaves the flag clear.
    Run(bitmaps_, X256BitmapBrowser::kToRleCommand);  // nothing to change
    EXPECT_FALSE(editor_->IsModified());
    // The all-rows conversion clears the RLE flag on every row, including Sprite B.
    Run(bitmaps_, X256BitmapBrowser::kToRawAllCommand);
    for (CollectionBitmap* b : bitmaps_->GetRowBitmaps()) EXPECT_EQ(b->flags & pirn::kBitmapRle, 0);
    Run(bitmaps_, X256BitmapBrowser::kRemoveAlphaCommand);
    EXPECT_EQ(wide->flags & pirn::kBitmapPartialAlpha, 0);
    // The second row's Bits cell, which read "16 bit" in the fixture, reads "8 bit" once the alpha
    // is removed.
    EXPECT_EQ(bitmaps_->GetTable()->CellText(bitmaps_->GetTable()->GetFirstItem()->next, 1), "8 bit");
}

TEST_F(BitmapBrowserTest, RowsMoveInTheTableAndDragOutAsBitmaps) {
    CollectionBitmap* square = Named("Square");
    // Moves the row to index 0; the collection's own order changes to match.
    bitmaps_->MoveRow(square, 0);
    EXPECT_EQ(RowNames(bitmaps_), (std::vector<std::string>{"Square", "Sprite A", "Sprite B", "Spare"}));
    EXPECT_EQ(pirn::FindCollectionBitmap(editor_->GetCollection(), square), 0);
    // The moved row becomes the selection.
    EXPECT_EQ(bitmaps_->GetSelectedBitmaps(), (std::vector<CollectionBitmap*>{square}));
    EXPECT_TRUE(editor_->IsModified());

    // Three rows dragged out of the table carry three bitmaps.
    bitmaps_->ToggleView();
    bitmaps_->SelectBitmaps({Named("Sprite A"), Named("Sprite B"), Named("Spare")});
    pirn::BitmapTableList* table = bitmaps_->GetTable();
    // The name cell of the second row, which after the move is Sprite A.
    Rect cell = table->CellRect(table->GetFirstItem()->next, 0);
    // The mouse helpers work in screen coordinates, so the cell rectangle is converted first.
    table->ClientToScreenRects(&cell, 1);
    MoveTo(cell.left + 20, cell.top + 4);
    // Shift is held only around the press, on a row that is already selected.
    HandleKeyInput(kKeyShift, 1);
    Press();
    HandleKeyInput(kKeyShift, 0);
    // Moving 36 pixels down with the button held starts the drag.
    MoveTo(cell.left + 20, cell.top + 40);
    pirn::Window::DragDropData* payload = pirn::GetDragState().payload;
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->typeId, pirn::kBitmapDragTableRows);
    // The table-rows payload wraps a grid payload, which BitmapPayloadOf unwraps.
    auto* grid = dynamic_cast<pirn::BitmapGridDDData*>(pirn::BitmapPayloadOf(payload));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->typeId, pirn::kBitmapDragGrid);
    EXPECT_EQ(grid->source, pirn::BitmapGridDDData::kFromBitmapBrowser);
    ASSERT_EQ(grid->ItemCount(), 3u);
    // The items follow row order: Sprite A first and Spare last.
    EXPECT_EQ(grid->items[0]->bitmap, Named("Sprite A"));
    EXPECT_EQ(grid->items[2]->bitmap, Named("Spare"));
    // The drag is cancelled before the button is released.
    pirn::CancelDrag();
    Release();
}

TEST_F(BitmapBrowserTest, BitmapsComeInAndGoOutThroughTheDialogs) {
    const std::string picture = ScratchFile("Walk Extra.png");
    WritePalettedImage(picture, pirn::kTypePng);
    headless::QueueFileDialogAnswer({picture});
    Run(bitmaps_, X256BitmapBrowser::kAddFromFilesCommand);
    ASSERT_EQ(headless::FileDialogRequests().size(), 1u);
    EXPECT_EQ(headless::FileDialogRequests()[0].title, "Import Bitmaps");
    // The new bitmap is named after the file, without its extension.
    CollectionBitmap* added = Named("Walk Extra");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->width, 4);
    // Four bitmaps plus the imported one.
    EXPECT_EQ(bitmaps_->GetLabelText(), "  5 Bitmaps:");
    EXPECT_TRUE(editor_->IsModified());

    // One bitmap to a file. The name offered is the bitmap's as a file name:
    // "Con" would name a device on Windows.
    std::strcpy(added->name, "Con");
    bitmaps_->SelectBitmaps({added});
    const std::string single = ScratchFile("out.png");
    headless::QueueFileDialogAnswer({single});
    Run(bitmaps_, X256BitmapBrowser::kExportCommand);
    EXPECT_EQ(headless::FileDialogRequests().back().title, "Export Bitmap");
    // The name offered for "Con" is "_Con".
    EXPECT_EQ(headless::FileDialogRequests().back().initial_name, "_Con");
    pirn::ImageFile file;
    pirn::InitImageFile(&file, single);
    ASSERT_TRUE(pirn::LoadImageFile(&file));
    EXPECT_EQ(file.image.width, 4u);
    // The exported picture is colour-indexed, like the paletted source.
    EXPECT_EQ(file.image.format, pirn::kFormatColorIndex);

    // Several into a folder, numbered.
    const std::string folder = ScratchFile("exported/");
    ASSERT_TRUE(pirn::MakeDirectory(folder));
    headless::QueueFileDialogAnswer({folder}, -1, {0, 0});
    Run(bitmaps_, X256BitmapBrowser::kExportCommand + 1);
    EXPECT_EQ(headless::FileDialogRequests().back().title, "Choose a destination folder");
    for (int index : {0, 1, 3, 4, 5}) {
        char name[32];
        // Indexes are zero-padded to four digits, so index 1 gives "bitmap #0001.bmp".
        std::snprintf(name, sizeof name, "bitmap #%04d.bmp", index);  // the first format offered
        EXPECT_TRUE(Exists(folder + name)) << name;
    }
    // Again, after one of them was edited: the command asks once, in a box,
    // and Keep Both keeps the edited file.
    const std::vector<u8> exported = ReadAll(folder + "bitmap #0001.bmp");
    WriteAll(folder + "bitmap #0001.bmp", std::string("edited"));
    headless::QueueFileDialogAnswer({folder}, -1, {0, 0});
    // Picks Keep Both, the first button of the single "Replace Files?" box.
    Answer(0);
    Run(bitmaps_, X256BitmapBrowser::kExportCommand + 1);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Replace Files?");
    EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Keep Both", "Replace", "Cancel"}));
    EXPECT_EQ(ReadAll(folder + "bitmap #0001.bmp"), std::vector<u8>({'e', 'd', 'i', 't', 'e', 'd'}));
    // The new export goes beside the edited file, with " (2)" inserted before the extension.
    EXPECT_EQ(ReadAll(folder + "bitmap #0001 (2).bmp"), exported);

    // Replaced from a file: the view that showed it shows the new bitmap.
    CollectionBitmap* wide = Named("Sprite B");
    bitmaps_->SelectBitmaps({wide});
    headless::QueueFileDialogAnswer({picture}, -1, {0});
    Run(bitmaps_, X256BitmapBrowser::kReplaceCommand);
    EXPECT_EQ(headless::FileDialogRequests().back().title, "Import replacement bitmap");
    // This instance showed Sprite B. After the replacement it points at a 4-wide bitmap, and no
    // bitmap named "Sprite B" is left.
    const pirn::BitmapInstance& view = editor_->GetCollection().sequences[0]->frames[0].instances[1];
    ASSERT_NE(view.standard.bitmap, nullptr);
    EXPECT_EQ(view.standard.bitmap->width, 4);
    EXPECT_EQ(Named("Sprite B"), nullptr);
}

}  // namespace
}  // namespace pirn_test
