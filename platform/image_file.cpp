/*
 * Identifies a file by its first bytes and reads and writes BMP, PNG and TIFF pixels through the
 * codecs. IdentifyImageFile reads up to 128 bytes and runs IdentifyStream's ordered rules. Each
 * rule is gated by Accepts, so a kind or type already set in the record acts as a filter.
 * LoadImageFile identifies the file, then decodes images and turns grey palettes into alpha.
 * StreamUse lets these calls share a stream the caller already opened, or opens and closes one for
 * the call alone. Tag and archive rules run only once their recognisers are registered, and
 * refusal reasons pass from the codecs through the per-thread note into the record's refusal
 * field.
 */
#include "platform/image_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <strings.h>

#include "platform/bmp_codec.h"
#include "platform/file_ops.h"
#include "platform/image_refusal.h"
#include "platform/image_stream.h"
#include "platform/png_codec.h"
#include "platform/scratch_stream.h"
#include "platform/tiff_codec.h"

namespace pirn {
namespace {

// The size of the head handed to the rules and recognisers; a shorter file passes its whole
// length, so a 40-byte file gives 40 bytes and a 1 MB file gives 128.
constexpr size_t kIdentifyBytes = 128;
// How far blank and comment lines may push the first word of a text 3DMF
// file: far enough for any real header comment, short of reading a whole
// large file that is something else.
constexpr u64 kMax3dmfLeadBytes = 64 * 1024;

// Filled by SetTagHeaderRecogniser and SetArchiveHeaderRecogniser; while null, IdentifyStream
// skips that rule entirely.
HeaderRecogniser g_tag_recogniser = nullptr;
HeaderRecogniser g_archive_recogniser = nullptr;

// Zero in the record means no requirement, anything else must match exactly: with kind kKindImage
// and type 0, a PNG passes and a WAV does not.
bool Accepts(const ImageFile& file, u32 kind, u32 type) {
    return (file.kind == kKindUnknown || file.kind == kind) && (file.type == kTypeUnknown || file.type == type);
}

// The pixel formats the three writers are given; CanSaveImageAs checks them before any file is
// opened.
bool IsWritableFormat(u32 format) {
    return format == kFormatColorIndex || format == kFormatAlpha || format == kFormatRgb || format == kFormatRgba;
}

// Types other than the three image types write nothing and report failure.
bool EncodeToStream(u32 type, const PixelImage& image, std::FILE* stream) {
    switch (type) {
    case kTypeBmp:
        return WriteBmp(stream, image);
    case kTypePng:
        return WritePng(stream, image);
    case kTypeTiff:
        return WriteTiff(stream, image);
    default:
        return false;
    }
}

// Bytes 0–3 must be "FORM" and bytes 8–11 the form type LWO2 or LWOB; bytes 4–7 are skipped. Fewer
// than 12 bytes never match.
bool IsLwoForm(const u8* head, size_t length) {
    return length >= 12 && std::memcmp(head, "FORM", 4) == 0 &&
           (std::memcmp(head + 8, "LWO2", 4) == 0 || std::memcmp(head + 8, "LWOB", 4) == 0);
}

// A text 3DMF file's first word is "3DMetafile"; blank lines and lines
// whose first character after leading blanks is '#' may come before it, as
// the 3DMF reader skips them too.
bool IsText3dmf(const u8* head, size_t length, std::FILE* stream, u64 file_size) {
    // Most files are ruled out by their first visible character.
    size_t first = 0;
    while (first < length && std::strchr(" \t\v\f\r\n", head[first]) && head[first]) ++first;
    // The skip above stops at a NUL byte, because strchr would otherwise match the string's
    // terminator. A visible first character other than '#' or '3' rules the file out without
    // reading further. A head that is all blanks falls through to the full read.
    if (first < length && head[first] != '#' && head[first] != '3') return false;
    // The head has already been read and a codec may have moved the stream, so reading restarts at
    // byte 0. An empty file is refused here.
    const u64 limit = std::min(file_size, kMax3dmfLeadBytes);
    if (limit == 0 || !SeekStream(stream, 0)) return false;
    std::string text(static_cast<size_t>(limit), '\0');
    // A short read within the window counts as not 3DMF.
    if (!ReadExact(stream, &text[0], text.size())) return false;
    const char* const blanks = " \t\v\f\r\n";
    size_t at = 0;
    // Skips blank runs and whole '#' lines, each ending at its CR or LF; a comment or blank run
    // that reaches the window's end gives false.
    while (true) {
        at = text.find_first_not_of(blanks, at);
        if (at == std::string::npos) return false;
        if (text[at] != '#') break;
        at = text.find_first_of("\r\n", at);
        if (at == std::string::npos) return false;
    }
    static const char kWord[] = "3DMetafile";
    const size_t word = sizeof(kWord) - 1;
    // The word must sit exactly where the first visible non-comment text starts.
    if (text.compare(at, word, kWord) != 0) return false;
    // When the word ends at the window's end, the byte after it is unknown. It is accepted only if
    // the window is the whole file: a 10-byte file holding just the word passes, but a larger file
    // whose 64 KiB window ends right after the word does not.
    if (at + word == text.size()) return text.size() == file_size;
    // The word must be followed by a blank, so "3DMetafileX" is refused.
    return std::strchr(blanks, text[at + word]) != nullptr;
}

// Decides the kind and type from the first bytes; the codecs confirm the
// image types by reading their headers. A confirmation that fails lets the
// later rules try.
bool IdentifyStream(std::FILE* stream, const u8* head, size_t length, u64 file_size, ImageFile* file) {
    // Re-checks the requirement and then stores kind and type. It returns the result so each rule
    // can end with it.
    auto claim = [&](u32 kind, u32 type) {
        if (!Accepts(*file, kind, type)) return false;
        file->kind = kind;
        file->type = type;
        return true;
    };
    // The byte-order mark alone is not enough: ReadTiffHeader must confirm it from the stream, and
    // a refusal falls through to the later rules.
    if (length >= 2 && ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M'))) {
        if (Accepts(*file, kKindImage, kTypeTiff) && ReadTiffHeader(stream)) return claim(kKindImage, kTypeTiff);
    }
    // PNG is confirmed from the head bytes alone, without touching the stream.
    if (length >= 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
        PngHeader header;
        if (Accepts(*file, kKindImage, kTypePng) && ParsePngHeader(head, length, &header))
            return claim(kKindImage, kTypePng);
    }
    if (length >= 2 && head[0] == 'B' && head[1] == 'M') {
        BmpHeader header;
        // Where the pixels start and the row order are kept in the record for the later pixel
        // read.
        if (Accepts(*file, kKindImage, kTypeBmp) && ReadBmpHeader(stream, &header)) {
            file->pixel_data_position = header.data_offset;
            file->bottom_up = header.bottom_up;
            return claim(kKindImage, kTypeBmp);
        }
    }
    // Model and sound files need no codec confirmation; only the magic bytes are checked.
    if (IsLwoForm(head, length) && Accepts(*file, kKindModel, kTypeLwo)) return claim(kKindModel, kTypeLwo);
    // Accepts is tested first so that the read of up to 64 KiB happens only when 3DMF is allowed.
    if (Accepts(*file, kKindModel, kType3dmf) && IsText3dmf(head, length, stream, file_size)) return claim(kKindModel, kType3dmf);
    // Only bytes 8–11 are looked at for WAV.
    if (length >= 12 && std::memcmp(head + 8, "WAVE", 4) == 0 && Accepts(*file, kKindSound, kTypeWav))
        return claim(kKindSound, kTypeWav);
    // Tag is tried before archive, so a head that both recognisers would take becomes a tag. The
    // parsed header is stored only when the recogniser succeeds.
    if (g_tag_recogniser && Accepts(*file, kKindTag, kTypeTag)) {
        std::any parsed;
        if (g_tag_recogniser(head, length, file_size, &parsed)) {
            file->header = std::move(parsed);
            return claim(kKindTag, kTypeTag);
        }
    }
    if (g_archive_recogniser && Accepts(*file, kKindArchive, kTypeArchive)) {
        std::any parsed;
        if (g_archive_recogniser(head, length, file_size, &parsed)) {
            file->header = std::move(parsed);
            return claim(kKindArchive, kTypeArchive);
        }
    }
    // No rule matched: kind and type stay as they were set before the call.
    return false;
}

// Non-image types are refused; LoadImageFile calls this only for kKindImage.
bool DecodeStream(std::FILE* stream, u32 type, PixelImage* image) {
    switch (type) {
    case kTypeBmp:
        return ReadBmp(stream, image);
    case kTypePng:
        return ReadPng(stream, image);
    case kTypeTiff:
        return ReadTiff(stream, image);
    default:
        return false;
    }
}

// Paletted pictures that are really grey are kept as alpha, the form the
// program draws and edits them in.
void NormaliseGreyImage(PixelImage* image) {
    // Only colour-index pictures are affected; RGB, RGBA and alpha images pass through unchanged.
    if (image->format != kFormatColorIndex) return;
    // A real colour palette keeps the image indexed. Both a missing palette and a grey-ramp
    // palette lead to alpha, with the palette emptied.
    if (image->has_palette() && !IsGreyRampPalette(*image)) return;
    image->format = kFormatAlpha;
    SetImagePalette(image, 0, nullptr);
}

// Opens the stream for an operation unless it is already open in that mode;
// closes it again afterwards only when it opened it.
class StreamUse {
public:
    // When the stream is already open in this mode, it is rewound and not owned, so nested uses
    // share it. For example, LoadImageFile's StreamUse opens the file, IdentifyImageFile's inner
    // StreamUse only rewinds, and the outer one closes the file at the end. opened_ is set only
    // when the open succeeded.
    StreamUse(ImageFile* file, u32 mode) : file_(file) {
        if (file->open_mode == mode && file->stream) {
            ok_ = SeekStream(file->stream, 0);
        } else {
            ok_ = OpenImageFile(file, mode);
            opened_ = ok_;
        }
    }
    ~StreamUse() {
        if (opened_) CloseImageFile(file_);
    }
    StreamUse(const StreamUse&) = delete;
    StreamUse& operator=(const StreamUse&) = delete;
    bool ok() const { return ok_; }

private:
    ImageFile* file_;
    bool ok_ = false;
    bool opened_ = false;
};

}  // namespace

// A moved-from record holds a null stream, so the destructor closes nothing that was handed over.
ImageFile::~ImageFile() {
    if (stream) CloseFileStream(stream);
}

ImageFile::ImageFile(ImageFile&& other) noexcept { *this = std::move(other); }

// The record's own stream is closed before it is replaced, so it is not left open. The source
// loses its stream pointer, so only one destructor closes the stream.
ImageFile& ImageFile::operator=(ImageFile&& other) noexcept {
    if (this == &other) return *this;
    if (stream) CloseFileStream(stream);
    path = std::move(other.path);
    kind = other.kind;
    type = other.type;
    info = other.info;
    image = std::move(other.image);
    header = std::move(other.header);
    open_mode = other.open_mode;
    stream = other.stream;
    identified = other.identified;
    loaded = other.loaded;
    pixel_data_position = other.pixel_data_position;
    bottom_up = other.bottom_up;
    refusal = std::move(other.refusal);
    other.stream = nullptr;
    other.open_mode = kImageClosed;
    return *this;
}

// Plain assignment: a later call replaces the earlier recogniser, and null turns the rule off.
void SetTagHeaderRecogniser(HeaderRecogniser recogniser) { g_tag_recogniser = recogniser; }
void SetArchiveHeaderRecogniser(HeaderRecogniser recogniser) { g_archive_recogniser = recogniser; }

// Everything is reset first, so a requirement, image or open stream from an earlier use does not
// carry over.
void InitImageFile(ImageFile* file, const std::string& path) {
    FreeImageFile(file);
    file->path = path;
}

void InitEmptyImageFile(ImageFile* file) { FreeImageFile(file); }

// Kind and type return to unknown, so no requirement survives into the next identification.
void FreeImageFile(ImageFile* file) {
    CloseImageFile(file);
    file->path.clear();
    file->kind = kKindUnknown;
    file->type = kTypeUnknown;
    file->info = FileInfo();
    file->image = PixelImage();
    file->header.reset();
    file->identified = false;
    file->loaded = false;
    file->pixel_data_position = 0;
    file->bottom_up = false;
    file->refusal.clear();
}

// Only modes 1 and 2 are valid. When the stream is already open in the same mode, it is rewound
// and info is not refreshed. Otherwise any stream in the other mode is closed first, and an empty
// path then fails with the record closed.
bool OpenImageFile(ImageFile* file, u32 mode) {
    if (mode != kImageReading && mode != kImageWriting) return false;
    if (file->open_mode == mode && file->stream) return SeekStream(file->stream, 0);
    CloseImageFile(file);
    if (file->path.empty()) return false;
    file->stream = OpenFileStream(file->path, mode == kImageReading ? "rb" : "wb");
    if (!file->stream) return false;
    file->open_mode = mode;
    StatStream(&file->info, file->stream);
    return true;  // a stream just opened stands at the start
}

void CloseImageFile(ImageFile* file) {
    if (file->stream) CloseFileStream(file->stream);
    file->stream = nullptr;
    file->open_mode = kImageClosed;
}

// The result is cached: after success, later calls return at once. After failure, identified stays
// false so that the next call tries again.
bool IdentifyImageFile(ImageFile* file) {
    if (file->identified) return true;
    StreamUse use(file, kImageReading);
    if (!use.ok()) return false;
    u8 head[kIdentifyBytes] = {};
    u64 size = 0;
    // length is the smaller of the size and 128. An empty file, or a failed size or read, fails
    // before any rule runs.
    if (!StreamSize(file->stream, &size)) return false;
    size_t length = static_cast<size_t>(std::min<u64>(size, kIdentifyBytes));
    if (length == 0 || !ReadExact(file->stream, head, length)) return false;
    // A BMP whose header is of a refused kind says why, as no later rule
    // takes the file either.
    ClearImageRefusal();
    const bool identified = IdentifyStream(file->stream, head, length, size, file);
    // A reason is kept only on failure, and the note is taken either way so that it does not leak
    // into the next read on this thread.
    file->refusal = identified ? std::string() : TakeImageRefusal();
    if (!identified) return false;
    file->identified = true;
    return true;
}

// The StreamUse here keeps one open stream across identification and decoding. Files that are not
// images end up loaded with an empty image.
bool LoadImageFile(ImageFile* file) {
    if (file->loaded) return true;
    StreamUse use(file, kImageReading);
    if (!use.ok() || !IdentifyImageFile(file)) return false;
    if (file->kind == kKindImage) {
        PixelImage decoded;
        ClearImageRefusal();
        // On failure, loaded stays false, so a later call decodes again, and the codec's reason is
        // kept.
        if (!DecodeStream(file->stream, file->type, &decoded)) {
            file->refusal = TakeImageRefusal();
            return false;
        }
        NormaliseGreyImage(&decoded);
        file->image = std::move(decoded);
    }
    file->loaded = true;
    return true;
}

// Type and pixel format are checked with no file involved, so callers can test before writing.
bool CanSaveImageAs(u32 type, const PixelImage& image) {
    if (type != kTypeBmp && type != kTypePng && type != kTypeTiff) return false;
    return IsWritableFormat(image.format) && HasWholePixels(image);
}

bool SaveImageFile(ImageFile* file) {
    // Everything that can be refused is refused before the file is touched.
    if (!CanSaveImageAs(file->type, file->image) || file->path.empty()) return false;
    // A stream the caller opened for writing is rewound and written in place, and the write
    // succeeds only if the flush does too.
    if (file->open_mode == kImageWriting && file->stream) {
        if (!SeekStream(file->stream, 0)) return false;
        return EncodeToStream(file->type, file->image, file->stream) && std::fflush(file->stream) == 0;
    }
    // Any reading stream is closed before the file is replaced through the writer. info is
    // refreshed from the path only after the commit succeeds.
    CloseImageFile(file);
    SafeFileWriter out;
    if (!out.Open(file->path)) return false;
    if (!EncodeToStream(file->type, file->image, out.stream())) return false;  // the writer removes its file
    if (!out.Commit()) return false;
    StatPath(&file->info, file->path);
    return true;
}

// Row 0 is the unknown row that FileTypeRow falls back to.
const std::vector<FileTypeEntry>& FileTypeTable() {
    static const std::vector<FileTypeEntry> table = {
        {".unknown", kTypeUnknown, kKindUnknown}, {".lwo", kTypeLwo, kKindModel}, {".wav", kTypeWav, kKindSound},
        {".bmp", kTypeBmp, kKindImage},           {".png", kTypePng, kKindImage}, {".tiff", kTypeTiff, kKindImage},
        // Many programs write the short form; a type's first row names it.
        {".tif", kTypeTiff, kKindImage},
    };
    return table;
}

// "Scan.TIF" gives the tail "TIF", which matches ".tif" without its dot, so the result is TIFF.
// "a.png.bak" gives "bak", so the result is unknown. A path with no dot is compared as a whole.
u32 FileTypeFromExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    std::string tail = dot == std::string::npos ? path : path.substr(dot + 1);
    for (const FileTypeEntry& row : FileTypeTable()) {
        const char* without_dot = row.extension + 1;
        if (strcasecmp(tail.c_str(), row.extension) == 0 || strcasecmp(tail.c_str(), without_dot) == 0)
            return row.type;
    }
    return kTypeUnknown;
}

// A linear search, so a type listed twice returns its first row.
const FileTypeEntry& FileTypeRow(u32 type) {
    for (const FileTypeEntry& row : FileTypeTable()) {
        if (row.type == type) return row;
    }
    return FileTypeTable()[0];
}

// kind is preset to image, so only image rules can identify the bytes. Tag, sound and model
// contents are refused.
bool DecodeImageBytes(const u8* bytes, size_t size, PixelImage* image, u32* type) {
    if (!bytes || size == 0) return false;
    std::FILE* stream = OpenBytesForReading(bytes, size);
    if (!stream) return false;
    ImageFile file;
    file.kind = kKindImage;
    // The stream is set with the reading mode so that StreamUse only rewinds it. Opening by path
    // would fail, since the record has none.
    file.stream = stream;  // closed by the record
    file.open_mode = kImageReading;
    bool ok = LoadImageFile(&file) && file.kind == kKindImage;
    if (ok) {
        *image = std::move(file.image);
        if (type) *type = file.type;
    }
    return ok;
}

// The checks run before the scratch file is made, so an unwritable image creates nothing.
bool EncodeImageBytes(u32 type, const PixelImage& image, std::vector<u8>* bytes) {
    if (!CanSaveImageAs(type, image)) return false;
    // libtiff seeks and rereads while writing, so a real temporary file.
    return CaptureWrittenBytesInScratchFile(
        [&](std::FILE* stream) { return EncodeToStream(type, image, stream); }, bytes);
}

}  // namespace pirn
