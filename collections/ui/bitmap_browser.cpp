/*
 * Shows a collection's bitmaps, or its shadows when the mode says so, as a grid of pictures and as
 * a table of rows, and runs the context-menu commands on them. RefreshBitmapList rebuilds both
 * views from PageBitmaps and keeps the row objects, the cell data, the row colours and the
 * selection in step. The context menu is built from kActions, with one submenu for the selection
 * and one for all rows. The chosen command id is sent back through RunCommand to RunAction and on
 * to the command handlers. Handlers that change the collection usually call ForgetPictures before
 * the change and Changed after it, and Changed rebuilds the views and emits collectionChanged.
 */
#include "collections/ui/bitmap_browser.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "collections/bitmap_browser_commands.h"
#include "collections/bitmap_export.h"
#include "collections/bitmap_import.h"
#include "collections/collection_messages.h"
#include "collections/plate.h"
#include "collections/ui/bitmap_browser_window.h"
#include "collections/ui/bitmap_drag_data.h"
#include "collections/ui/collection_bitmap_drawing.h"
#include "collections/ui/x256_edit.h"
#include "collections/x256_messages.h"
#include "collections/x256_texts.h"
#include "platform/native_dialog_request.h"
#include "platform/safe_file_name.h"
#include "platform/strings.h"
#include "ui/file_dialogs.h"
#include "ui/grid_window.h"
#include "ui/input_box.h"
#include "ui/menu.h"
#include "ui/message_box_prompts.h"
#include "ui/message_box_window.h"
#include "ui/text_box.h"
#include "ui/window_drag.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

using namespace x256_text;

// Entries that open a submenu carry an id no command has.
constexpr i32 kSubmenuId = 1000;

// The export and plate functions take const pointers; this copies the list with the pointer type
// changed.
std::vector<const CollectionBitmap*> Const(const std::vector<CollectionBitmap*>& bitmaps) {
    return std::vector<const CollectionBitmap*>(bitmaps.begin(), bitmaps.end());
}

// Zero-fills the field and copies at most size - 1 bytes, so the text is always terminated and
// longer text is cut. With size 8, "abcdefghij" becomes "abcdefg". The size must be at least 1.
void CopyText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

// Asks a question with the collection editor's captions; whether the first
// button was pressed.
bool Confirm(const char* caption, const std::string& text, const char* yes) {
    // Button index 0 is the `yes` button; cancelling or closing the box gives any other result.
    return ShowMessageBox(caption, text.c_str(), yes, kCancelButton, nullptr) == 0;
}

}  // namespace

// Each entry has one id for the selection and one for all rows. Most use the next command number
// for all rows, while the RLE and RAW conversions have separate all-row commands. Entries marked
// as bitmaps only are left out of both the menu and the dispatch in shadow mode.
const X256BitmapBrowser::ActionEntry X256BitmapBrowser::kActions[] = {
    {kExport, kExportEntry, kExportCommand, kExportCommand + 1, false},
    {kExportAlpha, kExportAlphaEntry, kExportAlphaCommand, kExportAlphaCommand + 1, true},
    {kExportPlate, kExportPlateEntry, kExportPlateCommand, kExportPlateCommand + 1, true},
    {kExportAlphaPlate, kExportAlphaPlateEntry, kExportAlphaPlateCommand, kExportAlphaPlateCommand + 1, true},
    {kReplace, kReplaceEntry, kReplaceCommand, kReplaceCommand + 1, false},
    {kReplaceAlpha, kReplaceAlphaEntry, kReplaceAlphaCommand, kReplaceAlphaCommand + 1, true},
    {kReplaceFromPlate, kReplaceFromPlateEntry, kReplaceFromPlateCommand, kReplaceFromPlateCommand + 1, true},
    {kReplaceAlphaFromPlate, kReplaceAlphaFromPlateEntry, kReplaceAlphaFromPlateCommand,
     kReplaceAlphaFromPlateCommand + 1, true},
    {kRemoveAlpha, kRemoveAlphaEntry, kRemoveAlphaCommand, kRemoveAlphaCommand + 1, true},
    {kToRle, kConvertToRleEntry, kToRleCommand, kToRleAllCommand, true},
    {kToRaw, kConvertToRawEntry, kToRawCommand, kToRawAllCommand, true},
    {kCrop, kCropEntry, kCropCommand, kCropCommand + 1, true},
    {kUncrop, kUncropEntry, kUncropCommand, kUncropCommand + 1, true},
    {kDelete, kDeleteEntry, kDeleteCommand, kDeleteCommand + 1, false},
};

// The views must exist before RefreshBitmapList runs, because it writes to the grid, the table and
// the label.
X256BitmapBrowser::X256BitmapBrowser(X256Edit* editor, Mode mode, Window* parent)
    : ListGridWindow(kVisible, parent), editor_(editor), collection_(&editor->GetCollection()), mode_(mode) {
    SetTitle(mode == kShadowMode ? kShadowsTab : kBitmapsTab);
    BuildViews();
    RefreshBitmapList();
}

X256BitmapBrowser::~X256BitmapBrowser() {
    // The table (deleted after this, with the other children) points at
    // the rows.
    if (table_) table_->RemoveAllItems();
}

// The grid's callbacks are static functions that receive `this` through the callback context. Both
// views' context clicks lead to the same menu.
void X256BitmapBrowser::BuildViews() {
    grid_ = new GridWindow(GridWindow::kMultipleSelection, kVisible, nullptr);
    grid_->SetTitle(kGridTitle);
    grid_->SetCallbackContext(this);
    grid_->SetDrawCellCallback(&X256BitmapBrowser::DrawCell);
    grid_->SetActivateCallback(&X256BitmapBrowser::ActivateCell);
    grid_->SetDragCallback(&X256BitmapBrowser::DragCells);
    grid_->BindZoomPref(kGridZoomKey);
    SetGridView(grid_);
    table_ = new BitmapTableList(collection_, nullptr);
    SetListView(table_);
    label_ = CreateLabel(this, "");
    label_->SetPosition(kLabelX, kLabelY);
    label_->SetSize(kLabelWidth, kLabelHeight);

    ConnectSignal<&X256BitmapBrowser::OnContextClick>(grid_->contextClick, this);
    ConnectSignal<&X256BitmapBrowser::OnContextClick>(table_->contextClick, this);
    ConnectSignal<&X256BitmapBrowser::OnTableActivated>(table_->activated, this);
    ConnectSignal<&X256BitmapBrowser::OnRowMoved>(table_->rowMoved, this);
    ConnectSignal<&X256BitmapBrowser::OnViewChanged>(viewChanged, this);
}

void X256BitmapBrowser::Layout() {
    ListGridWindow::Layout();
    // The label has a fixed position, so it is set again after the base layout.
    if (label_) label_->SetPosition(kLabelX, kLabelY);
}

// ---- rows ------------------------------------------------------------------

void X256BitmapBrowser::RefreshBitmapList() {
    // The selection and both scroll positions are saved before the rows are replaced, and restored
    // at the end.
    const std::vector<CollectionBitmap*> selected = GetSelectedBitmaps();
    const i32 gridScroll = grid_->GetScrollY();
    const i32 tableScroll = table_->GetScrollY();

    rowBitmaps_ = PageBitmaps(*collection_, ShowsShadows());
    const size_t n = rowBitmaps_.size();
    // The table's items point at the rows: they go first.
    table_->RemoveAllItems();
    // rows_ owns each BitmapRow, while the table items and the grid cells hold only raw pointers
    // to the rows and bitmaps.
    rows_.clear();
    rows_.reserve(n);
    grid_->DeselectAll();
    grid_->SetCellCount(static_cast<i32>(n));
    for (size_t i = 0; i < n; ++i) {
        CollectionBitmap* bitmap = rowBitmaps_[i];
        auto row = std::make_unique<BitmapRow>();
        CopyText(row->name, sizeof row->name, bitmap->name);
        CopyText(row->bits, sizeof row->bits, BitmapBitsText(*bitmap));
        CopyText(row->format, sizeof row->format, BitmapFormatText(*bitmap));
        CopyText(row->dimensions, sizeof row->dimensions, BitmapDimensionsText(*bitmap));
        row->bitmap = bitmap;
        grid_->SetCellData(static_cast<i32>(i), bitmap);
        grid_->SetCellLabel(static_cast<i32>(i), bitmap->name);
        table_->AddItem(nullptr, 0, 0, row.get(), nullptr);
        rows_.push_back(std::move(row));
    }
    table_->UpdateScrollRange();
    grid_->SetScrollY(gridScroll);
    table_->SetScrollY(tableScroll);

    // Bitmaps that are no longer shown, for example after a deletion, drop out of the restored
    // selection.
    std::vector<CollectionBitmap*> kept;
    const std::unordered_set<CollectionBitmap*> present(rowBitmaps_.begin(), rowBitmaps_.end());
    for (CollectionBitmap* bitmap : selected)
        if (present.count(bitmap)) kept.push_back(bitmap);
    SelectBitmaps(kept);
    label_->SetText(BitmapCountLabel(n, ShowsShadows()));
    // Open bitmap windows retitle themselves, since a rename or a reorder can change what their
    // titles show.
    for (void* window : editor_->Blocks().Windows(ElementBlocks::kBitmapWindow))
        static_cast<BitmapWindow*>(window)->RefreshTitle();
    ShowUsageColors();
    Invalidate();
}

void X256BitmapBrowser::ShowUsageColors() {
    // MarkUsedBitmaps sets the in_use flags that the colours are read from.
    MarkUsedBitmaps(collection_);
    // rowColors_ runs parallel to rowBitmaps_, which is the grid order.
    rowColors_.assign(rowBitmaps_.size(), kUsedRowColor);
    for (size_t i = 0; i < rowBitmaps_.size(); ++i) {
        rowColors_[i] = rowBitmaps_[i]->in_use ? kUsedRowColor : kUnusedRowColor;
        grid_->SetCellLabelColor(static_cast<i32>(i), rowColors_[i]);
    }
    // Table items are coloured through their own rows, because the table's order can differ from
    // rowBitmaps_.
    for (ListItem* item = table_->GetFirstItem(); item; item = item->next)
        if (auto* row = static_cast<BitmapRow*>(item->userData))
            item->textColor = row->bitmap->in_use ? kUsedRowColor : kUnusedRowColor;
    grid_->Invalidate();
    table_->Invalidate();
}

std::string X256BitmapBrowser::GetLabelText() const { return label_->GetText(); }

// A row index outside the list gives 0.
u32 X256BitmapBrowser::GetRowColor(size_t row) const { return row < rowColors_.size() ? rowColors_[row] : 0; }

std::vector<CollectionBitmap*> X256BitmapBrowser::GetSelectedBitmaps() const {
    // The selection is read from whichever view is active. The other view is only synchronised
    // when the views are switched.
    if (!IsGridActive()) return table_->SelectedBitmaps();
    std::vector<CollectionBitmap*> bitmaps;
    for (void* data : grid_->GetSelectedData()) bitmaps.push_back(static_cast<CollectionBitmap*>(data));
    return bitmaps;
}

// The chosen bitmaps are set in both views. Any bitmap that is not shown is ignored.
void X256BitmapBrowser::SelectBitmaps(const std::vector<CollectionBitmap*>& bitmaps) {
    const std::unordered_set<const CollectionBitmap*> chosen(bitmaps.begin(), bitmaps.end());
    grid_->DeselectAll();
    for (size_t i = 0; i < rowBitmaps_.size(); ++i)
        if (chosen.count(rowBitmaps_[i])) grid_->SelectCell(static_cast<i32>(i));
    table_->DeselectAllExcept(nullptr);
    for (ListItem* item = table_->GetFirstItem(); item; item = item->next) {
        auto* row = static_cast<BitmapRow*>(item->userData);
        if (row && chosen.count(row->bitmap)) table_->SelectItem(item, true);
    }
}

void X256BitmapBrowser::OnViewChanged() {
    // The view that came to the front takes the other one's selection.
    std::vector<CollectionBitmap*> selected;
    if (IsGridActive()) {
        selected = table_->SelectedBitmaps();
    } else {
        for (void* data : grid_->GetSelectedData()) selected.push_back(static_cast<CollectionBitmap*>(data));
    }
    SelectBitmaps(selected);
}

void X256BitmapBrowser::Changed() {
    RefreshBitmapList();
    collectionChanged.Emit();
}

void X256BitmapBrowser::ForgetPictures() const {
    // Every bitmap in the collection is forgotten, not only the ones this page shows.
    for (const auto& bitmap : collection_->bitmaps) ForgetCollectionBitmap(bitmap.get());
}

// ---- views -----------------------------------------------------------------

void X256BitmapBrowser::DrawCell(void* context, const Rect& imageRect, void* cellData) {
    auto* self = static_cast<X256BitmapBrowser*>(context);
    // Cells without data draw nothing.
    if (cellData) DrawCollectionBitmapInto(*self->collection_, *static_cast<CollectionBitmap*>(cellData), 0, imageRect);
}

void X256BitmapBrowser::ActivateCell(void* context, void* cellData) {
    if (cellData) static_cast<X256BitmapBrowser*>(context)->OpenBitmapWindow(static_cast<CollectionBitmap*>(cellData));
}

void X256BitmapBrowser::DragCells(void* context, GridWindow* grid, i32 pressedCell) {
    auto* self = static_cast<X256BitmapBrowser*>(context);
    // A press on a cell outside the selection drags that cell alone.
    if (pressedCell >= 0 && !grid->IsCellSelected(pressedCell)) {
        grid->DeselectAll();
        grid->SelectCell(pressedCell);
    }
    std::vector<CollectionBitmap*> bitmaps;
    for (void* data : grid->GetSelectedData()) bitmaps.push_back(static_cast<CollectionBitmap*>(data));
    // A null payload starts no drag. When StartDragDrop refuses the payload it is deleted here,
    // because nothing else took it.
    Window::DragDropData* payload = MakeBitmapDragData(self->collection_, bitmaps);
    if (payload && !StartDragDrop(grid, payload, ForwardMouseDrag)) delete payload;
}

void X256BitmapBrowser::OnTableActivated(void* item) {
    auto* row = item ? static_cast<BitmapRow*>(static_cast<ListItem*>(item)->userData) : nullptr;
    if (row) OpenBitmapWindow(row->bitmap);
}

// The item arrives as an integer signal argument and is cast back to the list item. A negative
// target row is ignored.
void X256BitmapBrowser::OnRowMoved(intptr_t item, i32 row) {
    auto* moved = reinterpret_cast<ListItem*>(item);
    auto* data = moved ? static_cast<BitmapRow*>(moved->userData) : nullptr;
    if (data && row >= 0) MoveRow(data->bitmap, static_cast<u32>(row));
}

void X256BitmapBrowser::MoveRow(CollectionBitmap* bitmap, u32 row) {
    // The rows as the table shows them (its order may be sorted).
    std::vector<CollectionBitmap*> shown;
    // FirstRow/NextRow follow the table's displayed order. GetFirstItem, used elsewhere, follows
    // its item list instead.
    for (ListItem* item = table_->FirstRow(); item; item = table_->NextRow(item))
        if (auto* data = static_cast<BitmapRow*>(item->userData)) shown.push_back(data->bitmap);
    // kNotFound means nothing moved, so the views are not refreshed and no change is signalled.
    if (MoveBitmapToRow(collection_, bitmap, shown, row) == kNotFound) return;
    RefreshBitmapList();
    // After the refresh the moved bitmap becomes the only selection, so it stays marked at its new
    // row.
    SelectBitmaps({bitmap});
    collectionChanged.Emit();
}

BitmapWindow* X256BitmapBrowser::OpenBitmapWindow(CollectionBitmap* bitmap) {
    // Each bitmap gets at most one window, looked up by the bitmap itself. An existing window is
    // raised and focused instead of opening a second one.
    if (void* open = editor_->Blocks().FindWindow(ElementBlocks::kBitmapWindow, bitmap)) {
        auto* window = static_cast<BitmapWindow*>(open);
        RaiseWindow(window);
        ActivateWindow(window, kFocusByProgram);
        return window;
    }
    auto* window = new BitmapWindow(*collection_, bitmap, &editor_->Blocks());
    window->SetOwner(editor_);  // it shows the editor's collection: it goes with the editor
    const Point at = NextCascadePosition();
    window->SetPosition(at.x, at.y);
    window->KeepOnScreen();
    RaiseWindow(window);
    ActivateWindow(window, kFocusByProgram);
    return window;
}

// Commands that replace, crop or delete bitmaps refuse to run while any of those bitmaps has an
// open window. Only the first open bitmap is named in the message.
bool X256BitmapBrowser::CheckBitmapsClosed(const std::vector<CollectionBitmap*>& bitmaps, const char* verb) {
    const ElementBlocks& blocks = editor_->Blocks();
    if (CollectionBitmap* open = blocks.FirstShown(ElementBlocks::kBitmapWindow, bitmaps)) {
        ShowError("%s", BitmapOpenText(*open, verb).c_str());
        return false;
    }
    return true;
}

// ---- context menu ----------------------------------------------------------

Menu* X256BitmapBrowser::BuildContextMenu() const {
    auto* menu = new Menu(false);
    const std::vector<CollectionBitmap*> selected = GetSelectedBitmaps();
    const bool shadows = ShowsShadows();
    // Rename is offered only when exactly one bitmap is selected.
    if (selected.size() == 1) Menu::AddItem(menu, kRenameEntry, nullptr, kRenameCommand, true);
    const char* selectedTitle = shadows ? (selected.size() == 1 ? kSelectedShadow : kSelectedShadows)
                                        : (selected.size() == 1 ? kSelectedBitmap : kSelectedBitmaps);
    // The two submenu parents are disabled when there is nothing to act on: an empty selection, or
    // no rows at all.
    MenuItem* some = Menu::AddItem(menu, selectedTitle, nullptr, kSubmenuId, !selected.empty());
    MenuItem* all = Menu::AddItem(menu, shadows ? kAllShadows : kAllBitmaps, nullptr, kSubmenuId + 1,
                                  !rowBitmaps_.empty());
    for (const auto& [parent, useAll] : {std::pair{some, false}, std::pair{all, true}}) {
        MenuItem* format = nullptr;
        for (const ActionEntry& entry : kActions) {
            if (entry.bitmapsOnly && shadows) continue;
            const i32 id = useAll ? entry.allId : entry.selectedId;
            if (entry.action == kToRle || entry.action == kToRaw) {
                // Each parent gets its own Format submenu, created when its first conversion entry
                // arrives, so that both conversions sit under it.
                if (!format) format = Menu::AddItem(menu, kFormatEntry, parent, kSubmenuId + 2, true);
                Menu::AddItem(menu, entry.title, format, id, true);
            } else {
                Menu::AddItem(menu, entry.title, parent, id, true);
            }
        }
    }
    Menu::AddItem(menu, shadows ? kAddShadowsEntry : kAddBitmapsEntry, nullptr, kAddFromFilesCommand, true);
    if (!shadows) Menu::AddItem(menu, kAddFromPlateEntry, nullptr, kAddFromPlateCommand, true);
    return menu;
}

void X256BitmapBrowser::ShowContextMenu(Point screen) {
    Menu* menu = BuildContextMenu();
    const i32 command = Menu::Popup(menu, screen);
    // The menu is destroyed before the command runs. Negative results and the submenu ids at or
    // above kSubmenuId are dropped.
    DestroyWindow(menu);
    if (command >= 0 && command < kSubmenuId) RunCommand(command);
}

void X256BitmapBrowser::OnContextClick(intptr_t x, intptr_t y) {
    ShowContextMenu(Point{static_cast<i32>(x), static_cast<i32>(y)});
}

void X256BitmapBrowser::RunCommand(i32 command) {
    if (command == kRenameCommand) return Rename();
    if (command == kAddFromFilesCommand) return AddFromFiles();
    // The plate entry is not in the shadow menu, and the same id is also ignored here when shadows
    // are shown.
    if (command == kAddFromPlateCommand) return ShowsShadows() ? void() : AddFromPlate();
    for (const ActionEntry& entry : kActions) {
        // In shadow mode the bitmaps-only actions are skipped here too, so their ids do nothing
        // even if one arrives.
        if (entry.bitmapsOnly && ShowsShadows()) continue;
        if (command == entry.selectedId) {
            const std::vector<CollectionBitmap*> selected = GetSelectedBitmaps();
            if (!selected.empty()) RunAction(entry.action, selected, false);
            return;
        }
        if (command == entry.allId) {
            // rowBitmaps_ is passed by reference, which is why RunAction copies its argument
            // before any refresh can replace the list.
            if (!rowBitmaps_.empty()) RunAction(entry.action, rowBitmaps_, true);
            return;
        }
    }
}

void X256BitmapBrowser::RunAction(Action action, const std::vector<CollectionBitmap*>& chosen, bool all) {
    // The command works on its own copy: refreshing replaces the rows.
    const std::vector<CollectionBitmap*> bitmaps = chosen;
    switch (action) {
        case kExport: return Export(bitmaps, false);
        case kExportAlpha: return Export(bitmaps, true);
        case kExportPlate: return ExportPlateFile(bitmaps, false);
        case kExportAlphaPlate: return ExportPlateFile(bitmaps, true);
        case kReplace: return Replace(bitmaps, ShowsShadows() ? kReplaceShadows : kReplaceBitmaps);
        case kReplaceAlpha: return Replace(bitmaps, kReplaceAlphas);
        case kReplaceFromPlate: return ReplaceFromPlate(bitmaps, false);
        case kReplaceAlphaFromPlate: return ReplaceFromPlate(bitmaps, true);
        // Removing alphas always ends with Changed, while the format conversions refresh only when
        // SetBitmapsRle reports a change.
        case kRemoveAlpha:
            ForgetPictures();
            RemoveBitmapsAlpha(bitmaps);
            return Changed();
        case kToRle:
        case kToRaw:
            if (SetBitmapsRle(bitmaps, action == kToRle)) Changed();
            return;
        case kCrop: return Crop(bitmaps, all);
        case kUncrop: return Uncrop(bitmaps);
        case kDelete: return Delete(bitmaps, all);
    }
}

// ---- commands --------------------------------------------------------------

void X256BitmapBrowser::Rename() {
    const std::vector<CollectionBitmap*> selected = GetSelectedBitmaps();
    if (selected.size() != 1) return;
    CollectionBitmap* bitmap = selected[0];
    // The table renames in place in its name column. The grid has no editable label, so it asks
    // through an input box instead.
    if (!IsGridActive()) {
        ListItem* item = table_->GetFirstItem();
        while (item && !(item->userData && static_cast<BitmapRow*>(item->userData)->bitmap == bitmap)) item = item->next;
        if (!item) return;
        const int edited = table_->EditCell(
            item, BitmapTableList::kNameColumn,
            [](ListItem*, void* data, int, void*, const char* text) {
                // The edit callback writes the typed text straight into the bitmap's name and
                // accepts it by returning 1.
                SetElementName(static_cast<BitmapRow*>(data)->bitmap->name, text);
                return 1;
            },
            nullptr);
        // A cancelled edit returns 0 and leaves the views as they were.
        if (!edited) return;
    } else {
        std::string name = bitmap->name;
        // Only button 0, OK, applies the name.
        if (ShowInputBox(kRenamePrompt, &name, kOkButton, kCancelButton, nullptr) != 0) return;
        SetElementName(bitmap->name, name.c_str());
    }
    RefreshBitmapList();
    SelectBitmaps({bitmap});
    collectionChanged.Emit();
}

void X256BitmapBrowser::Export(const std::vector<CollectionBitmap*>& bitmaps, bool alpha) {
    UserPrompts& prompts = MessageBoxPrompts();
    // A single bitmap gets a save dialog with a name of its own. Several bitmaps go to a folder,
    // named either by number or by bitmap name.
    if (bitmaps.size() == 1) {
        ImageFile file;
        file.path = SafeFileNameFromTagText(DefaultExportName(*bitmaps[0], alpha));
        if (!ChooseSaveFile(alpha ? collection_text::kExportAlphaTitle : collection_text::kExportBitmapTitle, &file,
                            kFileKindImage, nullptr))
            return;
        ExportBitmapToFile(*collection_, *bitmaps[0], alpha, file.path, file.type, prompts);
        return;
    }
    FileDialogOptions options;
    AddFileDialogChoices(options, kModeChoiceLabel, static_cast<int>(GetBitmapImportMappingMode()),
                         {{kByNumbering, kMapByOrder}, {kByBitmapName, kMapByName}});
    std::string folder;
    u32 type = 0;
    if (!ChooseExportFolder(collection_text::kDestinationFolderTitle, &folder, &type, kFileKindImage, &options))
        return;
    // The chosen mapping is stored back with SetBitmapImportMappingMode, so the export and replace
    // dialogs share one remembered choice.
    const u32 mode = GetFileDialogChoice(options, 0);
    SetBitmapImportMappingMode(mode);
    ExportBitmaps(*collection_, Const(bitmaps), alpha, folder, mode, type, prompts);
}

void X256BitmapBrowser::ExportPlateFile(const std::vector<CollectionBitmap*>& bitmaps, bool alpha) {
    ImageFile file;
    file.path = DefaultPlateName(*collection_, alpha);
    if (!ChooseSaveFile(collection_text::kExportPlateTitle, &file, kFileKindImage, nullptr)) return;
    // per_row 0 lets LayOutPlate choose the row width itself.
    ExportPlate(*collection_, Const(bitmaps), alpha, 0, file.path, file.type, MessageBoxPrompts());
}

void X256BitmapBrowser::Replace(const std::vector<CollectionBitmap*>& bitmaps, u32 kind) {
    if (!CheckBitmapsClosed(bitmaps, kReplacingVerb)) return;
    FileDialogOptions options;
    AddFileDialogChoices(options, kReplaceChoiceLabel, static_cast<int>(GetBitmapImportMappingMode()),
                         {{kByOrder, kMapByOrder}, {kByName, kMapByName}});
    std::vector<ImageFile> files;
    // The kind arrives as u32 and is used as a ReplaceKind; the callers pass kReplaceShadows,
    // kReplaceBitmaps or kReplaceAlphas.
    const ReplaceKind replaceKind = static_cast<ReplaceKind>(kind);
    if (!ChooseOpenFiles(ReplaceDialogTitle(replaceKind, bitmaps.size()), &files, kFileKindImage, &options)) return;
    const u32 mode = GetFileDialogChoice(options, 0);
    SetBitmapImportMappingMode(mode);
    std::vector<std::string> paths;
    for (const ImageFile& file : files) paths.push_back(file.path);
    // Pictures are forgotten only after the dialog has been accepted, immediately before the
    // replacement.
    ForgetPictures();
    if (ReplaceBitmapsFromFiles(collection_, paths, bitmaps, replaceKind, mode, MessageBoxPrompts()) > 0) Changed();
}

void X256BitmapBrowser::ReplaceFromPlate(const std::vector<CollectionBitmap*>& bitmaps, bool alpha) {
    if (!CheckBitmapsClosed(bitmaps, kReplacingVerb)) return;
    ImageFile file;
    if (!ChooseOpenFile(alpha ? kImportAlphaPlateTitle : kImportPlateTitle, &file, kFileKindImage, nullptr)) return;
    ForgetPictures();
    const bool done = alpha ? ImportAlphaPlate(&file, bitmaps, MessageBoxPrompts())
                            : ImportColorPlate(collection_, &file, bitmaps, MessageBoxPrompts()) > 0;
    if (done) Changed();
}

void X256BitmapBrowser::Crop(const std::vector<CollectionBitmap*>& bitmaps, bool all) {
    // The question comes before the open-window check; the report after cropping is shown even
    // when nothing was cropped.
    if (!Confirm(kMessageCaption, CropQuestionText(rowBitmaps_.size(), bitmaps.size(), all), kCropButton)) return;
    if (!CheckBitmapsClosed(bitmaps, kCroppingVerb)) return;
    const CropOutcome outcome = CropBitmaps(collection_, bitmaps);
    ShowMessageBox(kMessageCaption, CropReportText(outcome.cropped, outcome.pixels).c_str(), kOkButton, nullptr);
    if (outcome.cropped > 0) Changed();
}

void X256BitmapBrowser::Uncrop(const std::vector<CollectionBitmap*>& bitmaps) {
    std::string typed;
    if (ShowInputBox(kUncropPrompt, &typed, kUncropButton, kCancelButton, nullptr) != 0) return;
    u32 size = 0;
    // Text that does not parse as a size is refused before any window check or change.
    if (!ParseUncropSize(typed, &size)) {
        ShowError("%s", kBadUncropSize);
        return;
    }
    if (!CheckBitmapsClosed(bitmaps, kCroppingVerb)) return;
    if (UncropBitmaps(collection_, bitmaps, size) > 0) Changed();
}

void X256BitmapBrowser::Delete(const std::vector<CollectionBitmap*>& bitmaps, bool all) {
    const std::string question = DeleteQuestionText(rowBitmaps_.size(), bitmaps.size(), all, ShowsShadows());
    if (!Confirm(kDeletionCaption, question, kDeleteButton)) return;
    // A bitmap with an open window stops the deletion after the confirmation, and nothing is
    // deleted.
    if (!CheckBitmapsClosed(bitmaps, kDeletingVerb)) return;
    ForgetPictures();
    DeleteBitmaps(collection_, bitmaps);
    Changed();
}

void X256BitmapBrowser::AddFromFiles() {
    std::vector<ImageFile> files;
    if (!ChooseOpenFiles(ShowsShadows() ? kImportShadowsTitle : kImportBitmapsTitle, &files, kFileKindImage, nullptr))
        return;
    std::vector<std::string> paths;
    for (const ImageFile& file : files) paths.push_back(file.path);
    // The shadow flag decides how the new images are added.
    if (AddBitmapsFromFiles(collection_, paths, ShowsShadows(), MessageBoxPrompts()) > 0) Changed();
}

void X256BitmapBrowser::AddFromPlate() {
    ImageFile file;
    if (!ChooseOpenFile(kImportPlateTitle, &file, kFileKindImage, nullptr)) return;
    // An empty selection makes ImportColorPlate add one bitmap per cell instead of replacing.
    if (ImportColorPlate(collection_, &file, {}, MessageBoxPrompts()) > 0) Changed();
}

}  // namespace pirn
