/*
 * Tests the TIFF reader and writer from four kinds of input: files laid out by hand with
 * TiffBuilder, files written by libtiff in layouts the reader refuses, truncated files, and
 * headers whose sizes promise far more than the file holds. Decode feeds bytes to ReadTiff through
 * an in-memory stream. A refusal reason is read by calling ClearImageRefusal before a decode and
 * TakeImageRefusal after it. Oversized headers are decoded in a forked child so that each decode's
 * peak memory is measured on its own. The last test writes a palette image with WriteTiff, checks
 * its fields through libtiff, and reads it back.
 */
#include "platform/tiff_codec.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif
#include <unistd.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "tests/support/test_support.h"
#include "platform/image_refusal.h"
#include "platform/scratch_stream.h"

namespace pirn {
namespace {

// A baseline TIFF built from the format's tables: header, one IFD with
// entries sorted by tag, arrays that do not fit in an entry after it, then
// the strip. SHORT values are left-justified in the entry's 4 bytes.
class TiffBuilder {
public:
    // big_endian picks the "MM" or "II" mark and the byte order that every Put16 and Put32 call
    // writes.
    explicit TiffBuilder(bool big_endian) : big_(big_endian) {}

    // Type 3 is SHORT and type 4 is LONG. Call order does not matter because Build sorts by tag.
    // Build adds tags 273 and 279 itself, so callers leave them out.
    void Short(u16 tag, std::vector<u32> values) { entries_.push_back({tag, 3, std::move(values)}); }
    void Long(u16 tag, std::vector<u32> values) { entries_.push_back({tag, 4, std::move(values)}); }

    // Works in two passes. The first sums the overflow arrays so the strip offset is known, and
    // the second writes the entries. Example: the grey test gives 7 entries plus 2, so the IFD is
    // 2 + 12 × 9 + 4 = 114 bytes and overflow starts at 122.
    std::vector<u8> Build(const std::vector<u8>& strip) {
        // Layout: 8-byte header, IFD, overflow arrays, strip.
        u32 ifd_size = 2 + 12 * u32(entries_.size() + 2) + 4;
        u32 extra_start = 8 + ifd_size;
        std::vector<u8> extra;
        std::vector<u8> ifd;
        auto all = entries_;
        // The placeholder keeps this a 4-byte inline value, so it adds nothing to the overflow
        // size computed below.
        all.push_back({273, 4, {0}});  // strip offset, patched below
        all.push_back({279, 4, {u32(strip.size())}});
        std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        u32 strip_offset = 0;
        // Sizes of the overflow arrays decide the strip offset.
        u32 extra_size = 0;
        // Only values wider than 4 bytes leave the entry. Example: BitsPerSample {8, 8, 8} is 6
        // bytes and moves out, while a 768-value colour map adds 1536 bytes.
        for (const Entry& e : all) {
            u32 bytes = u32(e.values.size()) * (e.type == 3 ? 2 : 4);
            if (bytes > 4) extra_size += bytes;
        }
        strip_offset = extra_start + extra_size;
        Put16(&ifd, u16(all.size()));
        for (Entry& e : all) {
            if (e.tag == 273) e.values = {strip_offset};
            Put16(&ifd, e.tag);
            Put16(&ifd, e.type);
            Put32(&ifd, u32(e.values.size()));
            u32 bytes = u32(e.values.size()) * (e.type == 3 ? 2 : 4);
            std::vector<u8>* target = &ifd;
            if (bytes > 4) {
                // Overflow arrays are appended in the sorted entry order, so each array's offset
                // is extra_start plus what was written before it, matching the sizes summed above.
                Put32(&ifd, extra_start + u32(extra.size()));
                target = &extra;
            }
            size_t before = target->size();
            for (u32 v : e.values) e.type == 3 ? Put16(target, u16(v)) : Put32(target, v);
            // An inline value shorter than 4 bytes is padded with zeros after it. A single SHORT
            // therefore sits in the first two bytes, in either byte order.
            if (bytes <= 4) target->resize(before + 4, 0);
        }
        Put32(&ifd, 0);  // no next IFD
        std::vector<u8> out;
        // The byte-order mark is followed by 42 and the first IFD's offset, 8, so the IFD starts
        // right after the 8-byte header.
        out.push_back(big_ ? 'M' : 'I');
        out.push_back(big_ ? 'M' : 'I');
        Put16(&out, 42);
        Put32(&out, 8);
        out.insert(out.end(), ifd.begin(), ifd.end());
        out.insert(out.end(), extra.begin(), extra.end());
        out.insert(out.end(), strip.begin(), strip.end());
        return out;
    }

private:
    struct Entry {
        u16 tag;
        u16 type;
        std::vector<u32> values;
    };
    // Takes a u32 but writes only its low 16 bits, least significant first unless big-endian.
    void Put16(std::vector<u8>* out, u32 v) const {
        u8 b[2] = {u8(v), u8(v >> 8)};
        if (big_) std::swap(b[0], b[1]);
        out->insert(out->end(), b, b + 2);
    }
    void Put32(std::vector<u8>* out, u32 v) const {
        u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
        if (big_) {
            std::swap(b[0], b[3]);
            std::swap(b[1], b[2]);
        }
        out->insert(out->end(), b, b + 4);
    }
    bool big_;
    std::vector<Entry> entries_;
};

// Wraps the bytes as a FILE* so that ReadTiff reads memory instead of a file on disk. The stream
// is closed whether or not the decode succeeds.
bool Decode(const std::vector<u8>& bytes, PixelImage* image) {
    std::FILE* stream = pirn::OpenBytesForReading(bytes.data(), bytes.size());
    if (!stream) return false;
    bool ok = ReadTiff(stream, image);
    std::fclose(stream);
    return ok;
}

// A 3 × 2 little-endian grey image is checked as one 8-bit channel. A 2 × 1 big-endian RGB image
// is checked too; its three-value BitsPerSample also exercises the overflow area in big-endian
// order.
TEST(TiffCodecTest, HandBuiltGreyAndRgbFilesInBothByteOrders) {
    TiffBuilder grey(false);
    // Tags used here: 256 width, 257 height, 258 bits per sample, 259 compression (1 is none), 262
    // photometric, 277 samples per pixel, 278 rows per strip.
    grey.Short(256, {3});
    grey.Short(257, {2});
    grey.Short(258, {8});
    grey.Short(259, {1});
    grey.Short(262, {1});  // min-is-black
    grey.Short(277, {1});
    grey.Short(278, {2});
    PixelImage image;
    ASSERT_TRUE(Decode(grey.Build({1, 2, 3, 4, 5, 6}), &image));
    EXPECT_EQ(image.format, kFormatAlpha);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.pixels, (std::vector<u8>{1, 2, 3, 4, 5, 6}));

    TiffBuilder rgb(true);
    rgb.Short(256, {2});
    rgb.Short(257, {1});
    rgb.Short(258, {8, 8, 8});
    rgb.Short(259, {1});
    rgb.Short(262, {2});
    rgb.Short(277, {3});
    rgb.Short(278, {1});
    ASSERT_TRUE(Decode(rgb.Build({10, 20, 30, 40, 50, 60}), &image));
    EXPECT_EQ(image.format, kFormatRgb);
    EXPECT_EQ(image.pixels, (std::vector<u8>{10, 20, 30, 40, 50, 60}));
}

TEST(TiffCodecTest, PaletteColourMapIsScaledDownWithTruncation) {
    TiffBuilder palette(false);
    palette.Short(256, {2});
    palette.Short(257, {1});
    palette.Short(258, {8});
    palette.Short(259, {1});
    palette.Short(262, {3});
    palette.Short(277, {1});
    palette.Short(278, {1});
    // The colour map holds three planes of 256 values: red at 0–255, green at 256–511 and blue at
    // 512–767. Entry 1 therefore lands at palette bytes 3, 4 and 5. For blue, 257 × 255 / 65535 is
    // exactly 1.
    std::vector<u32> map(768, 0);
    map[1] = 65534;        // red of entry 1: 65534 x 255 / 65535 = 254.99 -> 254
    map[256 + 1] = 65535;  // green of entry 1: 255
    map[512 + 1] = 257;    // blue of entry 1: 1
    palette.Short(320, map);
    PixelImage image;
    ASSERT_TRUE(Decode(palette.Build({1, 0}), &image));
    EXPECT_EQ(image.format, kFormatColorIndex);
    EXPECT_EQ(image.palette[3], 254);
    EXPECT_EQ(image.palette[4], 255);
    EXPECT_EQ(image.palette[5], 1);
    EXPECT_EQ(image.pixels, (std::vector<u8>{1, 0}));
}

// Files that libtiff itself writes in layouts we do not read.
std::vector<u8> WriteWithLibtiff(const std::function<void(TIFF*)>& fields, u32 width, u32 height, bool tiled) {
    pirn_test::TempDir temp;
    std::string path = temp.file("x.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // Returns empty on failure, so the caller's ASSERT_FALSE on empty bytes stops that case.
    EXPECT_NE(tif, nullptr);
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    fields(tif);
    std::vector<u8> buffer(1 << 16, 0x55);
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        TIFFWriteTile(tif, buffer.data(), 0, 0, 0, 0);
    } else {
        // Rows per strip equals the height, so each plane is one strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        u16 planar = PLANARCONFIG_CONTIG, samples = 1;
        // Unset fields come back as their defaults, so a contiguous layout writes one plane. A
        // separate layout writes every row once per sample.
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        u16 planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
        for (u16 s = 0; s < planes; ++s)
            for (u32 y = 0; y < height; ++y) TIFFWriteScanline(tif, buffer.data(), y, s);
    }
    TIFFClose(tif);
    return pirn_test::ReadAll(path);
}

// Each layout the README names as refused is refused with its reason.
TEST(TiffCodecTest, TiledPlanarAndOtherDepthsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(TIFF*)> fields;
        bool tiled;
        const char* reason;
    };
    // Returns a field setter. For 2 or 4 samples it also declares one extra sample as unassociated
    // alpha.
    auto basic = [](u16 bits, u16 samples, u16 photometric) {
        return [=](TIFF* t) {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            if (samples == 2 || samples == 4) {
                u16 extra = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
            }
        };
    };
    const Case cases[] = {
        {"tiled", basic(8, 3, PHOTOMETRIC_RGB), true, "Tiled TIFFs are not read: save it in strips, or as a PNG"},
        {"planar",
         [](TIFF* t) {
             TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
             TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
         },
         false,
         "TIFFs with one plane per channel are not read: save it with the channels side by side (contiguous), or "
         "as a PNG"},
        {"16-bit grey", basic(16, 1, PHOTOMETRIC_MINISBLACK), false,
         "16-bit channels are not read: save it with 8 bits per channel"},
        {"1-bit grey", basic(1, 1, PHOTOMETRIC_MINISBLACK), false,
         "1-bit images are not read: save it as an 8-bit PNG"},
        {"4-bit grey", basic(4, 1, PHOTOMETRIC_MINISBLACK), false,
         "4-bit images are not read: save it as an 8-bit PNG"},
        {"floating-point grey",
         [&](TIFF* t) {
             basic(32, 1, PHOTOMETRIC_MINISBLACK)(t);
             TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
         },
         false, "Floating-point TIFF samples are not read: save it with 8-bit integer samples"},
        {"grey with alpha", basic(8, 2, PHOTOMETRIC_MINISBLACK), false,
         "Grey with alpha is not read: save it as RGBA, or as grey without alpha"},
        {"min-is-white", basic(8, 1, PHOTOMETRIC_MINISWHITE), false,
         "TIFFs that store white as 0 are not read: save it with black as 0, or as a PNG"},
        {"separated (CMYK)", basic(8, 4, PHOTOMETRIC_SEPARATED), false, "CMYK TIFFs are not read: save it as RGB"},
        {"CIE L*a*b*", basic(8, 3, PHOTOMETRIC_CIELAB), false,
         "TIFFs in colour space 8 are not read: save it as RGB"},
    };
    for (const Case& c : cases) {
        std::vector<u8> bytes = WriteWithLibtiff(c.fields, 16, 16, c.tiled);
        ASSERT_FALSE(bytes.empty()) << c.what;
        PixelImage image;
        // Clearing before each decode keeps a reason left by an earlier case from matching this
        // one.
        ClearImageRefusal();
        EXPECT_FALSE(Decode(bytes, &image)) << c.what;
        // A refused decode must also leave no pixels behind in image.
        EXPECT_TRUE(image.pixels.empty()) << c.what;
        EXPECT_EQ(TakeImageRefusal(), c.reason) << c.what;
    }
    // The 8-bit RGB control case of the same helper is accepted.
    PixelImage image;
    // The control shows that the refusals above come from the fields set, not from the helper. It
    // also shows that a successful decode leaves no reason to take.
    EXPECT_TRUE(Decode(WriteWithLibtiff(basic(8, 3, PHOTOMETRIC_RGB), 16, 16, false), &image));
    EXPECT_EQ(TakeImageRefusal(), "");
}

TEST(TiffCodecTest, TruncatedAndCorruptFilesAreRefused) {
    TiffBuilder grey(false);
    grey.Short(256, {4});
    grey.Short(257, {4});
    grey.Short(258, {8});
    grey.Short(259, {1});
    grey.Short(262, {1});
    grey.Short(277, {1});
    grey.Short(278, {4});
    // A 4 × 4 grey image has 9 entries, all inline, so its strip starts at 122 and the file is 138
    // bytes long.
    std::vector<u8> whole = grey.Build(std::vector<u8>(16, 9));
    PixelImage image;
    ASSERT_TRUE(Decode(whole, &image));
    // Cut points: inside the 8-byte header, just after the IFD count, partway through the entries,
    // and one byte short of the last pixel.
    for (size_t cut : {size_t(4), size_t(9), size_t(40), whole.size() - 1}) {
        std::vector<u8> part(whole.begin(), whole.begin() + cut);
        EXPECT_FALSE(Decode(part, &image)) << cut;
    }
    // An image size whose pixel block would overflow 32 bits.
    TiffBuilder huge(false);
    // 65536 × 65536 × 4 samples is 2^34 bytes. Tag 338 value 2 marks the fourth sample as
    // unassociated alpha.
    huge.Long(256, {0x10000});
    huge.Long(257, {0x10000});
    huge.Short(258, {8, 8, 8, 8});
    huge.Short(259, {1});
    huge.Short(262, {2});
    huge.Short(277, {4});
    huge.Short(338, {2});
    huge.Long(278, {1});
    EXPECT_FALSE(Decode(huge.Build(std::vector<u8>(16, 0)), &image));
}

// The values double as the child's exit status, so they must stay between 0 and 255.
enum ChildOutcome { kRefusedSmall = 0, kRefusedBig = 1, kDecoded = 2, kCrashed = 3 };

// Decodes in a child process of its own, so that the peak memory of each
// decode is measured apart: whether it was refused, and whether its peak
// grew by less than 100 MB on the way.
ChildOutcome DecodeInChild(const std::vector<u8>& bytes) {
#ifdef _WIN32
    // No fork: measured in this process, whose peak only ever grows, so a
    // refused decode still shows as no growth.
    PixelImage image;
    // On Windows the decode runs in this process. The peak is cumulative, so only growth past the
    // peak reached earlier counts.
    const long before = pirn_test::PeakMemoryKiB();
    const bool decoded = Decode(bytes, &image);
    if (decoded) return kDecoded;
    return pirn_test::PeakMemoryKiB() - before < 100 * 1024 ? kRefusedSmall : kRefusedBig;
#else
    // The child decodes with its own copy of memory and exits through _exit, which skips exit
    // handlers and test teardown in the copied process. The difference in ru_maxrss is compared
    // with 100 × 1024, which is 100 MB where that field is in KiB.
    pid_t child = fork();
    if (child == 0) {
        PixelImage image;
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        bool decoded = Decode(bytes, &image);
        getrusage(RUSAGE_SELF, &after);
        _exit(decoded ? kDecoded : after.ru_maxrss - before.ru_maxrss < 100 * 1024 ? kRefusedSmall : kRefusedBig);
    }
    int status = 0;
    // Counts as kCrashed when fork or waitpid fails, or when the child ends without a normal exit,
    // for example when it is killed by a signal.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kCrashed;
    return static_cast<ChildOutcome>(WEXITSTATUS(status));
#endif
}

// Headers promising more pixels than the bytes of their strips can hold:
// refused before the picture's block is taken.
TEST(TiffCodecTest, PromisesBeyondTheStripBytesAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        u32 compression;
        u32 width, height, samples;
        u32 strip_count;  // as the header says
        // Example: 10000 × 10000 × 3 is 300,000,000 bytes, which is why the strip-past-the-end
        // case claims exactly that many.
        size_t strip_present;  // bytes the file really holds
    };
    const Case cases[] = {
        // 972 MB of RGB from a 20 KB file: within 65536 x the file size.
        {"uncompressed", 1, 18000, 18000, 3, 20000, 20000},
        {"PackBits, 64 to 1 at most", 32773, 18000, 18000, 3, 20000, 20000},
        {"LZW, about 3600 to 1 at most", 5, 18000, 18000, 3, 20000, 20000},
        {"Deflate, 1032 to 1 at most", 32946, 18000, 18000, 3, 20000, 20000},
        // The count says 300 MB are there, the file ends after 2000 bytes.
        {"strip past the end", 1, 10000, 10000, 3, 300000000, 2000},
        // A compression no codec here decodes.
        {"unknown compression", 32690, 10000, 10000, 3, 20000, 20000},
        // Within what Zstandard can inflate to, but the bytes are no
        // Zstandard data: the rows fail before the block grows.
        {"Zstandard that does not decode", 50000, 10000, 10000, 3, 20000, 20000},
    };
    for (const Case& c : cases) {
        TiffBuilder tiff(false);
        tiff.Long(256, {c.width});
        tiff.Long(257, {c.height});
        tiff.Short(258, std::vector<u32>(c.samples, 8));
        tiff.Short(259, {c.compression});
        tiff.Short(262, {c.samples == 3 ? 2u : 1u});
        tiff.Short(277, {c.samples});
        tiff.Long(278, {c.height});
        // Build writes the real strip length as the count; the header's claim is patched in
        // afterwards.
        std::vector<u8> bytes = tiff.Build(std::vector<u8>(c.strip_present, 0x55));
        // The strip byte count is the last entry value before the strip
        // (tag 279 sorts last): patch it to what the header claims.
        const size_t ifd_entries = bytes[8] | bytes[9] << 8;
        // The offset is 8 for the header, 2 for the entry count, 12 for each entry before the
        // last, and 8 to skip the last entry's tag, type and count. With 9 entries that is 8 + 2 +
        // 96 + 8 = 114.
        const size_t count_at = 8 + 2 + 12 * (ifd_entries - 1) + 8;
        // This reads the tag field of the same entry, in little-endian order, to make sure the
        // patch hits tag 279.
        ASSERT_EQ(bytes[count_at - 8] | bytes[count_at - 7] << 8, 279);
        for (int i = 0; i < 4; ++i) bytes[count_at + i] = u8(c.strip_count >> (8 * i));

        // Refused with less than 100 MB of peak growth: a decode that allocates the full picture
        // first would report kRefusedBig, or kCrashed if it is killed.
        EXPECT_EQ(DecodeInChild(bytes), kRefusedSmall) << c.what;
    }
}

// Strips that end past the file and a compression no codec here decodes say
// so; rows that do not decode name no reason.
TEST(TiffCodecTest, CutShortAndUndecodableCompressionsSayWhy) {
    struct Case {
        const char* what;
        u32 compression;
        u32 strip_count;
        size_t strip_present;
        const char* reason;
    } cases[] = {
        {"strip past the end", 1, 3000000, 2000, "The file is cut short: it holds less than its header promises"},
        {"unknown compression", 32690, 20000, 20000,
         "This TIFF's compression (32690) is not one the installed libtiff decodes: save it uncompressed, or with "
         "LZW or Deflate"},
        {"LZW that does not decode", 5, 20000, 20000, ""},
    };
    for (const Case& c : cases) {
        TiffBuilder tiff(false);
        tiff.Long(256, {1000});
        tiff.Long(257, {1000});
        tiff.Short(258, {8, 8, 8});
        tiff.Short(259, {c.compression});
        tiff.Short(262, {2});
        tiff.Short(277, {3});
        tiff.Long(278, {1000});
        std::vector<u8> bytes = tiff.Build(std::vector<u8>(c.strip_present, 0xFF));
        // The layout matches the test above, so the same offset reaches the value of tag 279.
        const size_t ifd_entries = bytes[8] | bytes[9] << 8;
        const size_t count_at = 8 + 2 + 12 * (ifd_entries - 1) + 8;
        for (int i = 0; i < 4; ++i) bytes[count_at + i] = u8(c.strip_count >> (8 * i));
        PixelImage image;
        ClearImageRefusal();
        EXPECT_FALSE(Decode(bytes, &image)) << c.what;
        EXPECT_EQ(TakeImageRefusal(), c.reason) << c.what;
    }
}

TEST(TiffCodecTest, WrittenFilesCarryTheDocumentedFields) {
    pirn_test::TempDir temp;
    std::string path = temp.file("p.tiff");
    PixelImage image;
    const u8 pixels[] = {0, 1, 2, 255};
    // Pixel value 255 points at the last palette entry, so the whole 256-entry map must be
    // written.
    ASSERT_TRUE(SetImagePixels(&image, 2, 2, kFormatColorIndex, pixels));
    u8 palette[kPaletteBytes] = {};
    palette[3] = 1;
    palette[4] = 128;
    palette[5] = 255;
    SetImagePalette(&image, 256, palette);
    std::FILE* stream = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(WriteTiff(stream, image));
    std::fclose(stream);

    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    u16 compression = 0, planar = 0, bits = 0, samples = 0, photometric = 0;
    u32 depth = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_IMAGEDEPTH, &depth);
    // 32946 is Deflate.
    EXPECT_EQ(compression, 32946);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE);
    EXPECT_EQ(depth, 1u);
    u16 *red = nullptr, *green = nullptr, *blue = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue));
    EXPECT_EQ(red[1], 257);  // byte x 65535 / 255
    // 128 × 257 is 32896.
    EXPECT_EQ(green[1], 128 * 257);
    EXPECT_EQ(blue[1], 65535);
    EXPECT_FALSE(TIFFIsTiled(tif));
    TIFFClose(tif);

    stream = std::fopen(path.c_str(), "rb");
    PixelImage back;
    ASSERT_TRUE(ReadTiff(stream, &back));
    std::fclose(stream);
    // Reading the file back must give the same pixels and the same 768 palette bytes, even though
    // the stored map scaled every byte by 257.
    EXPECT_TRUE(ImagesEqual(image, back));
    EXPECT_EQ(back.palette, image.palette);
}

}  // namespace
}  // namespace pirn
