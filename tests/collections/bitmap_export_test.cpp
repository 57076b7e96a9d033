// Exporting bitmaps: file names from bitmap names stay inside the chosen
// folder and distinct, numbering names, and what cannot be exported.

#include "collections/bitmap_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "collections/bitmap_import.h"
#include "platform/file_system.h"
#include "platform/log_capture.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/support/test_support.h"

namespace pirn {
namespace {

struct ExportFixture {
    Collection c;
    std::vector<const CollectionBitmap*> bitmaps;
    explicit ExportFixture(const std::vector<std::string>& names, u16 flags = 0) {
        InitCollection(&c);
        for (const std::string& name : names) {
            // Two bytes per pixel, as the import tests show: the first pixel is opaque (255) with
            // index 5, and the second is the transparent pair (0, 0).
            const std::vector<u8> pixels = {255, 5, 0, 0};
            // The returned pointers are kept in name order; the tests use them both as the
            // selection and to pick out single bitmaps by position.
            bitmaps.push_back(AddCollectionBitmap(&c, name.c_str(), flags, pixels.data(), 2, 1, 2, nullptr));
        }
    }
};

// The alpha flag adds " alpha" after the bitmap's name and leaves the rest of the name unchanged.
TEST(ExportNames, SingleExportDefaultsToTheBitmapName) {
    ExportFixture f({"Walk 03"});
    EXPECT_EQ(DefaultExportName(*f.bitmaps[0], false), "Walk 03");
    EXPECT_EQ(DefaultExportName(*f.bitmaps[0], true), "Walk 03 alpha");
}

TEST(ExportNames, NamesFromTheTagAreMadeSafeAndDistinct) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Walk 01", "Walk 01"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a/b", "a_b"},
        {"a_b", "a_b (2)"},
        {"back\\slash", "back_slash"},
        {"", "bitmap #0005"},
        {"..", "bitmap #0006"},
        {".", "bitmap #0007"},
        {"tab\there", "tab_here"},
        {"caf\x8E", "caf\xC3\xA9"},
        {"nul", "_nul"},
        {"at 3:15. ", "at 3_15"},
    };
    // Table order is bitmap order, so each fallback number is the bitmap's position: empty, ".."
    // and "." sit at 5, 6 and 7. Slashes, backslash, tab and colon become underscores, trailing
    // dots and spaces go, the 8-bit name is written as UTF-8, "nul" takes a leading underscore,
    // and "a_b" takes " (2)" because "a/b" before it already became "a_b".
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.name);
    ExportFixture f(names);
    ScriptedPrompts prompts;
    std::vector<std::string> files;
    // With no shared names, mapping by name succeeds and fills files with one name per selected
    // bitmap, in selection order.
    ASSERT_TRUE(ExportFileNames(f.c, f.bitmaps, false, kMapByName, prompts, &files));
    ASSERT_EQ(files.size(), names.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], cases[i].file) << "bitmap " << i;
}

TEST(ExportNames, ByNameRefusesSharedNamesAndByNumberingDoesNot) {
    ExportFixture f({"Same", "Other", "Same"});
    ScriptedPrompts prompts;
    std::vector<std::string> files;
    // By name is refused as soon as two selected bitmaps share a name, with one error that
    // suggests auto-rename.
    EXPECT_FALSE(ExportFileNames(f.c, f.bitmaps, false, kMapByName, prompts, &files));
    EXPECT_EQ(prompts.errors,
              std::vector<std::string>{"Export by name is not possible because two or more of the selected bitmaps "
                                       "share the same name. Running the auto-rename function may be useful."});
    // By order, the number is the bitmap's place in the collection, not in the selection.
    // Selecting bitmaps 2 then 0 gives #0002 then #0000, and the shared name no longer matters.
    ASSERT_TRUE(ExportFileNames(f.c, {f.bitmaps[2], f.bitmaps[0]}, false, kMapByOrder, prompts, &files));
    EXPECT_EQ(files, (std::vector<std::string>{"bitmap #0002", "bitmap #0000"}));
    // With alpha set, the numbered name starts with "alpha" instead of "bitmap".
    ASSERT_TRUE(ExportFileNames(f.c, {f.bitmaps[1]}, true, kMapByOrder, prompts, &files));
    EXPECT_EQ(files, std::vector<std::string>{"alpha #0001"});
    // Shadow-flagged bitmaps are numbered as "shadow".
    ExportFixture shadows({"s"}, kBitmapShadow);
    ASSERT_TRUE(ExportFileNames(shadows.c, shadows.bitmaps, false, kMapByOrder, prompts, &files));
    EXPECT_EQ(files, std::vector<std::string>{"shadow #0000"});
    // By name with alpha works for a lone bitmap and gives its name plus " alpha".
    ASSERT_TRUE(ExportFileNames(f.c, {f.bitmaps[1]}, true, kMapByName, prompts, &files));
    EXPECT_EQ(files, std::vector<std::string>{"Other alpha"});
}

TEST(ExportFiles, EveryFileLandsInTheChosenFolder) {
    pirn_test::TempDir dir;
    // The target is a subfolder, so the test can see that nothing lands beside it in the temporary
    // directory.
    const std::string folder = dir.file("out");
    ASSERT_TRUE(MakeDirectory(folder));
    // Two of the names carry path separators, and one of them tries to climb out with "..".
    ExportFixture f({"../escape", "Walk", "sub/dir"});
    ScriptedPrompts prompts;
    // The return value counts the files written; all three succeed and no error is raised.
    EXPECT_EQ(ExportBitmaps(f.c, f.bitmaps, false, folder, kMapByName, kTypeBmp, prompts), 3u);
    EXPECT_TRUE(prompts.errors.empty());
    // Each name has its separators replaced and the chosen type's extension added. ListedNames
    // gives the names sorted.
    EXPECT_EQ(pirn_test::ListedNames(folder), (std::vector<std::string>{".._escape.bmp", "Walk.bmp", "sub_dir.bmp"}));
    // The parent holds only the folder itself, so "../escape" did not climb out of it.
    EXPECT_EQ(pirn_test::ListedNames(dir.path()), std::vector<std::string>{"out"});
    ImageFile file;
    InitImageFile(&file, folder + "/Walk.bmp");
    ASSERT_TRUE(LoadImageFile(&file));
    // The written BMP keeps index 5 for the opaque pixel and writes the transparent one as index
    // 1.
    EXPECT_EQ(file.image.pixels, (std::vector<u8>{5, 1})) << "RAW: transparent pixels as index 1";
}

// Names the game's own systems hold as one file ("Foo" and "foo") or that
// are one once made safe ("Walk" and "Walk.") get a file each, so every
// bitmap counted as written is still there.
TEST(ExportFiles, NamesThatClashGetAFileEach) {
    pirn_test::TempDir dir;
    // Each pair clashes in one way: by case alone, by the trailing dot that is dropped, by the
    // colon made an underscore, or, for the last two, once they are converted to UTF-8.
    ExportFixture f({"Foo", "foo", "Walk", "Walk.", "a:b", "a_b", "\x83t\x8E", "\x83T\x83"});
    ScriptedPrompts prompts;
    // All eight are counted and all eight files are found afterwards. The second of each pair, in
    // selection order, takes " (2)" before the extension.
    EXPECT_EQ(ExportBitmaps(f.c, f.bitmaps, false, dir.path(), kMapByName, kTypePng, prompts), 8u);
    EXPECT_TRUE(prompts.errors.empty());
    std::vector<std::string> expected = {"Foo.png", "foo (2).png", "Walk.png",           "Walk (2).png",
                                         "a_b.png", "a_b (2).png", "\xC3\x89t\xC3\xA9.png", "\xC3\x89T\xC3\x89 (2).png"};
    // Sorted to match ListedNames, which returns names in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pirn_test::ListedNames(dir.path()), expected);
}

TEST(ExportFiles, SixtyFourBitBitmapsAndUnwritablePathsAreReported) {
    pirn_test::TempDir dir;
    Collection c;
    InitCollection(&c);
    // Added with no pixel data and 8 as its last size argument, this bitmap has no 8-bit form to
    // write.
    CollectionBitmap* deep = AddCollectionBitmap(&c, "deep", 0, nullptr, 2, 2, 8, nullptr);
    ScriptedPrompts prompts;
    // This refusal names the bitmap, not the file.
    EXPECT_FALSE(ExportBitmapToFile(c, *deep, false, dir.file("deep.png"), 0, prompts));
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"'deep': The bitmap has no 8-bit form to export."});
    ExportFixture f({"b"});
    prompts.errors.clear();
    // The path lies in a folder that does not exist, so the write fails; this error names the file
    // instead of the bitmap.
    EXPECT_FALSE(ExportBitmapToFile(f.c, *f.bitmaps[0], false, dir.file("missing/folder/b.png"), 0, prompts));
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"'b.png': The image could not be written."});
}

// Exporting many bitmaps of which several cannot be written tells the user
// once, at the end: how many of how many, the first three named, the rest
// counted, and the Log Viewer's topic that lists every one. The bitmaps
// that can be written are written; a lone failure is told as it stands.
TEST(ExportFiles, ABatchWithSeveralFailuresAsksOnceAndWritesTheRest) {
    pirn_test::TempDir dir;
    // Captures what the export logs, so the per-failure lines can be read back under their topic.
    ScopedLogCapture log;
    Collection c;
    InitCollection(&c);
    const std::vector<u8> pixels = {255, 5, 0, 0};
    std::vector<const CollectionBitmap*> bitmaps;
    for (const char* name : {"ok1", "deep1", "deep2", "ok2", "deep3", "deep4"}) {
        // Names starting with 'd' get no pixels and the deep size, so four of the six fail as in
        // the test above.
        const bool deep = name[0] == 'd';
        bitmaps.push_back(AddCollectionBitmap(&c, name, 0, deep ? nullptr : pixels.data(), 2, 1, deep ? 8 : 2, nullptr));
    }
    ScriptedPrompts prompts;
    // The two good bitmaps are still written, so the count is 2 of 6.
    EXPECT_EQ(ExportBitmaps(c, bitmaps, false, dir.path(), kMapByName, kTypePng, prompts), 2u);
    // With more than three failures, the box lists the first three in selection order and counts
    // the rest: here 4 - 3 = 1 more.
    EXPECT_EQ(prompts.errors, std::vector<std::string>{
                                  "4 of 6 images could not be exported:\n"
                                  "'deep1': The bitmap has no 8-bit form to export.\n"
                                  "'deep2': The bitmap has no 8-bit form to export.\n"
                                  "'deep3': The bitmap has no 8-bit form to export.\n"
                                  "(1 more)\n"
                                  "The Log Viewer lists them all under \"Bitmap Export\"."});
    EXPECT_EQ(pirn_test::ListedNames(dir.path()), (std::vector<std::string>{"ok1.png", "ok2.png"}));
    // The log topic holds every failure, one newline-ended line each, not just the three shown in
    // the box.
    EXPECT_EQ(log.TopicText("Bitmap Export"),
              "'deep1': The bitmap has no 8-bit form to export.\n'deep2': The bitmap has no 8-bit form to export.\n"
              "'deep3': The bitmap has no 8-bit form to export.\n'deep4': The bitmap has no 8-bit form to export.\n");

    // A folder that takes no file at all: still one box.
    ExportFixture f({"a", "b", "c"});
    prompts.errors.clear();
    // Mapping by order gives numbered file names. No file can be written, so the count is 0.
    EXPECT_EQ(ExportBitmaps(f.c, f.bitmaps, false, dir.file("missing/folder"), kMapByOrder, kTypePng, prompts), 0u);
    // Exactly three failures are all listed, so there is no "(n more)" line.
    EXPECT_EQ(prompts.errors, std::vector<std::string>{
                                  "3 of 3 images could not be exported:\n"
                                  "'bitmap #0000.png': The image could not be written.\n"
                                  "'bitmap #0001.png': The image could not be written.\n"
                                  "'bitmap #0002.png': The image could not be written.\n"
                                  "The Log Viewer lists them all under \"Bitmap Export\"."});

    // One failure among several bitmaps: its own message, as when alone.
    const std::vector<const CollectionBitmap*> mixed = {bitmaps[0], bitmaps[1], bitmaps[3]};
    // A new folder, so this run does not meet ok1.png and ok2.png from the first batch.
    ASSERT_TRUE(MakeDirectory(dir.file("again")));
    prompts.errors.clear();
    EXPECT_EQ(ExportBitmaps(c, mixed, false, dir.file("again"), kMapByName, kTypePng, prompts), 2u);
    // With a single failure, its plain message is shown alone, with no count and no pointer to the
    // log.
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"'deep1': The bitmap has no 8-bit form to export."});
}

}  // namespace
}  // namespace pirn
