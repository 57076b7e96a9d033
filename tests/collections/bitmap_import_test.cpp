// Bitmaps, shadows and alpha masks from files: the checks and their
// messages, the colour-table question, and replacing selected bitmaps.

#include "collections/bitmap_import.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pref_store.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/support/test_support.h"

namespace pirn {
namespace {

// Path of a file from the PNG test suite, under the source tree's tests/data folder.
std::string SuitePng(const std::string& name) { return pirn_test::SourceDir() + "/tests/data/pngsuite/png/" + name + ".png"; }

// A paletted PNG written for the test: width x 1 pixels of the given
// indices over a palette whose entry i is (i, seed, 255 - i).
std::string WritePaletted(const pirn_test::TempDir& dir, const std::string& name, const std::vector<u8>& indices,
                          u8 seed) {
    ImageFile file;
    InitImageFile(&file, dir.file(name + ".png"));
    file.type = kTypePng;
    // The indices form a single row, so the width is their count.
    SetImagePixels(&file.image, u32(indices.size()), 1, kFormatColorIndex, indices.data());
    // The loop below writes 3 x 256 bytes, so kPaletteBytes must hold at least that many.
    u8 palette[kPaletteBytes];
    // The green byte of every entry is the seed, so files with different seeds bring different
    // tables over the same red and blue ramp.
    for (u32 i = 0; i < 256; ++i) {
        palette[3 * i] = u8(i);
        palette[3 * i + 1] = seed;
        palette[3 * i + 2] = u8(255 - i);
    }
    SetImagePalette(&file.image, 256, palette);
    // A failed save marks the test as failed, but the path is still returned.
    EXPECT_TRUE(SaveImageFile(&file));
    return file.path;
}

// Writes a width x height 8-bit greyscale PNG; grey must hold width * height bytes.
std::string WriteGrey(const pirn_test::TempDir& dir, const std::string& name, u32 width, u32 height,
                      const std::vector<u8>& grey) {
    ImageFile file;
    InitImageFile(&file, dir.file(name + ".png"));
    file.type = kTypePng;
    SetImagePixels(&file.image, width, height, kFormatAlpha, grey.data());
    EXPECT_TRUE(SaveImageFile(&file));
    return file.path;
}

TEST(ImportChecks, EachFileProblemHasItsMessage) {
    pirn_test::TempDir dir;
    // Text saved under a .png name, which no image format recognises.
    pirn_test::WriteAll(dir.file("notes.png"), std::string("not a picture at all"));
    std::vector<u8> cut = pirn_test::ReadAll(SuitePng("basn3p08"));
    cut.resize(cut.size() - 80);  // the headers stand, the pixel data is cut
    pirn_test::WriteAll(dir.file("cut.png"), cut);
    // A damaged header is no PNG; damage after it is found when the pixels
    // are read.
    std::vector<u8> header = pirn_test::ReadAll(SuitePng("basn3p08"));
    // A PNG's 8 signature bytes plus the chunk's length and type put the IHDR height at byte 20.
    // The check therefore rejects the file as no PNG at all.
    header[20] ^= 1;  // the IHDR height, against its CRC
    pirn_test::WriteAll(dir.file("header.png"), header);
    std::vector<u8> palette = pirn_test::ReadAll(SuitePng("basn3p08"));
    // The search stops one short of std::end, which leaves out the literal's trailing NUL.
    const auto plte = std::search(palette.begin(), palette.end(), std::begin("PLTE"), std::end("PLTE") - 1);
    ASSERT_NE(plte, palette.end());
    // Ten bytes from the chunk type is six bytes into the palette data. The error names the chunk
    // and a CRC error.
    plte[10] ^= 1;  // a colour, against the chunk's CRC
    pirn_test::WriteAll(dir.file("palette.png"), palette);
    // Sides past 32767 cannot be stored in a tag.
    const std::string widest = WritePaletted(dir, "widest", std::vector<u8>(32767, 2), 0);
    const std::string wide = WritePaletted(dir, "wide", std::vector<u8>(32768, 2), 0);
    const std::string tall = WriteGrey(dir, "tall", 1, 32768, std::vector<u8>(32768, 9));
    const char* const kV5Bmp =
        "'basn2c08.bmp': BMPs with the 124-byte header are not read: save it as a 24-bit BMP without colour-space "
        "header, or as a PNG.";
    // An empty message means that check must raise no error. For wide.png and tall.png the other
    // kind's check fails on the format before the size is looked at.
    const struct {
        std::string path;
        bool paletted_ok, greyscale_ok;
        const char* paletted_error;
        const char* greyscale_error;
    } cases[] = {
        {SuitePng("basn3p08"), true, false, "", "'basn3p08.png': The image is not 8-bit greyscale."},
        {SuitePng("basn0g08"), false, true, "'basn0g08.png': The image is not 8-bit paletted.", ""},
        {SuitePng("basn2c08"), false, false, "'basn2c08.png': The image is not 8-bit paletted.",
         "'basn2c08.png': The image is not 8-bit greyscale."},
        {dir.file("notes.png"), false, false, "'notes.png': The file is not of the right format.",
         "'notes.png': The file is not of the right format."},
        {dir.file("missing.png"), false, false, "'missing.png': The file is not of the right format.",
         "'missing.png': The file is not of the right format."},
        // Refused for a known reason: the box names it and what to do.
        {dir.file("cut.png"), false, false, "'cut.png': The file is cut short: it holds less than its header promises.",
         "'cut.png': The file is cut short: it holds less than its header promises."},
        // Found while identifying: a BMP of the header most programs write today.
        {pirn_test::SourceDir() + "/tests/data/pngsuite/bmp/basn2c08.bmp", false, false, kV5Bmp, kV5Bmp},
        {SuitePng("basn0g01"), false, false, "'basn0g01.png': 1-bit images are not read: save it as an 8-bit PNG.",
         "'basn0g01.png': 1-bit images are not read: save it as an 8-bit PNG."},
        {SuitePng("basn3p04"), false, false, "'basn3p04.png': 4-bit images are not read: save it as an 8-bit PNG.",
         "'basn3p04.png': 4-bit images are not read: save it as an 8-bit PNG."},
        {SuitePng("basn0g16"), false, false,
         "'basn0g16.png': 16-bit channels are not read: save it with 8 bits per channel.",
         "'basn0g16.png': 16-bit channels are not read: save it with 8 bits per channel."},
        {SuitePng("basn4a08"), false, false,
         "'basn4a08.png': Grey with alpha is not read: save it as RGBA, or as grey without alpha.",
         "'basn4a08.png': Grey with alpha is not read: save it as RGBA, or as grey without alpha."},
        {dir.file("header.png"), false, false, "'header.png': The file is not of the right format.",
         "'header.png': The file is not of the right format."},
        {dir.file("palette.png"), false, false, "'palette.png': The PNG data is damaged (PLTE: CRC error).",
         "'palette.png': The PNG data is damaged (PLTE: CRC error)."},
        {widest, true, false, "", "'widest.png': The image is not 8-bit greyscale."},
        {wide, false, false, "'wide.png': The image is larger than 32767 pixels on a side.",
         "'wide.png': The image is not 8-bit greyscale."},
        {tall, false, false, "'tall.png': The image is not 8-bit paletted.",
         "'tall.png': The image is larger than 32767 pixels on a side."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each file goes through both checks, each time with fresh prompts and a fresh ImageFile,
        // so errors from one check cannot show up under the other.
        for (bool paletted : {true, false}) {
            ScriptedPrompts prompts;
            ImageFile file;
            InitImageFile(&file, c.path);
            const bool ok = paletted ? CheckPalettedImage(&file, prompts) : CheckGreyscaleImage(&file, prompts);
            EXPECT_EQ(ok, paletted ? c.paletted_ok : c.greyscale_ok);
            // The stream is null afterwards whether the check passed or failed.
            EXPECT_EQ(file.stream, nullptr) << "the check closes the file";
            const std::string expected = paletted ? c.paletted_error : c.greyscale_error;
            if (expected.empty())
                EXPECT_TRUE(prompts.errors.empty());
            else
                EXPECT_EQ(prompts.errors, std::vector<std::string>{expected});
        }
    }
}

TEST(ImportBitmaps, IncompatiblePaletteAsksBeforeReplacingTheTable) {
    pirn_test::TempDir dir;
    Collection c;
    InitCollection(&c);
    ScriptedPrompts prompts;
    // The first file brings its palette; the second's colours (seed 9) have
    // no room, since the table holds 256 distinct colours.
    const std::string first = WritePaletted(dir, "first", {2, 3, 0}, 1);
    const std::string second = WritePaletted(dir, "second", {5, 1}, 9);
    // The collection starts empty, so the first file's palette is taken without a question.
    ASSERT_EQ(AddBitmapsFromFiles(&c, {first}, false, prompts), 1u);
    EXPECT_STREQ(c.bitmaps[0]->name, "first");
    // Entry 200 is not used by any pixel, yet its green byte is the seed, so the whole table was
    // copied.
    EXPECT_EQ(c.colors[3 * 200 + 1], 1);

    ImageFile file;
    InitImageFile(&file, second);
    // The add below is given this file after it has passed the paletted check.
    ASSERT_TRUE(CheckPalettedImage(&file, prompts));
    // Answers index the buttons in the order they were offered: 0 is Replace, 1 is Cancel.
    prompts.answers = {1};  // Cancel
    // Cancel returns null and adds no bitmap.
    EXPECT_EQ(AddBitmapWithPrompt(&c, &file, nullptr, prompts), nullptr);
    ASSERT_EQ(prompts.questions.size(), 1u);
    // The question carries an "Error|" prefix ahead of the message.
    EXPECT_EQ(prompts.questions[0],
              "Error|'second.png': The image is not compatible with the existing color table.\nWould you like to "
              "replace the color table in the tag with the one in the file?");
    EXPECT_EQ(prompts.asked_buttons, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_EQ(GetCollectionBitmapCount(c), 1u);
    EXPECT_EQ(c.colors[3 * 200 + 1], 1) << "Cancel leaves the table";

    // The same checked file is offered again after the cancel.
    prompts.answers = {0};  // Replace
    CollectionBitmap* b = AddBitmapWithPrompt(&c, &file, nullptr, prompts);
    ASSERT_NE(b, nullptr);
    // Replace copied the file's table: green is now the second seed, 9.
    EXPECT_EQ(c.colors[3 * 200 + 1], 9);
    // Index 5 stays opaque as (255, 5); index 1 comes out as the transparent pair (0, 0).
    EXPECT_EQ(b->pixels, (std::vector<u8>{255, 5, 0, 0}));
    EXPECT_TRUE(prompts.errors.empty());
}

TEST(ImportBitmaps, AFileListWithOneBadFileAddsNothing) {
    pirn_test::TempDir dir;
    Collection c;
    InitCollection(&c);
    ScriptedPrompts prompts;
    const std::string good = WritePaletted(dir, "good", {2}, 1);
    // The first file is fine, but one bad file in the list means no bitmap is added and the count
    // is 0. Only the bad file's error is shown.
    EXPECT_EQ(AddBitmapsFromFiles(&c, {good, SuitePng("basn2c08")}, false, prompts), 0u);
    EXPECT_EQ(GetCollectionBitmapCount(c), 0u);
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"'basn2c08.png': The image is not 8-bit paletted."});
}

TEST(ImportBitmaps, BitmapsImportedTogetherKeepPixelsOfTheirOwn) {
    // One import places every bitmap's pixels side by side in one block:
    // each still reads, changes, grows and goes on its own.
    pirn_test::TempDir dir;
    Collection c;
    InitCollection(&c);
    ScriptedPrompts prompts;
    const std::vector<std::string> paths = {WritePaletted(dir, "a", {2, 3}, 1), WritePaletted(dir, "b", {4, 0, 5}, 1),
                                            WritePaletted(dir, "c", {6}, 1)};
    // Three files give three bitmaps, in file order.
    ASSERT_EQ(AddBitmapsFromFiles(&c, paths, false, prompts), 3u);
    CollectionBitmap* a = c.bitmaps[0].get();
    CollectionBitmap* b = c.bitmaps[1].get();
    CollectionBitmap* last = c.bitmaps[2].get();
    // Each index i becomes (255, i); the 0 in b becomes the transparent pair (0, 0).
    EXPECT_EQ(a->pixels, (std::vector<u8>{255, 2, 255, 3}));
    EXPECT_EQ(b->pixels, (std::vector<u8>{255, 4, 0, 0, 255, 5}));
    // b, the only one with a transparent pixel here, carries kBitmapRle.
    EXPECT_EQ(b->flags, kBitmapRle);
    EXPECT_EQ(last->pixels, (std::vector<u8>{255, 6}));
    // Writes into a and grows b by one pixel, then checks that no neighbour's bytes moved or
    // changed.
    a->pixels[3] = 9;
    b->pixels.resize(8);
    b->pixels[6] = 7;
    EXPECT_EQ(a->pixels, (std::vector<u8>{255, 2, 255, 9}));
    EXPECT_EQ(b->pixels, (std::vector<u8>{255, 4, 0, 0, 255, 5, 7, 0}));
    EXPECT_EQ(last->pixels, (std::vector<u8>{255, 6}));
    // Deleting the other two leaves last's pixels as they were.
    ASSERT_TRUE(DeleteCollectionBitmap(&c, a));
    ASSERT_TRUE(DeleteCollectionBitmap(&c, b));
    EXPECT_EQ(last->pixels, (std::vector<u8>{255, 6})) << "the last one holds the block alone";

    const std::string grey = WriteGrey(dir, "grey", 2, 1, {0, 40});
    // Shadow mode with the same file twice adds two bitmaps at positions 1 and 2, after last.
    ASSERT_EQ(AddBitmapsFromFiles(&c, {grey, grey}, true, prompts), 2u);
    EXPECT_EQ(c.bitmaps[1]->pixels, (std::vector<u8>{0, 0, 255, 40}));
    EXPECT_EQ(c.bitmaps[2]->pixels, (std::vector<u8>{0, 0, 255, 40}));
    EXPECT_TRUE(prompts.errors.empty());
}

TEST(ImportShadows, GreyBecomesTheIndexAndNonZeroGreyIsOpaque) {
    pirn_test::TempDir dir;
    Collection c;
    InitCollection(&c);
    ScriptedPrompts prompts;
    // The file name without its extension becomes the bitmap name, space included.
    const std::string path = WriteGrey(dir, "Cast Shadow", 3, 1, {0, 90, 255});
    ASSERT_EQ(AddBitmapsFromFiles(&c, {path}, true, prompts), 1u);
    const CollectionBitmap& shadow = *c.bitmaps[0];
    EXPECT_STREQ(shadow.name, "Cast Shadow");
    EXPECT_EQ(shadow.flags, kBitmapShadow);
    // Grey 0 gives (0, 0); grey 90 and 255 give (255, 90) and (255, 255).
    EXPECT_EQ(shadow.pixels, (std::vector<u8>{0, 0, 255, 90, 255, 255}));
    // A paletted file is refused in shadow mode with the greyscale message, and nothing is added.
    EXPECT_EQ(AddBitmapsFromFiles(&c, {SuitePng("basn3p08")}, true, prompts), 0u);
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"'basn3p08.png': The image is not 8-bit greyscale."});
}

TEST(ImportNames, FileNamesBecomeBitmapNamesOfAtMost63Characters) {
    EXPECT_EQ(BitmapNameFromPath("/x/y/Walk 01.png"), "Walk 01");
    // Seventy characters are cut to 63, and the extension is dropped whatever its length.
    EXPECT_EQ(BitmapNameFromPath("/x/y/" + std::string(70, 'w') + ".tiff"), std::string(63, 'w'));
    EXPECT_EQ(BitmapNameFromPath("/x/caf\xC3\xA9.bmp"), "caf\x8E") << "UTF-8 to the program's 8-bit text";
}

TEST(ImportAlpha, MaskSizeMustMatchTheBitmap) {
    pirn_test::TempDir dir;
    Collection c;
    InitCollection(&c);
    // A 3 x 2 bitmap without pixel data, checked against a 2 x 2 mask.
    CollectionBitmap* b = AddCollectionBitmap(&c, "b", 0, nullptr, 3, 2, 2, nullptr);
    const std::string path = WriteGrey(dir, "mask", 2, 2, {0, 1, 2, 3});
    ImageFile file;
    InitImageFile(&file, path);
    ScriptedPrompts prompts;
    ASSERT_TRUE(CheckGreyscaleImage(&file, prompts));
    // The mask passes the greyscale check but not the size check. The message gives the file's
    // size first, then the bitmap's.
    EXPECT_FALSE(CheckAlphaMask(b, file, prompts));
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"'mask.png': The alpha mask must have the same dimensions as "
                                                       "the image. Found: 2 x 2. Expected: 3 x 2."});
}

// Three 2x1 bitmaps, "Walk 00" to "Walk 02", with every byte 255, so each pixel is opaque with
// index 255. The table matches seed 1, so files written with seed 1 raise no colour question. A
// sequence's first frame shows "Walk 01".
struct ReplaceFixture {
    pirn_test::TempDir dir;
    Collection c;
    std::vector<CollectionBitmap*> bitmaps;
    ScriptedPrompts prompts;
    ReplaceFixture() {
        InitCollection(&c);
        for (const char* name : {"Walk 00", "Walk 01", "Walk 02"}) {
            std::vector<u8> pixels(2 * 2, 255);
            bitmaps.push_back(AddCollectionBitmap(&c, name, 0, pixels.data(), 2, 1, 2, nullptr));
        }
        // The table holds the palette the files use (seed 1).
        for (u32 i = 0; i < 256; ++i) {
            c.colors[3 * i] = u8(i);
            c.colors[3 * i + 1] = 1;
            c.colors[3 * i + 2] = u8(255 - i);
        }
        CollectionSequence* s = AddSequence(&c, "Walk");
        // This reference lets the tests see whether a replacement keeps the replaced bitmap's
        // place.
        s->frames[0].instances[0].standard.bitmap = bitmaps[1];
    }
};

TEST(ImportReplace, ByOrderNeedsAtLeastAsManySelectedBitmapsAsFiles) {
    ReplaceFixture f;
    const std::string a = WritePaletted(f.dir, "a", {2}, 1), b = WritePaletted(f.dir, "b", {3}, 1);
    // Two files and one selected bitmap: nothing is replaced, and the error gives both counts.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {a, b}, {f.bitmaps[2]}, kReplaceBitmaps, kMapByOrder, f.prompts), 0u);
    EXPECT_EQ(f.prompts.errors, std::vector<std::string>{"1 bitmaps were selected, expected at least 2"});
    f.prompts.errors.clear();
    // Files map to the selection in its order: a replaces bitmaps[1] and b replaces bitmaps[0],
    // each taking its file's name.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {a, b}, {f.bitmaps[1], f.bitmaps[0]}, kReplaceBitmaps, kMapByOrder,
                                      f.prompts),
              2u);
    EXPECT_TRUE(f.prompts.errors.empty());
    EXPECT_STREQ(f.c.bitmaps[1]->name, "a");
    EXPECT_EQ(f.c.bitmaps[1]->pixels, (std::vector<u8>{255, 2}));
    // The replacement sits in the same slot, so the sequence's reference, untouched by the test,
    // now points at it.
    EXPECT_EQ(f.c.sequences[0]->frames[0].instances[0].standard.bitmap, f.c.bitmaps[1].get())
        << "the view shows the replacement";
    EXPECT_STREQ(f.c.bitmaps[0]->name, "b");
}

TEST(ImportReplace, ByNameListsTheBitmapsNoFileNames) {
    ReplaceFixture f;
    std::vector<CollectionBitmap*> selected = f.bitmaps;
    // 3 + 12 = 15 bitmaps are selected against a single file.
    for (int i = 0; i < 12; ++i) {
        std::vector<u8> pixels(2, 255);
        selected.push_back(
            AddCollectionBitmap(&f.c, ("Extra " + std::to_string(i)).c_str(), 0, pixels.data(), 1, 1, 2, nullptr));
    }
    const std::string w1 = WritePaletted(f.dir, "Walk 01", {4}, 1);
    // Only "Walk 01" matches, so 14 bitmaps are unmatched and nothing is replaced.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {w1}, selected, kReplaceBitmaps, kMapByName, f.prompts), 0u);
    ASSERT_EQ(f.prompts.errors.size(), 1u);
    // The message names the first ten unmatched bitmaps in selection order and counts the other
    // four.
    EXPECT_EQ(f.prompts.errors[0],
              "The following bitmaps were not matched by name: Walk 00, Walk 02, Extra 0, Extra 1, Extra 2, Extra 3, "
              "Extra 4, Extra 5, Extra 6, Extra 7, (4 more)");
    EXPECT_STREQ(f.c.bitmaps[1]->name, "Walk 01");
    EXPECT_EQ(f.c.bitmaps[1]->pixels[1], 255) << "nothing replaced";

    f.prompts.errors.clear();
    // With only the matching bitmap selected, the one file replaces it.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {w1}, {f.bitmaps[1]}, kReplaceBitmaps, kMapByName, f.prompts), 1u);
    EXPECT_EQ(f.c.bitmaps[1]->pixels, (std::vector<u8>{255, 4}));
}

TEST(ImportReplace, ShadowsAndAlphasFromGreyFiles) {
    ReplaceFixture f;
    const std::string grey = WriteGrey(f.dir, "g", 2, 1, {0, 50});
    // Replacing shadows turns an ordinary bitmap into a shadow, using the same grey rule as shadow
    // import.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {grey}, {f.bitmaps[0]}, kReplaceShadows, kMapByOrder, f.prompts), 1u);
    EXPECT_EQ(f.c.bitmaps[0]->flags, kBitmapShadow);
    EXPECT_EQ(f.c.bitmaps[0]->pixels, (std::vector<u8>{0, 0, 255, 50}));
    CollectionBitmap* target = f.c.bitmaps[2].get();
    // A mask sets each pixel's first byte to the mask's grey, here 0 and 50, and the flags become
    // kBitmapPartialAlpha.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {grey}, {target}, kReplaceAlphas, kMapByOrder, f.prompts), 1u);
    EXPECT_EQ(target->pixels[0], 0);
    EXPECT_EQ(target->pixels[2], 50);
    EXPECT_EQ(target->flags, kBitmapPartialAlpha);
    const std::string wide = WriteGrey(f.dir, "wide", 3, 1, {1, 2, 3});
    // The second mask is 3 x 1 against a 2 x 1 bitmap, so neither mask is applied and the count is
    // 0.
    EXPECT_EQ(ReplaceBitmapsFromFiles(&f.c, {grey, wide}, {f.bitmaps[1], target}, kReplaceAlphas, kMapByOrder,
                                      f.prompts),
              0u)
        << "one mask of the wrong size stops them all";
    // The first mask would have set this byte to 0; it is still 255.
    EXPECT_EQ(f.c.bitmaps[1]->pixels[0], 255);
    // The last error gives the wrong mask's size and the size expected.
    EXPECT_TRUE(f.prompts.errors.back().find("Found: 3 x 1. Expected: 2 x 1.") != std::string::npos);
}

TEST(ImportReplace, DialogTitlesAndTheRememberedMappingMode) {
    // A count of 1 gives the singular bitmap title; counts of 3 and 2 give plural titles.
    EXPECT_STREQ(ReplaceDialogTitle(kReplaceBitmaps, 1), "Import replacement bitmap");
    EXPECT_STREQ(ReplaceDialogTitle(kReplaceShadows, 3), "Import replacement shadows");
    EXPECT_STREQ(ReplaceDialogTitle(kReplaceAlphas, 2), "Import replacement alphas");
    // With no stored value, the mode defaults to kMapByOrder.
    Prefs().Remove(kBitmapImportMappingModeKey);
    EXPECT_EQ(GetBitmapImportMappingMode(), u32(kMapByOrder));
    // kMapByName is stored under "BitmapImportMappingMode" as 1 and read back as kMapByName.
    SetBitmapImportMappingMode(kMapByName);
    i32 stored = -1;
    EXPECT_TRUE(GetPrefInt("BitmapImportMappingMode", &stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(GetBitmapImportMappingMode(), u32(kMapByName));
    // Removed again so the stored mode does not carry over into other tests.
    Prefs().Remove(kBitmapImportMappingModeKey);
}

}  // namespace
}  // namespace pirn
