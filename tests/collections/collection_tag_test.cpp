// '.256' tag data against hand-built tags: what loading makes of every
// section, the bytes saving writes, the collections it refuses and the
// damaged tags the loader turns away.

#include "collections/collection_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "codex/four_char_code.h"
#include "collections/bitmap_browser_commands.h"
#include "collections/bitmap_placeholder.h"
#include "collections/optimiser.h"
#include "tests/collections/collection_fixture.h"
#include "platform/log_capture.h"

namespace pirn {
namespace {

using namespace collection_fixture;

// Bitmap blocks as the encoder writes them.
std::vector<u8> RleSprite() {  // 3 x 2, 8-bit RLE
    // The first two arguments are the 3 x 2 size noted beside the function. Each RleRow run is a
    // start and end column followed by the indices between them. So {0, 3} carries three indices
    // (9, 10, 11), and {1, 2} carries one index (12) at column 1. The load test expects this
    // bitmap to come back with the RLE and row-padding flags.
    Bytes b = collection_fixture::BitmapHeader(3, 2, 3, 0x0044, 8, 0, 0);
    b.Zeros(4);
    RleRow(&b, {{0, 3}}, {9, 10, 11}, 3, true);
    RleRow(&b, {{1, 2}}, {12}, 1, true);
    return b.data;
}
std::vector<u8> WideSprite() {  // 2 x 2, 16-bit RAW
    Bytes b = collection_fixture::BitmapHeader(2, 2, 4, 0x0010, 16, 1, 0);
    // Eight bytes follow the four zero bytes: two for each pixel of the 2 x 2 block. When this
    // sits at position 1 of the canonical tag, loading gives it only the partial-alpha flag and
    // the eight pixel bytes EverySectionReachesTheModel checks.
    b.Zeros(4).U8(3).U8(20).U8(0).U8(21).U8(15).U8(0).U8(0).U8(22);
    return b.data;
}
std::vector<u8> ShadowBlock() {  // 2 x 1, 8-bit RAW shadow
    // Two pixel bytes, one per pixel of the 2 x 1 block. Frame record 0 of the canonical tag names
    // this bitmap (index 2) as its shadow, and the colour-map test uses it to show positions
    // losing or keeping the shadow flag.
    Bytes b = collection_fixture::BitmapHeader(2, 1, 2, 0x0080, 8, 0, 0);
    b.U8(40).U8(200);
    return b.data;
}
std::vector<u8> DeepBlock() {  // 2 x 1, 64-bit, with the shadow and carried flags
    // The load test expects eight bytes per pixel and the carried, format-valid and shadow flags
    // on this bitmap. Instance 1 of the canonical tag uses it as its alternate.
    Bytes b = collection_fixture::BitmapHeader(2, 1, 16, 0xC0A0, 64, 0, 1);
    b.U8(0).U8(0x45).U8(0x02).U8(0x30).U8(0x31).U8(0x00).U8(0).U8(0);
    return b.data;
}
std::vector<u8> SquareBlock() {  // 4 x 4, 8-bit RAW
    Bytes b = collection_fixture::BitmapHeader(4, 4, 4, 0x0000, 8, 0, 0);
    // The sixteen pixels take the indices 100 to 115 in row order. With two bytes per loaded pixel
    // and the index second, pixels[1] holds 100 and pixels[3] holds 101. The tests rely on this
    // when checking edits of the square.
    b.Zeros(12);
    for (int i = 0; i < 16; ++i) b.U8(u8(100 + i));
    return b.data;
}

// A collection as this program writes it, so that it comes back byte for
// byte: the affected-colour set matches the table, instance flags 4 and 16
// match their bitmaps, indices are numbered in save order and the mirrored
// view is what loading rebuilds.
StoredCollection CanonicalTag() {
    // The result is loaded, saved and compared byte for byte against CollectionData of this same
    // value. Every field set here must therefore be one that loading keeps and saving writes back
    // unchanged.
    StoredCollection c;
    c.stored_word = 0xDEADBEEF;
    c.flags = 0x0B;
    // A grey ramp: entry i has red, green and blue all equal to i. Only the four entries below
    // break it.
    for (int i = 0; i < 256; ++i) c.colors[i][0] = c.colors[i][1] = c.colors[i][2] = u8(i);
    // Each row is {entry, red, green, blue}. Entries 2 and 5 are the ones with full red, which the
    // hue's affected byte names.
    const u8 saturated[][4] = {{2, 255, 0, 0}, {3, 0, 255, 0}, {4, 0, 0, 255}, {5, 255, 0, 32}};
    for (const auto& s : saturated) {
        c.colors[s[0]][0] = s[1];
        c.colors[s[0]][1] = s[2];
        c.colors[s[0]][2] = s[3];
    }
    StoredHue hue;
    hue.name = "Team";
    hue.start = 0xC000;
    hue.end = 0x4000;
    hue.affected[0] = 0x24;  // entries 2 and 5: the reds
    hue.use_as = 1;
    hue.red = 0xFFFF;
    // EverySectionReachesTheModel reads tail[7] back as carried[6], so the model's carried bytes
    // start one byte after tail's.
    hue.tail[0] = 1;
    hue.tail[7] = 0x5A;
    c.hues.push_back(hue);

    // Builds one stored instance with only flags, position and bitmap index set. Every instance
    // this lambda makes has alternate 0, which is what loading turns a missing alternate into.
    auto instance = [](u32 flags, i16 x, i16 y, u16 bitmap) {
        StoredInstance i;
        i.flags = flags;
        i.x = x;
        i.y = y;
        i.bitmap = bitmap;
        i.alternate = 0;  // no alternate: loading clears the fields
        return i;
    };
    // Instance 0 names bitmap 4, the square, and carries flag 16 as the comment above requires for
    // that bitmap.
    c.instances.push_back(instance(0x10, 2, 3, 4));
    // Instance 1 carries flag 32, so its alternate fields are kept. It shows bitmap 1 (Sprite B)
    // as standard and bitmap 3 (Deep) as alternate at half scale (0x8000), as the load test
    // checks.
    StoredInstance alternate = instance(0x20 | 0x01 | 0x04 | 0x10, -4, 7, 1);
    alternate.key_x = 1;
    alternate.key_y = -1;
    alternate.alternate = 3;
    alternate.alternate_scale = 0x8000;
    alternate.alternate_x = 5;
    alternate.alternate_y = 6;
    c.instances.push_back(alternate);
    // Instance 2 names bitmap 0, the RLE sprite, with no flags.
    c.instances.push_back(instance(0, 1, 1, 0));
    c.instances.push_back(instance(0, 20, 60, 0xFFFF));  // an empty view
    c.instances.push_back(instance(0x10, 1, 2, 4));
    c.instances.push_back(instance(0x10, 1, 0, 4));
    c.instances.push_back(instance(0x10, 0, 0, 2));
    c.instances.push_back(instance(0x11, 3, 0, 4));  // view 3 mirrors view 1

    StoredSequence walk;
    walk.name = "Walk";
    // Walk has two views, so each of its frames lists two instance indices: frame 0 uses instances
    // 0 and 1, and frame 1 uses 2 and 3.
    walk.views = 2;
    walk.ticks = 3;
    walk.key = 1;
    walk.carried_a[0] = 1;
    walk.carried_a[2] = 3;
    walk.sounds[1] = MakeFourCC("snd1");
    walk.transfer_mode = 2;
    walk.transfer_period = 5;
    walk.radius = 0x00100000;
    walk.carried_b[1] = 5;
    StoredFrame f0;
    // Frame record 0 is the lit record below, whose shadow is bitmap 2. The load test expects
    // frame 0's shadow pointer to be the Shadow bitmap.
    f0.frame_record = 0;
    f0.values[0] = 7;
    f0.views = {0, 1};
    StoredFrame f1;
    // Frame record 1 is a default record. The load test expects this frame's shadow to be null,
    // and its second view (instance 3) has no bitmap.
    f1.frame_record = 1;
    f1.values[2] = 9;
    f1.views = {2, 3};
    walk.frames = {f0, f1};
    // A sequence with views but no frames. It loads with view_count 3 and an empty frame list.
    StoredSequence empty;
    empty.name = "Empty";
    empty.flags = 0;
    empty.views = 3;
    StoredSequence turn;
    turn.name = "Turn";
    turn.flags = 3;
    turn.views = 4;
    StoredFrame t0;
    t0.frame_record = 2;
    // Turn's single frame uses instances 4 to 7. Instance 7 is the mirrored one at x 3, and
    // loading gives Turn extent_left 3 from it.
    t0.views = {4, 5, 6, 7};
    turn.frames = {t0};
    c.sequences = {walk, empty, turn};

    StoredFrameRecord lit;
    lit.flags = 1;
    lit.x = 13107;
    // Stored as the unsigned bit pattern of -13107. Loading reads it back signed as
    // record.shadow_y.
    lit.y = u32(-13107);
    lit.shadow = 2;
    // Three records, one for each frame_record index the sequences use: 0 and 1 from Walk, 2 from
    // Turn.
    c.frame_records = {lit, StoredFrameRecord(), StoredFrameRecord()};

    // The order fixes the indices used above: 0 Sprite A, 1 Sprite B, 2 Shadow, 3 Deep, 4 Square.
    c.bitmaps = {{"Sprite A", 3, 2, RleSprite()},
                 {"Sprite B", 2, 2, WideSprite()},
                 {"Shadow", 2, 1, ShadowBlock()},
                 {"Deep", 2, 1, DeepBlock()},
                 {"Square", 4, 4, SquareBlock()}};
    return c;
}

// result holds LoadCollection's return value, which these tests expect to be 1 on success and 0
// when a tag is refused.
struct Loaded {
    Collection collection;
    int result = 0;
};

// Loads data as the body of a tag file. When header_out is given, its header replaces the one
// TagHeaderFor builds from flags, so a test can change fields such as the signature.
std::unique_ptr<Loaded> Load(const std::vector<u8>& data, u32 flags, bool bitmaps = true,
                             TagHeader* header_out = nullptr) {
    auto loaded = std::make_unique<Loaded>();
    // The collection is initialised before loading, so a refused load still leaves a valid, empty
    // model for the tests to inspect.
    InitCollection(&loaded->collection);
    MemoryStream stream(TagFileBytes(data));
    TagHeader header = TagHeaderFor(data, flags);
    if (header_out) header = *header_out;
    loaded->result = LoadCollection(&loaded->collection, stream.file, &header, bitmaps);
    return loaded;
}

// The data SaveCollection writes for a tag file, and the header it set.
std::vector<u8> Save(Collection* collection, TagHeader* header_out = nullptr, int* result = nullptr) {
    // data_offset 64 puts the tag data 64 bytes into the file. The first 64 bytes are cut off
    // below so that offsets match those of CollectionData.
    MemoryStream stream;
    TagHeader header = MakeTagHeader(MakeFourCC(".256"), 0x74657374, "Test Collection");
    header.data_offset = 64;
    const int ok = SaveCollection(collection, stream.file, &header);
    if (result) *result = ok;
    if (header_out) *header_out = header;
    std::vector<u8> file = stream.Contents();
    // A refused save writes less than the 64-byte prefix, and the tests read that as an empty
    // vector.
    if (file.size() < 64) return {};
    return std::vector<u8>(file.begin() + 64, file.end());
}

// One entry of a saved tag's bitmap table and the block it names.
struct StoredEntry {
    u32 offset = 0;
    u16 width = 0, height = 0;
    std::vector<u8> block;
};
StoredEntry SavedEntry(const std::vector<u8>& data, u32 i) {
    // The bitmap table's offset is the second word of section 2's 16-byte entry in the section
    // table at byte 64. Offsets are counted from the end of the 320-byte header, and each table
    // entry is 128 bytes. Entry 3, for example, sits at table offset + 320 + 384.
    const u32 at = ReadU32(data, 64 + 16 * 2 + 4) + 320 + 128 * i;
    StoredEntry entry;
    entry.offset = ReadU32(data, at + 64);
    const u32 size = ReadU32(data, at + 68);
    entry.width = ReadU16(data, at + 76);
    entry.height = ReadU16(data, at + 78);
    // Block offsets are also relative to the end of the header, hence the 320 added here.
    const size_t from = size_t{entry.offset} + 320;
    // A block that does not fit in the data is left empty rather than read past the end.
    if (from + size <= data.size()) entry.block.assign(data.begin() + long(from), data.begin() + long(from + size));
    return entry;
}

TEST(CollectionTagSave, EmptyCollectionIsAHeaderAndOneColorTable) {
    Collection c;
    InitCollection(&c);
    c.stored_word = 0x01020304;
    TagHeader header;
    const std::vector<u8> data = Save(&c, &header);
    // 320 bytes of header plus one 2080-byte colour table, and no other section.
    ASSERT_EQ(data.size(), 320u + 2080u);
    EXPECT_EQ(header.group, MakeFourCC(".256"));
    EXPECT_EQ(header.version, 4);
    // The header's user data is the collection's flags word, which is also written at data offset
    // 4 below.
    EXPECT_EQ(header.user_data, 6u);
    EXPECT_EQ(ReadU32(data, 0), 0x01020304u);
    EXPECT_EQ(ReadU32(data, 4), 6u);
    // Bytes 248 and 252 hold the header size and the size of what follows it.
    EXPECT_EQ(ReadU32(data, 248), 320u);
    EXPECT_EQ(ReadU32(data, 252), 2080u);
    // Section 0 is the colour tables: count 1, offset 0 and size 2080, laid out as count, offset
    // and size in each 16-byte entry.
    EXPECT_EQ(ReadU32(data, 64), 1u);
    EXPECT_EQ(ReadU32(data, 68), 0u);
    EXPECT_EQ(ReadU32(data, 72), 2080u);
    for (int section = 1; section < 6; ++section) {
        EXPECT_EQ(ReadU32(data, 64 + 16 * section), 0u) << "count of section " << section;
        EXPECT_EQ(ReadU32(data, 72 + 16 * section), 0u) << "size of section " << section;
    }
    // The colour table begins with its colour count, 256, followed by 28 zero bytes.
    EXPECT_EQ(ReadU32(data, 320), 256u) << "colour count";
    EXPECT_EQ(std::vector<u8>(data.begin() + 324, data.begin() + 352), std::vector<u8>(28, 0));
}

TEST(CollectionTagSave, WritesEverySectionInTheStoredOrderByteForByte) {
    // A round trip of the canonical tag: anything loading drops or rebuilds differently shows up
    // as the first differing byte.
    const std::vector<u8> expected = CollectionData(CanonicalTag());
    auto loaded = Load(expected, 0x0B);
    ASSERT_EQ(loaded->result, 1);
    TagHeader header;
    const std::vector<u8> written = Save(&loaded->collection, &header);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(written[i], expected[i]) << "first difference at data offset " << i;
    // The header's user data comes from the loaded flags, 0x0B.
    EXPECT_EQ(header.user_data, 0x0Bu);
}

TEST(CollectionTagLoad, EverySectionReachesTheModel) {
    auto loaded = Load(CollectionData(CanonicalTag()), 0x0B);
    ASSERT_EQ(loaded->result, 1);
    const Collection& c = loaded->collection;
    EXPECT_STREQ(c.name, "Test Collection");
    EXPECT_EQ(c.stored_word, 0xDEADBEEFu);
    EXPECT_EQ(c.flags, 0x0Bu);
    // The model keeps colours as three bytes per entry, so 3 * 5 + 2 is entry 5's blue: 32 from
    // the saturated row {5, 255, 0, 32}.
    EXPECT_EQ(c.colors[3 * 5 + 2], 32);
    ASSERT_EQ(GetCollectionHueChangeCount(c), 1u);
    EXPECT_STREQ(c.hue_changes[0]->name, "Team");
    EXPECT_EQ(c.hue_changes[0]->replacement_red, 0xFFFF);
    EXPECT_EQ(c.hue_changes[0]->carried[6], 0x5A);

    ASSERT_EQ(GetCollectionBitmapCount(c), 5u);
    EXPECT_STREQ(c.bitmaps[0]->name, "Sprite A");
    EXPECT_EQ(c.bitmaps[0]->flags, kBitmapRle | kBitmapRowPadding);
    EXPECT_EQ(c.bitmaps[1]->flags, kBitmapPartialAlpha);
    EXPECT_EQ(c.bitmaps[1]->pixels, (std::vector<u8>{204, 20, 255, 21, 0, 0, 255, 22}));
    EXPECT_EQ(c.bitmaps[2]->flags, kBitmapShadow);
    EXPECT_EQ(c.bitmaps[3]->bytes_per_pixel, 8);
    EXPECT_EQ(c.bitmaps[3]->flags, kBitmapCarried | kBitmapFormatValid | kBitmapShadow);

    ASSERT_EQ(GetCollectionSequenceCount(c), 3u);
    CollectionSequence* walk = c.sequences[0].get();
    EXPECT_STREQ(walk->name, "Walk");
    EXPECT_EQ(walk->ticks_per_frame, 3);
    EXPECT_EQ(walk->sounds[1], MakeFourCC("snd1"));
    EXPECT_EQ(walk->sounds[0], kNoSound);
    EXPECT_EQ(walk->box_radius, 0x00100000);
    EXPECT_EQ(walk->box_lower, -10 * 65536);
    EXPECT_EQ(walk->carried_b[1], 5);
    ASSERT_EQ(walk->frames.size(), 2u);
    EXPECT_EQ(walk->frames[0].values[0], 7);
    // Frame 0 uses frame record 0, whose shadow index 2 resolves to the Shadow bitmap.
    EXPECT_EQ(walk->frames[0].shadow, c.bitmaps[2].get());
    EXPECT_EQ(walk->frames[0].record.flags, 1u);
    // The unsigned y of the lit record, read as signed.
    EXPECT_EQ(walk->frames[0].record.shadow_y, -13107);
    EXPECT_EQ(walk->frames[1].shadow, nullptr);

    // View 1 of Walk's first frame is instance 1, the one carrying flag 32.
    const BitmapInstance& with_alternate = walk->frames[0].instances[1];
    EXPECT_EQ(with_alternate.standard.bitmap, c.bitmaps[1].get());
    EXPECT_EQ(with_alternate.standard.x, -4);
    EXPECT_EQ(with_alternate.alternate.bitmap, c.bitmaps[3].get());
    EXPECT_EQ(with_alternate.alternate.scale, 0x8000u);
    EXPECT_EQ(with_alternate.key_y, -1);
    const BitmapInstance& plain = walk->frames[0].instances[0];
    // Instance 0 lacks flag 32, so its alternate index and pointer are cleared on load.
    EXPECT_EQ(plain.alternate.index, 0) << "alternate fields cleared without flag 32";
    EXPECT_EQ(plain.alternate.bitmap, nullptr);
    // View 1 of frame 1 is instance 3, whose bitmap index is 0xFFFF.
    EXPECT_EQ(walk->frames[1].instances[1].standard.bitmap, nullptr);
    EXPECT_EQ(c.sequences[1]->frames.size(), 0u);
    EXPECT_EQ(c.sequences[1]->view_count, 3);
    // View 3 of Turn's frame is instance 7, at x 3.
    EXPECT_EQ(c.sequences[2]->frames[0].instances[3].standard.x, 3);
    EXPECT_EQ(c.sequences[2]->extent_left, 3);
}

TEST(CollectionTagLoad, WithoutBitmapsReferencesResolveToNothing) {
    // Loading without bitmaps still reads every other section, but has nothing to point indices
    // at.
    auto loaded = Load(CollectionData(CanonicalTag()), 0x0B, false);
    ASSERT_EQ(loaded->result, 1);
    EXPECT_EQ(GetCollectionBitmapCount(loaded->collection), 0u);
    const CollectionSequence& walk = *loaded->collection.sequences[0];
    EXPECT_EQ(walk.frames[0].instances[0].standard.bitmap, nullptr);
    // The stored indices survive even though no pointer is set, so the references can be resolved
    // once bitmaps exist.
    EXPECT_EQ(walk.frames[0].instances[0].standard.index, 4);
    EXPECT_EQ(walk.frames[0].shadow, nullptr);
    EXPECT_EQ(walk.frames[0].record.shadow_index, 2);
}

TEST(CollectionTagLoad, OutOfRangeIndicesReadAsEmpty) {
    StoredCollection stored;
    stored.bitmaps = {{"only", 2, 1, ShadowBlock()}};
    StoredInstance far;
    // Index 7 in a list of one bitmap.
    far.bitmap = 7;  // past the bitmap list
    StoredInstance good;
    good.bitmap = 0;
    stored.instances = {far, good};
    StoredSequence s;
    s.name = "s";
    s.views = 4;
    StoredFrame f;
    f.frame_record = 3;  // past the frame records
    // Index 9 is past the two instances; 0xFFFF already means an empty view.
    f.views = {0, 0xFFFF, 9, 1};
    s.frames = {f};
    stored.sequences = {s};
    stored.frame_records = {StoredFrameRecord()};
    auto loaded = Load(CollectionData(stored), 6);
    ASSERT_EQ(loaded->result, 1);
    const SequenceFrame& frame = loaded->collection.sequences[0]->frames[0];
    EXPECT_EQ(frame.instances[0].standard.bitmap, nullptr) << "bitmap index past the list";
    // Out-of-range view indices are turned into 0xFFFF, so index 9 reads as an empty view.
    EXPECT_EQ(frame.view_indices, (std::vector<u16>{0, 0xFFFF, 0xFFFF, 1}));
    EXPECT_EQ(frame.instances[2].standard.bitmap, nullptr);
    EXPECT_EQ(frame.instances[3].standard.bitmap, loaded->collection.bitmaps[0].get());
    // Record 3 is past the single record, so the frame keeps kNoIndex and gets no shadow.
    EXPECT_EQ(frame.frame_record_index, kNoIndex);
    EXPECT_EQ(frame.shadow, nullptr);
}

TEST(CollectionTagLoad, NamesOf64CharactersKeepTheirFirst63) {
    StoredCollection stored;
    const std::string long_name(64, 'n');
    stored.bitmaps = {{long_name, 2, 1, ShadowBlock()}};
    std::vector<u8> data = CollectionData(stored);
    // Put the 64th character where the builder left the terminator.
    const u32 table = ReadU32(data, 64 + 16 * 2 + 4) + 320;
    // With all 64 bytes set, the name field has no terminator, and loading keeps only the first 63
    // characters.
    data[table + 63] = 'n';
    auto loaded = Load(data, 6);
    ASSERT_EQ(loaded->result, 1);
    EXPECT_EQ(std::string(loaded->collection.bitmaps[0]->name), long_name.substr(0, 63));
}

TEST(CollectionTagLoad, ColorMapsAlternateBitmapAndShadow) {
    // The colour-map flag 0x100 is tried once in the header's user data and once in the collection
    // header. Both give the same result.
    for (bool in_user_data : {true, false}) {
        SCOPED_TRACE(in_user_data ? "flag in the tag header" : "flag in the collection header");
        StoredCollection stored;
        stored.flags = in_user_data ? 0 : 0x100;
        stored.bitmaps = {{"a", 2, 1, ShadowBlock()}, {"b", 2, 2, WideSprite()}, {"c", 2, 1, ShadowBlock()}};
        auto loaded = Load(CollectionData(stored), in_user_data ? 0x100 : 0);
        ASSERT_EQ(loaded->result, 1);
        const auto& bitmaps = loaded->collection.bitmaps;
        // ShadowBlock loads with the shadow flag elsewhere, so positions 0 and 2 show the colour
        // map clearing it at even positions. Position 1 gains it, although WideSprite loads
        // without it in the canonical tag.
        EXPECT_EQ(bitmaps[0]->flags & kBitmapShadow, 0) << "even positions lose the shadow flag";
        EXPECT_EQ(bitmaps[1]->flags & kBitmapShadow, kBitmapShadow);
        EXPECT_EQ(bitmaps[2]->flags & kBitmapShadow, 0);
    }
}

TEST(CollectionTagLoad, UndecodableBitmapsBecomeCheckerboardsAndKeepTheirBlocks) {
    StoredCollection stored;
    for (int i = 0; i < 256; ++i) stored.colors[i][0] = stored.colors[i][1] = stored.colors[i][2] = u8(i);
    // Entry 0 is black, but the placeholder does not use it; its black comes from entry 1.
    stored.colors[0][0] = stored.colors[0][1] = stored.colors[0][2] = 0;
    // Entries 200 and 255 are both pure white, and the expectation below fixes the loader's choice
    // as 200.
    stored.colors[200][0] = stored.colors[200][1] = stored.colors[200][2] = 255;
    // A header with no pixel data behind it, which the decoder refuses.
    Bytes bad = collection_fixture::BitmapHeader(4, 4, 4, 0x10, 8, 0, 0);  // 0x0010 with 8-bit pixels
    stored.bitmaps = {{"broken", 4, 4, bad.data}, {"fine", 2, 1, ShadowBlock()}};
    ScopedLogCapture log;
    auto loaded = Load(CollectionData(stored), 0x100);  // a colour map: the second is a shadow
    ASSERT_EQ(loaded->result, 1);
    // The log names the bitmap by position and the collection by the tag header's name.
    EXPECT_TRUE(log.Contains("bitmap 0 of the collection 'Test Collection' could not be read"));
    const CollectionBitmap& board = *loaded->collection.bitmaps[0];
    EXPECT_STREQ(board.name, "broken");
    // A refused bitmap becomes a 256 x 256 checkerboard of two-byte pixels, the colour index in
    // the second byte.
    ASSERT_EQ(board.width, 256);
    ASSERT_EQ(board.height, 256);
    EXPECT_EQ(board.flags, 0);
    auto pixel = [&](u32 x, u32 y) { return std::make_pair(board.pixels[(y * 256 + x) * 2], board.pixels[(y * 256 + x) * 2 + 1]); };
    // The squares are 16 pixels wide: (0, 0) is black, (16, 0) the next square is white, (16, 16)
    // black again, and (15, 31) in the second row of squares is white.
    EXPECT_EQ(pixel(0, 0), std::make_pair(u8(255), u8(1))) << "nearest black among 1-255";
    EXPECT_EQ(pixel(16, 0), std::make_pair(u8(255), u8(200))) << "nearest white";
    EXPECT_EQ(pixel(16, 16), pixel(0, 0));
    EXPECT_EQ(pixel(15, 31), pixel(16, 0));

    // Written back as the block it was loaded from, not as the checkerboard.
    const std::vector<u8> data = Save(&loaded->collection);
    // The entry keeps the original block and its stored 4 x 4 size, not the 256 x 256 of the
    // placeholder.
    const StoredEntry entry = SavedEntry(data, 0);
    EXPECT_EQ(entry.block, bad.data);
    EXPECT_EQ(entry.width, 4);
    EXPECT_EQ(entry.height, 4);
}

TEST(CollectionTagLoad, ShadowPlaceholdersUseTheDarkestAndLightestShadowIndices) {
    auto shadow = MakePlaceholderBitmap();
    shadow->flags = kBitmapShadow;
    Collection c;
    InitCollection(&c);
    // Colour indices come from the collection as InitCollection leaves it. With the shadow flag,
    // pixel 0 takes index 0 and pixel 16 takes index 255.
    FillPlaceholderBitmap(c, shadow.get());
    EXPECT_EQ(shadow->pixels[1], 0);
    EXPECT_EQ(shadow->pixels[16 * 2 + 1], 255);
}

TEST(CollectionTagLoad, OldHeaderLayoutTakesTheFlagsFromTheCollectionHeader) {
    StoredCollection stored;
    stored.flags = 0x21;
    const std::vector<u8> data = CollectionData(stored);
    TagHeader header = TagHeaderFor(data, 0);
    // With the old header signature, the flags come from the collection header (0x21) and the user
    // data of 0 is ignored.
    header.signature = kOldTagHeaderSignature;
    auto loaded = Load(data, 0, true, &header);
    ASSERT_EQ(loaded->result, 1);
    EXPECT_EQ(loaded->collection.flags, 0x21u);
    // Same data with the current signature: user data 0x04 replaces the stored 0x21.
    auto current = Load(data, 0x04);
    EXPECT_EQ(current->collection.flags, 0x04u) << "the current layout's user data decides";
}

TEST(CollectionTagLoad, DamagedTagsAreRefusedWithALogLine) {
    const std::vector<u8> good = CollectionData(CanonicalTag());
    // Walk is the first entry of the sequence table, and its block offset is again relative to the
    // end of the header.
    const u32 sequence_table = ReadU32(good, 64 + 16 * 4 + 4) + 320;
    const u32 walk = ReadU32(good, sequence_table + 64) + 320;
    // Each damage edits one field of an otherwise good canonical tag. The loader must refuse it,
    // log the collection's name and leave no bitmaps or sequences behind.
    struct Damage {
        const char* what;
        std::function<void(std::vector<u8>&)> apply;
    };
    const Damage damages[] = {
        {"no colour table", [](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(64, 0); d = b.data; }},
        {"data shorter than its header", [](std::vector<u8>& d) { d.resize(300); }},
        {"header size past the data", [](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(248, 0x7FFFFFFF); d = b.data; }},
        {"colour tables past the data", [](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(64, 0x00100000); d = b.data; }},
        {"instance count whose size passes 32 bits",
         [](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(64 + 16 * 3, 0x04000001); d = b.data; }},
        {"sequence table offset past the data",
         [](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(64 + 16 * 4 + 4, 0xFFFFFF00); d = b.data; }},
        {"sequence block past the data",
         [sequence_table](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(sequence_table + 68, 0x10000000); d = b.data; }},
        {"sequence block shorter than its frames",
         [sequence_table](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(sequence_table + 68, 64 + 46); d = b.data; }},
        {"sequence block under its record",
         [sequence_table](std::vector<u8>& d) { Bytes b; b.data = d; b.SetU32(sequence_table + 68, 63); d = b.data; }},
        {"frame count beyond the block", [walk](std::vector<u8>& d) { d[walk + 10] = 0x7F; }},
        {"data cut inside the bitmaps", [](std::vector<u8>& d) { d.resize(d.size() - 10); }},
    };
    // Every case starts from a fresh copy of the good data, so the damages never add up.
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<u8> data = good;
        damage.apply(data);
        ScopedLogCapture log;
        auto loaded = Load(data, 0x0B);
        // The one damage that is not refused: cutting the end only clips the last bitmap, Square,
        // which then loads as a 256-wide placeholder.
        if (std::string(damage.what) == "data cut inside the bitmaps") {
            // The sections stand; the last bitmap lies partly outside.
            EXPECT_EQ(loaded->result, 1);
            EXPECT_EQ(loaded->collection.bitmaps.back()->width, 256);
            continue;
        }
        EXPECT_EQ(loaded->result, 0);
        EXPECT_TRUE(log.Contains("ERROR: the collection 'Test Collection' could not be loaded")) << log.TopicText("Codex");
        // Refusing after some sections were read must free what was read, not leave part of a
        // collection.
        EXPECT_EQ(GetCollectionBitmapCount(loaded->collection), 0u) << "nothing half-loaded is left";
        EXPECT_EQ(GetCollectionSequenceCount(loaded->collection), 0u);
    }
}

TEST(CollectionTagLoad, EntriesSharingOneBlockCannotMultiplyIt) {
    // Each case points every entry of a table at the first entry's block,
    // which alone is well-formed.
    auto share = [](std::vector<u8>& d, int section) {
        // Section 4 is the sequences and section 2 the bitmaps. Each keeps its count in the first
        // word of its 16-byte entry and its table offset in the second.
        const u32 table = ReadU32(d, 64 + 16 * section + 4) + 320;
        const u32 count = ReadU32(d, 64 + 16 * section);
        Bytes b;
        b.data = d;
        for (u32 i = 1; i < count; ++i) {
            // Offset and size sit at bytes 64 and 68 of each 128-byte table entry. Entry i is
            // given entry 0's pair, so all entries read the same bytes.
            b.SetU32(table + 128 * i + 64, ReadU32(d, table + 64));
            b.SetU32(table + 128 * i + 68, ReadU32(d, table + 68));
        }
        d = b.data;
    };
    // 48 frames of 1,000 empty views: 98,272 bytes standing for 48,000
    // instances, and five sequences naming it.
    StoredCollection sequences;
    StoredSequence big;
    big.name = "Big";
    big.views = 1000;
    big.frames.resize(48);
    for (StoredFrame& f : big.frames) f.views.assign(1000, 0xFFFF);
    // Five sequences sharing Big's block would give five times its 48,000 instances. The empty
    // sequences are only there to supply table entries to redirect.
    sequences.sequences = {big, StoredSequence(), StoredSequence(), StoredSequence(), StoredSequence()};
    // An RLE block of 16,384 empty rows of 32,767 pixels: 64 KiB standing
    // for 1 GiB of pixels, and two entries naming it.
    StoredCollection bitmaps;
    // A row table of four zero bytes per row and no pixel data. Two entries naming it would unpack
    // to twice its gigabyte.
    Bytes huge = collection_fixture::BitmapHeader(32767, 16384, 32767, 0x0024, 8, 0, 0);
    huge.Zeros(4 * 16384);
    bitmaps.bitmaps = {{"Huge", 32767, 16384, huge.data}, {"Again", 2, 1, ShadowBlock()}};
    struct Case {
        const char* what;
        std::vector<u8> data;
        int section;
    };
    // Each case carries the section whose table share redirects.
    const Case cases[] = {{"sequences", CollectionData(sequences), 4}, {"bitmaps", CollectionData(bitmaps), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> data = c.data;
        share(data, c.section);
        ScopedLogCapture log;
        auto loaded = Load(data, 6);
        // Both are refused with the load error, and nothing is decoded first.
        EXPECT_EQ(loaded->result, 0);
        EXPECT_TRUE(log.Contains("ERROR: the collection 'Test Collection' could not be loaded")) << log.TopicText("Codex");
    }
    // The sequence alone loads.
    StoredCollection one = sequences;
    // One entry naming the block is within bounds; the refusal comes from the repetition.
    one.sequences.resize(1);
    auto loaded = Load(CollectionData(one), 6);
    ASSERT_EQ(loaded->result, 1);
    EXPECT_EQ(loaded->collection.sequences[0]->frames.size(), 48u);
}

TEST(CollectionTagLoad, PixelMemoryStaysInProportionToTheData) {
    constexpr u32 kEntries = 600;
    // One placeholder checkerboard: 256 x 256 pixels of two bytes each, 131,072 bytes.
    constexpr u64 kBoard = 256 * 256 * 2;
    // 256 empty rows of 256 pixels without a row table: 1,076 bytes
    // standing for a 128 KiB bitmap.
    Bytes empty_rows = collection_fixture::BitmapHeader(256, 256, 256, 0x0024, 8, 0, 0);
    empty_rows.Zeros(4 * 256);
    Bytes square = collection_fixture::BitmapHeader(64, 64, 64, 0x0020, 8, 0, 0);
    // A 64 x 64 RAW block with one byte per pixel, which decodes.
    square.Zeros(64 * 64);
    // 0x0010 with 8-bit pixels: a block the decoder refuses.
    const Bytes broken = collection_fixture::BitmapHeader(8, 8, 8, 0x0030, 8, 0, 0);
    // Every entry after the first names the first one's bytes: the same
    // block, or one more byte of it each (blocks that overlap).
    auto point_at_first = [](std::vector<u8> d, u32 grow) {
        const u32 table = ReadU32(d, 64 + 16 * 2 + 4) + 320;
        Bytes b;
        b.data = d;
        for (u32 i = 1; i < kEntries; ++i) {
            b.SetU32(table + 128 * i + 64, ReadU32(d, table + 64));
            // With grow 1, entry i's size is the first block's plus i bytes, so each entry reads
            // further into what follows the first block.
            b.SetU32(table + 128 * i + 68, ReadU32(d, table + 68) + grow * i);
        }
        return b.data;
    };
    // A grey ramp: the checkerboards are black (1) and white (255).
    auto ramp = [](StoredCollection* c) {
        // Entry 1 is the darkest index a placeholder uses and entry 255 the lightest, so the
        // checkerboards are 1 and 255.
        for (int i = 0; i < 256; ++i) c->colors[i][0] = c->colors[i][1] = c->colors[i][2] = u8(i);
    };
    auto entries = [&](const Bytes& first, const Bytes& rest) {
        StoredCollection c;
        ramp(&c);
        for (u32 i = 0; i < kEntries; ++i)
            c.bitmaps.push_back({"b" + std::to_string(i), 8, 8, (i ? rest : first).data});
        return c;
    };
    // Room for the overlapping entries to reach past the first block.
    Bytes tail;
    tail.Zeros(kEntries);
    StoredCollection overlapping;
    ramp(&overlapping);
    // The room entry's zero bytes follow the first block, so the overlapping entries, each up to
    // 599 bytes longer, still lie within the data.
    overlapping.bitmaps = {{"first", 256, 256, empty_rows.data}, {"room", 1, 1, tail.data}};
    for (u32 i = 2; i < kEntries; ++i) overlapping.bitmaps.push_back({"b" + std::to_string(i), 1, 1, broken.data});
    // 16,384 empty rows of 4,096 pixels: 64 KiB standing for 128 MiB.
    Bytes sparse = collection_fixture::BitmapHeader(4096, 16384, 4096, 0x0024, 8, 0, 0);
    // 4,096 x 16,384 one-byte pixels decode to 128 MiB of two-byte pixels from a 64 KiB block.
    sparse.Zeros(4 * 16384);
    StoredCollection one_sparse;
    one_sparse.bitmaps = {{"Sparse", 4096, 16384, sparse.data}};

    const struct {
        const char* what;
        std::vector<u8> data;
        u64 pixel_bytes;  // 0: refused
        u32 placeholders;
    } cases[] = {
        {"entries that do not decode", CollectionData(entries(broken, broken)), kBoard, kEntries},
        {"entries naming one block", point_at_first(CollectionData(entries(square, broken)), 0), 64 * 64 * 2, 0},
        // Each entry would take 128 KiB of its own once edited.
        {"entries naming one block past the budget", point_at_first(CollectionData(entries(empty_rows, broken)), 0), 0,
         0},
        {"blocks overlapping the first", point_at_first(CollectionData(overlapping), 1), 2 * kBoard, kEntries - 1},
        {"one block standing for far more than its bytes", CollectionData(one_sparse), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedLogCapture log;
        auto loaded = Load(c.data, 6);
        // A refused case is checked by its log line alone.
        if (c.pixel_bytes == 0) {
            EXPECT_EQ(loaded->result, 0);
            EXPECT_TRUE(log.Contains("its bitmaps claim far more pixels than its data can hold"))
                << log.TopicText("Codex");
            continue;
        }
        ASSERT_EQ(loaded->result, 1);
        Collection& collection = loaded->collection;
        ASSERT_EQ(collection.bitmaps.size(), kEntries);
        EXPECT_EQ(DistinctPixelBytes(collection), c.pixel_bytes);
        // Whatever decodes, the distinct pixel memory stays within the budget for the data's size
        // plus room for two boards.
        EXPECT_LE(DistinctPixelBytes(collection), CollectionPixelBudget(c.data.size()) + 2 * kBoard);
        u32 boards = 0;
        for (const auto& bitmap : collection.bitmaps) {
            const PixelBytes& pixels = bitmap->pixels;  // reading copies nothing
            // Only a checkerboard has pixel 0 and pixel 16 (bytes 1 and 33) of different colour. A
            // decoded empty 256 x 256 bitmap has the same index at both.
            boards += bitmap->width == 256 && pixels[1] != pixels[33];
        }
        EXPECT_EQ(boards, c.placeholders) << "checkerboards";
        // Placeholders keep the names from the table.
        EXPECT_STREQ(collection.bitmaps[kEntries - 1]->name, ("b" + std::to_string(kEntries - 1)).c_str());
        // Only the first few are named in the log.
        EXPECT_FALSE(log.Contains("bitmap 20 of the collection"));
        // Past the first 16 placeholders, the log gives one summary line instead of naming each
        // bitmap.
        EXPECT_EQ(log.Contains("more bitmaps of the collection 'Test Collection' could not be read"),
                  c.placeholders > 16);
    }

    // Shared pixels stay shared through a save, and an edit changes one
    // bitmap only.
    StoredCollection few = entries(broken, broken);
    few.bitmaps.resize(3);
    // Three placeholders sharing one board.
    auto loaded = Load(CollectionData(few), 6);
    ASSERT_EQ(loaded->result, 1);
    Collection& collection = loaded->collection;
    const std::vector<u8> saved = Save(&collection);
    // Saving reads the shared pixels without separating them.
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(DistinctPixelBytes(collection), kBoard);
    // (Read through const references: a mutable access copies.)
    auto read = [&](int i) -> const PixelBytes& { return collection.bitmaps[size_t(i)]->pixels; };
    const u8 before = read(2)[1];
    // Writing through a mutable reference gives bitmap 1 its own copy, so bitmaps 0 and 2 keep the
    // old index and distinct memory doubles.
    collection.bitmaps[1]->pixels[1] = u8(before + 1);
    EXPECT_EQ(read(1)[1], u8(before + 1));
    EXPECT_EQ(read(0)[1], before);
    EXPECT_EQ(read(2)[1], before);
    EXPECT_EQ(DistinctPixelBytes(collection), 2 * kBoard);
}

// --- Saving a damaged tag ----------------------------------------------------

// A block the decoder refuses (flag 0x0010 with 8-bit pixels), made
// different from every other one by its last four bytes.
std::vector<u8> BrokenBlock(u32 mark) {
    // The mark appended after the header makes each block's bytes differ, so two entries never
    // hold identical blocks by chance.
    Bytes b = collection_fixture::BitmapHeader(8, 8, 8, 0x0030, 8, 0, 0);
    b.U32(mark);
    return b.data;
}

void GreyRamp(StoredCollection* c) {
    for (int i = 0; i < 256; ++i) c->colors[i][0] = c->colors[i][1] = c->colors[i][2] = u8(i);
}

// Each entry's table offset and size set to those of another entry.
void NameBlockOf(std::vector<u8>* data, u32 entry, u32 offset, u32 size) {
    // The entry's offset and size are set directly, so several entries can name one block or bytes
    // outside the data.
    const u32 table = ReadU32(*data, 64 + 16 * 2 + 4) + 320;
    Bytes b;
    b.data = *data;
    b.SetU32(table + 128 * entry + 64, offset);
    b.SetU32(table + 128 * entry + 68, size);
    *data = b.data;
}

// A bitmap counts as a placeholder exactly when it keeps the undecoded block it was loaded from.
bool IsPlaceholder(const CollectionBitmap& bitmap) { return bitmap.undecoded != nullptr; }

// A tag of 1,000 entries, nearly all of whose blocks do not decode, with
// one other bitmap edited: the saved tag is the size it was, every entry
// that was not edited has the bytes it was loaded from, and the edit is
// there.
TEST(CollectionTagSave, EntriesThatDidNotDecodeKeepTheirBlocksAndTheTagItsSize) {
    constexpr u32 kEntries = 1000;
    // Entries 1 and 3 decode, and entry 5 is too short to be a bitmap. Entries 10 to 19 share
    // entry 9's block, entry 20 names bytes past the end, and entry 21 overlaps the square.
    constexpr u32 kSquare = 1, kSprite = 3, kShort = 5, kShared = 9, kPastData = 20, kOverlapping = 21;
    StoredCollection stored;
    GreyRamp(&stored);
    for (u32 i = 0; i < kEntries; ++i) {
        const std::string name = "entry " + std::to_string(i);
        if (i == kSquare)
            stored.bitmaps.push_back({name, 4, 4, SquareBlock()});
        else if (i == kSprite)
            stored.bitmaps.push_back({name, 3, 2, RleSprite()});
        else if (i == kShort)  // too short to be a bitmap at all
            stored.bitmaps.push_back({name, 1, 1, {1, 2, 3, 4, 5, 6}});
        else
            stored.bitmaps.push_back({name, u16(8 + i % 7), u16(8 + i % 5), BrokenBlock(i)});
    }
    std::vector<u8> data = CollectionData(stored);
    const u32 table = ReadU32(data, 64 + 16 * 2 + 4) + 320;
    auto offset_of = [&](u32 i) { return ReadU32(data, table + 128 * i + 64); };
    auto size_of = [&](u32 i) { return ReadU32(data, table + 128 * i + 68); };
    // Ten entries name the block of entry 9; one names bytes past the data;
    // one a block overlapping the square's, which alone would decode.
    for (u32 i = kShared + 1; i <= kShared + 10; ++i) NameBlockOf(&data, i, offset_of(kShared), size_of(kShared));
    // Offsets count from the end of the header, so an offset equal to the data's size already
    // points 320 bytes past it.
    NameBlockOf(&data, kPastData, u32(data.size()), 60);
    // One byte longer than the square: the block no longer decodes, and entry 21 loads as a
    // placeholder.
    NameBlockOf(&data, kOverlapping, offset_of(kSquare), size_of(kSquare) + 1);
    auto block_of = [&](u32 i) {
        // Entries 10 to 19 were loaded from entry 9's block, so that is what they must keep.
        const u32 source = i > kShared && i <= kShared + 10 ? kShared : i;
        return stored.bitmaps[source].block;
    };

    ScopedLogCapture log;
    auto loaded = Load(data, 6);
    ASSERT_EQ(loaded->result, 1);
    Collection& collection = loaded->collection;
    ASSERT_EQ(collection.bitmaps.size(), kEntries);
    // Only the square is edited; it is written from its pixels.
    collection.bitmaps[kSquare]->pixels[1] = 250;  // the first pixel's colour
    const std::vector<u8> saved = Save(&collection);

    // Kept blocks are written at their old size, and shared ones once, so the tag does not grow
    // beyond 64 bytes.
    EXPECT_LE(saved.size(), data.size() + 64) << "the tag stays the size it was loaded at";
    for (u32 i = 0; i < kEntries; ++i) {
        if (i == kSquare || i == kSprite) continue;
        SCOPED_TRACE(i);
        const StoredEntry entry = SavedEntry(saved, i);
        if (i == kPastData || i == kOverlapping) {
            // Entries 20 and 21 never had a block of their own to keep, so an empty block is
            // written; it reloads as a placeholder.
            EXPECT_TRUE(entry.block.empty()) << "the smallest block that loads as the placeholder";
        } else {
            EXPECT_EQ(entry.block, block_of(i));
            EXPECT_EQ(entry.width, stored.bitmaps[i].width);
            EXPECT_EQ(entry.height, stored.bitmaps[i].height);
        }
        if (i > kShared && i <= kShared + 10) {
            // Entries sharing a block still share one offset after saving.
            EXPECT_EQ(entry.offset, SavedEntry(saved, kShared).offset) << "written once";
        }
    }

    auto again = Load(saved, 6);
    ASSERT_EQ(again->result, 1);
    Collection& reloaded = again->collection;
    ASSERT_EQ(reloaded.bitmaps.size(), kEntries);
    const CollectionBitmap& square = *reloaded.bitmaps[kSquare];
    ASSERT_EQ(square.width, 4);
    EXPECT_EQ(square.pixels[1], 250) << "the edit";
    // Pixel 1 of the square keeps index 101 from SquareBlock, next to the edited pixel 0.
    EXPECT_EQ(square.pixels[3], 101);
    EXPECT_EQ(reloaded.bitmaps[kSprite]->width, 3);
    for (u32 i = 0; i < kEntries; ++i) {
        if (i == kSquare || i == kSprite) continue;
        EXPECT_TRUE(IsPlaceholder(*reloaded.bitmaps[i])) << i;
    }
    // Every placeholder shares one board. Two boards plus 64 bytes leave room for the decoded
    // square and sprite.
    EXPECT_LE(DistinctPixelBytes(reloaded), 2u * 256 * 256 * 2 + 64);
    // A saved tag reloads into the same blocks, so saving it again gives the same bytes.
    EXPECT_EQ(Save(&reloaded), saved) << "saving again changes nothing";
}

// Whatever changes a placeholder has it written from its pixels; what
// leaves it as it was loaded (edits of other entries, of its name or place,
// of the colour table, an edit undone) keeps its block.
TEST(CollectionTagSave, OnlyAnUneditedPlaceholderKeepsItsBlock) {
    StoredCollection stored;
    GreyRamp(&stored);
    stored.bitmaps = {{"A", 8, 8, BrokenBlock(1)},
                      {"Square", 4, 4, SquareBlock()},
                      {"B", 8, 8, BrokenBlock(2)},
                      {"C", 8, 8, BrokenBlock(3)}};
    const std::vector<u8> data = CollectionData(stored);
    // Maps a reloaded name to the block that entry was built from; after the renaming case,
    // Renamed stands for A.
    auto original = [&](const std::string& name) {
        for (const StoredBitmap& b : stored.bitmaps)
            if (b.name == name || (b.name == "A" && name == "Renamed")) return b.block;
        return std::vector<u8>();
    };
    struct Case {
        const char* what;
        std::function<void(Collection*, CollectionBitmap*)> edit;
        // For an edit of A: what the reloaded A shows; null when A keeps
        // its block.
        std::function<void(const CollectionBitmap&)> shows;
    };
    // Checks that the reloaded A is a 256-wide bitmap whose first pixel has the given index.
    auto first_pixel = [](u8 index) {
        return [index](const CollectionBitmap& a) {
            ASSERT_EQ(a.width, 256);
            EXPECT_EQ(a.pixels[1], index);
        };
    };
    const Case cases[] = {
        // Edits of A.
        {"a pixel written", [](Collection*, CollectionBitmap* a) { a->pixels[1] = 9; }, first_pixel(9)},
        {"set to RLE", [](Collection*, CollectionBitmap* a) { SetBitmapsRle({a}, true); },
         [](const CollectionBitmap& a) { EXPECT_TRUE(a.flags & kBitmapRle); }},
        {"made a shadow", [](Collection*, CollectionBitmap* a) { a->flags |= kBitmapShadow; },
         [](const CollectionBitmap& a) { EXPECT_TRUE(a.flags & kBitmapShadow); }},
        {"uncropped", [](Collection* c, CollectionBitmap* a) { ASSERT_TRUE(UncropBitmap(c, a, 300)); },
         [](const CollectionBitmap& a) { EXPECT_EQ(a.width, 300); }},
        {"cropped after its first row was cleared",
         [](Collection* c, CollectionBitmap* a) {
             SetBitmapsRle({a}, true);  // a RAW bitmap of 256 x 256 is never cropped
             // Clearing the first 2 * 256 bytes empties row 0 of the board, so cropping removes
             // one row: height 255.
             for (u32 i = 0; i < 2 * 256; ++i) a->pixels[i] = 0;
             ASSERT_GT(CropBitmapToContent(c, a), 0);
         },
         [](const CollectionBitmap& a) { EXPECT_EQ(a.height, 255); }},
        {"given an alpha mask",
         [](Collection*, CollectionBitmap* a) {
             PixelImage mask;
             ASSERT_TRUE(SetImagePixels(&mask, 256, 256, kFormatAlpha, nullptr));
             // 136 everywhere gives every pixel partial alpha.
             std::fill(mask.pixels.begin(), mask.pixels.end(), 136);
             ASSERT_TRUE(ApplyAlphaMask(a, mask));
         },
         [](const CollectionBitmap& a) { EXPECT_TRUE(a.flags & kBitmapPartialAlpha); }},
        {"replaced by an import",
         [](Collection* c, CollectionBitmap* a) {
             const u8 pixels[8] = {255, 7, 255, 7, 255, 7, 255, 7};
             // Passing A as the last argument makes the import replace A, so the reloaded A is 2
             // pixels wide.
             ASSERT_TRUE(AddCollectionBitmap(c, "A", 0, pixels, 2, 2, 2, a));
         },
         [](const CollectionBitmap& a) { EXPECT_EQ(a.width, 2); }},
        // Edits that leave A as it was loaded.
        {"nothing", [](Collection*, CollectionBitmap*) {}, nullptr},
        {"renamed", [](Collection*, CollectionBitmap* a) { SetElementName(a->name, "Renamed"); }, nullptr},
        {"moved to the end", [](Collection* c, CollectionBitmap* a) { MoveCollectionBitmap(c, a, 4); }, nullptr},
        {"another deleted",
         [](Collection* c, CollectionBitmap*) { DeleteCollectionBitmap(c, c->bitmaps[1].get()); }, nullptr},
        {"another edited", [](Collection* c, CollectionBitmap*) { c->bitmaps[1]->pixels[1] = 9; }, nullptr},
        {"the colour table changed",
         [](Collection* c, CollectionBitmap*) { c->colors[3] = c->colors[4] = c->colors[5] = 255; }, nullptr},
        {"a hue change added and deleted",
         [](Collection* c, CollectionBitmap*) { DeleteHueChange(c, AddHueChange(c, "hue")); }, nullptr},
        {"cropped (it has no margin)",
         [](Collection* c, CollectionBitmap* a) { EXPECT_EQ(CropBitmapToContent(c, a), 0); }, nullptr},
        {"a pixel written and written back",
         [](Collection*, CollectionBitmap* a) {
             const u8 was = a->pixels[1];
             a->pixels[1] = 9;
             a->pixels[1] = was;
         },
         nullptr},
        {"set to RLE and back",
         [](Collection*, CollectionBitmap* a) {
             SetBitmapsRle({a}, true);
             SetBitmapsRle({a}, false);
         },
         nullptr},
        {"partial alpha dropped", [](Collection*, CollectionBitmap* a) { RemoveBitmapsAlpha({a}); }, nullptr},
        {"identical bitmaps merged (into A, the first)",
         [](Collection* c, CollectionBitmap*) {
             OptimiserReport report;
             // The three placeholders have identical pixels, so at least one merge happens. A, the
             // first, survives unchanged.
             EXPECT_GE(MergeIdenticalBitmaps(c, &report), 1u);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedLogCapture log;
        // Each case starts from a fresh load of the same data, so the edits never add up.
        auto loaded = Load(data, 6);
        ASSERT_EQ(loaded->result, 1);
        Collection& collection = loaded->collection;
        c.edit(&collection, collection.bitmaps[0].get());
        const std::vector<u8> saved = Save(&collection);
        auto again = Load(saved, 6);
        ASSERT_EQ(again->result, 1);
        for (u32 i = 0; i < again->collection.bitmaps.size(); ++i) {
            const CollectionBitmap& bitmap = *again->collection.bitmaps[i];
            const std::string name = bitmap.name;
            SCOPED_TRACE(name);
            // A is judged edited only when the case says what it must show; otherwise it must keep
            // its block like B and C.
            const bool edited = name == "A" && c.shows;
            if (name == "Square" || edited) {
                EXPECT_FALSE(IsPlaceholder(bitmap));
                if (edited) c.shows(bitmap);
            } else {
                // SavedEntry is looked up by the reloaded position, which matches the saved order
                // even after a move or deletion.
                EXPECT_EQ(SavedEntry(saved, i).block, original(name));
            }
        }
    }
}

// A block that does not decode may still claim pixels in its header, which
// the loader counts against what a tag of its size may unpack to. Where the
// rest of the tag shrank so far that the kept blocks would push a reload
// past that, they are written as empty blocks instead: the tag still opens.
TEST(CollectionTagSave, KeptBlocksNeverMakeTheSavedTagTooLargeToOpen) {
    // 1,100 rows of 32,767 pixels (72 MB once decoded, past the 64 MiB any
    // tag may unpack to), the last row's run running past the block: the
    // header passes, the pixels do not.
    Bytes claiming = collection_fixture::BitmapHeader(32767, 1100, 32767, 0x0024, 8, 0, 0);
    // 1,099 empty rows, then a last row whose two words describe a run the block has no bytes for.
    claiming.Zeros(4 * 1099).U16(1).U16(1);
    // A RAW bitmap of 1.2 MB: data enough for the claim to be allowed.
    Bytes large = collection_fixture::BitmapHeader(1024, 1200, 1024, 0x0020, 8, 0, 0);
    // 1024 x 1200 one-byte pixels make the tag large enough for its budget to allow Claiming's
    // claimed pixels.
    large.Zeros(size_t{1024} * 1200);
    StoredCollection stored;
    GreyRamp(&stored);
    stored.bitmaps = {{"Claiming", 32767, 1100, claiming.data}, {"Large", 1024, 1200, large.data}};
    ScopedLogCapture log;
    auto loaded = Load(CollectionData(stored), 6);
    ASSERT_EQ(loaded->result, 1);
    Collection& collection = loaded->collection;
    ASSERT_TRUE(IsPlaceholder(*collection.bitmaps[0]));

    // Kept while the tag still holds the large bitmap ...
    std::vector<u8> saved = Save(&collection);
    // With Large still in the tag, the claim fits the budget, so the loaded block is written back.
    EXPECT_EQ(SavedEntry(saved, 0).block, claiming.data);
    // ... and given up once it does not.
    ASSERT_TRUE(DeleteCollectionBitmap(&collection, collection.bitmaps[1].get()));
    int result = 0;
    saved = Save(&collection, nullptr, &result);
    // Giving up the block is not a failure: the save still answers 1.
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(SavedEntry(saved, 0).block.empty());
    auto again = Load(saved, 6);
    // The reload opens, and Claiming loads again as a placeholder.
    ASSERT_EQ(again->result, 1) << log.TopicText("Codex");
    EXPECT_TRUE(IsPlaceholder(*again->collection.bitmaps[0]));
}

// --- Saving ------------------------------------------------------------------

TEST(CollectionTagSave, RefusesWhatTheFormatCannotHoldBeforeWritingAnything) {
    struct Case {
        const char* what;
        std::function<void(Collection*)> build;
    };
    const Case cases[] = {
        {"a 0 x 0 bitmap", [](Collection* c) { AddCollectionBitmap(c, "none", 0, nullptr, 0, 0, 2, nullptr); }},
        {"a side above 32767", [](Collection* c) { AddCollectionBitmap(c, "wide", 0, nullptr, 32768, 1, 2, nullptr); }},
        {"65535 bitmaps",
         [](Collection* c) {
             // 65535 bitmaps are one more than the format can count; 0xFFFF is also the index
             // meaning "no bitmap".
             for (int i = 0; i < 0xFFFF; ++i) AddCollectionBitmap(c, "b", 0, nullptr, 1, 1, 2, nullptr);
         }},
        {"65536 views in one sequence",
         [](Collection* c) { ResizeSequence(AddSequence(c, "huge"), 256, 256); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collection collection;
        InitCollection(&collection);
        c.build(&collection);
        ScopedLogCapture log;
        int result = -1;
        // A refused save writes nothing, so Save sees less than the 64-byte prefix and returns an
        // empty vector.
        const std::vector<u8> data = Save(&collection, nullptr, &result);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(data.empty()) << "nothing written";
        EXPECT_TRUE(log.Contains("ERROR: the collection 'Test Collection' could not be saved"));
    }
}

TEST(CollectionTagSave, StandardReferencesGoToThePrimaryFieldsWhileAlternatesAreShown) {
    auto loaded = Load(CollectionData(CanonicalTag()), 0x0B);
    ASSERT_EQ(loaded->result, 1);
    const std::vector<u8> before = Save(&loaded->collection);
    // Showing the alternates changes which bitmap the instances display, but the save must still
    // write the standard reference to the primary field.
    RelinkInstances(&loaded->collection, true);
    EXPECT_EQ(Save(&loaded->collection), before) << "what is shown does not change what is stored";
    // Moving the bitmaps around keeps both references.
    Collection& c = loaded->collection;
    // Moving Deep from 3 to 0 shifts bitmaps 0 to 2 up by one. Both references of instance 1 must
    // follow.
    MoveCollectionBitmap(&c, c.bitmaps[3].get(), 0);
    const std::vector<u8> moved = Save(&c);
    // Instance records are 64 bytes, so instance 1 starts at +64. Its standard bitmap is at +28
    // and its alternate at +30.
    const u32 instances = ReadU32(moved, 64 + 16 * 3 + 4) + 320;
    EXPECT_EQ(ReadU16(moved, instances + 64 + 28), 2) << "standard bitmap B moved from 1 to 2";
    EXPECT_EQ(ReadU16(moved, instances + 64 + 30), 0) << "alternate bitmap Deep moved from 3 to 0";
}

TEST(CollectionTagSave, AnInstanceWithoutAlternateIsStoredAsItReadsBack) {
    Collection c;
    InitCollection(&c);
    // One view in one frame makes a single instance, which is record 0 of the instance table.
    ResizeSequence(AddSequence(&c, "new"), 1, 1);  // a fresh instance: no alternate, its index "none"
    TagHeader header;
    const std::vector<u8> first = Save(&c, &header);
    const u32 instances = ReadU32(first, 64 + 16 * 3 + 4) + 320;
    // A fresh instance is written with alternate index 0 and scale 0, which is how loading leaves
    // an instance without flag 32.
    EXPECT_EQ(ReadU16(first, instances + 30), 0) << "alternate index";
    EXPECT_EQ(ReadU32(first, instances + 32), 0u) << "alternate scale";
    auto loaded = Load(first, header.user_data);
    ASSERT_EQ(loaded->result, 1);
    // Reloading and saving again must give the same bytes.
    EXPECT_EQ(Save(&loaded->collection), first);
}

TEST(CollectionTagSave, HasFramesFlagFollowsTheFrameCount) {
    Collection c;
    InitCollection(&c);
    CollectionSequence* none = AddSequence(&c, "none");
    ResizeSequence(none, 1, 0);
    CollectionSequence* some = AddSequence(&c, "some");
    some->flags = 0;
    const std::vector<u8> data = Save(&c);
    const u32 table = ReadU32(data, 64 + 16 * 4 + 4) + 320;
    // The first word of a sequence block holds its flags: 0 for a sequence resized to no frames.
    EXPECT_EQ(ReadU32(data, ReadU32(data, table + 64) + 320), 0u);
    // "some" had its flags cleared but is stored with 2, so the flag word is set from the frame
    // count rather than copied.
    EXPECT_EQ(ReadU32(data, ReadU32(data, table + 128 + 64) + 320), 2u);
}

TEST(CollectionTagSave, FailedWritesAnswerZero) {
    Collection c;
    InitCollection(&c);
    AddSequence(&c, "s");
    // Opened for reading only, so every write SaveCollection tries on it fails.
    std::FILE* read_only = std::fopen("/dev/null", "rb");
    ASSERT_NE(read_only, nullptr);
    TagHeader header = MakeTagHeader(MakeFourCC(".256"), 1, "Test Collection");
    ScopedLogCapture log;
    // The log capture keeps the error line the failed save logs out of the test output.
    EXPECT_EQ(SaveCollection(&c, read_only, &header), 0);
    std::fclose(read_only);
}

}  // namespace
}  // namespace pirn
