/*
 * Tests cover reading, writing and building the 'geom' tag data against OneTriangleGeomBytes, a
 * hand-laid byte image of one triangle: a 128-byte header, a 64-byte material, an 18-byte vertex
 * table and a 64-byte triangle. StreamWith places data behind 64 filler bytes and DataHeader
 * points at them, while DataOf strips those 64 bytes from what the writer produced, so every
 * comparison is of the tag data alone. Corrupted copies of the image check that out-of-range
 * sections are refused, that the reader keeps its memory use bounded and that empty sections are
 * written where the previous one ends. Separate tests cover the float-to-stored-unit conversions,
 * the setters that derive normals, planes and transparency, and the limits BuildGeomData enforces
 * when converting a ModelObject.
 */
#include "models/geom_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "models/geom_from_model.h"
#include "platform/scratch_stream.h"
#include "tests/support/hostile_counts.h"
#include "tools/fixture_bytes/big_endian_buffer.h"

using namespace pirn;
using pirn::fixture::BigEndianBuffer;

namespace {

// Lets unique_ptr close the scratch FILE when a test leaves scope, assertion failures included.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Tag data placed after a 64-byte stand-in for the tag header.
constexpr u32 kDataOffset = 64;

// A 'geom' header whose data starts at kDataOffset with the given length. The write tests pass 0,
// so the writer's output does not depend on a length supplied by the caller.
TagHeader DataHeader(u32 data_length) {
    TagHeader header = MakeTagHeader(MakeFourCC("geom"), MakeFourCC("g001"), "g");
    header.data_offset = kDataOffset;
    header.data_length = data_length;
    return header;
}

// The 0xEE filler sits before the data, so a reader that ignored data_offset would read filler
// rather than a valid header. The flush makes the bytes visible to the reader, which reads through
// the same FILE.
File StreamWith(const std::vector<u8>& data) {
    File file(pirn::OpenScratchFile());
    const std::vector<u8> before(kDataOffset, 0xEE);
    std::fwrite(before.data(), 1, before.size(), file.get());
    std::fwrite(data.data(), 1, data.size(), file.get());
    std::fflush(file.get());
    return file;
}

// Flushes first so buffered writes are counted by ftell and read back. The first kDataOffset bytes
// are dropped, which matches where the writer is expected to put the data given DataHeader's
// offset of 64.
std::vector<u8> DataOf(std::FILE* file) {
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::vector<u8> bytes(static_cast<size_t>(size));
    std::fseek(file, 0, SEEK_SET);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    return std::vector<u8>(bytes.begin() + kDataOffset, bytes.end());
}

// The 'geom' of one triangle over three vertices, laid out from the field
// tables by hand: model points (0,1,0), (1,1,0), (0,1,1) stored as (-x, z, y)
// x 512; the normal along stored axis 2; plane distance -(16384 x 512).
std::vector<u8> OneTriangleGeomBytes() {
    // The header fields are counts at bytes 8, 10 and 12, the pivot at 16, then size and offset
    // pairs from byte 28. Section offsets count from the end of the 128-byte header: materials at
    // 0, vertices at 64 and triangles at 82 = 64 + 18.
    BigEndianBuffer b;
    // Header.
    b.PutU32(0);
    // The core tag id, bytes 4 to 7; BuildGeomData is given the same four-character code.
    b.PutU32(MakeFourCC("cor1"));
    b.PutU16(1);  // materials
    b.PutU16(3);  // vertices
    b.PutU16(1);  // triangles
    b.PutU16(0);
    b.PutU16(0xFF00);  // pivot (0.5, -1, 2): -256, 2 x 512, -512
    b.PutU16(0x0400);
    b.PutU16(0xFE00);
    b.PutZeros(6);
    b.PutU32(0);   // materials offset
    b.PutU32(64);  // size
    b.PutU32(0);
    b.PutU32(64);  // vertices
    // 3 vertices × 3 axes × 2 bytes = 18.
    b.PutU32(18);
    b.PutU32(0);
    // Byte 52 starts this offset and byte 55 is its low byte; the corruption tests rewrite both.
    b.PutU32(82);  // triangles
    b.PutU32(64);
    b.PutU32(0);
    b.PutZeros(8);  // fourth pair
    b.PutU32(0);
    // The header size, bytes 76 to 79; raising its low byte to 0xFF makes the sections start past
    // the data.
    b.PutU32(128);  // header size
    // 146 = 64 + 18 + 64, the sections without the 128-byte header.
    b.PutU32(146);  // total
    b.PutU32(0);
    // Bounds: minima then maxima of stored axes 0, 1, 2.
    for (u16 v : {0xFE00, 0x0000, 0x0200, 0x0000, 0x0200, 0x0200}) b.PutU16(v);
    b.PutZeros(26);
    b.PutU16(0);
    // Material.
    b.PutText("bark", 32);
    b.PutU16(0);
    b.PutZeros(6);
    b.PutZeros(24);
    // Vertices.
    for (u16 v : {0x0000, 0x0000, 0x0200, 0xFE00, 0x0000, 0x0200, 0x0000, 0x0200, 0x0200}) b.PutU16(v);
    // Triangle.
    b.PutU16(0);  // flags
    // The normal's three axes; only axis 2 is set, to 16384.
    b.PutU16(0);  // normal
    b.PutU16(0);
    b.PutU16(0x4000);
    // Read back as −8388608.
    b.PutU32(0xFF800000u);  // plane distance
    b.PutZeros(12);
    b.PutU16(0x7F7F);  // transparency of alpha 128
    b.PutU16(0);       // material
    // Texture fractions run 0 to 65535: u = 1 is 0xFFFF and u = 0.5 is 0x7FFF, matching
    // GeomTextureFraction(0.5f) = 32767.
    for (u16 v : {0x0000, 0x0000, 0x0000, 0x0000,    // v, u, vertex, 0
                  0x0000, 0xFFFF, 0x0001, 0x0000,    // u = 1
                  0xFFFF, 0x7FFF, 0x0002, 0x0000})   // v = 1, u = 0.5
        b.PutU16(v);
    // The words at triangle offset 52; the reader keeps them as they stand, so marks_52[1] reads
    // as 0xFFFF.
    for (u16 v : {0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0xFFFF, 0x0000}) b.PutU16(v);
    return b.bytes();
}

// The same triangle on the model side. Its colour's alpha 0x80 becomes the 0x7F7F transparency,
// and the pivot is set after ComputeModelBounds has run.
std::unique_ptr<ModelObject> OneTriangleModel() {
    auto model = std::make_unique<ModelObject>();
    model->vertices = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}};
    ModelTriangle t;
    t.texture = 0;
    t.colour = 0x80FFFFFFu;
    t.corners[0].vertex = 0;
    t.corners[1].vertex = 1;
    t.corners[1].u = 1;
    t.corners[2].vertex = 2;
    t.corners[2].u = 0.5f;
    t.corners[2].v = 1;
    model->triangles.push_back(t);
    model->textures.emplace_back();
    model->textures[0].name = "bark";
    ComputeModelBounds(model.get());
    model->pivot[0] = 0.5f;
    model->pivot[1] = -1;
    model->pivot[2] = 2;
    return model;
}

// BuildGeomData followed by WriteGeomData must reproduce the hand-laid bytes exactly. After
// writing, the header's total_size is the 146 bytes of sections.
TEST(GeomData, BuiltModelIsWrittenAsTheTablesLayItOut) {
    auto model = OneTriangleModel();
    GeomData geom;
    std::string message;
    ASSERT_TRUE(BuildGeomData(*model, MakeFourCC("cor1"), &geom, &message)) << message;
    File file(pirn::OpenScratchFile());
    const std::vector<u8> expected = OneTriangleGeomBytes();
    ASSERT_EQ(WriteGeomData(&geom, file.get(), DataHeader(0)), 1);
    EXPECT_EQ(DataOf(file.get()), expected);
    EXPECT_EQ(geom.header.total_size, 146u);
}

// Spot checks one field of each kind, from header to triangle marks, then writes the parsed data
// back out and expects every byte unchanged.
TEST(GeomData, HandBuiltTagReadsField) {
    const std::vector<u8> bytes = OneTriangleGeomBytes();
    File file = StreamWith(bytes);
    GeomData geom;
    ASSERT_EQ(ReadGeomData(&geom, file.get(), DataHeader(u32(bytes.size()))), 1);
    EXPECT_EQ(geom.header.core_tag_id, MakeFourCC("cor1"));
    EXPECT_EQ(geom.header.pivot[0], -256);
    EXPECT_EQ(geom.header.bounds[0], -512);
    EXPECT_EQ(geom.header.header_size, 128u);
    ASSERT_EQ(geom.materials.size(), 1u);
    EXPECT_STREQ(geom.materials[0].name, "bark");
    ASSERT_EQ(geom.vertices.size(), 3u);
    EXPECT_EQ(geom.vertices[1].axis[0], -512);
    ASSERT_EQ(geom.triangles.size(), 1u);
    const GeomTriangle& t = geom.triangles[0];
    EXPECT_EQ(t.normal[2], 16384);
    EXPECT_EQ(t.plane_distance, -8388608);
    EXPECT_EQ(t.transparency, 0x7F7F);
    EXPECT_EQ(t.corners[2].u, 0x7FFF);
    EXPECT_EQ(t.corners[2].v, 0xFFFF);
    EXPECT_EQ(t.corners[2].vertex, 2);
    EXPECT_EQ(t.marks_52[1], 0xFFFF);

    // Read and written again, the data come back byte for byte.
    File out(pirn::OpenScratchFile());
    ASSERT_EQ(WriteGeomData(&geom, out.get(), DataHeader(0)), 1);
    EXPECT_EQ(DataOf(out.get()), bytes);
}

// Nonzero bytes planted in reserved fields must read as zero, and name byte 31 must read as a
// terminator. The six filler bytes move the vertex and triangle sections, including the triangle
// byte planted at 272, which the later checks find at its new place.
TEST(GeomData, ReaderFollowsOffsetsAndZeroesReservedFields) {
    std::vector<u8> bytes = OneTriangleGeomBytes();
    // Reserved bytes set: they must read back as zero.
    bytes[22] = 0x55;
    bytes[36] = 0x55;
    bytes[126] = 0x55;
    bytes[128 + 31] = 'X';   // material name byte 31
    bytes[128 + 40] = 0x55;  // material reserved
    bytes[128 + 64 + 18 + 62] = 0x55;  // triangle reserved
    // Move the vertices and triangles 6 bytes further on.
    bytes.insert(bytes.begin() + 128 + 64, 6, 0xCC);
    // Only the low bytes of the vertex and triangle offsets change, because the new values still
    // fit in one byte.
    bytes[43] = 64 + 6;
    bytes[55] = 82 + 6;
    File file = StreamWith(bytes);
    GeomData geom;
    ASSERT_EQ(ReadGeomData(&geom, file.get(), DataHeader(u32(bytes.size()))), 1);
    EXPECT_EQ(geom.header.reserved_22[0], 0);
    EXPECT_EQ(geom.header.reserved_36, 0u);
    EXPECT_EQ(geom.header.reserved_126, 0);
    EXPECT_EQ(geom.materials[0].name[31], 0);
    EXPECT_EQ(geom.materials[0].reserved[8], 0);
    EXPECT_EQ(geom.triangles[0].reserved_62, 0);
    EXPECT_EQ(geom.vertices[2].axis[1], 0x200);
    EXPECT_EQ(geom.triangles[0].plane_distance, -8388608);
}

// A zero value leaves the byte as it is. The triangle count of 2 needs 128 bytes from 82, past the
// 146 the data hold. Byte 55 set to 0xF0 puts the triangles at 240, and byte 40 makes the vertex
// offset 0xFF000040. Byte 79 makes the header size 255, and a header shorter than 128 bytes is
// refused too.
TEST(GeomData, SectionsOutsideTheTagDataAreRefused) {
    const std::vector<u8> good = OneTriangleGeomBytes();
    struct Case {
        const char* what;
        size_t at;
        u8 value;
        u32 data_length;
    };
    const Case cases[] = {
        {"data shorter than the header", 0, 0, 100},
        {"more triangles than the data hold", 13, 2, u32(good.size())},
        {"triangle offset past the end", 55, 0xF0, u32(good.size())},
        {"vertex offset near 4 GiB", 40, 0xFF, u32(good.size())},
        {"sections start past the end", 79, 0xFF, u32(good.size())},
        {"data length beyond the file", 0, 0, u32(good.size() + 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> bytes = good;
        bytes[c.at] = c.value == 0 ? bytes[c.at] : c.value;
        // Only the last case claims more data than the file holds; trimming 10 bytes on top
        // guarantees the file ends before the claimed length.
        if (c.data_length > bytes.size()) bytes.resize(bytes.size() - 10);
        File file = StreamWith(bytes);
        GeomData geom;
        EXPECT_EQ(ReadGeomData(&geom, file.get(), DataHeader(c.data_length)), 0);
    }
}

// The counts in the header are 16 bits each: believed before the sections
// were checked against the data, they made a 128-byte tag take about 9 MB.
// What the reader holds must stay within a few times the tag's own bytes.
TEST(GeomData, WhatTheReaderHoldsIsBoundedByTheTagsBytes) {
    // Each case lists the byte offsets of the counts to be raised (8 materials, 10 vertices, 12
    // triangles) and is marked true only for the unmodified tag. The budget passed below is 146
    // bytes, the sections of the one-triangle tag.
    const std::vector<u8> good = OneTriangleGeomBytes();
    const std::vector<u8> header_only(good.begin(), good.begin() + 128);
    const std::vector<pirn_test::HostileCountsCase> cases = {
        {"a header alone claiming 65535 of everything", header_only, {8, 10, 12}, false},
        {"a whole tag claiming 65535 triangles", good, {12}, false},
        {"a whole tag claiming 65535 materials", good, {8}, false},
        {"the tag as it is", good, {}, true},
    };
    // The lambda reads the given bytes as whole tag data and hands back ReadGeomData's result to
    // the helper.
    pirn_test::ExpectReaderHoldsNoMoreThanTheBytesDescribe(cases, size_t{64 + 18 + 64}, [](const std::vector<u8>& bytes) {
        File file = StreamWith(bytes);
        GeomData geom;
        return ReadGeomData(&geom, file.get(), DataHeader(u32(bytes.size())));
    });
}

// The triangle count is set to zero while its offset points either far beyond the data or at 144,
// inside it. The test expects the written triangle offset to be 82, where the vertices end, and
// the output to be 210 bytes.
TEST(GeomData, AnEmptySectionIsWrittenWhereThePreviousOneEnds) {
    // Its stored offset is not looked at on reading; seeking there on
    // writing made a gigabyte-long tag, or one whose offset lay past its end.
    for (const u8 offset_high : {u8(0x40), u8(0)}) {
        // Byte 52 of 0x40, with byte 55 of 144, makes the offset 0x40000090.
        SCOPED_TRACE(offset_high ? "offset 0x40000090" : "offset 144, inside the data");
        std::vector<u8> bytes = OneTriangleGeomBytes();
        bytes[13] = 0;  // no triangles
        bytes[52] = offset_high;
        bytes[55] = 144;
        File file = StreamWith(bytes);
        GeomData geom;
        ASSERT_EQ(ReadGeomData(&geom, file.get(), DataHeader(u32(bytes.size()))), 1);
        File out(pirn::OpenScratchFile());
        ASSERT_EQ(WriteGeomData(&geom, out.get(), DataHeader(0)), 1);
        const std::vector<u8> written = DataOf(out.get());
        EXPECT_EQ(written.size(), 128u + 64 + 18);
        // Reassembles the big-endian triangle offset from bytes 52 to 55.
        EXPECT_EQ((u32{written[52]} << 24 | u32{written[53]} << 16 | u32{written[54]} << 8 | written[55]), 82u)
            << "where the vertices end";
        File back = StreamWith(written);
        GeomData again;
        EXPECT_EQ(ReadGeomData(&again, back.get(), DataHeader(u32(written.size()))), 1);
    }
}

// Without sections, the tag data are the header alone. Byte 7 is the low byte of core tag id 7,
// byte 79 the header size of 128, and byte 83 a section total of 0.
TEST(GeomData, EmptySectionsAreWrittenEmpty) {
    GeomData geom;
    const float bounds[6] = {0, 0, 0, 0, 0, 0}, pivot[3] = {0, 0, 0};
    SetGeomHeader(&geom, 7, bounds, pivot);
    File file(pirn::OpenScratchFile());
    ASSERT_EQ(WriteGeomData(&geom, file.get(), DataHeader(0)), 1);
    const std::vector<u8> data = DataOf(file.get());
    ASSERT_EQ(data.size(), 128u);
    EXPECT_EQ(data[7], 7);
    EXPECT_EQ(data[79], 128);
    EXPECT_EQ(data[83], 0);  // total

    File back = StreamWith(data);
    GeomData read;
    EXPECT_EQ(ReadGeomData(&read, back.get(), DataHeader(128)), 1);
    EXPECT_TRUE(read.triangles.empty());
}

// 0x10000 vertices cannot be stored in the 16-bit count at bytes 10 and 11, so the write returns
// 0.
TEST(GeomData, SectionsBeyondSixteenBitCountsAreNotWritten) {
    GeomData geom;
    SetGeomVertexCount(&geom, 0x10000);
    File file(pirn::OpenScratchFile());
    EXPECT_EQ(WriteGeomData(&geom, file.get(), DataHeader(0)), 0);
}

// Values are scaled by 512, truncated toward zero and clamped to i16. For example, 0.0019 × 512 =
// 0.97 gives 0, 63.999 × 512 = 32767.5 gives 32767, 64 gives 32768 clamped to 32767, and NaN gives
// 0.
TEST(GeomConversions, StoredUnitsTruncateTowardZeroAndClamp) {
    const struct {
        float value;
        i16 stored;
    } cases[] = {{1.0f, 512},          {-1.0f, -512},        {0.0019f, 0},          {-0.0019f, 0},
                 {0.5f / 512 + 1, 512}, {63.999f, 32767},    {-64.0f, -32768},      {64.0f, 32767},
                 {1e30f, 32767},        {-1e30f, -32768},    {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(GeomStoredUnits(c.value), c.stored) << c.value;

    // Fractions are scaled by 65535 and truncated: 0.5 gives 32767.5, so 32767. Values below 0
    // give 0, values above 1 give 65535, and NaN gives 0.
    const struct {
        float value;
        u16 stored;
    } fractions[] = {{0, 0}, {1, 65535}, {0.5f, 32767}, {1.5f, 65535}, {-0.2f, 0}, {std::nanf(""), 0}};
    for (const auto& c : fractions) EXPECT_EQ(GeomTextureFraction(c.value), c.stored) << c.value;
}

// Because stored axis 0 is −x, model x from −1 to 2 becomes −1024 to 512 with its ends swapped.
// Axis 1 takes z, −3 to 6, giving −1536 to 3072, and axis 2 takes y, −2 to 4, giving −1024 to
// 2048. The pivot (1, 2, 3) becomes (−512, 1536, 1024).
TEST(GeomSetters, HeaderOrdersEachBoundsAxisAfterNegation) {
    GeomData geom;
    const float bounds[6] = {-1, -2, -3, 2, 4, 6};
    const float pivot[3] = {1, 2, 3};
    SetGeomHeader(&geom, 0x11223344, bounds, pivot);
    const i16 expected[6] = {-1024, -1536, -1024, 512, 3072, 2048};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(geom.header.bounds[i], expected[i]) << i;
    EXPECT_EQ(geom.header.pivot[0], -512);
    EXPECT_EQ(geom.header.pivot[1], 1536);
    EXPECT_EQ(geom.header.pivot[2], 1024);
    EXPECT_EQ(geom.header.core_tag_id, 0x11223344u);
}

TEST(GeomSetters, TriangleNormalPlaneAndTransparency) {
    GeomData geom;
    SetGeomVertexCount(&geom, 4);
    SetGeomVertex(&geom, 0, 0, 0, 2);   // stored (0, 1024, 0)
    SetGeomVertex(&geom, 1, -1, 0, 2);  // (512, 1024, 0)
    SetGeomVertex(&geom, 2, 0, 1, 2);   // (0, 1024, 512)
    SetGeomVertex(&geom, 3, 0, 2, 2);   // on the line through 0 and 2
    SetGeomTriangleCount(&geom, 2);
    const u16 corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (u32 t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) SetGeomCorner(&geom, t, c, corners[t][c], 0, 0);
    // With these arguments the test expects flags 0, material 5 and transparency 0; the second
    // call expects flags 1, material 0 and transparency 65535.
    SetGeomTriangle(&geom, 0, 0, 5, 255);
    SetGeomTriangle(&geom, 1, 1, 0, 0);
    const GeomTriangle& t = geom.triangles[0];
    // (c2 - c0) x (c1 - c0) = (0,0,512) x (512,0,0) = +axis 1.
    EXPECT_EQ(t.normal[0], 0);
    EXPECT_EQ(t.normal[1], 16384);
    EXPECT_EQ(t.normal[2], 0);
    // The distance is the negated product of the unit normal and corner 0's axis 1: −(16384 ×
    // 1024).
    EXPECT_EQ(t.plane_distance, -16384 * 1024);
    EXPECT_EQ(t.transparency, 0);
    EXPECT_EQ(t.material, 5);
    // Corners 0, 2 and 3 lie on one line, so the cross product is zero, and the normal and plane
    // distance stay zero rather than being divided by a zero length.
    const GeomTriangle& flat = geom.triangles[1];
    EXPECT_EQ(flat.normal[0], 0);
    EXPECT_EQ(flat.normal[1], 0);
    EXPECT_EQ(flat.normal[2], 0);
    EXPECT_EQ(flat.plane_distance, 0);
    EXPECT_EQ(flat.transparency, 65535);
    EXPECT_EQ(flat.flags, 1);
}

// The 32-byte name field keeps 31 characters of a 40-character name and leaves room for the
// terminator.
TEST(GeomSetters, MaterialNamesKeepThirtyOneCharacters) {
    GeomData geom;
    SetGeomMaterialCount(&geom, 1);
    SetGeomMaterial(&geom, 0, std::string(40, 'm'), 3);
    EXPECT_EQ(std::string(geom.materials[0].name), std::string(31, 'm'));
    EXPECT_EQ(geom.materials[0].sequence_index, 3);
}

// --- What a geometry can hold ------------------------------------------------------

TEST(GeomFromModel, ModelsBeyondSixteenBitFieldsAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        void (*change)(ModelObject*);
        const char* says;
    };
    // Each case pushes one model field past what 16 bits can store; the message must name the
    // offending item. Stored axis 0 is −x × 512, so x = −64 gives +32768, which does not fit.
    // Unlike GeomStoredUnits, which clamps, the build refuses such values. Pivot z = −70 gives
    // −35840 on axis 1, and the corner case points at vertex 3 of only 3.
    const Case cases[] = {
        {"65536 vertices", [](ModelObject* m) { m->vertices.resize(65536); }, "65536 vertices"},
        {"65536 triangles",
         [](ModelObject* m) { m->triangles.resize(65536, m->triangles[0]); }, "65536 triangles"},
        {"65536 textures", [](ModelObject* m) { m->textures.resize(65536); }, "65536 textures"},
        {"x at -64 stores +32768", [](ModelObject* m) { m->vertices[1].x = -64; }, "Vertex 1"},
        {"y at 64", [](ModelObject* m) { m->vertices[2].y = 64; }, "Vertex 2"},
        {"z far away", [](ModelObject* m) { m->vertices[0].z = 1e9f; }, "Vertex 0"},
        {"not a number", [](ModelObject* m) { m->vertices[0].x = std::nanf(""); }, "Vertex 0"},
        {"bounds", [](ModelObject* m) { m->bounds[4] = 100; }, "bounds"},
        {"pivot", [](ModelObject* m) { m->pivot[2] = -70; }, "pivot"},
        {"corner beyond the vertices", [](ModelObject* m) { m->triangles[0].corners[2].vertex = 3; },
         "uses vertex 3 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = OneTriangleModel();
        c.change(model.get());
        GeomData geom;
        std::string message;
        EXPECT_FALSE(BuildGeomData(*model, 1, &geom, &message));
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// The edges themselves are accepted: x = 64 stores −32768, y = −64 stores −32768 on axis 2, and
// 63.998 × 512 = 32766.98 truncates to 32766. A count of 65535 vertices fits, and out-of-range
// texture coordinates are clamped to 65535 and 0 rather than refused.
TEST(GeomFromModel, LimitsThemselvesAreAccepted) {
    auto model = OneTriangleModel();
    model->vertices[0].x = 64;        // stored -32768
    model->vertices[1].y = -64;       // stored -32768
    model->vertices[2].z = 63.998f;   // stored 32766
    model->vertices.resize(65535, model->vertices[0]);
    model->triangles[0].corners[1].u = 2.5f;
    model->triangles[0].corners[1].v = -1;
    // Recomputed after the edits so the bounds match the moved vertices.
    ComputeModelBounds(model.get());
    GeomData geom;
    std::string message;
    ASSERT_TRUE(BuildGeomData(*model, 1, &geom, &message)) << message;
    EXPECT_EQ(geom.vertices[0].axis[0], -32768);
    EXPECT_EQ(geom.vertices[1].axis[2], -32768);
    EXPECT_EQ(geom.triangles[0].corners[1].u, 65535);
    EXPECT_EQ(geom.triangles[0].corners[1].v, 0);
    EXPECT_EQ(geom.vertices.size(), 65535u);
}

// A triangle with kNoModelTexture gets kGeomNoMaterial, while the model's one texture still fills
// the material table. A null message pointer is accepted when the build succeeds.
TEST(GeomFromModel, UntexturedTrianglesGetNoMaterial) {
    auto model = OneTriangleModel();
    model->triangles[0].texture = kNoModelTexture;
    GeomData geom;
    ASSERT_TRUE(BuildGeomData(*model, 1, &geom, nullptr));
    EXPECT_EQ(geom.triangles[0].material, kGeomNoMaterial);
    EXPECT_EQ(geom.materials.size(), 1u);
}

}  // namespace
