/*
 * Turns collection bitmaps, either their colours or their alpha, into image files: one at a time
 * to a chosen path, or many at once into a folder. A folder export builds stems with
 * ExportFileNames. ExportBitmapsNamed then gives PlanFolderBatch one BatchFile per bitmap, whose
 * callback re-encodes the image to compare it with a file already there. PlanFolderBatch picks
 * each target name, and the rest are written through ExportBitmapToFile, which converts the bitmap
 * and hands it to SaveExportImage. A batch's write errors go to one BatchFailures collector, so
 * they are reported together at the end.
 */
#include "collections/bitmap_export.h"

#include <set>

#include "collections/bitmap_import.h"
#include "collections/collection_messages.h"
#include "platform/batch_failures.h"
#include "platform/char_map.h"
#include "platform/file_name_clash.h"
#include "platform/file_system.h"
#include "platform/folder_batch.h"
#include "platform/image_file.h"
#include "platform/strings.h"

namespace pirn {

namespace ct = collection_text;

// The result is still in the program's 8-bit text; ExportFileNames converts it with CharMapToUtf8
// before using it as a file stem.
std::string DefaultExportName(const CollectionBitmap& bitmap, bool alpha) {
    return FormatString("%s%s", bitmap.name, alpha ? ct::kAlphaSuffix : "");
}

// On success, names holds exactly one stem per bitmap in the same order, and ExportBitmapsNamed
// relies on names[i] matching bitmaps[i].
bool ExportFileNames(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps, bool alpha,
                     u32 mode, UserPrompts& prompts, std::vector<std::string>* names) {
    names->clear();
    // Only by-name mode rejects repeats, and the comparison is byte-exact on the stored names, so
    // names that differ only in case pass here and are separated later by Claim.
    if (mode == kMapByName) {
        std::set<std::string> seen;
        for (const CollectionBitmap* bitmap : bitmaps)
            if (!seen.insert(bitmap->name).second) {
                prompts.ShowError(ct::kSharedNames);
                return false;
            }
    }
    // Remembers every stem handed out so far in this export, so each bitmap is checked against the
    // earlier ones.
    FolderNames taken;
    for (const CollectionBitmap* bitmap : bitmaps) {
        // An alpha export is labelled "alpha" whatever the bitmap's shadow flag.
        const char* kind = alpha ? "alpha" : (bitmap->flags & kBitmapShadow) ? "shadow" : "bitmap";
        // For example, a shadow at collection index 12 gives "shadow #0012".
        const std::string numbered = FormatString("%s #%04d", kind, FindCollectionBitmap(collection, bitmap));
        // The numbered form is built even in by-name mode because Claim takes it as the fallback.
        const std::string stem = mode == kMapByName ? CharMapToUtf8(DefaultExportName(*bitmap, alpha)) : numbered;
        names->push_back(taken.Claim(stem, "", numbered));
    }
    return true;
}

// Works on a copy of path, so the caller's string stays unchanged when an extension is appended.
bool SaveExportImage(PixelImage* image, const std::string& path, u32 type, UserPrompts& prompts) {
    std::string target = path;
    if (type == 0) type = FileTypeFromExtension(path);
    // A path whose extension names no image type falls back to the default type, as does an
    // explicit non-image type.
    if (FileTypeRow(type).kind != kKindImage) type = kDefaultExportType;
    AppendExtensionIfMissing(target, FileTypeRow(type).extension);
    ImageFile file;
    InitImageFile(&file, target);
    file.type = type;
    file.kind = kKindImage;
    // The pixels are moved into the file rather than copied, and moved back afterwards whether or
    // not the save worked, so the caller still holds them.
    MovePixelImage(&file.image, image);
    // CanSaveImageAs is tested first, so SaveImageFile is never attempted for a pixel form the
    // type cannot hold.
    const bool saved = CanSaveImageAs(type, file.image) && SaveImageFile(&file);
    MovePixelImage(image, &file.image);
    if (!saved) prompts.ShowError(FormatString(ct::kNotWritten, Utf8ToCharMap(PathFileName(target, false)).c_str()));
    return saved;
}

namespace {

// Chooses the alpha or the colour conversion; false when the bitmap cannot become an image.
bool BitmapImage(const Collection& collection, const CollectionBitmap& bitmap, bool alpha, PixelImage* image) {
    return alpha ? ExportBitmapAlpha(bitmap, image) : ExportBitmapColors(collection, bitmap, image);
}

}  // namespace

bool ExportBitmapToFile(const Collection& collection, const CollectionBitmap& bitmap, bool alpha,
                        const std::string& path, u32 type, UserPrompts& prompts) {
    PixelImage image;
    // The error names the bitmap, because no file is involved yet.
    if (!BitmapImage(collection, bitmap, alpha, &image)) {
        prompts.ShowError(FormatString(ct::kNoIndexImage, bitmap.name));
        return false;
    }
    return SaveExportImage(&image, path, type, prompts);
}

u32 ExportBitmaps(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps, bool alpha,
                  const std::string& folder, u32 mode, u32 type, UserPrompts& prompts) {
    std::vector<std::string> names;
    // A false result has already shown its error, so nothing is written.
    if (!ExportFileNames(collection, bitmaps, alpha, mode, prompts, &names)) return 0;
    return ExportBitmapsNamed(collection, bitmaps, names, alpha, folder, type, prompts);
}

namespace {

// The callback PlanFolderBatch uses on an existing file. It answers kUnwritten when the image
// cannot be made or encoded, kSame when the file's bytes equal the encoding, and kOther otherwise.
BatchFileBytes CompareExportImage(const Collection& collection, const CollectionBitmap& bitmap, bool alpha, u32 type,
                                  const std::string& path) {
    PixelImage image;
    std::vector<u8> bytes;
    if (!BitmapImage(collection, bitmap, alpha, &image) || !EncodeImageBytes(type, image, &bytes))
        return BatchFileBytes::kUnwritten;
    return FileHoldsBytes(path, bytes) ? BatchFileBytes::kSame : BatchFileBytes::kOther;
}

}  // namespace

u32 ExportBitmapsNamed(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps,
                       const std::vector<std::string>& names, bool alpha, const std::string& folder, u32 type,
                       UserPrompts& prompts) {
    // The type is resolved once here so that the extension, the comparison encoding and the
    // written files all agree.
    if (type == 0 || FileTypeRow(type).kind != kKindImage) type = kDefaultExportType;
    const std::string extension = FileTypeRow(type).extension;
    std::vector<BatchFile> files;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const CollectionBitmap& bitmap = *bitmaps[i];
        // The lambda captures the collection and the bitmap by reference; it is only called from
        // PlanFolderBatch within this function.
        files.push_back(BatchFile{names[i], extension, [&collection, &bitmap, alpha, type](const std::string& path) {
                                      return CompareExportImage(collection, bitmap, alpha, type, path);
                                  }});
    }
    std::vector<BatchFileTarget> targets;
    // A refused plan ends the export before any file is written.
    if (!PlanFolderBatch(folder, files, &prompts, &targets)) return 0;
    const std::string base = EnsureTrailingSlash(folder);
    BatchFailures failures(prompts, ct::kExportTopic);
    u32 in_place = 0;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        // A file already holding the same bytes counts as in place without a write. An empty
        // target name means the plan gave this bitmap no file.
        if (targets[i].already_there) {
            ++in_place;
        } else if (targets[i].name.empty()) {
            failures.ShowError(FormatString(ct::kNotWritten, Utf8ToCharMap(names[i] + extension).c_str()));
        } else if (ExportBitmapToFile(collection, *bitmaps[i], alpha, base + targets[i].name, type, failures)) {
            ++in_place;
        }
    }
    ReportExportFailures(failures, bitmaps.size());
    return in_place;
}

void ReportExportFailures(BatchFailures& failures, size_t total) {
    // The counts are cast to int for the %d format; total includes the bitmaps that were in place.
    failures.Report(FormatString(ct::kExportsFailed, static_cast<int>(failures.Count()), static_cast<int>(total)));
}

}  // namespace pirn
