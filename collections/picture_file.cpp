/*
 * Loads pictures through ImageFile and converts between the one-byte grey, RGB and RGBA pixel
 * forms. LoadPictureFile is the entry point; its refusal text feeds LoadFailureLine. GreyToRgb and
 * AlphaPlaneOf reshape the loaded pixels, and ClearTransparentPixels evens out RGBA data so that
 * equal pictures compare equal.
 */
#include "collections/picture_file.h"

#include <cstring>
#include <utility>

#include "platform/image_file.h"

namespace pirn {

// The kind is set to image before loading. The load counts only if the file is still an image
// afterwards and its pixel buffer is whole. `image` is untouched on failure, and the ImageFile is
// freed either way.
bool LoadPictureFile(const std::string& path, PixelImage* image, std::string* refusal) {
    ImageFile file;
    InitImageFile(&file, path);
    file.kind = kKindImage;
    const bool ok = LoadImageFile(&file) && file.kind == kKindImage && HasWholePixels(file.image);
    if (ok) MovePixelImage(image, &file.image);
    if (!ok && refusal) *refusal = file.refusal;
    FreeImageFile(&file);
    return ok;
}

std::string LoadFailureLine(const std::string& start, const std::string& refusal) {
    // For start "ERROR: x could not be loaded" and refusal "bad header" this gives "ERROR: x could
    // not be loaded: bad header.\n"; with an empty refusal it gives "...loaded.\n".
    return start + (refusal.empty() ? "." : ": " + refusal + ".") + "\n";
}

bool GreyToRgb(PixelImage* image) {
    if (image->format != kFormatAlpha) return false;
    const size_t count = image->pixels.size();
    std::vector<u8> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = image->pixels[i];
    image->pixels.swap(rgb);
    image->format = kFormatRgb;
    // The pixels have changed, so the stored checksum is zeroed and the palette dropped.
    image->checksum = 0;
    SetImagePalette(image, 0, nullptr);
    return true;
}

bool AlphaPlaneOf(const PixelImage& image, bool accept_rgba, std::vector<u8>* plane) {
    // The count is taken in size_t before multiplying, so the product of two 32-bit sides does not
    // wrap.
    const size_t count = size_t(image.width) * image.height;
    size_t step = 0;
    if (image.format == kFormatAlpha)
        step = 1;
    else if (image.format == kFormatRgb)
        step = 3;
    else if (image.format == kFormatRgba && accept_rgba)
        step = 4;
    // A buffer shorter than width x height x step is refused rather than read past its end.
    if (step == 0 || image.pixels.size() < count * step) return false;
    plane->resize(count);
    for (size_t i = 0; i < count; ++i) (*plane)[i] = image.pixels[i * step];
    return true;
}

void ClearTransparentPixels(PixelImage* rgba) {
    u8* p = rgba->pixels.data();
    const size_t count = rgba->pixels.size() / 4;
    for (size_t i = 0; i < count; ++i, p += 4)
        if (p[3] == 0) std::memset(p, 0, 4);
    rgba->checksum = 0;
}

}  // namespace pirn
