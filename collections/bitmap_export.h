#pragma once
// Bitmaps and their alpha as image files. File names built from bitmap
// names are made safe to join to a folder: converted to UTF-8, without
// separators, never empty, "." or "..", and distinct within one export by
// the folder rule of file_name_clash.h.

#include <string>
#include <vector>

#include "collections/collection.h"
#include "platform/batch_failures.h"
#include "platform/user_prompts.h"
#include "platform/pixel_image.h"

namespace pirn {

// Type of exports whose path names none.
constexpr u32 kDefaultExportType = 7;  // PNG

// "%s%s": the bitmap's name, and " alpha" for an alpha export, in the
// program's 8-bit text; SafeFileNameFromTagText makes it a file name.
std::string DefaultExportName(const CollectionBitmap& bitmap, bool alpha);

// The names (without folder or extension) a multi-bitmap export writes:
// by name "%s%s" (name, " alpha"), by numbering "%s #%04d" with "bitmap",
// "shadow" or "alpha" and the bitmap's index in the collection. Unsafe
// names fall back to the numbered form; names that clash by the folder
// rule ("Foo" and "foo", "a:b" and "a_b") gain " (2)", " (3)"...
// False (the error shown) when exporting by name and two bitmaps share a
// name.
bool ExportFileNames(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps, bool alpha,
                     u32 mode, UserPrompts& prompts, std::vector<std::string>* names);

// Saves the image at path in the type its extension names (type 0, PNG
// when it names none), or in `type` with its extension added when
// missing. Shows an error naming the file on failure.
bool SaveExportImage(PixelImage* image, const std::string& path, u32 type, UserPrompts& prompts);

// One bitmap to the path the save dialog chose.
bool ExportBitmapToFile(const Collection& collection, const CollectionBitmap& bitmap, bool alpha,
                        const std::string& path, u32 type, UserPrompts& prompts);

// Several bitmaps into a folder, named as ExportFileNames says, in `type`
// (0: PNG). Answers the files in place afterwards (written, or there
// already with the same bytes). Files there that hold something else are
// replaced only as the one question of folder_batch.h allows. Those that
// cannot be written are told in one box at the end (ReportExportFailures),
// not one box each.
u32 ExportBitmaps(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps, bool alpha,
                  const std::string& folder, u32 mode, u32 type, UserPrompts& prompts);
// The same under the given names (stems, distinct by the folder rule; the
// type's extension is added).
u32 ExportBitmapsNamed(const Collection& collection, const std::vector<const CollectionBitmap*>& bitmaps,
                       const std::vector<std::string>& names, bool alpha, const std::string& folder, u32 type,
                       UserPrompts& prompts);

// The one box of an export of `total` images: the lone failure as it is,
// or how many failed with the first few named (BatchFailures).
void ReportExportFailures(BatchFailures& failures, size_t total);

}  // namespace pirn
