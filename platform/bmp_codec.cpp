/*
 * Reads and writes uncompressed BMP files with the 40-byte info header, in 8-bit palette, 24-bit
 * and 32-bit forms. ReadBmpHeader checks the headers against the stream's size and fills a
 * BmpHeader. ReadBmpPixels relies on those checks when it loads the palette and rows into a
 * PixelImage, so it should only get a header that ReadBmpHeader accepted. Kinds that are known but
 * not supported get a refusal with advice, while malformed input gets a plain false. WriteBmp
 * always writes bottom-up rows with a 256-entry palette, or the image's own palette, for its 8-bit
 * forms.
 */
#include "platform/bmp_codec.h"

#include <cstring>
#include <vector>

#include "platform/image_refusal.h"
#include "platform/image_stream.h"
#include "platform/strings.h"

namespace pirn {
namespace {

// The palette, when there is one, starts right after both headers at byte 54 (14 + 40).
constexpr u32 kFileHeaderBytes = 14;
constexpr u32 kInfoHeaderBytes = 40;
constexpr u32 kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;

// Fields are little-endian whatever the host's byte order, so they are put together byte by byte.
u16 Le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
u32 Le32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }
void PutLe16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void PutLe32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// The header sizes of other BMP kinds, named as the README names them.
bool RefuseBmpHeader(u32 size) {
    // Only the sizes listed here get a message; any other size falls through to a plain false.
    if (size == 12 || size == 64)
        return RefuseImage(FormatString("OS/2 BMPs (a %u-byte header) are not read: save it as a 24-bit BMP without "
                                        "colour-space header, or as a PNG",
                                        size));
    if (size == 52 || size == 56 || size == 108 || size == 124)
        return RefuseImage(FormatString("BMPs with the %u-byte header are not read: save it as a 24-bit BMP without "
                                        "colour-space header, or as a PNG",
                                        size));
    return false;
}

// Codes not listed return false, so the caller's check of a nonzero compression fails without a
// message.
bool RefuseBmpCompression(u32 compression) {
    switch (compression) {
    case 1:
    case 2: return RefuseImage("RLE-compressed BMPs are not read: save it without compression");
    case 3:
    case 6:
        return RefuseImage("BMPs with bit-field masks are not read: save it as a 24-bit BMP without colour-space "
                           "header, or as a PNG");
    case 4:
    case 5: return RefuseImage("BMPs holding a JPEG or PNG are not read: save it as a PNG");
    default: return false;
    }
}

}  // namespace

// *header is reset first and the checked copy is stored only at the end, so a caller never sees a
// half-checked header. Refusals of known but unsupported kinds come before the plain structural
// checks, so such a file explains itself.
bool ReadBmpHeader(std::FILE* stream, BmpHeader* header) {
    *header = BmpHeader();
    u64 stream_size = 0;
    if (!StreamSize(stream, &stream_size)) return false;
    u8 bytes[kHeadersBytes];
    if (!SeekStream(stream, 0) || !ReadExact(stream, bytes, sizeof bytes)) return false;
    if (bytes[0] != 'B' || bytes[1] != 'M') return false;
    BmpHeader h;
    h.file_size = Le32(bytes + 2);
    h.data_offset = Le32(bytes + 10);
    h.header_size = Le32(bytes + 14);
    h.width = static_cast<i32>(Le32(bytes + 18));
    h.height = static_cast<i32>(Le32(bytes + 22));
    h.planes = Le16(bytes + 26);
    h.bits_per_pixel = Le16(bytes + 28);
    h.compression = Le32(bytes + 30);
    h.image_size = Le32(bytes + 34);
    h.colors_used = Le32(bytes + 46);
    h.colors_important = Le32(bytes + 50);

    if (h.header_size != kInfoHeaderBytes) return RefuseBmpHeader(h.header_size);
    // A negative height marks rows stored top-down; zero rows or columns cannot be an image.
    if (h.width < 1 || h.height == 0) return false;
    if (h.width > 32767 || h.height < -32767 || h.height > 32767)
        return RefuseImage("BMPs more than 32767 pixels wide or high are not read: save it as a PNG");
    if (h.planes != 1) return false;
    if (h.bits_per_pixel == 1 || h.bits_per_pixel == 2 || h.bits_per_pixel == 4)
        return RefuseImage(LowBitDepthRefusal(h.bits_per_pixel));
    if (h.bits_per_pixel == 16)
        return RefuseImage("16-bit BMPs are not read: save it as a 24-bit BMP, or as an 8-bit-per-channel PNG");
    if (h.compression != 0) return RefuseBmpCompression(h.compression);
    // For example, colors_used 16 with colors_important 20 is malformed, and so is
    // colors_important 5 with colors_used 0.
    if (h.colors_used > 256 || h.colors_important > 256 || h.colors_important > h.colors_used) return false;
    if (h.bits_per_pixel != 8 && h.bits_per_pixel != 24 && h.bits_per_pixel != 32) return false;
    // Only the 8-bit form has a palette, so only it may name a colour count.
    if (h.bits_per_pixel != 8 && (h.colors_used != 0 || h.colors_important != 0)) return false;

    // An 8-bit file with colors_used 0 has the full 256 entries.
    h.palette_entries = h.bits_per_pixel == 8 ? (h.colors_used ? h.colors_used : 256) : 0;
    h.bottom_up = h.height > 0;
    // The row count is the absolute height; the sign is kept only in bottom_up.
    u64 rows = static_cast<u64>(h.height > 0 ? i64(h.height) : -i64(h.height));
    // Rows are padded to 4 bytes: width 5 at 24 bits gives 15 + 3 = 18, masked down to 16; width 3
    // at 8 bits gives 4.
    h.row_bytes = ((u64(h.width) * h.bits_per_pixel / 8) + 3) & ~u64(3);
    // The data offset is where the rows are, whatever lies between; it may
    // not point back into the headers or the palette.
    u64 palette_end = u64(kHeadersBytes) + u64(h.palette_entries) * 4;
    // For example, an 8-bit file with 256 entries needs a data offset of at least 54 + 1024 =
    // 1078.
    if (h.data_offset < palette_end) return false;
    // The whole pixel area must fit in the stream, so ReadBmpPixels meets a short read only if the
    // file changes between the two calls.
    if (u64(h.data_offset) + h.row_bytes * rows > stream_size) return RefuseImage(CutShortRefusal());
    *header = h;
    return true;
}

// The image is decoded into a local PixelImage and moved into *image only at the end, so a failure
// leaves *image as it was.
bool ReadBmpPixels(std::FILE* stream, const BmpHeader& header, PixelImage* image) {
    u32 format = header.bits_per_pixel == 8 ? kFormatColorIndex
                                            : header.bits_per_pixel == 24 ? kFormatRgb : kFormatRgba;
    u32 width = static_cast<u32>(header.width);
    u32 height = static_cast<u32>(header.height > 0 ? header.height : -i64(header.height));
    PixelImage decoded;
    u64 bytes = 0;
    // The byte size is checked for overflow before any memory is set aside.
    if (!ImageByteSize(width, height, format, &bytes)) return RefuseImage(OverSizeRefusal());
    if (!SetImagePixels(&decoded, width, height, format, nullptr)) return false;

    if (header.palette_entries) {
        // Each BMP palette record holds blue, green, red and a reserved byte; the loop below
        // reorders them into packed RGB triples.
        std::vector<u8> records(size_t(header.palette_entries) * 4);
        if (!SeekStream(stream, kHeadersBytes) || !ReadExact(stream, records.data(), records.size())) return false;
        // The header check keeps the number of entries at 256 or fewer.
        u8 rgb[kPaletteBytes] = {};
        for (u32 i = 0; i < header.palette_entries; ++i) {
            rgb[i * 3] = records[i * 4 + 2];
            rgb[i * 3 + 1] = records[i * 4 + 1];
            rgb[i * 3 + 2] = records[i * 4];
        }
        SetImagePalette(&decoded, header.palette_entries, rgb);
    }

    // Reading starts at the data offset, so anything stored between the palette and the rows is
    // skipped.
    if (!SeekStream(stream, header.data_offset)) return false;
    const int bpp = BytesPerPixel(format);
    const size_t pixel_row = size_t(width) * bpp;
    std::vector<u8> row(static_cast<size_t>(header.row_bytes));
    for (u32 i = 0; i < height; ++i) {
        if (!ReadExact(stream, row.data(), row.size())) return RefuseImage(CutShortRefusal());
        // For bottom-up files the first row read is the last row of the image: with height 3, i =
        // 0 fills y = 2.
        u32 y = header.bottom_up ? height - 1 - i : i;
        u8* dst = decoded.pixels.data() + size_t(y) * pixel_row;
        // Only the pixel bytes are copied; the padding up to row_bytes is dropped.
        std::memcpy(dst, row.data(), pixel_row);
        if (bpp >= 3) {
            // Swapping bytes 0 and 2 of each pixel turns the file's BGR(A) order into RGB(A); the
            // 8-bit indices need no swap.
            for (size_t x = 0; x < pixel_row; x += bpp) std::swap(dst[x], dst[x + 2]);
        }
    }
    MovePixelImage(image, &decoded);
    return true;
}

// Reads a whole BMP: the pixels are read only when the header is accepted.
bool ReadBmp(std::FILE* stream, PixelImage* image) {
    BmpHeader header;
    return ReadBmpHeader(stream, &header) && ReadBmpPixels(stream, header, image);
}

// Formats other than these four are not written and return false before any byte goes to the
// stream.
bool WriteBmp(std::FILE* stream, const PixelImage& image) {
    u32 bits;
    switch (image.format) {
    case kFormatColorIndex:
    // An alpha-only image is written as 8-bit indices over the grey ramp palette built below.
    case kFormatAlpha:
        bits = 8;
        break;
    case kFormatRgb:
        bits = 24;
        break;
    case kFormatRgba:
        bits = 32;
        break;
    default:
        return false;
    }
    // Width and height go into header fields that readers treat as signed, so values above
    // 0x7FFFFFFF are not written.
    if (image.width > 0x7FFFFFFF || image.height > 0x7FFFFFFF || !HasWholePixels(image)) return false;

    bool own_palette = image.format == kFormatColorIndex && image.has_palette();
    // A colour-index image with its own palette writes that palette's count; otherwise 256 entries
    // are written.
    u32 entries = bits == 8 ? (own_palette && image.palette_count ? image.palette_count : 256) : 0;

    // The same padding to 4 bytes as the reader uses, so the file round-trips through ReadBmp.
    const u64 row_bytes = ((u64(image.width) * bits / 8) + 3) & ~u64(3);
    const u64 data_offset = kHeadersBytes + u64(entries) * 4;
    const u64 pixel_bytes = row_bytes * image.height;
    // Readers such as ImageMagick check the sizes against the file; an image
    // past 4 GiB cannot say its size and keeps 0, which means "unknown".
    const u64 file_bytes = data_offset + pixel_bytes;

    u8 head[kHeadersBytes] = {};
    head[0] = 'B';
    head[1] = 'M';
    PutLe32(head + 2, file_bytes <= 0xFFFFFFFFu ? u32(file_bytes) : 0);
    PutLe32(head + 10, u32(data_offset));
    PutLe32(head + 14, kInfoHeaderBytes);
    PutLe32(head + 18, image.width);
    // A positive height declares bottom-up rows, which matches the loop below that writes the last
    // image row first.
    PutLe32(head + 22, image.height);
    PutLe16(head + 26, 1);
    PutLe16(head + 28, bits);
    PutLe32(head + 34, file_bytes <= 0xFFFFFFFFu ? u32(pixel_bytes) : 0);
    // Only the 8-bit forms name a colour count; compression at offset 30 stays 0, meaning
    // uncompressed.
    PutLe32(head + 46, bits == 8 ? entries : 0);
    if (!WriteExact(stream, head, sizeof head)) return false;

    if (bits == 8) {
        std::vector<u8> records(size_t(entries) * 4, 0);
        for (u32 i = 0; i < entries; ++i) {
            if (own_palette) {
                records[i * 4] = image.palette[i * 3 + 2];
                records[i * 4 + 1] = image.palette[i * 3 + 1];
                records[i * 4 + 2] = image.palette[i * 3];
            } else {
                // Without a palette of its own, entry i is grey level i, so each index reads back
                // as its own value.
                records[i * 4] = records[i * 4 + 1] = records[i * 4 + 2] = static_cast<u8>(i);
            }
        }
        if (!WriteExact(stream, records.data(), records.size())) return false;
    }

    const int bpp = BytesPerPixel(image.format);
    const size_t pixel_row = size_t(image.width) * bpp;
    // The row buffer starts zeroed and each copy covers only pixel_row, so the padding bytes are
    // always written as zeros.
    std::vector<u8> row(static_cast<size_t>(row_bytes), 0);
    for (u32 i = 0; i < image.height; ++i) {
        // Row i of the file is image row height - 1 - i, which gives bottom-up order.
        const u8* src = image.pixels.data() + size_t(image.height - 1 - i) * pixel_row;
        std::memcpy(row.data(), src, pixel_row);
        if (bpp >= 3) {
            for (size_t x = 0; x < pixel_row; x += bpp) std::swap(row[x], row[x + 2]);
        }
        if (!WriteExact(stream, row.data(), row.size())) return false;
    }
    return true;
}

}  // namespace pirn
