/*
 * Tests the 'mode' tag data. AddModeCellsForBounds turns integer bounds into the 512-unit cells
 * they cover, and BuildModeData fills a ModeData from a geometry. WriteModeData puts the data at
 * the header's data offset in a file, and ReadModeData reads it back from a stream given a header
 * with offset and length. A hand-laid byte image of the whole tag checks writing and reading
 * against each other, and hostile count cases check that the reader never sizes its vectors past
 * what the tag's bytes can hold.
 */
#include "models/model_mode_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/scratch_stream.h"
#include "tests/support/hostile_counts.h"
#include "tools/fixture_bytes/big_endian_buffer.h"

using namespace pirn;
using pirn::fixture::BigEndianBuffer;

namespace {

// Closes the stream when the File owner goes out of scope.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A tag header of group 'mode' whose data offset and data length are the only fields the tests
// vary.
TagHeader DataHeader(u32 data_offset, u32 data_length) {
    TagHeader header = MakeTagHeader(MakeFourCC("mode"), MakeFourCC("m001"), "m");
    header.data_offset = data_offset;
    header.data_length = data_length;
    return header;
}

// Flushes pending writes, measures the file by seeking to its end, then reads every byte back from
// the start.
std::vector<u8> FileBytes(std::FILE* file) {
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    std::vector<u8> bytes(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    return bytes;
}

// Cells are stored unsigned, so each axis is cast to i16 to give signed cell numbers, with 0xFFFF
// becoming -1. Every added cell is expected to carry the value 2.
std::vector<std::pair<int, int>> CellsOf(const ModeData& mode) {
    std::vector<std::pair<int, int>> cells;
    for (const ModeCell& cell : mode.cells) {
        EXPECT_EQ(cell.value, 2);
        cells.push_back({static_cast<i16>(cell.axis0), static_cast<i16>(cell.axis1)});
    }
    return cells;
}

TEST(ModeCells, BoundsCoverWholeCellsOf512Units) {
    struct Case {
        const char* what;
        i16 bounds[6];
        std::vector<std::pair<int, int>> cells;
    };
    // Bounds are the three minima followed by the three maxima. A maximum on a cell edge ends the
    // range before that cell, so 512..1024 covers only cell 1 and -1..1 covers cells -1 and 0. A
    // flat range covers a cell only when it lies inside one: 100..100 gives cell 0, but 512..512
    // gives none. Cells are listed with axis 1 outer. At the bottom of the range, -32768 / 512 =
    // -64, and -513 lies in cell -2.
    const Case cases[] = {
        {"512..1024 on axis 0 is cell 1 only", {512, 0, 0, 1024, 512, 0}, {{1, 0}}},
        {"-512..0", {-512, 0, 0, 0, 512, 0}, {{-1, 0}}},
        {"one unit either side of zero", {-1, -1, 0, 1, 1, 0}, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}},
        {"flat on a cell edge of axis 1", {0, 512, 0, 512, 512, 0}, {}},
        {"flat inside a cell", {0, 100, 0, 512, 100, 0}, {{0, 0}}},
        {"100..700 by 0..512", {100, 0, 0, 700, 512, 0}, {{0, 0}, {1, 0}}},
        {"axis 1 outer, axis 0 inner", {0, 0, 0, 1024, 1024, 0}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"the whole range", {-32768, -513, 0, -32767, -512, 0}, {{-64, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModeData mode;
        AddModeCellsForBounds(&mode, c.bounds);
        EXPECT_EQ(CellsOf(mode), c.cells);
    }
}

// The 'mode' of a three-vertex geometry over cell (-1, 0), from the tables:
// header, 8 bytes never written, then the sections from byte 72.
std::vector<u8> ExpectedModeBytes() {
    // The 16-bit fields and twelve 32-bit words fill 64 bytes, and the 8 unwritten bytes make the
    // header 72. The sections then follow: 12 bytes of vertex words (4 per vertex), one 64-byte
    // record and one 8-byte cell, 84 bytes in all.
    BigEndianBuffer b;
    b.PutU32(0);
    b.PutU32(MakeFourCC("geo1"));
    b.PutU16(0);
    b.PutU16(3);  // vertex words
    b.PutU16(1);  // records
    b.PutU16(1);  // cells
    b.PutU32(0);
    b.PutU32(12);
    b.PutU32(0);
    b.PutU32(12);
    b.PutU32(64);
    b.PutU32(0);
    b.PutU32(76);
    b.PutU32(8);
    b.PutU32(0);
    b.PutU32(72);  // sections start
    b.PutU32(84);  // total
    b.PutU32(0);
    b.PutZeros(8);
    b.PutZeros(12);
    b.PutZeros(64);
    // The single cell: axis 0 is 0xFFFF, read as -1; axis 1 is 0; and its value is 2.
    b.PutU16(0xFFFF);
    b.PutU16(0);
    b.PutU16(2);
    b.PutU16(0);
    return b.bytes();
}

GeomData ThreeVertexGeom() {
    GeomData geom;
    // Three vertices give three vertex words in the built tag.
    SetGeomVertexCount(&geom, 3);
    const float bounds[6] = {0, 0, 0, 1, 1, 1}, pivot[3] = {0, 0, 0};
    // Stored axis 0 runs -512..0, axis 1 0..512.
    SetGeomHeader(&geom, 1, bounds, pivot);
    return geom;
}

TEST(ModeData, BuiltTagIsWrittenAsTheTablesLayItOut) {
    ModeData mode;
    BuildModeData(ThreeVertexGeom(), MakeFourCC("geo1"), &mode);
    File file(pirn::OpenScratchFile());
    // Writes at data offset 0 of an empty scratch file, so the file holds exactly the tag data.
    ASSERT_EQ(WriteModeData(&mode, file.get(), DataHeader(0, 0)), 1);
    EXPECT_EQ(FileBytes(file.get()), ExpectedModeBytes());
}

TEST(ModeData, WrittenAtTheTagsDataOffset) {
    ModeData mode;
    BuildModeData(ThreeVertexGeom(), MakeFourCC("geo1"), &mode);
    File file(pirn::OpenScratchFile());
    // 64 filler bytes before the data offset must survive the write untouched.
    const std::vector<u8> before(64, 0xAB);
    std::fwrite(before.data(), 1, before.size(), file.get());
    ASSERT_EQ(WriteModeData(&mode, file.get(), DataHeader(64, 0)), 1);
    std::vector<u8> bytes = FileBytes(file.get());
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 64), before);
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 64, bytes.end()), ExpectedModeBytes());
}

TEST(ModeData, HandBuiltTagReadsBack) {
    std::vector<u8> bytes = ExpectedModeBytes();
    bytes[8] = 0x77;        // reserved, read as zero
    bytes[72 + 12] = 0x77;  // record's first word, read as zero
    // The record's name begins 2 bytes into the record, so byte 5 of the record is name[3].
    bytes[72 + 12 + 5] = 'n';
    File file(pirn::OpenScratchFile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    ModeData mode;
    // The header's data length covers the whole image; the reader returns 1 on success.
    ASSERT_EQ(ReadModeData(&mode, file.get(), DataHeader(0, u32(bytes.size()))), 1);
    EXPECT_EQ(mode.header.geom_tag_id, MakeFourCC("geo1"));
    EXPECT_EQ(mode.header.reserved_8, 0);
    EXPECT_EQ(mode.vertex_words.size(), 3u);
    ASSERT_EQ(mode.records.size(), 1u);
    EXPECT_EQ(mode.records[0].reserved_0, 0);
    EXPECT_EQ(mode.records[0].name[3], 'n');
    ASSERT_EQ(mode.cells.size(), 1u);
    // The cell's axis is read back as its raw unsigned value.
    EXPECT_EQ(mode.cells[0].axis0, 0xFFFF);

    // A data length one byte short of what the counts describe makes the read fail with 0.
    EXPECT_EQ(ReadModeData(&mode, file.get(), DataHeader(0, u32(bytes.size()) - 1)), 0);
}

// The three 16-bit counts are checked against the data before anything is
// sized by them: a 72-byte tag once took almost 5 MB.
TEST(ModeData, WhatTheReaderHoldsIsBoundedByTheTagsBytes) {
    const std::vector<u8> good = ExpectedModeBytes();
    const std::vector<u8> header_only(good.begin(), good.begin() + 72);
    // Each case lists the byte offsets of the 16-bit counts to overwrite (10 for vertex words, 12
    // for records, 14 for cells) and whether the read must succeed.
    const std::vector<pirn_test::HostileCountsCase> cases = {
        {"a header alone claiming 65535 of everything", header_only, {10, 12, 14}, false},
        {"a whole tag claiming 65535 cells", good, {14}, false},
        {"a whole tag claiming 65535 records", good, {12}, false},
        {"the tag as it is", good, {}, true},
    };
    // The bound passed is the 84 section bytes of the true tag.
    pirn_test::ExpectReaderHoldsNoMoreThanTheBytesDescribe(cases, size_t{12 + 64 + 8}, [](const std::vector<u8>& bytes) {
        File file(pirn::OpenScratchFile());
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
        ModeData mode;
        return ReadModeData(&mode, file.get(), DataHeader(0, u32(bytes.size())));
    });
}

}  // namespace
