// The sequence editor's import and export menu without its window:
// assignment orders, bitmaps and alphas from files and plates checked
// before anything changes, and the files and plates written.

#include "collections/sequence_import.h"

#include <gtest/gtest.h>

#include "collections/plate.h"
#include "platform/file_system.h"
#include "platform/log_capture.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/support/test_support.h"

namespace pirn {
namespace {

// A w x h paletted PNG whose pixels are all `index`, over a palette whose
// entry i is (i, seed, 255 - i).
std::string WritePaletted(const std::string& path, u32 w, u32 h, u8 index, u8 seed = 7) {
    ImageFile file;
    InitImageFile(&file, path);
    file.type = kTypePng;
    // The buffer holds w * h bytes, all set to `index`; size_t{w} widens the product so a large w
    // * h cannot wrap in u32 arithmetic.
    std::vector<u8> pixels(size_t{w} * h, index);
    SetImagePixels(&file.image, w, h, kFormatColorIndex, pixels.data());
    u8 palette[kPaletteBytes];
    // All 256 entries are filled, so the palette is full; only the green channel depends on
    // `seed`, which lets a file written with another seed carry colours that differ from one
    // written with the default 7.
    for (u32 i = 0; i < 256; ++i) {
        palette[3 * i] = u8(i);
        palette[3 * i + 1] = seed;
        palette[3 * i + 2] = u8(255 - i);
    }
    SetImagePalette(&file.image, 256, palette);
    // A failed save is recorded as a test failure, but the path is still returned so the caller
    // goes on to show what the importer does with it.
    EXPECT_TRUE(SaveImageFile(&file));
    return path;
}

// A single-channel kFormatAlpha PNG filled with `value`; the tests use it both as a file the
// bitmap import must refuse as not paletted and as an alpha mask.
std::string WriteGrey(const std::string& path, u32 w, u32 h, u8 value) {
    ImageFile file;
    InitImageFile(&file, path);
    file.type = kTypePng;
    std::vector<u8> pixels(size_t{w} * h, value);
    SetImagePixels(&file.image, w, h, kFormatAlpha, pixels.data());
    EXPECT_TRUE(SaveImageFile(&file));
    return path;
}

// Each slot prints as its frame number followed by its view number, so frame 1 view 2 reads "12";
// the text stays readable only while both numbers are single digits, as they are in these tests.
std::string Slots(const std::vector<SequenceSlot>& slots) {
    std::string text;
    for (const SequenceSlot& s : slots) text += (text.empty() ? "" : " ") + std::to_string(s.frame) + std::to_string(s.view);
    return text;
}

// The names of the shown bitmaps frame by frame ("-" for an empty view).
std::string Shown(const CollectionSequence& sequence) {
    std::string text;
    // A null entry from SequenceSlotBitmaps, a view with no bitmap, prints as "-" so empty views
    // keep their place in the text.
    for (CollectionBitmap* b : SequenceSlotBitmaps(sequence)) text += (text.empty() ? "" : " ") + std::string(b ? b->name : "-");
    return text;
}

// Every test starts from a fresh collection holding one sequence, "Walk", resized to 2 views by 2
// frames; tests that need another shape resize it again.
class SequenceImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCollection(&c_);
        seq_ = AddSequence(&c_, "Walk");
        ResizeSequence(seq_, 2, 2);
    }
    // One paletted PNG per name in the temp folder, with pixel index 2 for the first, 3 for the
    // next and so on, so no two files share pixels; the paths come back in the order of `names`.
    std::vector<std::string> Files(const std::vector<std::string>& names, u32 w = 3, u32 h = 2) {
        std::vector<std::string> paths;
        u8 index = 2;
        for (const std::string& name : names) paths.push_back(WritePaletted(dir_.file(name + ".png"), w, h, index++));
        return paths;
    }

    pirn_test::TempDir dir_;
    Collection c_;
    CollectionSequence* seq_ = nullptr;
    // Records the error texts and questions the import shows and plays back the scripted
    // `answers`.
    ScriptedPrompts prompts_;
};

TEST_F(SequenceImportTest, AssignmentOrdersCoverTheShownViews) {
    // 3 views by 2 frames: views-then-frames walks every view of frame 0 before frame 1,
    // frames-then-views walks every frame of view 0 before view 1.
    ResizeSequence(seq_, 3, 2);
    EXPECT_EQ(Slots(SequenceAssignmentOrder(*seq_, kAssignViewsThenFrames)), "00 01 02 10 11 12");
    EXPECT_EQ(Slots(SequenceAssignmentOrder(*seq_, kAssignFramesThenViews)), "00 10 01 11 02 12");
    ResizeSequence(seq_, 8, 1);
    // With mirroring on, 8 views leave only 5 slots to assign (views 0 to 4), so the order covers
    // 5 slots and not 8.
    seq_->flags |= kSequenceMirroring;
    EXPECT_EQ(Slots(SequenceAssignmentOrder(*seq_, kAssignViewsThenFrames)), "00 01 02 03 04");
    // No views means no slots, whatever the frame count.
    ResizeSequence(seq_, 0, 4);
    EXPECT_EQ(Slots(SequenceAssignmentOrder(*seq_, kAssignViewsThenFrames)), "");
}

TEST_F(SequenceImportTest, BitmapsFromFilesInEitherOrder) {
    // Frames-then-views sends a, b, c, d to slots 00, 10, 01, 11; read frame by frame (f0v0 f0v1
    // f1v0 f1v1) that shows "a c b d".
    EXPECT_EQ(ImportSequenceBitmaps(&c_, seq_, Files({"a", "b", "c", "d"}), kAssignFramesThenViews, prompts_), 4u);
    EXPECT_TRUE(prompts_.errors.empty());
    EXPECT_EQ(Shown(*seq_), "a c b d");
    // Frame 1 view 0 shows b, the second bitmap added, so its reference carries collection index
    // 1.
    EXPECT_EQ(seq_->frames[1].instances[0].standard.index, 1);
    // A second import adds new bitmaps instead of reusing the earlier ones, which is why the
    // collection ends with 8.
    EXPECT_EQ(ImportSequenceBitmaps(&c_, seq_, Files({"e", "f", "g", "h"}), kAssignViewsThenFrames, prompts_), 4u);
    EXPECT_EQ(Shown(*seq_), "e f g h");
    EXPECT_EQ(c_.bitmaps.size(), 8u);
}

TEST_F(SequenceImportTest, NothingChangesWhenACheckFails) {
    // 4 views by 2 frames is 8 slots, one more than the seven files, so the count check fails
    // before anything is read.
    ResizeSequence(seq_, 4, 2);
    const std::vector<std::string> seven = Files({"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(ImportSequenceBitmaps(&c_, seq_, seven, kAssignViewsThenFrames, prompts_), 0u);
    EXPECT_EQ(prompts_.errors, std::vector<std::string>{"7 bitmaps were seleced, expected 8"});

    ResizeSequence(seq_, 2, 1);
    prompts_.errors.clear();
    // The first file would be accepted; the grey one is refused with its file name, and the empty
    // bitmap list shows the good file was not added either: every file is checked before any
    // bitmap is added.
    const std::vector<std::string> mixed = {Files({"ok"})[0], WriteGrey(dir_.file("grey.png"), 2, 2, 9)};
    EXPECT_EQ(ImportSequenceBitmaps(&c_, seq_, mixed, kAssignViewsThenFrames, prompts_), 0u);
    EXPECT_EQ(prompts_.errors, std::vector<std::string>{"'grey.png': The image is not 8-bit paletted."});
    EXPECT_TRUE(c_.bitmaps.empty());

    // The second file's colours do not fit a full table and the user keeps
    // the table: the first file's bitmap goes again.
    const std::vector<std::string> fits = Files({"fits"});
    // The same file for both slots of the 2 x 1 sequence adds two bitmaps, which the rest of this
    // test relies on.
    ASSERT_EQ(ImportSequenceBitmaps(&c_, seq_, {fits[0], fits[0]}, kAssignViewsThenFrames, prompts_), 2u);
    // The collection's colour table is set to exactly the seed-7 palette, every entry used, so a
    // file whose colours differ has no free entries to go into.
    for (u32 i = 0; i < 256; ++i) {
        c_.colors[3 * i] = u8(i);
        c_.colors[3 * i + 1] = 7;
        c_.colors[3 * i + 2] = u8(255 - i);
    }
    // Seed 99 changes the green channel of every palette entry, so none of this file's colours is
    // in the table.
    const std::string clash = WritePaletted(dir_.file("clash.png"), 2, 2, 3, 99);
    prompts_.answers = {1};  // "Cancel"
    // The one question is answered with the second choice; the import then returns 0, leaving the
    // two earlier bitmaps and what the views show as they were.
    EXPECT_EQ(ImportSequenceBitmaps(&c_, seq_, {fits[0], clash}, kAssignViewsThenFrames, prompts_), 0u);
    EXPECT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(c_.bitmaps.size(), 2u);
    EXPECT_EQ(Shown(*seq_), "fits fits");
}

TEST_F(SequenceImportTest, PlatesBothWaysFrameByFrame) {
    // Three files for the 2 x 2 sequence's four slots are refused with an error, which is cleared
    // so the later checks start from none.
    ASSERT_EQ(ImportSequenceBitmaps(&c_, seq_, Files({"a", "b", "c"}, 2, 3), kAssignViewsThenFrames, prompts_), 0u);
    prompts_.errors.clear();
    const std::vector<std::string> four = Files({"a", "b", "c", "d"}, 2, 3);
    ASSERT_EQ(ImportSequenceBitmaps(&c_, seq_, four, kAssignViewsThenFrames, prompts_), 4u);
    // Frame 1 view 0 now shows nothing, so the plate's third cell, counted frame by frame, must
    // come out empty.
    ShownReference(seq_->frames[1].instances[0]).bitmap = nullptr;  // an empty view: an empty cell
    const std::string plate = dir_.file("walk.png");
    ASSERT_TRUE(ExportSequencePlate(c_, *seq_, false, plate, 0, prompts_));

    ImageFile parsed;
    InitImageFile(&parsed, plate);
    // The written plate is read back as an ordinary image and split into cells to check its
    // layout.
    ASSERT_TRUE(IdentifyImageFile(&parsed) && LoadImageFile(&parsed));
    std::vector<PlateCell> cells;
    ASSERT_TRUE(ParsePlate(parsed.image, &cells));
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_TRUE(cells[2].empty);
    EXPECT_EQ(cells[0].y, cells[1].y);  // one row a frame
    EXPECT_GT(cells[3].y, cells[0].y);

    // A second collection with a sequence of the same shape receives the plate, so the import is
    // checked apart from the bitmaps that made it.
    Collection other;
    InitCollection(&other);
    CollectionSequence* walk = AddSequence(&other, "Walk");
    ResizeSequence(walk, 2, 2);
    ImageFile file;
    InitImageFile(&file, plate);
    // The count is 4 slots although only 3 cells hold pictures; the new bitmaps are named from the
    // plate file's stem and the cell number, and the empty cell shows no bitmap, so "#0002" is
    // never used.
    EXPECT_EQ(ImportSequencePlate(&other, walk, &file, prompts_), 4u);
    EXPECT_EQ(Shown(*walk), "walk #0000 walk #0001 - walk #0003");
    EXPECT_TRUE(prompts_.errors.empty());

    // 3 views by 2 frames needs 6 cells and the plate has 4, so the import refuses it.
    ResizeSequence(walk, 3, 2);
    EXPECT_EQ(ImportSequencePlate(&other, walk, &file, prompts_), 0u);
    EXPECT_EQ(prompts_.errors.back(), "Invalid number of images in plate. It must contain exactly 6 images.");
    // An ordinary paletted file that is not laid out as a plate is refused by name.
    ImageFile notPlate;
    InitImageFile(&notPlate, four[0]);
    EXPECT_EQ(ImportSequencePlate(&other, walk, &notPlate, prompts_), 0u);
    EXPECT_EQ(prompts_.errors.back(), "'a.png': The color plate is not of the correct format.");
    // Still the three bitmaps of the first plate import: neither refused plate added any.
    EXPECT_EQ(other.bitmaps.size(), 3u);
}

TEST_F(SequenceImportTest, ThePlateOfASequenceWithoutBitmapsReadsBackEmpty) {
    // One frame of one view, two views, two frames: every cell empty.
    const struct {
        u16 views, frames;
    } shapes[] = {{1, 1}, {2, 1}, {1, 2}};
    // Each shape exports to the same file name, overwriting the previous plate, and reads it back
    // into a collection built afresh.
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.views) + " views x " + std::to_string(shape.frames) + " frames");
        ResizeSequence(seq_, shape.views, shape.frames);
        const std::string plate = dir_.file("empty.png");
        ASSERT_TRUE(ExportSequencePlate(c_, *seq_, false, plate, 0, prompts_));
        // Into a sequence of that shape whose views show bitmaps: they are
        // emptied as the plate says.
        Collection other;
        InitCollection(&other);
        CollectionSequence* filled = AddSequence(&other, "Filled");
        ResizeSequence(filled, shape.views, shape.frames);
        // One 2 x 2 bitmap shown in every view, so the import has something to empty.
        CollectionBitmap* b = AddCollectionBitmap(&other, "b", 0, nullptr, 2, 2, 2, nullptr);
        for (SequenceFrame& f : filled->frames)
            for (BitmapInstance& i : f.instances) i.standard.bitmap = b;
        ImageFile file;
        InitImageFile(&file, plate);
        // The count covers every slot even though every cell is empty.
        EXPECT_EQ(ImportSequencePlate(&other, filled, &file, prompts_), u32(shape.views) * shape.frames);
        // The streamed front() is only evaluated when the expectation fails, that is when errors
        // is not empty.
        EXPECT_TRUE(prompts_.errors.empty()) << prompts_.errors.front();
        // Every view now shows "-", as the seq_ views that made the plate do.
        EXPECT_EQ(Shown(*filled), Shown(*seq_));
        // Empty cells add no bitmaps, so only "b" remains.
        EXPECT_EQ(other.bitmaps.size(), 1u) << "nothing added";
    }
}

TEST_F(SequenceImportTest, AlphasNeedEveryViewAssigned) {
    // Views-then-frames puts bitmap 0 at f0v0, 1 at f0v1, 2 at f1v0 and 3 at f1v1, which the
    // checks below index by.
    ASSERT_EQ(ImportSequenceBitmaps(&c_, seq_, Files({"a", "b", "c", "d"}, 2, 2), kAssignViewsThenFrames, prompts_), 4u);
    const std::vector<std::string> greys = {WriteGrey(dir_.file("g0.png"), 2, 2, 10), WriteGrey(dir_.file("g1.png"), 2, 2, 20),
                                            WriteGrey(dir_.file("g2.png"), 2, 2, 30), WriteGrey(dir_.file("g3.png"), 2, 2, 255)};
    // Frames-then-views sends g0 to f0v0, g1 to f1v0 (bitmap 2), g2 to f0v1 (bitmap 1) and g3 to
    // f1v1 (bitmap 3).
    ASSERT_TRUE(ImportSequenceAlphas(seq_, greys, kAssignFramesThenViews, prompts_));
    EXPECT_EQ(c_.bitmaps[0]->pixels[0], 10);
    EXPECT_EQ(c_.bitmaps[2]->pixels[0], 20);  // frame 1, view 0
    EXPECT_EQ(c_.bitmaps[1]->pixels[0], 30);
    EXPECT_EQ(c_.bitmaps[3]->pixels[0], 255);
    // A mask of 10 marks the bitmap as partly transparent; the all-255 mask of bitmap 3 does not.
    EXPECT_TRUE(c_.bitmaps[0]->flags & kBitmapPartialAlpha);
    EXPECT_FALSE(c_.bitmaps[3]->flags & kBitmapPartialAlpha);

    // A mask of another size stops the import before any alpha changes.
    const std::vector<std::string> wrong = {greys[3], greys[3], greys[3], WriteGrey(dir_.file("big.png"), 3, 2, 1)};
    // The first three masks would fit the 2 x 2 bitmaps, but the 3 x 2 one is found first and
    // bitmap 0 keeps the 10 of the earlier import rather than the 255 it would get.
    EXPECT_FALSE(ImportSequenceAlphas(seq_, wrong, kAssignViewsThenFrames, prompts_));
    EXPECT_EQ(prompts_.errors.back(),
              "'big.png': The alpha mask must have the same dimensions as the image. Found: 3 x 2. Expected: 2 x 2.");
    EXPECT_EQ(c_.bitmaps[0]->pixels[0], 10);

    // Alpha plates round trip through the slots' bitmaps.
    const std::string plate = dir_.file("alpha.png");
    // An alpha plate (the `true` argument) of the four slots, after which every first pixel is
    // zeroed so the import back has to restore them.
    ASSERT_TRUE(ExportSequencePlate(c_, *seq_, true, plate, 0, prompts_));
    for (auto& b : c_.bitmaps) b->pixels[0] = 0;
    ImageFile file;
    InitImageFile(&file, plate);
    ASSERT_TRUE(ImportSequenceAlphaPlate(seq_, &file, prompts_));
    EXPECT_EQ(c_.bitmaps[1]->pixels[0], 30);

    // With one view emptied, both the file and the plate alpha imports refuse, each adding exactly
    // one error.
    ShownReference(seq_->frames[0].instances[1]).bitmap = nullptr;
    const size_t errors = prompts_.errors.size();
    EXPECT_FALSE(ImportSequenceAlphas(seq_, greys, kAssignViewsThenFrames, prompts_));
    EXPECT_FALSE(ImportSequenceAlphaPlate(seq_, &file, prompts_));
    EXPECT_EQ(prompts_.errors.size(), errors + 2);
    EXPECT_EQ(prompts_.errors.back(), "In order to replace alphas, every bitmap must be assigned.");
}

TEST_F(SequenceImportTest, ExportsNameEachViewAndSkipEmptyOnes) {
    // Clearing f0v1 leaves three views with bitmaps, and both exports write one file each for
    // those three.
    ASSERT_EQ(ImportSequenceBitmaps(&c_, seq_, Files({"a", "b", "c", "d"}, 2, 2), kAssignViewsThenFrames, prompts_), 4u);
    ShownReference(seq_->frames[0].instances[1]).bitmap = nullptr;
    const std::string out = dir_.file("out");
    ASSERT_TRUE(MakeDirectory(out));
    EXPECT_EQ(ExportSequenceBitmaps(c_, *seq_, false, out, 0, prompts_), 3u);
    EXPECT_EQ(ExportSequenceBitmaps(c_, *seq_, true, out, 0, prompts_), 3u);
    for (const char* name : {"Frame #00, view #00.png", "Frame #01, view #00.png", "Frame #01, view #01.png",
                             "Frame #00, view #00 alpha.png", "Frame #01, view #01 alpha.png"})
        EXPECT_TRUE(PathExists(out + "/" + name, kPathIsFile)) << name;
    // No file is written for the empty view.
    EXPECT_FALSE(PathExists(out + "/Frame #00, view #01.png", kPathAnyKind));
    // A folder that takes none of them: one box for the three.
    EXPECT_TRUE(prompts_.errors.empty());
    // The failed writes are logged, so the log is captured here to keep them out of the test's
    // output.
    ScopedLogCapture log;
    // The folder "missing" does not exist, so every write fails and one error lists each file.
    EXPECT_EQ(ExportSequenceBitmaps(c_, *seq_, false, dir_.file("missing/out"), 0, prompts_), 0u);
    EXPECT_EQ(prompts_.errors, std::vector<std::string>{
                                   "3 of 3 images could not be exported:\n"
                                   "'Frame #00, view #00.png': The image could not be written.\n"
                                   "'Frame #01, view #00.png': The image could not be written.\n"
                                   "'Frame #01, view #01.png': The image could not be written.\n"
                                   "The Log Viewer lists them all under \"Bitmap Export\"."});

    // Frame and view numbers are padded to two digits and alpha exports end in " alpha".
    EXPECT_EQ(SequenceExportFileName(12, 3, true), "Frame #12, view #03 alpha");
    EXPECT_EQ(SequencePlateImportName(*seq_, false), "Walk plate");
    EXPECT_EQ(SequencePlateImportName(*seq_, true), "Walk alpha plate");
    EXPECT_EQ(SequencePlateExportName(*seq_, false), "Walk plate");
    EXPECT_EQ(SequencePlateExportName(*seq_, true), "Walk alpha plate");
    // Slashes in the sequence name become underscores in the export name, so "../Run/Fast" gives
    // ".._Run_Fast plate".
    SetElementName(seq_->name, "../Run/Fast");
    EXPECT_EQ(SequencePlateExportName(*seq_, false), ".._Run_Fast plate");
}

}  // namespace
}  // namespace pirn
