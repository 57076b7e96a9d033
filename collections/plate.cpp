// Reading the plate grid and laying out and drawing plates.

#include "collections/plate.h"

#include <algorithm>
#include <cmath>

#include "collections/bitmap_export.h"
#include "collections/collection_messages.h"
#include "collections/collection_palette.h"
#include "platform/char_map.h"
#include "platform/file_system.h"
#include "platform/image_refusal.h"
#include "platform/safe_file_name.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// Reads the marker grid of a one-byte plate. At has no bounds check, so every caller keeps x below
// the width and y below the height; ParsePlate checks the minimum sides before using it.
class PlateReader {
public:
    explicit PlateReader(const PixelImage& image) : image_(image) {}
    u8 At(u32 x, u32 y) const { return image_.pixels[size_t{y} * image_.width + x]; }
    bool IsMarker(u32 x, u32 y) const { return At(x, y) == kPlateMarker; }
    bool RowIsMarkers(u32 y) const {
        for (u32 x = 0; x < image_.width; ++x)
            if (!IsMarker(x, y)) return false;
        return true;
    }

    // The frame a plate must carry: row 0 is zero except a marker at x = 1, column 1 is all
    // markers, and rows 1 and h - 1 are band lines, as BuildPlateImage writes them.
    bool CheckFrame() const {
        const u32 w = image_.width, h = image_.height;
        if (At(0, 0) != 0 || !IsMarker(1, 0) || At(2, 0) != 0) return false;
        for (u32 x = 3; x < w; ++x)
            if (At(x, 0) != 0) return false;
        for (u32 y = 0; y < h; ++y) {
            if (At(0, y) > 1 || !IsMarker(1, y)) return false;
            // A marker in column 0 makes its row a band line, which must be markers all the way
            // across; column 0 may hold nothing above 1.
            if (IsMarker(0, y) && !RowIsMarkers(y)) return false;
        }
        return IsMarker(0, 1) && IsMarker(0, h - 1);
    }

    // The cell of columns [left, right) in the band of rows [top, closing).
    bool ReadCell(u32 left, u32 right, u32 top, u32 closing, PlateCell* cell) const {
        // Only the rightmost and the lowest markers count. The writer puts one corner marker just
        // past the bitmap's bottom-right pixel, so bitmap pixels that happen to equal the marker
        // value inside the cell do not change its extent.
        bool any = false;
        u32 rightmost = 0, lowest = 0;
        for (u32 y = top; y < closing; ++y)
            for (u32 x = left; x < right; ++x) {
                if (!IsMarker(x, y)) continue;
                any = true;
                rightmost = std::max(rightmost, x);
                lowest = std::max(lowest, y);
            }
        *cell = PlateCell();
        if (!any) return true;
        if (rightmost < left + 2 || lowest < top + 2) return false;  // no room for a bitmap
        cell->empty = false;
        // Column `left` and row `top` are padding, so the bitmap starts one pixel in. Its width is
        // the distance to the corner marker less one: a corner at left + 11 gives width 10.
        cell->x = left + 1;
        cell->y = top + 1;
        cell->width = rightmost - left - 1;
        cell->height = lowest - top - 1;
        return true;
    }

    bool ReadBand(u32 top, u32 closing, std::vector<PlateCell>* cells) const {
        u32 start = 2;
        PlateCell cell;
        for (u32 x = 2; x < image_.width; ++x) {
            // A marker in the band's top row is a separator closing the cell of columns [start,
            // x).
            if (!IsMarker(x, top)) continue;
            if (!ReadCell(start, x, top, closing, &cell)) return false;
            cells->push_back(cell);
            start = x + 1;
        }
        // A last cell left open at the row's end counts when it holds a 1.
        if (start < image_.width) {
            if (!ReadCell(start, image_.width, top, closing, &cell)) return false;
            if (!cell.empty) cells->push_back(cell);
        }
        return true;
    }

private:
    const PixelImage& image_;
};

// Plates are read and written as one byte per pixel: colour indices or grey alpha.
bool IsOneByteImage(const PixelImage& image) {
    return (image.format == kFormatColorIndex || image.format == kFormatAlpha) && HasWholePixels(image);
}

// One padding column and one padding row before the bitmap, then the corner-marker column and row,
// then the separator column and the closing line: a 10 x 10 bitmap takes a 13 x 13 cell, and a
// null bitmap takes 3 x 3.
u32 CellWidth(const CollectionBitmap* bitmap) { return (bitmap ? bitmap->width : 0) + 3u; }
u32 CellHeight(const CollectionBitmap* bitmap) { return (bitmap ? bitmap->height : 0) + 3u; }

// Places cells left to right in bands from (2, 2), the first two rows and columns being frame. For
// three 10 x 10 bitmaps with per_row 2, the cells sit at x = 2 and 15 in band 0 and at x = 2 in
// band 1. The bands start at rows 2 and 15, each 13 high, which gives width 28 and height 28
// before the minimum side is applied.
PlateLayout LayOutWithLimit(const std::vector<const CollectionBitmap*>& bitmaps, u32 per_row, u64 limit) {
    PlateLayout layout;
    u64 x = 2, y = 2, widest = 2;
    u32 in_band = 0, band_height = 0;
    // Records the band, remembers the widest row end seen, and moves to the start of the next
    // band.
    auto close_band = [&] {
        layout.band_top.push_back(y);
        layout.band_height.push_back(band_height);
        widest = std::max(widest, x);
        y += band_height;
        x = 2;
        in_band = 0;
        band_height = 0;
    };
    for (const CollectionBitmap* bitmap : bitmaps) {
        const u32 width = CellWidth(bitmap);
        // With per_row, a band holds exactly per_row cells. Otherwise a band closes when the next
        // cell would take its content width (x - 2) past `limit`, but never while it is empty, so
        // a cell wider than the limit sits alone.
        const bool full = per_row ? in_band == per_row : in_band > 0 && x - 2 + width > limit;
        if (full) close_band();
        // The current band is pushed only when it closes, so band_top.size() is its index.
        layout.cells.push_back({x, static_cast<u32>(layout.band_top.size())});
        x += width;
        band_height = std::max(band_height, CellHeight(bitmap));
        ++in_band;
    }
    if (in_band) close_band();
    // Empty cells (3 x 3) alone make a plate narrower or lower than a plate
    // may be: the last band grows and the image widens, with nothing in
    // what is added, so that the cells read back as they are.
    if (y < kMinPlateSide && !layout.band_height.empty()) {
        layout.band_height.back() += static_cast<u32>(kMinPlateSide - y);
        y = kMinPlateSide;
    }
    // widest is one past the last separator of the widest band; shorter bands leave space to their
    // right, which ReadBand reads as an empty open cell.
    layout.width = std::max<u64>(widest, kMinPlateSide);
    layout.height = y;
    return layout;
}

// 1, 2, 3, 4, 6, 8, 12, 16, 24, ...: powers of two and three times them,
// from the widest cell up to the widest row the writer chooses.
std::vector<u64> RowWidthCandidates(u64 widest_cell) {
    std::vector<u64> candidates;
    // Limits compare against a band's content width, excluding the two frame columns.
    for (u64 power = 1; power <= kMaxPlateRowWidth; power *= 2)
        for (u64 c : {power, 3 * power})
            if (c >= widest_cell && c <= kMaxPlateRowWidth) candidates.push_back(c);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

std::string FileBaseName(const std::string& path) { return Utf8ToCharMap(PathFileName(path, true)); }

}  // namespace

// Bands lie between consecutive band lines in column 0. Two adjacent lines enclose no rows and are
// passed over. On any bad band the cells read so far are cleared, so a false return always leaves
// `cells` empty.
bool ParsePlate(const PixelImage& image, std::vector<PlateCell>* cells) {
    cells->clear();
    if (!IsOneByteImage(image) || image.width < kMinPlateSide || image.height < kMinPlateSide) return false;
    const PlateReader plate(image);
    if (!plate.CheckFrame()) return false;
    // Row 1 is the first band line, as CheckFrame has already required.
    u32 previous_line = 1;
    for (u32 y = 2; y < image.height; ++y) {
        if (!plate.IsMarker(0, y)) continue;
        if (y > previous_line + 1 && !plate.ReadBand(previous_line + 1, y, cells)) {
            cells->clear();
            return false;
        }
        previous_line = y;
    }
    return true;
}

// Without per_row, each candidate row limit is tried and the layout whose height-to-width ratio is
// nearest 1 is kept, e.g. 28 high by 41 wide scores |28/41 - 1| ≈ 0.32.
PlateLayout LayOutPlate(const std::vector<const CollectionBitmap*>& bitmaps, u32 per_row) {
    if (per_row) return LayOutWithLimit(bitmaps, per_row, 0);
    u64 widest_cell = 0;
    for (const CollectionBitmap* bitmap : bitmaps) widest_cell = std::max<u64>(widest_cell, CellWidth(bitmap));
    const std::vector<u64> candidates = RowWidthCandidates(widest_cell);
    // No candidate exists when even the widest cell passes kMaxPlateRowWidth; the widest cell then
    // serves as the limit.
    if (candidates.empty()) return LayOutWithLimit(bitmaps, 0, widest_cell);
    PlateLayout best;
    double best_distance = 0;
    for (u64 limit : candidates) {
        PlateLayout layout = LayOutWithLimit(bitmaps, 0, limit);
        const double distance = std::fabs(double(layout.height) / double(layout.width) - 1.0);
        // The first layout is always taken; afterwards only a strictly squarer one replaces it, so
        // on a tie the smaller limit wins.
        if (best.cells.empty() || distance < best_distance) {
            best = std::move(layout);
            best_distance = distance;
        }
    }
    return best;
}

bool BuildPlateImage(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps, bool alpha,
                     u32 per_row, PixelImage* image) {
    if (bitmaps.empty()) return false;
    // A null bitmap is allowed and becomes an empty cell. Any other bitmap must be exactly two
    // bytes per pixel, alpha then colour index, as ImportColorPlate makes them.
    for (const CollectionBitmap* bitmap : bitmaps)
        if (bitmap && (bitmap->bytes_per_pixel != 2 ||
                       bitmap->pixels.size() != size_t{bitmap->width} * bitmap->height * 2))
            return false;
    const PlateLayout layout = LayOutPlate(bitmaps, per_row);
    InitPixelImage(image);
    // Both sides and the area are bounded before the narrowing to u32 below.
    if (layout.width > kMaxImageBytes || layout.height > kMaxImageBytes ||
        layout.width * layout.height > kMaxImageBytes)
        return false;
    const u32 width = static_cast<u32>(layout.width), height = static_cast<u32>(layout.height);
    if (!SetImagePixels(image, width, height, alpha ? kFormatAlpha : kFormatColorIndex, nullptr)) return false;
    auto at = [&](u64 x, u64 y) -> u8& { return image->pixels[static_cast<size_t>(y * width + x)]; };
    // These are the frame markers CheckFrame requires. Each band's closing line is a full row,
    // which also puts the column-0 marker ParsePlate splits bands on.
    at(1, 0) = kPlateMarker;
    for (u32 x = 0; x < width; ++x) at(x, 1) = kPlateMarker;
    for (u32 y = 0; y < height; ++y) at(1, y) = kPlateMarker;
    for (size_t b = 0; b < layout.band_top.size(); ++b) {
        const u64 closing = layout.band_top[b] + layout.band_height[b] - 1;
        for (u32 x = 0; x < width; ++x) at(x, closing) = kPlateMarker;
    }
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const CollectionBitmap* bitmap = bitmaps[i];
        const PlateLayout::Cell& cell = layout.cells[i];
        const u64 top = layout.band_top[cell.band];
        const u64 closing = top + layout.band_height[cell.band] - 1;
        // The separator runs from the band's top row down to just above its closing line, so
        // ReadBand sees it in the top row.
        const u64 separator = cell.x + CellWidth(bitmap) - 1;
        for (u64 y = top; y < closing; ++y) at(separator, y) = kPlateMarker;
        // A bitmap without pixels has no extent a marker could give: its
        // cell stays empty, as a reader sees it.
        if (!bitmap || bitmap->width == 0 || bitmap->height == 0) continue;
        // A transparent pixel is written as index 0 for a bitmap flagged kBitmapRle and as 1
        // otherwise. ImportColorPlate sets that flag only where it meets index 0, so a round trip
        // keeps the flag.
        const u8 transparent = (bitmap->flags & kBitmapRle) ? 0 : 1;
        for (u32 y = 0; y < bitmap->height; ++y)
            for (u32 x = 0; x < bitmap->width; ++x) {
                const u8* p = &bitmap->pixels[(size_t{y} * bitmap->width + x) * 2];
                at(cell.x + 1 + x, top + 1 + y) = alpha ? p[0] : (p[0] ? p[1] : transparent);
            }
        // The corner marker gives ReadCell the bitmap's extent.
        at(cell.x + 1 + bitmap->width, top + 1 + bitmap->height) = kPlateMarker;
    }
    // A colour plate carries the collection's colour table as its palette; an alpha plate is grey
    // values with no palette.
    if (!alpha) SetImagePalette(image, kColorTableEntries, collection.colors);
    return true;
}

// The collection's name with the colour or alpha plate suffix, passed through the rule for names
// from tag text.
std::string DefaultPlateName(const Collection& collection, bool alpha) {
    return SafeFileNameFromTagText(std::string(collection.name) +
                                   (alpha ? collection_text::kAlphaPlateSuffix : collection_text::kPlateSuffix));
}

// A plate that cannot be built is reported by file name as not written; otherwise the result is
// whatever SaveExportImage returns.
bool ExportPlate(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps, bool alpha,
                 u32 per_row, const std::string& path, u32 type, UserPrompts& prompts) {
    PixelImage image;
    if (!BuildPlateImage(collection, bitmaps, alpha, per_row, &image)) {
        prompts.ShowError(FormatString(collection_text::kNotWritten, Utf8ToCharMap(PathFileName(path, false)).c_str()));
        return false;
    }
    return SaveExportImage(&image, path, type, prompts);
}

namespace {

// The file is identified first and must be an image, then loaded, and then be one byte per pixel.
bool LoadPlateImage(ImageFile* file) {
    return IdentifyImageFile(file) && file->kind == kKindImage && LoadImageFile(file) &&
           IsOneByteImage(file->image);
}

// The palette of a plate image: its own, or the grey ramp of one that
// loaded as greyscale because its palette was the ramp.
void PlatePalette(const PixelImage& image, u8 palette[kColorTableBytes]) {
    if (image.format == kFormatColorIndex && image.palette.size() >= kColorTableBytes) {
        u32 count = image.palette_count;
        // A palette count of 0 or more than the table holds is read as a full table.
        if (count == 0 || count > kColorTableEntries) count = kColorTableEntries;
        std::copy(image.palette.begin(), image.palette.begin() + size_t{count} * 3, palette);
        // Entries past the palette's count repeat entry 0.
        for (u32 i = count; i < kColorTableEntries; ++i) std::copy(palette, palette + 3, palette + 3 * i);
        return;
    }
    for (u32 i = 0; i < kColorTableEntries; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = u8(i);
}

}  // namespace

// With no selection, every cell becomes a new bitmap. With a selection, the plate must have one
// non-empty cell per selected bitmap, which it replaces in order. The plate's palette is fitted to
// the collection's colour table, or, if the user agrees, replaces that table. Returns how many
// bitmaps were added or replaced.
u32 ImportColorPlate(Collection* collection, ImageFile* file, const std::vector<CollectionBitmap*>& selected,
                     UserPrompts& prompts, std::vector<CollectionBitmap*>* added) {
    namespace ct = collection_text;
    if (added) added->clear();
    const std::string name = Utf8ToCharMap(PathFileName(file->path, false));
    std::vector<PlateCell> cells;
    if (!LoadPlateImage(file) || !ParsePlate(file->image, &cells)) {
        prompts.ShowError(file->refusal.empty() ? FormatString(ct::kBadColorPlate, name.c_str())
                                                : NamedRefusal(name, file->refusal));
        return 0;
    }
    const bool replacing = !selected.empty();
    if (replacing) {
        if (cells.size() != selected.size()) {
            prompts.ShowError(FormatString(ct::kPlateCount, int(cells.size()), int(selected.size())));
            return 0;
        }
        for (const PlateCell& cell : cells)
            if (cell.empty) {
                prompts.ShowError(ct::kEmptyPlateCell);
                return 0;
            }
    }
    const PixelImage& image = file->image;
    u8 palette[kColorTableBytes];
    PlatePalette(image, palette);
    // Only indices at or above kFirstOpaqueEntry are visible colours; lower ones are read as
    // transparent, so they are left out of the table match.
    bool used[kColorTableEntries] = {};
    for (const PlateCell& cell : cells)
        for (u32 y = 0; y < cell.height; ++y)
            for (u32 x = 0; x < cell.width; ++x) {
                const u8 index = image.pixels[size_t{cell.y + y} * image.width + cell.x + x];
                if (index >= kFirstOpaqueEntry) used[index] = true;
            }
    u8 table[kColorTableBytes];
    // No table fits the plate's colours: answer 0, "Replace", takes the plate's own palette as the
    // new table, and anything else returns 0 with nothing changed.
    if (!ChooseImportTable(*collection, palette, used, false, table)) {
        const int answer = prompts.Ask(ct::kQuestionCaption, FormatString(ct::kIncompatiblePlate, name.c_str()),
                                       {ct::kReplaceButton, ct::kCancelButton});
        if (answer != 0) return 0;
        std::copy(palette, palette + kColorTableBytes, table);
    }
    u8 map[kColorTableEntries];
    // The table is set on the collection only after mapping succeeds, so a failed mapping leaves
    // it unchanged.
    if (!MapPaletteToTable(table, palette, used, map)) return 0;
    SetCollectionColorTable(collection, table, kColorTableEntries);

    const std::string base = FileBaseName(file->path);
    u32 count = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const PlateCell& cell = cells[i];
        if (cell.empty) {
            // A null entry keeps `added` aligned with the cells.
            if (added) added->push_back(nullptr);
            continue;
        }
        std::vector<u8> pixels(size_t{cell.width} * cell.height * 2);
        u16 flags = 0;
        for (u32 y = 0; y < cell.height; ++y)
            for (u32 x = 0; x < cell.width; ++x) {
                const u8 index = image.pixels[size_t{cell.y + y} * image.width + cell.x + x];
                u8* p = &pixels[(size_t{y} * cell.width + x) * 2];
                // Index 0 marks the bitmap as kBitmapRle. BuildPlateImage writes transparency as 0
                // only for such bitmaps, so this restores the flag on a round trip.
                if (index == 0) flags |= kBitmapRle;
                p[0] = index >= kFirstOpaqueEntry ? 255 : 0;
                p[1] = index >= kFirstOpaqueEntry ? map[index] : 0;
            }
        // A replacement keeps the name of the bitmap it replaces: a cell's
        // number says nothing about the bitmap, and its name is what export
        // and replace by name and the auto-rename know it by.
        const std::string bitmap_name =
            replacing ? std::string(selected[i]->name) : FormatString("%s #%04d", base.c_str(), int(i));
        // New names number cells by position, empty ones included, so the third cell of "walk" is
        // "walk #0002".
        CollectionBitmap* bitmap = AddCollectionBitmap(collection, bitmap_name.c_str(), flags, pixels.data(),
                                                       cell.width, cell.height, 2, replacing ? selected[i] : nullptr);
        if (added) added->push_back(bitmap);
        // Only bitmaps AddCollectionBitmap actually returns are counted.
        if (bitmap) ++count;
    }
    return count;
}

// Fills the alpha byte of each bitmap from the matching cell of a grey or indexed plate. Every
// cell must be non-empty and match its bitmap's size, and every bitmap must be two bytes per
// pixel. All of this is checked before any byte is written, so a mismatch changes no bitmap.
bool ImportAlphaPlate(ImageFile* file, const std::vector<CollectionBitmap*>& bitmaps, UserPrompts& prompts) {
    std::vector<PlateCell> cells;
    bool fits = LoadPlateImage(file) && ParsePlate(file->image, &cells) && cells.size() == bitmaps.size();
    for (size_t i = 0; fits && i < cells.size(); ++i)
        fits = !cells[i].empty && cells[i].width == bitmaps[i]->width && cells[i].height == bitmaps[i]->height &&
               bitmaps[i]->bytes_per_pixel == 2;
    if (!fits) {
        const std::string name = Utf8ToCharMap(PathFileName(file->path, false));
        prompts.ShowError(file->refusal.empty() ? FormatString(collection_text::kBadAlphaPlate, name.c_str())
                                                : NamedRefusal(name, file->refusal));
        return false;
    }
    const PixelImage& image = file->image;
    for (size_t i = 0; i < cells.size(); ++i) {
        CollectionBitmap* bitmap = bitmaps[i];
        bool partial = false;
        for (u32 y = 0; y < cells[i].height; ++y)
            for (u32 x = 0; x < cells[i].width; ++x) {
                const u8 value = image.pixels[size_t{cells[i].y + y} * image.width + cells[i].x + x];
                // Only byte 0, the alpha, is written; the colour index in byte 1 stays as it was.
                bitmap->pixels[(size_t{y} * bitmap->width + x) * 2] = value;
                partial = partial || (value != 0 && value != 255);
            }
        // kBitmapPartialAlpha is set when any value lies strictly between 0 and 255, and cleared
        // otherwise, so an alpha that has become all 0 or 255 loses the flag.
        if (partial)
            bitmap->flags |= kBitmapPartialAlpha;
        else
            bitmap->flags &= static_cast<u16>(~kBitmapPartialAlpha);
        MarkBitmapChanged(bitmap);
    }
    return true;
}

}  // namespace pirn
