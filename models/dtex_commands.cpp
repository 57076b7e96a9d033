/*
 * Checks, loads, saves and transforms detail-texture pixels as plain functions on DtexTag and
 * DtexPicture, returning a message constant (null on success) for the caller to show. Both import
 * paths pass CheckDtexSize (power-of-two sides up to 2048) and a length check of 3 bytes per pixel
 * before ApplyDtexPicture replaces a tag's pixels. New textures go through MakeNewDtex, which
 * gives the pixels only to a tag that make_tag returned. MeanCenterTexture takes its offsets from
 * MeanCenterOffsets, SwapTextureQuadrants rearranges the pixels in place, and each ends with
 * MarkPixelsChanged.
 */
#include "models/dtex_commands.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/image_file.h"

namespace pirn {

const char* const kDtexMessageNot24Bit = "Image must be 24 bit RGB.";
const char* const kDtexMessageNotPowerOfTwo = "The texture must have dimensions that are powers of two.";
const char* const kDtexMessageTooLarge = "The texture must not be larger than 2048 pixels on a side.";
const char* const kDtexMessageLoadFailed = "Failed to load image data.";
const char* const kDtexMessageWriteFailed = "The file could not be written.";
const char* const kDtexMessageNoClipboardImage = "Could not retrieve an image from the clipboard.";

namespace {

// n & (n - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 is 64; 0 is excluded on its
// own.
bool IsPowerOfTwo(u32 n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

const char* CheckDtexSize(u32 width, u32 height) {
    // The power-of-two test comes first, so 3000 x 3000 gets the power-of-two message rather than
    // the too-large one.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) return kDtexMessageNotPowerOfTwo;
    if (width > kDtexMaxImportSide || height > kDtexMaxImportSide) return kDtexMessageTooLarge;
    return nullptr;
}

const char* CheckDtexImage(u32 format, u32 width, u32 height) {
    if (format != kFormatRgb) return kDtexMessageNot24Bit;
    return CheckDtexSize(width, height);
}

const char* LoadDtexImageFile(const std::string& path, DtexPicture* picture, std::string* refusal) {
    ImageFile file;
    InitImageFile(&file, path);
    file.kind = kKindImage;
    if (!LoadImageFile(&file)) {
        // The refusal is filled only when loading fails; a picture refused by the checks
        // afterwards leaves it as it was.
        if (refusal) *refusal = file.refusal;
        return kDtexMessageLoadFailed;
    }
    const PixelImage& image = file.image;
    if (const char* refused = CheckDtexImage(image.format, image.width, image.height)) return refused;
    if (!HasWholePixels(image)) return kDtexMessageLoadFailed;
    picture->width = image.width;
    picture->height = image.height;
    picture->rgb = image.pixels;
    return nullptr;
}

const char* SaveDtexImageFile(const DtexTag& dtex, const std::string& path) {
    ImageFile file;
    InitImageFile(&file, path);
    file.type = FileTypeFromExtension(path);
    if (!SetImagePixels(&file.image, dtex.width, dtex.height, kFormatRgb, dtex.pixels.data()) ||
        dtex.pixels.size() != size_t(dtex.width) * dtex.height * 3 || !SaveImageFile(&file))
        return kDtexMessageWriteFailed;
    return nullptr;
}

void ApplyDtexPicture(DtexTag* dtex, const DtexPicture& picture) {
    dtex->SetPixels(picture.rgb.data(), picture.width, picture.height);
}

DtexPasteResult PasteDtexPicture(DtexTag* dtex, bool have_image, const DtexPicture& clipboard,
                                 const char** message) {
    *message = nullptr;
    if (!have_image) return DtexPasteResult::kBeepOnly;
    if (const char* refused = CheckDtexSize(clipboard.width, clipboard.height)) {
        *message = refused;
        return DtexPasteResult::kMessageAndBeep;
    }
    // A picture of usable sides whose byte count does not match width x height x 3 is treated like
    // no picture: a beep with no message.
    if (clipboard.rgb.size() != size_t(clipboard.width) * clipboard.height * 3) return DtexPasteResult::kBeepOnly;
    ApplyDtexPicture(dtex, clipboard);
    return DtexPasteResult::kPasted;
}

std::string DtexNameFromImagePath(const std::string& path) { return PathFileName(path, true); }

namespace {

DtexTag* MakeNewDtex(const std::string& name, const DtexPicture& picture, const DtexTagMaker& make_tag) {
    DtexTag* dtex = make_tag ? make_tag(name) : nullptr;
    // No tag (the name was refused or the prompt cancelled): nothing more
    // happens and the picture is dropped by the caller.
    if (!dtex) return nullptr;
    ApplyDtexPicture(dtex, picture);
    return dtex;
}

}  // namespace

std::string DtexMessageText(const char* message, const std::string& refusal) {
    // E.g. "Failed to load image data." followed by a space, the refusal and a full stop.
    if (refusal.empty()) return message;
    return std::string(message) + " " + refusal + ".";
}

DtexTag* NewDtexFromImageFile(const std::string& path, const DtexTagMaker& make_tag, const char** message,
                              std::string* refusal) {
    DtexPicture picture;
    *message = LoadDtexImageFile(path, &picture, refusal);
    if (*message) return nullptr;
    return MakeNewDtex(DtexNameFromImagePath(path), picture, make_tag);
}

DtexTag* NewDtexFromClipboard(bool have_image, const DtexPicture& clipboard, const DtexTagMaker& make_tag,
                              const char** message) {
    *message = nullptr;
    // Unlike paste, a byte-count mismatch or an empty picture here is reported as no clipboard
    // image, before the sides are checked.
    if (!have_image || clipboard.rgb.size() != size_t(clipboard.width) * clipboard.height * 3 ||
        clipboard.rgb.empty()) {
        *message = kDtexMessageNoClipboardImage;
        return nullptr;
    }
    // The message becomes the size refusal, or stays null when the sides are usable.
    if ((*message = CheckDtexSize(clipboard.width, clipboard.height))) return nullptr;
    return MakeNewDtex(std::string(), clipboard, make_tag);
}

void MeanCenterOffsets(const DtexTag& dtex, u32 mode, int offsets[3]) {
    const u64 n = u64(dtex.width) * dtex.height;
    offsets[0] = offsets[1] = offsets[2] = 0;
    // An empty texture, or one whose buffer is shorter than width x height x 3, gets zero offsets.
    if (n == 0 || dtex.pixels.size() < n * 3) return;
    const u8* p = dtex.pixels.data();
    if (mode == kMeanCenterRgb) {
        u64 sums[3] = {0, 0, 0};
        for (u64 i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) sums[c] += p[i * 3 + u64(c)];
        // Each offset comes from a truncated integer mean; a red mean of 100.7 becomes 100, giving
        // +28.
        for (int c = 0; c < 3; ++c) offsets[c] = 128 - static_cast<int>(sums[c] / n);
        return;
    }
    u64 luma = 0;
    // The weights sum to 256, so each pixel's luma is floored into 0..255; white gives exactly
    // 255.
    for (u64 i = 0; i < n; ++i) luma += (77u * p[i * 3] + 151u * p[i * 3 + 1] + 28u * p[i * 3 + 2]) / 256;
    // floor(floor(S / 255) / floor(n / 256)) for every texture of 256
    // pixels or more (n a power of two); defined for smaller ones too.
    const int offset = 128 - static_cast<int>((256 * luma) / (255 * n));
    // E.g. four pixels of luma 200: 256 x 800 / 1020 = 200, so every channel is shifted by -72.
    offsets[0] = offsets[1] = offsets[2] = offset;
}

void MeanCenterTexture(DtexTag* dtex, u32 mode) {
    int offsets[3];
    MeanCenterOffsets(*dtex, mode, offsets);
    const size_t n = size_t(dtex->width) * dtex->height;
    // This repeats the guard in MeanCenterOffsets so that the loop below stays inside the buffer.
    if (dtex->pixels.size() < n * 3) return;
    u8* p = dtex->pixels.data();
    // Each byte plus its channel's offset is clamped; 240 + 28 gives 255.
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) p[i * 3 + size_t(c)] = static_cast<u8>(std::clamp(p[i * 3 + size_t(c)] + offsets[c], 0, 255));
    dtex->MarkPixelsChanged();
}

void SwapTextureQuadrants(DtexTag* dtex) {
    const u32 w = dtex->width, h = dtex->height;
    if (dtex->pixels.size() < size_t(w) * h * 3) return;
    u8* p = dtex->pixels.data();
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            // The partner pixel lies half a side away and wraps around; with w = 8, x = 1 pairs
            // with 5, and 5 pairs with 1.
            const u32 x2 = (x + w / 2) % w;
            const u32 y2 = (y + h / 2) % h;
            // Only the member of a pair that comes first by x, then y, does the swap, so no pair
            // is swapped back; a pixel that is its own partner (a side of 1) is skipped.
            if (!(x < x2 || (x == x2 && y < y2))) continue;
            std::swap_ranges(p + (size_t(y) * w + x) * 3, p + (size_t(y) * w + x) * 3 + 3, p + (size_t(y2) * w + x2) * 3);
        }
    dtex->MarkPixelsChanged();
}

}  // namespace pirn
