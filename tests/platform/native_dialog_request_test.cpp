/*
 * Tests the platform-independent side of native file dialogs: building a request from filters, a
 * stored filter index and a starting path; helpers for filter patterns and extensions; and
 * checking the answer a backend returns. Each dialog case builds a request with
 * MakeFileDialogRequest, passes a FileDialogAnswer to FinishFileDialogAnswer, then inspects the
 * FileDialogCheck verdict and the FileDialogResult. The answer fixture writes real files into a
 * temporary folder, because finishing looks at the file system to decide whether a path exists, is
 * a folder or is read-only.
 */
#include "platform/native_dialog_request.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace pirn {
namespace {

// With an open dialog these two gain an "Any" entry, so index 0 is bmp, 1 is png and 2 is Any; a
// save dialog has only 0 and 1.
const FileDialogFilters kBmpPng = {{"Windows Bitmap", "*.bmp"}, {"PNG Image", "*.png"}};

// A box's chosen index starts equal to its default, and GetFileDialogChoice reports the value
// stored with the chosen entry, not its position.
TEST(FileDialogChoicesTest, DefaultIndexIsClampedAndNegativeMeansFirst) {
    FileDialogOptions options;
    // 5 is past the two entries, so it clamps to the last one, index 1, whose value 11 is what box
    // 0 reports.
    AddFileDialogChoices(options, "Mode:", 5, {{"Full", 10}, {"Alpha Only", 11}});
    AddFileDialogChoices(options, "Replace:", -3, {{"By Order", 0}, {"By Name", 1}});
    // A box with no entries still counts as a box, so box 2 exists, but its choice falls back to
    // 0.
    AddFileDialogChoices(options, "Empty:", 2, {});
    ASSERT_EQ(options.boxes.size(), 3u);
    EXPECT_EQ(options.boxes[0].default_index, 1u);
    EXPECT_EQ(options.boxes[0].chosen_index, 1u);
    EXPECT_EQ(options.boxes[1].default_index, 0u);
    EXPECT_EQ(options.boxes[1].chosen_index, 0u);
    EXPECT_EQ(GetFileDialogChoice(options, 0), 11u);
    EXPECT_EQ(GetFileDialogChoice(options, 1), 0u);
    EXPECT_EQ(GetFileDialogChoice(options, 2), 0u);  // no entries
    EXPECT_EQ(GetFileDialogChoice(options, 9), 0u);  // no such box
}

// FilterExtension takes only the first pattern of a semicolon list, and only one of the form
// "*.ext". Matching ignores case, lets "?" stand for exactly one character and must cover the
// whole name.
TEST(FileDialogFilterTest, ExtensionsAndMatching) {
    EXPECT_EQ(FilterExtension("*.bmp"), ".bmp");
    EXPECT_EQ(FilterExtension("*.tif;*.tiff"), ".tif");
    EXPECT_EQ(FilterExtension("*.*"), "");
    EXPECT_EQ(FilterExtension("*"), "");
    EXPECT_EQ(FilterExtension(""), "");
    EXPECT_EQ(FilterExtension("qqqqqqqqqqqqqqq.qqqqqqqqq"), "");

    EXPECT_TRUE(FilterMatchesName("*.png", "IMG.PNG"));
    EXPECT_TRUE(FilterMatchesName("*.bmp;*.png", "a.png"));
    EXPECT_TRUE(FilterMatchesName("b?.bmp", "b9.bmp"));
    EXPECT_FALSE(FilterMatchesName("b?.bmp", "b10.bmp"));
    EXPECT_FALSE(FilterMatchesName("*.png", "picture.png.bak"));
    EXPECT_TRUE(FilterMatchesName("*.*", "README"));  // "All Files" means every file
    EXPECT_TRUE(FilterMatchesName("*", ""));
}

// A dot in a folder name never counts as the extension, whether the separator is "/" or "\\". A
// name already ending in the extension, in any case, is left alone.
TEST(FileDialogFilterTest, AppendingLooksAtTheFileNameOnlyIgnoringCase) {
    struct Case { const char* path; const char* extension; const char* expected; };
    const Case cases[] = {
        {"picture", ".png", "picture.png"},
        {"dir/picture.png.bak", ".png", "dir/picture.png.bak"},
        {"IMG.PNG", ".png", "IMG.PNG"},
        {"x.pngs/pic", ".png", "x.pngs/pic.png"},
        {"x.png/pic", ".png", "x.png/pic.png"},
        {"c:\\shots.png\\pic", ".png", "c:\\shots.png\\pic.png"},
        {"pic", "", "pic"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        AppendDialogExtension(path, c.extension);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

// A stored index of 1 starts an open dialog on png. The starting path splits into a folder, which
// keeps its trailing separator, and a name.
TEST(FileDialogRequestTest, OpenDialogsOfferAnyAndStartFilterFallsBackToFirst) {
    const u32 stored = 1;
    FileDialogRequest open =
        MakeFileDialogRequest(FileDialogKind::kOpenFile, "Open", kBmpPng, &stored, "a/b/pic.png", nullptr);
    ASSERT_EQ(open.filters.size(), 3u);
    EXPECT_EQ(open.filters[2].name, "Any");
    EXPECT_EQ(open.filters[2].pattern, "*.bmp;*.png");
    EXPECT_EQ(open.given_filter_count, 2u);
    EXPECT_EQ(open.start_filter_index, 1u);
    EXPECT_EQ(open.initial_folder, "a/b/");
    EXPECT_EQ(open.initial_name, "pic.png");

    const u32 any = 2;
    // Open kinds accept index 2 because "Any" is appended to their list.
    EXPECT_EQ(MakeFileDialogRequest(FileDialogKind::kOpenFiles, "", kBmpPng, &any, "", nullptr).start_filter_index, 2u);
    // Saving offers no "Any", so index 2 is past the list.
    FileDialogRequest save = MakeFileDialogRequest(FileDialogKind::kSaveFile, "", kBmpPng, &any, "x\\y", nullptr);
    EXPECT_EQ(save.filters.size(), 2u);
    EXPECT_EQ(save.start_filter_index, 0u);
    // The backslash separator comes back as "/" in the folder part.
    EXPECT_EQ(save.initial_folder, "x/");
    EXPECT_EQ(save.initial_name, "y");

    const u32 far = 99;
    // An index past every filter falls back to the first filter, not to the last.
    EXPECT_EQ(MakeFileDialogRequest(FileDialogKind::kOpenFile, "", kBmpPng, &far, "", nullptr).start_filter_index, 0u);

    // With no filters, a single "All Files" entry is supplied, but given_filter_count stays 0,
    // since the caller supplied none.
    FileDialogRequest bare = MakeFileDialogRequest(FileDialogKind::kOpenFile, "", {}, nullptr, "", nullptr);
    ASSERT_EQ(bare.filters.size(), 1u);
    EXPECT_EQ(bare.filters[0].name, "All Files");
    EXPECT_EQ(bare.filters[0].pattern, "*.*");
    EXPECT_EQ(bare.given_filter_count, 0u);

    FileDialogRequest single = MakeFileDialogRequest(FileDialogKind::kOpenFile, "", {{"ACT", "*.act"}}, nullptr, "", nullptr);
    EXPECT_EQ(single.filters.size(), 1u);  // "Any" only beside two or more

    // A folder dialog drops every filter and treats the whole path as the folder, adding a
    // trailing slash.
    FileDialogRequest folder = MakeFileDialogRequest(FileDialogKind::kChooseFolder, "", kBmpPng, nullptr, "a/b", nullptr);
    EXPECT_TRUE(folder.filters.empty());
    EXPECT_EQ(folder.initial_folder, "a/b/");
}

// The fixture writes b9.bmp and B9.bmp as separate files. Finish checks the verdict as a non-fatal
// expectation and returns the result either way, so cases that expect a rejection can ignore it.
class FileDialogAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b10.bmp", "b9.bmp", "B9.bmp", "IMG.PNG", "pic.png", "existing.png"}) {
            pirn_test::WriteAll(dir_.file(name), std::string("x"));
        }
    }
    FileDialogResult Finish(const FileDialogRequest& request, const FileDialogAnswer& answer,
                            FileDialogCheck expected = FileDialogCheck::kAccepted) {
        FileDialogResult result;
        EXPECT_EQ(FinishFileDialogAnswer(request, answer, &result), expected);
        return result;
    }
    pirn_test::TempDir dir_;
};

TEST_F(FileDialogAnswerTest, SaveAppendsTheSelectedFiltersExtension) {
    const u32 png = 1;
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kSaveFile, "Save", kBmpPng, &png, "", nullptr);

    // The answer holds the returned paths, the selected filter index (-1 when the backend cannot
    // tell) and the chosen indices of any choice boxes.
    FileDialogAnswer typed{{dir_.file("picture")}, 1, {}};
    EXPECT_EQ(Finish(request, typed).paths[0], dir_.file("picture.png"));

    FileDialogAnswer kept{{dir_.file("picture.png.bak")}, 1, {}};
    EXPECT_EQ(Finish(request, kept).paths[0], dir_.file("picture.png.bak"));

    // The backend cannot say which filter was selected: the typed name's own
    // extension decides, else the starting filter.
    FileDialogAnswer bmp{{dir_.file("shot.BMP")}, -1, {}};
    FileDialogResult r = Finish(request, bmp);
    EXPECT_EQ(r.filter_index, 0u);
    EXPECT_EQ(r.paths[0], dir_.file("shot.BMP"));
    FileDialogAnswer plain{{dir_.file("shot")}, -1, {}};
    r = Finish(request, plain);
    EXPECT_EQ(r.filter_index, 1u);
    EXPECT_EQ(r.paths[0], dir_.file("shot.png"));
}

// A typed name keeps its extension if any pattern of the selected filter matches it, ignoring
// case. Otherwise the first pattern's extension, ".tiff", is appended.
TEST_F(FileDialogAnswerTest, SaveKeepsAnExtensionTheSelectedFilterTakes) {
    const FileDialogFilters tiff = {{"TIFF Image", "*.tiff;*.tif"}};
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kSaveFile, "", tiff, nullptr, "", nullptr);
    EXPECT_EQ(Finish(request, FileDialogAnswer{{dir_.file("scan.tif")}, 0, {}}).paths[0], dir_.file("scan.tif"));
    EXPECT_EQ(Finish(request, FileDialogAnswer{{dir_.file("scan.TIF")}, 0, {}}).paths[0], dir_.file("scan.TIF"));
    EXPECT_EQ(Finish(request, FileDialogAnswer{{dir_.file("scan")}, 0, {}}).paths[0], dir_.file("scan.tiff"));
}

// Confirmation is asked for only when appending the extension turned the typed name into one that
// already exists.
TEST_F(FileDialogAnswerTest, SaveOntoAnExistingFileThroughTheExtensionNeedsConfirmation) {
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kSaveFile, "", kBmpPng, nullptr, "", nullptr);
    FileDialogAnswer answer{{dir_.file("existing")}, 1, {}};
    FileDialogResult r = Finish(request, answer);
    EXPECT_EQ(r.paths[0], dir_.file("existing.png"));
    EXPECT_TRUE(r.needs_replace_confirmation);
    // Chosen as it is: the dialog already asked.
    FileDialogAnswer direct{{dir_.file("existing.png")}, 1, {}};
    EXPECT_FALSE(Finish(request, direct).needs_replace_confirmation);
}

TEST_F(FileDialogAnswerTest, SaveRefusesReadOnlyFiles) {
    // Mode 0444 removes write permission, so a save onto this file reports kReadOnly instead of
    // kAccepted.
    chmod(dir_.file("pic.png").c_str(), 0444);
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kSaveFile, "", kBmpPng, nullptr, "", nullptr);
    Finish(request, FileDialogAnswer{{dir_.file("pic.png")}, 1, {}}, FileDialogCheck::kReadOnly);
}

TEST_F(FileDialogAnswerTest, SaveOverAFolderIsRejected) {
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kSaveFile, "", {}, nullptr, "", nullptr);
    Finish(request, FileDialogAnswer{{dir_.path()}, -1, {}}, FileDialogCheck::kRejected);
    // An answer with no paths at all is rejected, just like a folder.
    Finish(request, FileDialogAnswer{{}, -1, {}}, FileDialogCheck::kRejected);
}

TEST_F(FileDialogAnswerTest, OpenNeverAppendsAndAnyIsReported) {
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kOpenFile, "", kBmpPng, nullptr, "", nullptr);
    // Filter *.png selected, file named in capitals: the file exists as it
    // is, so nothing is appended ("IMG.PNG.png" would not exist).
    FileDialogResult r = Finish(request, FileDialogAnswer{{dir_.file("IMG.PNG")}, 1, {}});
    EXPECT_EQ(r.paths[0], dir_.file("IMG.PNG"));
    EXPECT_EQ(r.filter_index, 1u);

    r = Finish(request, FileDialogAnswer{{dir_.file("pic.png")}, 2, {}});
    EXPECT_EQ(r.filter_index, 2u);
    EXPECT_EQ(r.paths[0], dir_.file("pic.png"));

    // Unknown selection: the matching filter, or "Any" when none matches.
    EXPECT_EQ(Finish(request, FileDialogAnswer{{dir_.file("b9.bmp")}, -1, {}}).filter_index, 0u);
    // notes.txt is written here, since the fixture does not create it. No filter matches it, so
    // the reported filter is "Any", index 2.
    pirn_test::WriteAll(dir_.file("notes.txt"), std::string("x"));
    EXPECT_EQ(Finish(request, FileDialogAnswer{{dir_.file("notes.txt")}, -1, {}}).filter_index, 2u);

    // An open dialog rejects a path that does not exist and a path that is a folder.
    Finish(request, FileDialogAnswer{{dir_.file("missing.png")}, 1, {}}, FileDialogCheck::kRejected);
    Finish(request, FileDialogAnswer{{dir_.path()}, 1, {}}, FileDialogCheck::kRejected);
}

// Natural order compares runs of digits as numbers, so b9 sorts before b10. Names equal apart from
// case fall back to byte order, putting "B9" before "b9".
TEST_F(FileDialogAnswerTest, SeveralFilesComeBackInNaturalOrder) {
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kOpenFiles, "", kBmpPng, nullptr, "", nullptr);
    FileDialogResult r = Finish(request, FileDialogAnswer{{dir_.file("b10.bmp"), dir_.file("b9.bmp"), dir_.file("B9.bmp")}, 0, {}});
    ASSERT_EQ(r.paths.size(), 3u);
    EXPECT_EQ(r.paths[0], dir_.file("B9.bmp"));  // equal in natural order: bytewise
    EXPECT_EQ(r.paths[1], dir_.file("b9.bmp"));
    EXPECT_EQ(r.paths[2], dir_.file("b10.bmp"));
    // One missing file spoils the answer rather than vanishing from it.
    Finish(request, FileDialogAnswer{{dir_.file("b9.bmp"), dir_.file("gone.bmp")}, 0, {}}, FileDialogCheck::kRejected);
}

// Each returned chosen index is checked against its own box. An index out of range keeps that
// box's default instead of being clamped.
TEST_F(FileDialogAnswerTest, FolderResultEndsWithSlashAndChoicesAreRangeChecked) {
    FileDialogOptions options;
    AddFileDialogChoices(options, "Target Format:", 1, {{"BMP", 6}, {"PNG", 7}, {"TIFF", 8}});
    AddFileDialogChoices(options, "Mode:", 0, {{"Full", 0}, {"Alpha Only", 1}});
    FileDialogRequest request = MakeFileDialogRequest(FileDialogKind::kChooseFolder, "", {}, nullptr, "", &options);

    FileDialogResult r = Finish(request, FileDialogAnswer{{dir_.path()}, -1, {2, 7}});
    EXPECT_EQ(r.paths[0], dir_.path() + "/");
    ASSERT_EQ(r.chosen_indices.size(), 2u);
    EXPECT_EQ(r.chosen_indices[0], 2u);
    EXPECT_EQ(r.chosen_indices[1], 0u);  // 7 is no entry: the default stays

    // A path that already ends in "/" is accepted. With no chosen indices, the first box keeps its
    // default of 1.
    EXPECT_EQ(Finish(request, FileDialogAnswer{{dir_.path() + "/"}, -1, {}}).chosen_indices[0], 1u);
    // A folder dialog rejects a path that names a file.
    Finish(request, FileDialogAnswer{{dir_.file("pic.png")}, -1, {}}, FileDialogCheck::kRejected);
}

}  // namespace
}  // namespace pirn
