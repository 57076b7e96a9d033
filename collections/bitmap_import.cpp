/*
 * Reads image files into a collection as new bitmaps, shadows or alpha masks, or as replacements
 * for selected bitmaps. Each file first passes CheckImage, which opens, identifies, loads and
 * validates it, showing a specific message on failure. AddBitmapsFromFiles and
 * ReplaceBitmapsFromFiles check every file before changing anything, so one bad file ends the
 * import with the collection as it was. Replacement first pairs paths with bitmaps in
 * MatchReplacementFiles, by position or by base name. The mapping mode lives in a preference and
 * reads back as by-order unless the stored value is exactly by-name.
 */
#include "collections/bitmap_import.h"

#include <algorithm>
#include <map>
#include <memory>

#include "collections/bitmap_codec.h"
#include "collections/collection_messages.h"
#include "platform/char_map.h"
#include "platform/image_refusal.h"
#include "platform/pref_store.h"
#include "platform/strings.h"

namespace pirn {

const char* const kBitmapImportMappingModeKey = "BitmapImportMappingMode";

namespace ct = collection_text;

u32 GetBitmapImportMappingMode() {
    // By-order is the default when the preference is missing; any stored value other than by-name
    // also reads as by-order.
    i32 mode = kMapByOrder;
    if (!GetPrefInt(kBitmapImportMappingModeKey, &mode) || mode != kMapByName) return kMapByOrder;
    return kMapByName;
}

void SetBitmapImportMappingMode(u32 mode) {
    // Every mode other than by-name is stored as by-order, so only the two known values ever reach
    // the preference.
    SetPrefInt(kBitmapImportMappingModeKey, mode == kMapByName ? kMapByName : kMapByOrder);
}

std::string ImageFileDisplayName(const ImageFile& file) { return Utf8ToCharMap(PathFileName(file.path, false)); }

std::string BitmapNameFromPath(const std::string& path) {
    std::string name = Utf8ToCharMap(PathFileName(path, true));
    // The name is cut to 63 bytes so it fits the 64-byte name field with its terminator. The cut
    // counts bytes of the 8-bit text.
    if (name.size() > 63) name.resize(63);
    return name;
}

namespace {

// Closes the file when the check is done, however it ends.
struct OpenForCheck {
    // Opens the file only when it has no stream yet, and records that it did. The destructor then
    // closes only what this object opened; a file the caller already had open stays open.
    explicit OpenForCheck(ImageFile* f) : file(f), opened(!f->stream && OpenImageFile(f, kImageReading)) {}
    ~OpenForCheck() {
        if (opened) CloseImageFile(file);
    }
    ImageFile* file;
    bool opened;
};

bool CheckImage(ImageFile* file, bool paletted, UserPrompts& prompts) {
    // Opened once for identifying and loading: an import of many small
    // files would otherwise open each twice.
    const OpenForCheck open(file);
    // The name is made only for a message.
    auto name = [&] { return ImageFileDisplayName(*file); };
    // A file refused for a known reason (a 1-bit picture, a cut-short one)
    // says which; the general texts stay for the others.
    if (!IdentifyImageFile(file) || file->kind != kKindImage) {
        // A refusal reason set during identification takes precedence over the generic "not an
        // image" text.
        prompts.ShowError(file->refusal.empty() ? FormatString(ct::kNotAnImage, name().c_str())
                                                : NamedRefusal(name(), file->refusal));
        return false;
    }
    // A load that reports success but leaves incomplete pixels is treated as a read failure.
    if (!LoadImageFile(file) || !HasWholePixels(file->image)) {
        prompts.ShowError(file->refusal.empty() ? FormatString(ct::kReadFailed, name().c_str())
                                                : NamedRefusal(name(), file->refusal));
        return false;
    }
    // Paletted checks require colour indices and greyscale checks require alpha. Any other form
    // gets the message for the expected one.
    if (file->image.format != (paletted ? kFormatColorIndex : kFormatAlpha)) {
        prompts.ShowError(paletted ? FormatString(ct::kNotPaletted, name().c_str())
                                   : FormatString(ct::kNotGreyscale, name().c_str()));
        return false;
    }
    // A tag stores sides in 15 bits: such a bitmap would make every save of
    // the collection fail.
    if (file->image.width > kMaxStoredBitmapSide || file->image.height > kMaxStoredBitmapSide) {
        prompts.ShowError(FormatString(ct::kSideTooLarge, name().c_str()));
        return false;
    }
    return true;
}

bool CheckForKind(ImageFile* file, ReplaceKind kind, UserPrompts& prompts) {
    // Bitmaps need paletted files, while shadows and alphas both need greyscale ones.
    return kind == kReplaceBitmaps ? CheckPalettedImage(file, prompts) : CheckGreyscaleImage(file, prompts);
}

}  // namespace

bool CheckPalettedImage(ImageFile* file, UserPrompts& prompts) {
    return CheckImage(file, true, prompts);
}

bool CheckGreyscaleImage(ImageFile* file, UserPrompts& prompts) {
    return CheckImage(file, false, prompts);
}

CollectionBitmap* AddBitmapWithPrompt(Collection* collection, ImageFile* file, CollectionBitmap* replaced,
                                      UserPrompts& prompts, PixelBlocks* blocks) {
    const std::string bitmap_name = BitmapNameFromPath(file->path);
    // The first attempt passes false, which does not permit replacing the colour table. Only after
    // the user chooses Replace, which is answer 0, is it retried with true. Cancel, or any other
    // answer, adds nothing and shows no further message.
    CollectionBitmap* added = AddBitmapFromImage(collection, file->image, bitmap_name.c_str(), replaced, false, blocks);
    if (added) return added;
    const std::string name = ImageFileDisplayName(*file);
    const int answer = prompts.Ask(ct::kQuestionCaption, FormatString(ct::kIncompatibleImage, name.c_str()),
                                   {ct::kReplaceButton, ct::kCancelButton});
    if (answer != 0) return nullptr;
    added = AddBitmapFromImage(collection, file->image, bitmap_name.c_str(), replaced, true, blocks);
    // An error shows only when the permitted retry also fails; the first failure was turned into
    // the question.
    if (!added) prompts.ShowError(FormatString(ct::kTableNotReplaced, name.c_str()));
    return added;
}

CollectionBitmap* AddShadowFromImage(Collection* collection, const ImageFile& file, CollectionBitmap* replaced,
                                     PixelBlocks* blocks) {
    const PixelImage& image = file.image;
    // Both one-byte forms are accepted here. Anything else gives null with no message, so callers
    // must have checked the file first.
    if (!HasWholePixels(image) || (image.format != kFormatAlpha && image.format != kFormatColorIndex)) return nullptr;
    const std::string name = BitmapNameFromPath(file.path);
    // Two bytes a pixel: alpha first, then index. For example, grey 0 becomes 0,0 and grey 80
    // becomes 255,80.
    CollectionBitmap* added = AddUnfilledCollectionBitmap(collection, name.c_str(), kBitmapShadow, image.width,
                                                          image.height, 2, replaced, blocks);
    if (!added) return nullptr;
    u8* out = added->pixels.data();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        out[2 * i] = image.pixels[i] ? 255 : 0;
        out[2 * i + 1] = image.pixels[i];
    }
    return added;
}

bool CheckAlphaMask(CollectionBitmap* bitmap, const ImageFile& file, UserPrompts& prompts) {
    const PixelImage& image = file.image;
    // The sizes are compared before the mask is touched. The message gives the file's size first,
    // then the bitmap's.
    if (image.width != bitmap->width || image.height != bitmap->height) {
        const std::string name = ImageFileDisplayName(file);
        prompts.ShowError(FormatString(ct::kAlphaMaskSize, name.c_str(), int(image.width), int(image.height),
                                       int(bitmap->width), int(bitmap->height)));
        return false;
    }
    return ApplyAlphaMask(bitmap, image);
}

u32 AddBitmapsFromFiles(Collection* collection, const std::vector<std::string>& paths, bool shadows,
                        UserPrompts& prompts) {
    // Each ImageFile is kept behind a unique_ptr, so it stays at a fixed address while more are
    // pushed.
    std::vector<std::unique_ptr<ImageFile>> files;
    for (const std::string& path : paths) {
        files.push_back(std::make_unique<ImageFile>());
        InitImageFile(files.back().get(), path);
        // The first failed check returns before any bitmap is added; the check has already shown
        // its message.
        if (!CheckForKind(files.back().get(), shadows ? kReplaceShadows : kReplaceBitmaps, prompts)) return 0;
    }
    // The bitmaps' pixels in one large block, not an allocation each.
    u64 bytes = 0;
    // The bytes are summed in 64 bits at two per pixel, so large sides cannot overflow. For
    // example, two 256 x 256 files reserve 2 * 65536 * 2 = 262144 bytes.
    for (const auto& file : files) bytes += 2 * u64{file->image.width} * file->image.height;
    PixelBlocks blocks(bytes);
    u32 added = 0;
    for (auto& file : files) {
        CollectionBitmap* bitmap = shadows ? AddShadowFromImage(collection, *file, nullptr, &blocks)
                                           : AddBitmapWithPrompt(collection, file.get(), nullptr, prompts, &blocks);
        // A bitmap the user declined is not counted, and the loop goes on with the next file.
        if (bitmap) ++added;
        file.reset();  // its pixels are the collection's now
    }
    return added;
}

const char* ReplaceDialogTitle(ReplaceKind kind, size_t selected) {
    static const char* const titles[3][2] = {
        {"Import replacement bitmap", "Import replacement bitmaps"},
        {"Import replacement shadow", "Import replacement shadows"},
        {"Import replacement alpha", "Import replacement alphas"},
    };
    // A kind out of range uses the bitmap row. Only selected == 1 is singular; 0 or several
    // selected are plural.
    const u32 row = kind <= kReplaceAlphas ? u32{kind} : 0u;
    return titles[row][selected == 1 ? 0 : 1];
}

bool MatchReplacementFiles(const std::vector<std::string>& paths, const std::vector<CollectionBitmap*>& selected,
                           u32 mode, UserPrompts& prompts, std::vector<ReplacementMatch>* matches) {
    matches->clear();
    if (mode != kMapByName) {
        // By order, file i replaces selected bitmap i. Selected bitmaps beyond the number of files
        // are left alone.
        if (selected.size() < paths.size()) {
            prompts.ShowError(FormatString(ct::kTooFewSelected, int(selected.size()), int(paths.size())));
            return false;
        }
        for (size_t i = 0; i < paths.size(); ++i) matches->push_back({i, selected[i]});
        return true;
    }
    std::map<std::string, size_t> by_name;
    // emplace keeps the first path for a repeated base name, so later files with the same name are
    // never used.
    for (size_t i = 0; i < paths.size(); ++i) by_name.emplace(BitmapNameFromPath(paths[i]), i);
    std::vector<std::string> unmatched;
    // Matching walks the selected bitmaps, so files matching no selection are ignored. Two
    // selected bitmaps of the same name both take the same file.
    for (CollectionBitmap* bitmap : selected) {
        auto found = by_name.find(bitmap->name);
        if (found == by_name.end())
            unmatched.push_back(bitmap->name);
        else
            matches->push_back({found->second, bitmap});
    }
    if (unmatched.empty()) return true;
    std::string text = ct::kUnmatchedNames;
    // For example, 13 unmatched names list ten of them, then the kMoreNames text with 3.
    const size_t listed = std::min(unmatched.size(), kListedUnmatchedNames);
    for (size_t i = 0; i < listed; ++i) text += (i ? ", " : "") + unmatched[i];
    if (unmatched.size() > listed) text += ", " + FormatString(ct::kMoreNames, int(unmatched.size() - listed));
    prompts.ShowError(text);
    // Cleared so that a failed match leaves no partial pairing behind.
    matches->clear();
    return false;
}

u32 ReplaceBitmapsFromFiles(Collection* collection, const std::vector<std::string>& paths,
                            const std::vector<CollectionBitmap*>& selected, ReplaceKind kind, u32 mode,
                            UserPrompts& prompts) {
    std::vector<ReplacementMatch> matches;
    if (!MatchReplacementFiles(paths, selected, mode, prompts, &matches)) return 0;
    // The vector is indexed by path, so a file matched to several bitmaps is loaded and checked
    // once; the skip at the next check does this.
    std::vector<std::unique_ptr<ImageFile>> files(paths.size());
    for (const ReplacementMatch& match : matches) {
        auto& file = files[match.file];
        if (file) continue;
        file = std::make_unique<ImageFile>();
        InitImageFile(file.get(), paths[match.file]);
        if (!CheckForKind(file.get(), kind, prompts)) return 0;
    }
    // Alpha masks are all checked against their bitmaps before any is applied.
    if (kind == kReplaceAlphas) {
        for (const ReplacementMatch& match : matches) {
            const PixelImage& image = files[match.file]->image;
            if (image.width != match.bitmap->width || image.height != match.bitmap->height) {
                // Called only for its size message: with the sizes differing, it returns before
                // applying anything.
                CheckAlphaMask(match.bitmap, *files[match.file], prompts);  // shows the size message
                return 0;
            }
        }
    }
    u32 replaced = 0;
    for (const ReplacementMatch& match : matches) {
        ImageFile* file = files[match.file].get();
        bool done = false;
        if (kind == kReplaceBitmaps)
            done = AddBitmapWithPrompt(collection, file, match.bitmap, prompts) != nullptr;
        else if (kind == kReplaceShadows)
            done = AddShadowFromImage(collection, *file, match.bitmap) != nullptr;
        else
            done = CheckAlphaMask(match.bitmap, *file, prompts);
        if (done) ++replaced;
    }
    return replaced;
}

}  // namespace pirn
