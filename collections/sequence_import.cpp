/*
 * Fills a sequence's slots from image files or plates and writes its slot bitmaps back out as
 * files or a plate. Each slot is one shown view of one frame, produced in a fixed order by
 * SequenceAssignmentOrder. The imports load and check everything first, then add bitmaps or
 * alphas, and only after that assign them through AssignSlot. The plate paths rely on plate.h for
 * cell parsing, import and export, and pass the sequence's shown view count as the cells per row
 * so that each frame becomes one plate row.
 */
#include "collections/sequence_import.h"

#include <memory>

#include "collections/bitmap_export.h"
#include "collections/bitmap_import.h"
#include "collections/collection_messages.h"
#include "collections/plate.h"
#include "collections/sequence_grid.h"
#include "collections/sequence_messages.h"
#include "collections/sequence_properties.h"
#include "platform/file_system.h"
#include "platform/safe_file_name.h"
#include "platform/strings.h"

namespace pirn {

namespace st = sequence_text;

namespace {

// Null when the frame has no instance for that view; callers that dereference the result must
// first make sure the slot exists, as CheckSequenceAssigned does.
InstanceReference* SlotReference(CollectionSequence* sequence, const SequenceSlot& slot) {
    BitmapInstance* instance = FindSequenceInstance(sequence, slot.frame, slot.view);
    return instance ? &ShownReference(*instance) : nullptr;
}

// Goes through the sequence grid's cell setter, so an import assigns bitmaps exactly as the grid
// does. A slot without an instance is skipped without any message.
void AssignSlot(const Collection& collection, CollectionSequence* sequence, const SequenceSlot& slot,
                CollectionBitmap* bitmap) {
    SequenceGridCell cell;
    cell.frame = slot.frame;
    // The grid cell's column is the view index plus one.
    cell.column = slot.view + 1;
    cell.instance = FindSequenceInstance(sequence, slot.frame, slot.view);
    if (cell.instance) SetCellBitmap(collection, cell, bitmap);
}

// The counts are cast to int for the message only; the comparison itself uses the full size_t
// values.
bool CheckFileCount(size_t files, size_t slots, UserPrompts& prompts) {
    if (files == slots) return true;
    prompts.ShowError(FormatString(st::kWrongFileCount, int(files), int(slots)));
    return false;
}

// Loads every file and checks its pixel form; the first failure is shown.
bool LoadImages(const std::vector<std::string>& paths, bool paletted, UserPrompts& prompts,
                std::vector<std::unique_ptr<ImageFile>>* files) {
    // Each file is pushed before it is checked, so on a failure `files` also holds the file that
    // failed. Loading stops at that file, and only its message is shown.
    for (const std::string& path : paths) {
        files->push_back(std::make_unique<ImageFile>());
        InitImageFile(files->back().get(), path);
        const bool loaded = paletted ? CheckPalettedImage(files->back().get(), prompts)
                                     : CheckGreyscaleImage(files->back().get(), prompts);
        if (!loaded) return false;
    }
    return true;
}

// Only the cell count is needed here. It reads the file far enough to parse it as an 8-bit
// colour-index or alpha plate, and returns false for anything else without showing a message.
bool LoadPlate(ImageFile* file, std::vector<PlateCell>* cells) {
    if (!IdentifyImageFile(file) || file->kind != kKindImage || !LoadImageFile(file)) return false;
    const PixelImage& image = file->image;
    if ((image.format != kFormatColorIndex && image.format != kFormatAlpha) || !HasWholePixels(image)) return false;
    return ParsePlate(image, cells);
}

}  // namespace

// The slot count is always frames × views; only the order changes. With 2 frames and 3 views,
// views-then-frames gives (0,0),(0,1),(0,2),(1,0),(1,1),(1,2), and frames-then-views gives
// (0,0),(1,0),(0,1),(1,1),(0,2),(1,2).
std::vector<SequenceSlot> SequenceAssignmentOrder(const CollectionSequence& sequence, SequenceAssignOrder order) {
    const u32 frames = static_cast<u32>(sequence.frames.size());
    const u32 views = ShownViewCount(sequence);
    std::vector<SequenceSlot> slots;
    // The product is taken in size_t so that it cannot wrap in 32 bits.
    slots.reserve(size_t{frames} * views);
    if (order == kAssignFramesThenViews) {
        for (u32 v = 0; v < views; ++v)
            for (u32 f = 0; f < frames; ++f) slots.push_back({f, v});
    } else {
        for (u32 f = 0; f < frames; ++f)
            for (u32 v = 0; v < views; ++v) slots.push_back({f, v});
    }
    return slots;
}

// Because CheckFileCount has already matched the file count to the slot count, `added` ends with
// exactly one bitmap per slot, and the final loop indexes both vectors in step.
u32 ImportSequenceBitmaps(Collection* collection, CollectionSequence* sequence, const std::vector<std::string>& paths,
                          SequenceAssignOrder order, UserPrompts& prompts) {
    const std::vector<SequenceSlot> slots = SequenceAssignmentOrder(*sequence, order);
    if (!CheckFileCount(paths.size(), slots.size(), prompts)) return 0;
    std::vector<std::unique_ptr<ImageFile>> files;
    if (!LoadImages(paths, true, prompts, &files)) return 0;
    std::vector<CollectionBitmap*> added;
    for (auto& file : files) {
        CollectionBitmap* bitmap = AddBitmapWithPrompt(collection, file.get(), nullptr, prompts);
        if (!bitmap) {
            // All or nothing: the bitmaps this import made go again.
            for (CollectionBitmap* made : added) DeleteCollectionBitmap(collection, made);
            return 0;
        }
        added.push_back(bitmap);
    }
    // Assignment starts only after every bitmap has been added. A failure while adding therefore
    // leaves the sequence untouched.
    for (size_t i = 0; i < slots.size(); ++i) AssignSlot(*collection, sequence, slots[i], added[i]);
    return static_cast<u32>(added.size());
}

// Plates always use views-then-frames order, which matches the layout of one plate row per frame.
u32 ImportSequencePlate(Collection* collection, CollectionSequence* sequence, ImageFile* file, UserPrompts& prompts) {
    const std::vector<SequenceSlot> slots = SequenceAssignmentOrder(*sequence, kAssignViewsThenFrames);
    std::vector<PlateCell> cells;
    // The count is checked here only when the file parses as a plate. Otherwise the error comes
    // from ImportColorPlate below.
    if (LoadPlate(file, &cells) && cells.size() != slots.size()) {
        prompts.ShowError(FormatString(st::kWrongPlateCount, int(slots.size())));
        return 0;
    }
    // A file that is no plate gets the plate import's own message.
    std::vector<CollectionBitmap*> added;
    // A return of 0 with a non-empty `added` means every cell was empty. In that case the null
    // entries still go on to the slots and empty their views.
    if (ImportColorPlate(collection, file, {}, prompts, &added) == 0 && added.empty()) return 0;
    if (added.size() != slots.size()) return 0;
    // Null entries from empty cells reach AssignSlot as well, and the grid setter receives null
    // for that view.
    for (size_t i = 0; i < slots.size(); ++i) AssignSlot(*collection, sequence, slots[i], added[i]);
    return static_cast<u32>(slots.size());
}

std::vector<CollectionBitmap*> SequenceSlotBitmaps(const CollectionSequence& sequence) {
    std::vector<CollectionBitmap*> bitmaps;
    // The const_cast is needed only because SlotReference takes a mutable sequence; this function
    // changes nothing.
    auto* editable = const_cast<CollectionSequence*>(&sequence);
    for (const SequenceSlot& slot : SequenceAssignmentOrder(sequence, kAssignViewsThenFrames)) {
        InstanceReference* reference = SlotReference(editable, slot);
        // A slot yields null when it has no instance or its reference has no bitmap, so the result
        // always has one entry per slot.
        bitmaps.push_back(reference ? reference->bitmap : nullptr);
    }
    return bitmaps;
}

// A slot fails when it has no instance or shows no bitmap. The first such slot stops the check
// with a single message.
bool CheckSequenceAssigned(const CollectionSequence& sequence, UserPrompts& prompts) {
    for (CollectionBitmap* bitmap : SequenceSlotBitmaps(sequence))
        if (!bitmap) {
            prompts.ShowError(st::kAlphasNeedBitmaps);
            return false;
        }
    return true;
}

bool ImportSequenceAlphas(CollectionSequence* sequence, const std::vector<std::string>& paths,
                          SequenceAssignOrder order, UserPrompts& prompts) {
    // This check makes the dereference of SlotReference below valid. The set of slots is the same
    // in either order, only their sequence differs.
    if (!CheckSequenceAssigned(*sequence, prompts)) return false;
    const std::vector<SequenceSlot> slots = SequenceAssignmentOrder(*sequence, order);
    if (!CheckFileCount(paths.size(), slots.size(), prompts)) return false;
    std::vector<std::unique_ptr<ImageFile>> files;
    if (!LoadImages(paths, false, prompts, &files)) return false;
    std::vector<CollectionBitmap*> targets;
    // Every bitmap and size is validated before any alpha is applied, so a mismatch at the last
    // slot still leaves all alphas as they were.
    for (size_t i = 0; i < slots.size(); ++i) {
        CollectionBitmap* bitmap = SlotReference(sequence, slots[i])->bitmap;
        const PixelImage& image = files[i]->image;
        // Only bitmaps with 2 bytes per pixel can take an alpha.
        if (bitmap->bytes_per_pixel != 2) {
            prompts.ShowError(FormatString(st::kAlphaNotReplaceable, bitmap->name));
            return false;
        }
        if (image.width != bitmap->width || image.height != bitmap->height) {
            CheckAlphaMask(bitmap, *files[i], prompts);  // shows the size message, changes nothing
            return false;
        }
        targets.push_back(bitmap);
    }
    for (size_t i = 0; i < slots.size(); ++i) ApplyAlphaMask(targets[i], files[i]->image);
    return true;
}

bool ImportSequenceAlphaPlate(CollectionSequence* sequence, ImageFile* file, UserPrompts& prompts) {
    if (!CheckSequenceAssigned(*sequence, prompts)) return false;
    return ImportAlphaPlate(file, SequenceSlotBitmaps(*sequence), prompts);
}

std::string SequenceExportFileName(u32 frame, u32 view, bool alpha) {
    return FormatString(st::kExportFileName, int(frame), int(view), alpha ? st::kAlphaSuffix : "");
}

u32 ExportSequenceBitmaps(const Collection& collection, const CollectionSequence& sequence, bool alpha,
                          const std::string& folder, u32 type, UserPrompts& prompts) {
    auto* editable = const_cast<CollectionSequence*>(&sequence);
    std::vector<const CollectionBitmap*> bitmaps;
    std::vector<std::string> names;
    // Slots without a bitmap are skipped, but the names keep each slot's own frame and view
    // numbers. The numbering in the folder can therefore have gaps.
    for (const SequenceSlot& slot : SequenceAssignmentOrder(sequence, kAssignViewsThenFrames)) {
        const InstanceReference* reference = SlotReference(editable, slot);
        if (!reference || !reference->bitmap) continue;
        bitmaps.push_back(reference->bitmap);
        names.push_back(SequenceExportFileName(slot.frame, slot.view, alpha));
    }
    return ExportBitmapsNamed(collection, bitmaps, names, alpha, folder, type, prompts);
}

bool ExportSequencePlate(const Collection& collection, const CollectionSequence& sequence, bool alpha,
                         const std::string& path, u32 type, UserPrompts& prompts) {
    // Null slots are kept so that they become empty cells and every frame stays on its own plate
    // row.
    const std::vector<CollectionBitmap*> slots = SequenceSlotBitmaps(sequence);
    const std::vector<const CollectionBitmap*> bitmaps(slots.begin(), slots.end());
    // Passing the shown view count as per_row ends a band after each frame's views.
    return ExportPlate(collection, bitmaps, alpha, ShownViewCount(sequence), path, type, prompts);
}

std::string SequencePlateImportName(const CollectionSequence& sequence, bool alpha) {
    return SafeFileNameFromTagText(
        FormatString(alpha ? st::kImportAlphaPlateName : st::kImportPlateName, sequence.name));
}

std::string SequencePlateExportName(const CollectionSequence& sequence, bool alpha) {
    return SafeFileNameFromTagText(FormatString(st::kExportPlateName, sequence.name, alpha ? st::kAlphaPlateWord : ""));
}

}  // namespace pirn
