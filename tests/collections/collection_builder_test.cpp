// The standard collection builder on folders of frames written by the
// tests: the three layouts, dimensions from folder names and the default,
// frame lists and orders, cropping, de-duplication, the shared palette,
// registration offsets, and every bad folder ending in its log line.

#include <gtest/gtest.h>

#include <set>

#include "collections/collection_builder.h"
#include "collections/collection_tag.h"
#include "platform/log_capture.h"
#include "platform/strings.h"
#include "tests/collections/builder_fixture.h"
#include "tests/collections/collection_fixture.h"

namespace pirn {
namespace {

using namespace builder_fixture;
using collection_fixture::MemoryStream;

// Frame k of a test sequence: an 8 x 8 frame with a rectangle whose place
// and colour tell it apart from every other k.
PixelImage NumberedFrame(u32 k) {
    // The box starts at x 1 + k % 3 and y 1 + k % 2 and always ends on row 6, four columns wide: k
    // 0 gives (1, 1)-(4, 6) and k 1 gives (2, 2)-(5, 6). The cropped size is therefore 4 x 6 or 4
    // x 5, which later tests rely on.
    const u32 x0 = 1 + k % 3, y0 = 1 + k % 2;
    // Each colour channel steps with k by a different amount and alpha stays 255, so a frame is
    // opaque inside its box and transparent elsewhere.
    const Rgba colour{u8(20 + (k * 37) % 200), u8(40 + (k * 11) % 180), u8(200 - (k * 7) % 150), 255};
    return Frame(8, 8, x0, y0, x0 + 3, 6, colour);
}

class CollectionBuilderTest : public ::testing::Test {
protected:
    // The root keeps a trailing slash because the expected log lines are built as root() + folder
    // + "/"; the bad-sequence test reassigns root_ for each of its cases.
    void SetUp() override { root_ = dir.path() + "/frames/"; }
    const std::string& root() const { return root_; }

    // Files "name 001.png".. of frames first .. first + count - 1.
    void WriteFrames(const std::string& folder, u32 count, u32 first = 0, const char* extension = "png") {
        // File names count from 001 whatever first is, so every folder holds "f 001".. while first
        // keeps the pictures of different folders apart.
        for (u32 k = 0; k < count; ++k)
            WritePicture(root() + folder + FormatString("/f %03u.%s", k + 1, extension), NumberedFrame(first + k));
    }

    // Builds the root folder and reads the written collection back.
    int Build(bool frames_then_views = false, i32 reg_x = 0, i32 reg_y = 0, bool invert = false) {
        // Settings are filled anew on every call, so a test changes order, registration point or
        // alpha inversion only through the arguments.
        CollectionBuildSettings settings;
        settings.name = "Test Build";
        settings.folder = root();
        // This is only the default; a script.txt line "BitmapOrder FramesThenViews" overrides it
        // for its own folder.
        settings.default_order = frames_then_views ? kFramesThenViews : kViewsThenFrames;
        settings.registration_x = reg_x;
        settings.registration_y = reg_y;
        settings.invert_alphas = invert;
        // The collection is reset before each build, so a second Build() in one test reads back
        // only the second build.
        InitCollection(&built);
        // The writer saves the built collection into memory and loads it back into built, so every
        // check sees what survives a save and load rather than the builder's in-memory state.
        return BuildCollection(settings, [&](Collection* c) {
            MemoryStream out;
            TagHeader header{};
            // A save that does not return 1 makes the writer report failure, which BuildCollection
            // turns into a return value of 0.
            if (SaveCollection(c, out.file, &header) != 1) return false;
            // The stream holds only the saved data, so the header is pointed at offset 0 with the
            // stream's full size as the length before loading.
            header.data_offset = 0;
            header.data_length = u32(out.Contents().size());
            // Saving left the stream at its end; without the rewind the load would start reading
            // past the data.
            std::rewind(out.file);
            return LoadCollection(&built, out.file, &header, true) == 1;
        });
    }

    // Builder messages carry a topic starting with "BuildCollection "; the rfind at position 0 is
    // a prefix test. The text of the first such topic is returned, or an empty string when nothing
    // was logged.
    std::string Topic() const {
        for (const LoggedMessage& m : log.messages())
            if (m.topic.rfind("BuildCollection ", 0) == 0) return log.TopicText(m.topic);
        return "";
    }

    // A linear search by name returns nullptr when no sequence has that name, which is how the
    // tests check that a folder was skipped.
    const CollectionSequence* Sequence(const char* name) const {
        for (const auto& s : built.sequences)
            if (std::string(s->name) == name) return s.get();
        return nullptr;
    }

    const CollectionBitmap* BitmapAt(const CollectionSequence* s, u32 frame, u32 view) const {
        // at() throws on a frame or view out of range, so a wrong guess fails the test instead of
        // reading outside the lists; the result is nullptr for an empty frame.
        return s->frames.at(frame).instances.at(view).standard.bitmap;
    }

    // The temporary folder, the log capture and the loaded collection all live as long as the
    // test, so the messages of every build in one test stay readable.
    pirn_test::TempDir dir;
    std::string root_;
    ScopedLogCapture log;
    Collection built;
};

TEST_F(CollectionBuilderTest, DimensionsFromNamesOrEightViews) {
    // 96 files fill 8 views x 12 frames exactly.
    WriteFrames("walk(8,12)", 96);
    // Unlike stand's 24, idle's 20 files get no default view count, and the folder is skipped with
    // the error line checked below.
    WriteFrames("idle", 20, 200);
    WriteFrames("stand", 24, 300);
    WriteFrames("pose(2,3)", 6, 400);
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(built.sequences.size(), 3u);
    const CollectionSequence* walk = Sequence("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->view_count, 8);
    EXPECT_EQ(walk->frame_count, 12);
    const CollectionSequence* stand = Sequence("stand");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->view_count, 8);
    // 24 files at the default 8 views give 24 / 8 = 3 frames.
    EXPECT_EQ(stand->frame_count, 3);
    EXPECT_NE(Sequence("pose"), nullptr);
    EXPECT_EQ(Sequence("idle"), nullptr);
    // 96 + 24 + 6 = 126: one bitmap per file of the three built folders, and none for the skipped
    // idle.
    EXPECT_EQ(built.bitmaps.size(), 96u + 24u + 6u);
    const std::string text = Topic();
    EXPECT_NE(text.find("****************** Begin BuildCollection log for 'Test Build' ******************\n"),
              std::string::npos);
    EXPECT_NE(text.find("ERROR: the sequence folder '" + root() +
                        "idle/' had invalid dimensions, no dimensions in script.txt and no dimensions in the name.\n"),
              std::string::npos);
    EXPECT_NE(text.find("INFO: Sequence dimensions not specified for '" + root() +
                        "stand/'; Assuming the default of 8 views.\n"),
              std::string::npos);
    EXPECT_NE(text.find("Writing collection data to disk...ok.\n"), std::string::npos);
    // Only the tail of the timing line is matched, because the number of seconds before it changes
    // from run to run.
    EXPECT_NE(text.find("s elpased\n"), std::string::npos);
}

TEST_F(CollectionBuilderTest, NamesFromFilesAreTheProgramsText) {
    // File names are UTF-8; a collection's names are 8-bit text, where
    // "\xE4" (a-umlaut) is code 0x8A.
    WritePicture(root() + "l\xC3\xA4ufer(1,2)/\xC3\xA4 1.png", NumberedFrame(0));
    WritePicture(root() + "l\xC3\xA4ufer(1,2)/\xC3\xA4 2.png", NumberedFrame(1));
    ASSERT_EQ(Build(), 1) << Topic();
    // The sequence name is the folder name without "(1,2)", converted to 8-bit text in the same
    // way.
    const CollectionSequence* s = Sequence("l\x8A" "ufer");
    ASSERT_NE(s, nullptr);
    // Bitmap names are the file names without their extension, converted like the folder name.
    EXPECT_STREQ(BitmapAt(s, 0, 0)->name, "\x8A 1");
    EXPECT_STREQ(BitmapAt(s, 1, 0)->name, "\x8A 2");
}

TEST_F(CollectionBuilderTest, FramesAndViewsFollowTheFileOrder) {
    // 2 views x 3 frames; file k is frame k / 2, view k % 2 by default.
    WriteFrames("a(2,3)", 6);
    // The same files written frames-then-views: file k is view k / 3, frame k % 3.
    WriteFrames("b(2,3)", 6, 100);
    pirn_test::WriteAll(root() + "b(2,3)/script.txt", "BitmapOrder FramesThenViews\n");
    ASSERT_EQ(Build(), 1);
    const CollectionSequence* a = Sequence("a");
    const CollectionSequence* b = Sequence("b");
    ASSERT_TRUE(a && b);
    // Bitmaps are named after their files and kept in file order.
    EXPECT_STREQ(BitmapAt(a, 1, 0)->name, "f 003");
    EXPECT_STREQ(BitmapAt(a, 2, 1)->name, "f 006");
    // With frames then views, frame 1 view 0 is file 0 x 3 + 1 = 1, "f 002"; frame 0 view 1 is
    // file 3, "f 004"; frame 2 view 1 is file 5, "f 006".
    EXPECT_STREQ(BitmapAt(b, 1, 0)->name, "f 002");
    EXPECT_STREQ(BitmapAt(b, 0, 1)->name, "f 004");
    EXPECT_STREQ(BitmapAt(b, 2, 1)->name, "f 006");
}

TEST_F(CollectionBuilderTest, TheDialogsOrderAppliesWithoutAScript) {
    WriteFrames("a(2,3)", 6);
    // Passing true sets the frames-then-views default, so frame 0 view 1 is file 1 x 3 + 0 = 3, "f
    // 004", with no script.
    ASSERT_EQ(Build(true), 1);
    EXPECT_STREQ(BitmapAt(Sequence("a"), 0, 1)->name, "f 004");
}

TEST_F(CollectionBuilderTest, FrameListsPickAndRepeatSourceFrames) {
    // run(8,4) with 16 files and (1 2 ~ 2): frame 3 is empty, frames 2 and 4
    // show the same bitmaps.
    WriteFrames("run(8,4)", 16);
    // The script ends in "\r\n", which also checks that a CRLF line is read. The 16 files form 2
    // source frames of 8 views; the list numbers source frames from 1, and "~" leaves a frame
    // empty.
    pirn_test::WriteAll(root() + "run(8,4)/script.txt", "(1 2 ~ 2)\r\n");
    // With the frames-then-views order the list picks among the frames present.
    WriteFrames("jump(2,3)", 4, 50);
    // Four files at 2 views hold 2 source frames; the list "(2 ~ 1)" builds 3 frames from them.
    pirn_test::WriteAll(root() + "jump(2,3)/script.txt", "BitmapOrder FramesThenViews\n(2 ~ 1)\n");
    ASSERT_EQ(Build(), 1);
    const CollectionSequence* run = Sequence("run");
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->frame_count, 4);
    for (u32 v = 0; v < 8; ++v) {
        // Frame 0 uses source frame 1, files 1..8 ("f 001".."f 008"); frames 1 and 3 use source
        // frame 2, files 9..16.
        EXPECT_STREQ(BitmapAt(run, 0, v)->name, FormatString("f %03u", v + 1).c_str());
        // A repeated source frame reuses the same bitmap pointers rather than copies.
        EXPECT_EQ(BitmapAt(run, 1, v), BitmapAt(run, 3, v));
        EXPECT_STREQ(BitmapAt(run, 1, v)->name, FormatString("f %03u", v + 9).c_str());
        EXPECT_EQ(BitmapAt(run, 2, v), nullptr);
    }
    const CollectionSequence* jump = Sequence("jump");
    ASSERT_NE(jump, nullptr);
    // Files: view 0 frames 0 1, view 1 frames 0 1; source frame 1 is f 002 and f 004.
    EXPECT_STREQ(BitmapAt(jump, 0, 0)->name, "f 002");
    EXPECT_STREQ(BitmapAt(jump, 0, 1)->name, "f 004");
    EXPECT_EQ(BitmapAt(jump, 1, 0), nullptr);
    // Frame 2 takes source frame 1, and with frames-then-views its view 1 is file 1 x 2 + 0 = 2,
    // "f 003".
    EXPECT_STREQ(BitmapAt(jump, 2, 1)->name, "f 003");
}

TEST_F(CollectionBuilderTest, FolderLayouts) {
    // R/bitmaps/S with R/alphas/S: BMP colours with grey BMP masks.
    for (u32 k = 0; k < 2; ++k) {
        const PixelImage frame = NumberedFrame(k);
        // Colours go under bitmaps/ and masks under alphas/, each in a folder named after the
        // sequence; the builder pairs them by the sequence folder name.
        pirn_test::WriteAll(root() + FormatString("bitmaps/masked(2,1)/c%u.bmp", k), Bmp24(frame));
        pirn_test::WriteAll(root() + FormatString("alphas/masked(2,1)/a%u.bmp", k), BmpGrey(frame));
    }
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(built.sequences.size(), 1u);
    EXPECT_STREQ(built.sequences[0]->name, "masked");
    ASSERT_EQ(built.bitmaps.size(), 2u);
    EXPECT_EQ(built.bitmaps[0]->width, 4);
    // The 8 x 8 frame is cropped to its box, columns 1..4 and rows 1..6.
    EXPECT_EQ(built.bitmaps[0]->height, 6);  // NumberedFrame(0): rows 1..6

    // R/S/bitmaps with R/S/alphas, and colour files with ".alpha" masks side by side.
    pirn_test::TempDir other;
    // The second layout keeps bitmaps/ and alphas/ inside the sequence folder; the "beside" folder
    // pairs x0.bmp with x0.alpha.bmp in one folder.
    for (u32 k = 0; k < 2; ++k) {
        const PixelImage frame = NumberedFrame(k + 10);
        pirn_test::WriteAll(other.path() + FormatString("/nested(2,1)/bitmaps/%u.png", k), Png(ColoursOf(frame)));
        pirn_test::WriteAll(other.path() + FormatString("/nested(2,1)/alphas/%u.png", k), Png(AlphaOf(frame)));
        const PixelImage beside = NumberedFrame(k + 20);
        pirn_test::WriteAll(other.path() + FormatString("/beside(2,1)/x%u.bmp", k), Bmp24(beside));
        pirn_test::WriteAll(other.path() + FormatString("/beside(2,1)/x%u.alpha.bmp", k), BmpGrey(beside));
    }
    CollectionBuildSettings settings;
    settings.name = "Other";
    settings.folder = other.path();
    Collection c;
    InitCollection(&c);
    u32 sequences = 0, bitmaps = 0;
    // This writer only counts what was built and reports success, so nothing is saved or loaded
    // back.
    ASSERT_EQ(BuildCollection(settings,
                              [&](Collection* made) {
                                  sequences = u32(made->sequences.size());
                                  bitmaps = u32(made->bitmaps.size());
                                  return true;
                              }),
              1);
    EXPECT_EQ(sequences, 2u);
    // Two sequences of 2 views x 1 frame give 4 bitmaps.
    EXPECT_EQ(bitmaps, 4u);
}

TEST_F(CollectionBuilderTest, CropsToTheAlphaAndOffsetsFromTheRegistrationPoint) {
    // 2 views: k 0 has its box at (1, 1)-(4, 6), k 1 at (2, 2)-(5, 6).
    WriteFrames("s(2,1)", 2);
    // The registration point is (4, -7). Each offset is that point minus the corner of the frame's
    // own box: view 0's corner (1, 1) gives (3, -8) and view 1's (2, 2) gives (2, -9).
    ASSERT_EQ(Build(false, 4, -7), 1);
    const CollectionSequence* s = Sequence("s");
    ASSERT_NE(s, nullptr);
    const BitmapInstance& v0 = s->frames[0].instances[0];
    const BitmapInstance& v1 = s->frames[0].instances[1];
    EXPECT_EQ(v0.standard.x, 4 - 1);
    EXPECT_EQ(v0.standard.y, -7 - 1);
    EXPECT_EQ(v1.standard.x, 4 - 2);
    EXPECT_EQ(v1.standard.y, -7 - 2);
    EXPECT_EQ(v0.standard.bitmap->width, 4);
    // View 1's box runs over rows 2..6, so it is 5 rows high, against 6 for view 0.
    EXPECT_EQ(v1.standard.bitmap->height, 5);
}

TEST_F(CollectionBuilderTest, EqualFramesBecomeOneBitmapUsedTwice) {
    // Equal after cropping, though drawn at different places of their frames.
    const Rgba red{200, 10, 10, 255};
    WritePicture(root() + "s(2,1)/a.png", Frame(8, 8, 0, 0, 2, 2, red));
    // Both boxes are 3 x 3 and red (0..2 in the 8 x 8 frame, 5..7 and 3..5 in the 10 x 6 one), so
    // after cropping the pixels match and only one bitmap is stored.
    WritePicture(root() + "s(2,1)/b.png", Frame(10, 6, 5, 3, 7, 5, red));
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(built.bitmaps.size(), 1u);
    const CollectionSequence* s = Sequence("s");
    EXPECT_EQ(BitmapAt(s, 0, 0), BitmapAt(s, 0, 1));
    // View 1's x offset is 0 - 5 from its own box's left edge at 5, though it shares the bitmap
    // cropped from a.png whose box starts at 0.
    EXPECT_EQ(s->frames[0].instances[1].standard.x, -5);  // offsets still from each frame's own box
}

TEST_F(CollectionBuilderTest, OneSharedPaletteWithTheTwoKeyColoursFirst) {
    PixelImage frame = Frame(6, 4, 0, 0, 5, 3, Rgba{250, 200, 10, 255});
    for (u32 x = 0; x < 6; ++x) {
        // Pixels are RGBA, 4 bytes each, so (y x 6 + x) x 4 + 3 is the alpha byte of column x on
        // row y of the 6-pixel-wide frame.
        frame.pixels[(1 * 6 + x) * 4 + 3] = 128;  // a half-transparent row
        frame.pixels[(3 * 6 + x) * 4 + 3] = 0;    // a transparent row inside the box's columns
    }
    // 3 x 6 x 4 + 3 is the alpha of column 0 on row 3; that one opaque pixel keeps row 3 inside
    // the crop, so the transparent row stays in the bitmap.
    frame.pixels[3 * 6 * 4 + 3] = 255;  // keeps the box 4 rows high
    WritePicture(root() + "s(2,1)/a.png", frame);
    WritePicture(root() + "s(2,1)/b.png", Frame(6, 4, 0, 0, 3, 3, Rgba{10, 120, 240, 255}));
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(built.bitmaps.size(), 2u);
    const u8* table = built.colors;
    // The table holds 3 bytes per entry; its first two entries, 6 bytes, must be the two key
    // colours whatever the frames contain.
    EXPECT_EQ(std::vector<u8>(table, table + 6), (std::vector<u8>{0, 0, 255, 255, 0, 255}));
    std::set<u32> yellow_or_blue;
    for (const auto& bitmap : built.bitmaps) {
        // Built pixels take two bytes each: an alpha first, then a palette index. Pixels with
        // alpha 0 are skipped because their index carries no colour.
        for (size_t i = 0; i < bitmap->pixels.size(); i += 2) {
            if (bitmap->pixels[i] == 0) continue;
            const u8 index = bitmap->pixels[i + 1];
            // Indices 0 and 1 are the key colours, so no visible pixel may use them.
            EXPECT_GE(index, 2);
            const u8* c = &table[index * 3];
            yellow_or_blue.insert(u32(c[0]) << 16 | u32(c[1]) << 8 | c[2]);
        }
    }
    // The packed colours are the two drawn ones, (250, 200, 10) = 0xFAC80A and (10, 120, 240) =
    // 0x0A78F0, so the palette keeps them exactly.
    EXPECT_EQ(yellow_or_blue, (std::set<u32>{0xFAC80A, 0x0A78F0}));
    const CollectionBitmap& a = *built.bitmaps[0];
    EXPECT_TRUE(a.flags & kBitmapRle);          // it has transparent pixels
    EXPECT_TRUE(a.flags & kBitmapPartialAlpha);  // and half-transparent ones
    // Column 2 on row 1 of a 6-wide bitmap has its alpha at (1 x 6 + 2) x 2; 128 / 16 = 8 and 8 x
    // 17 = 136.
    EXPECT_EQ(a.pixels[(1 * 6 + 2) * 2], 136);   // 128 as the codec keeps alphas: (a / 16) x 17
    // The transparent row keeps alpha 0 inside the crop.
    EXPECT_EQ(a.pixels[(3 * 6 + 2) * 2], 0);
}

TEST_F(CollectionBuilderTest, InvertedAlphas) {
    // A mask drawn black on white.
    PixelImage frame = NumberedFrame(0);
    PixelImage mask = AlphaOf(frame);
    // Flipping each mask byte gives a black-on-white mask, which the invert setting turns back; a
    // width of 4 shows the crop found the same box as the unflipped mask would.
    for (u8& b : mask.pixels) b = u8(255 - b);
    pirn_test::WriteAll(root() + "s(1,1)/x.png", Png(ColoursOf(frame)));
    pirn_test::WriteAll(root() + "s(1,1)/x.alpha.png", Png(mask));
    ASSERT_EQ(Build(false, 0, 0, true), 1);
    ASSERT_EQ(built.bitmaps.size(), 1u);
    EXPECT_EQ(built.bitmaps[0]->width, 4);
}

TEST_F(CollectionBuilderTest, BadSequencesAreSkippedWithTheirLine) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> write;
        // The line is matched whole after every "%s" is replaced, so a single character difference
        // fails that case.
        const char* line;  // with %s for the colour folder path
    };
    const Case cases[] = {
        {"alpha count",
         [&](const std::string& f) {
             // Two colour files and one ".alpha" mask: the alpha count check comes before the file
             // count check for bad(2,2), which would expect 4.
             WriteFrames(f, 2);
             pirn_test::WriteAll(root() + f + "/f 001.alpha.png", Png(AlphaOf(NumberedFrame(0))));
         },
         "ERROR: found 1 alphas for sequence 'bad', expected 2\n"},
        {"too few files",
         [&](const std::string& f) { WriteFrames(f, 3); },
         "ERROR: sequence folder '%s' contains 3 bitmaps, expected 4\n"},
        {"frame list length",
         [&](const std::string& f) {
             WriteFrames(f, 4);
             // Four files at 2 views are 2 source frames, so the list must name 2 frames, not 3.
             pirn_test::WriteAll(root() + f + "/script.txt", "(1 2 1)\n");
         },
         "ERROR: script.txt in sequence folder '%s' specifies 3 frames, expected 2\n"},
        {"frame list past the files",
         [&](const std::string& f) {
             WriteFrames(f, 4);
             // Index 9 is past the 2 source frames the 4 files hold.
             pirn_test::WriteAll(root() + f + "/script.txt", "(1 9)\n");
         },
         "ERROR: script.txt in sequence folder '%s' specified a frame index (9), larger than the number of frames "
         "found in the folder (2).\n"},
        {"colour file",
         [&](const std::string& f) {
             WriteFrames(f, 3);
             pirn_test::WriteAll(root() + f + "/f 004.png", std::string("not a picture"));
         },
         "ERROR: the color bitmap file '%sf 004.png' could not be loaded.\n"},
        {"colour file of a refused kind",
         [&](const std::string& f) {
             WriteFrames(f, 3);
             // The picture comes from a PNG test-suite file with 16-bit channels, which the reader
             // refuses with the reason shown in the line.
             pirn_test::WriteAll(root() + f + "/f 004.png",
                                 pirn_test::ReadAll(pirn_test::SourceDir() + "/tests/data/pngsuite/png/basn2c16.png"));
         },
         "ERROR: the color bitmap file '%sf 004.png' could not be loaded: 16-bit channels are not read: save it with "
         "8 bits per channel.\n"},
        {"alpha file",
         [&](const std::string& f) {
             WriteFrames(f + "/bitmaps", 4);
             // Names sort "x.bmp" before "y1".."y3", so the broken mask is the one named in the
             // line; the colours live under bitmaps/ while %s stays the sequence folder.
             pirn_test::WriteAll(root() + f + "/alphas/x.bmp", std::string("BM broken"));
             for (u32 k = 1; k < 4; ++k)
                 pirn_test::WriteAll(root() + f + FormatString("/alphas/y%u.bmp", k), BmpGrey(NumberedFrame(k)));
         },
         "ERROR: the alpha bitmap file '%salphas/x.bmp' could not be loaded.\n"},
        {"alpha not grey",
         [&](const std::string& f) {
             WriteFrames(f, 4);
             for (u32 k = 0; k < 4; ++k) {
                 PixelImage paletted;
                 // The masks are 8 x 8 colour-indexed pictures with a 2-entry palette, not 8-bit
                 // grey.
                 SetImagePixels(&paletted, 8, 8, kFormatColorIndex, nullptr);
                 const u8 palette[6] = {0, 0, 0, 200, 0, 0};
                 SetImagePalette(&paletted, 2, palette);
                 pirn_test::WriteAll(root() + f + FormatString("/f %03u.alpha.png", k + 1), Png(paletted));
             }
         },
         "WARNING: the alpha bitmap file '%sf 001.alpha.png' was not 8-bit grayscale.\n"},
        {"alpha size",
         [&](const std::string& f) {
             WriteFrames(f, 4);
             for (u32 k = 0; k < 4; ++k)
                 pirn_test::WriteAll(root() + f + FormatString("/f %03u.alpha.png", k + 1),
                                     Png(AlphaOf(Frame(9, 8, 0, 0, 3, 3, Rgba{0, 0, 0, 255}))));
         },
         "ERROR: the alpha bitmap file '%sf 001.alpha.png' had different dimensions than its color counterpart, "
         "'%sf 001.png'.\n"},
        {"one column",
         [&](const std::string& f) {
             WriteFrames(f, 3);
             // This box spans column 2 only, from row 0 to row 7; the case expects the
             // empty-after-cropping line for it.
             WritePicture(root() + f + "/f 004.png", Frame(8, 8, 2, 0, 2, 7, Rgba{9, 9, 9, 255}));
         },
         "ERROR: bitmap '%sf 004.png' is empty after cropping (missing alpha channel?)\n"},
        {"no alpha at all",
         [&](const std::string& f) {
             WriteFrames(f, 3);
             // Every pixel has alpha 0, so the crop finds nothing.
             WritePicture(root() + f + "/f 004.png", Frame(8, 8, 0, 0, 0, 0, Rgba{9, 9, 9, 0}));
         },
         "ERROR: bitmap '%sf 004.png' is empty after cropping (missing alpha channel?)\n"},
        {"no views",
         [&](const std::string&) { WriteFrames("bad(0,5)", 5); },
         "ERROR: the sequence folder '%s' names 0 views and 5 frames; each must be at least 1 and views x frames at "
         "most 65534.\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered root, so folders written by earlier cases are not built
        // again.
        root_ = dir.path() + FormatString("/case %d/", ++number);
        // Clearing the log lets Topic() find this case's build rather than an earlier one.
        log.Clear();
        // The good 1 x 1 sequence gives the build something usable; without it the build would
        // fail with the no-usable-bitmaps line and return 0.
        WriteFrames("good(1,1)", 1, 900);
        // The "no views" case writes its own bad(0,5) folder and ignores the folder it is given,
        // so the expected path must use that name.
        const std::string folder = std::string(c.what) == "no views" ? "bad(0,5)" : "bad(2,2)";
        c.write(folder);
        ASSERT_EQ(Build(), 1) << Topic();
        EXPECT_EQ(built.sequences.size(), 1u);
        // Only the good sequence's one bitmap may remain, so bitmaps loaded from the bad folder
        // before it failed must be dropped.
        EXPECT_EQ(built.bitmaps.size(), 1u) << "a skipped sequence leaves no bitmap behind";
        const std::string path = root() + folder + "/";
        std::string line = c.line;
        // Every "%s" is replaced; the alpha-size line has two.
        for (size_t at; (at = line.find("%s")) != std::string::npos;) line.replace(at, 2, path);
        EXPECT_NE(Topic().find(line), std::string::npos) << Topic();
        bool level_one = false;
        for (const LoggedMessage& m : log.messages())
            if (m.text == line) level_one = m.level == 1;
        EXPECT_TRUE(level_one);
    }
}

TEST_F(CollectionBuilderTest, FewerFramesUsedThanFilesIsAWarning) {
    // s(2,1) needs 2 files; with 4 the extra files are unused, with a warning, and the sequence
    // keeps its 1 frame.
    WriteFrames("s(2,1)", 4);
    ASSERT_EQ(Build(), 1);
    EXPECT_NE(Topic().find("WARNING: sequence folder '" + root() +
                           "s(2,1)/' contains 4 bitmaps, expected 2. Some bitmaps will not be used.\n"),
              std::string::npos);
    EXPECT_EQ(Sequence("s")->frame_count, 1);
}

TEST_F(CollectionBuilderTest, NothingToBuildFailsWithoutWriting) {
    // Three files without dimensions cannot fill the default 8 views, so the root holds no usable
    // sequence.
    WriteFrames("idle", 3);
    bool written = false;
    CollectionBuildSettings settings;
    settings.name = "Empty";
    settings.folder = root();
    EXPECT_EQ(BuildCollection(settings,
                              [&](Collection*) {
                                  written = true;
                                  return true;
                              }),
              0);
    // With nothing built the writer is never called, and BuildCollection returns 0.
    EXPECT_FALSE(written);
    EXPECT_NE(Topic().find("ERROR: no usable bitmaps were found in '" + root() + "'.\n"), std::string::npos);
}

TEST_F(CollectionBuilderTest, AFailedWriteIsReported) {
    WriteFrames("s(1,1)", 1);
    CollectionBuildSettings settings;
    settings.name = "Unwritten";
    settings.folder = root();
    // A writer that returns false makes the build return 0 even though the frames were fine.
    EXPECT_EQ(BuildCollection(settings, [](Collection*) { return false; }), 0);
    EXPECT_NE(Topic().find("Writing collection data to disk...failed!\n"), std::string::npos);
}

TEST_F(CollectionBuilderTest, EachBuildHasATopicOfItsOwn) {
    WriteFrames("s(1,1)", 1);
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(Build(), 1);
    std::set<std::string> topics;
    // Both builds log under distinct topics, so the set holds exactly two.
    for (const LoggedMessage& m : log.messages()) topics.insert(m.topic);
    ASSERT_EQ(topics.size(), 2u);
    int first = -1, second = -1;
    ASSERT_EQ(std::sscanf(topics.begin()->c_str(), "BuildCollection %d (Test Build)", &first), 1);
    ASSERT_EQ(std::sscanf(std::next(topics.begin())->c_str(), "BuildCollection %d (Test Build)", &second), 1);
    // std::set orders topics as text, which can put a larger number first, so only the distance
    // between the two numbers is checked.
    EXPECT_EQ(std::abs(second - first), 1);
}

}  // namespace
}  // namespace pirn

namespace pirn {
namespace {

// Frame files cut short or with bytes changed: each is refused with a line
// or builds, never more.
TEST(CollectionBuilderDamage, DamagedFramesEndInLines) {
    // Each of the 60 rounds damages either the colour PNG or the grey BMP mask of a one-frame
    // sequence and builds it. Nothing is asserted; a round passes when the build returns.
    pirn_test::TempDir dir;
    ScopedLogCapture log;
    const std::vector<u8> png = builder_fixture::Png(NumberedFrame(3));
    const std::vector<u8> bmp = builder_fixture::BmpGrey(NumberedFrame(3));
    u32 seed = 99;
    // A fixed seed and u32 wrap-around make the damage the same on every run; the top 16 bits of
    // the state are returned.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 60; ++round) {
        const std::string folder = dir.path() + FormatString("/r%d/s(1,1)/", round);
        std::vector<u8> colour = png, alpha = bmp;
        // Odd rounds damage the colour file and even rounds the mask.
        std::vector<u8>& victim = round % 2 ? colour : alpha;
        if (round % 3 == 0) {
            // Every third round cuts the file short; a result of 0 leaves it empty.
            victim.resize(next() % victim.size());
        } else {
            // The other rounds overwrite 4 bytes at pseudo-random places.
            for (int n = 0; n < 4; ++n) victim[next() % victim.size()] = u8(next());
        }
        pirn_test::WriteAll(folder + "x.png", colour);
        pirn_test::WriteAll(folder + "x.alpha.bmp", alpha);
        CollectionBuildSettings settings;
        settings.name = "Damaged";
        // Each round builds its own r<N> folder, so damaged files from earlier rounds are never
        // read again.
        settings.folder = dir.path() + FormatString("/r%d", round);
        BuildCollection(settings, [](Collection* c) {
            std::string reason;
            // The writer only asks whether the built collection could be stored; the reason is
            // discarded.
            return CheckCollectionStorable(*c, &reason);
        });
    }
}

}  // namespace
}  // namespace pirn
