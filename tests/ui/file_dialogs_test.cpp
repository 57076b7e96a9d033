// The program's file and folder dialogs over the scripted native dialogs:
// what each kind asks, the folders and formats remembered between runs, the
// identification of chosen files with its error boxes, the export folder's
// format choice, and colour tables through the dialogs.

#include "ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/act_file.h"
#include "platform/bmp_codec.h"
#include "platform/native_dialog_request.h"
#include "platform/os/headless/scripted_dialogs.h"
#include "platform/os/os_dialogs.h"
#include "platform/pref_store.h"
#include "platform/zarn_path.h"
#include "tests/support/test_support.h"
#include "tests/ui/box_answers.h"
#include "tests/ui/widget_fixture.h"
#include "ui/color_table_dialogs.h"

namespace pirn_test {
namespace {

// A 2 x 1 BMP (24-bit), laid out from the format's table.
std::vector<u8> TinyBmp(u8 bits = 24) {
    std::vector<u8> b = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                         40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,  // info header
                         0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (u8 v : {255, 0, 0, 0, 255, 0, 0, 0}) b.push_back(v);  // two pixels, row padded to 8
    // Byte 28 holds the 24 from the table above; TinyBmp(1) replaces it, and that file is written
    // as mono.bmp, the picture the dialogs refuse.
    b[28] = bits;
    return b;
}

// Each test starts and ends with empty prefs and an empty dialog script, so any remembered folder
// or format comes from the test's own steps. SetUp writes two readable BMPs, a text file and a
// 1-bit BMP into a fresh TempDir.
class FileDialogsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Prefs().Clear();
        headless::ResetScriptedDialogs();
        // Routes the program's dialogs to the OS backend, whose requests the tests read back from
        // headless::FileDialogRequests and which takes the queued answers.
        SetNativeDialogBackend(OsNativeDialogBackend());
        AskedBoxes().clear();
        WriteAll(dir_.file("pics/a.bmp"), TinyBmp());
        WriteAll(dir_.file("pics/b.bmp"), TinyBmp());
        WriteAll(dir_.file("pics/notes.txt"), std::string("not a picture"));
        WriteAll(dir_.file("pics/mono.bmp"), TinyBmp(1));
    }
    void TearDown() override {
        // Cleared before the script is reset, so no later test inherits this backend.
        SetNativeDialogBackend(nullptr);
        headless::ResetScriptedDialogs();
        Prefs().Clear();
        WidgetTest::TearDown();
    }
    // back() needs at least one request, so call it only after a dialog has been shown.
    const FileDialogRequest& LastRequest() const { return headless::FileDialogRequests().back(); }
    static std::string Pref(const std::string& key) {
        std::string text;
        return GetPrefString(key, &text) ? text : "<none>";
    }
    static i32 PrefInt(const std::string& key) {
        // Stays -1 unless GetPrefInt writes a value.
        i32 v = -1;
        GetPrefInt(key, &v);
        return v;
    }
    TempDir dir_;
};

TEST_F(FileDialogsTest, EachKindHasItsCaptionsFiltersAndKeys) {
    struct Case {
        u32 kind;
        const char* open;
        std::vector<std::string> filters;  // "description|pattern"
        const char* openKey;
        const char* folderFormatKey;
    } cases[] = {
        {kFileKindAny, "Open File", {"All files|*.*"}, "LastOpenPath", ""},
        {kFileKindImage, "Open Image", {"Bitmap Image|*.bmp", "PNG Image|*.png", "TIFF Image|*.tiff;*.tif"},
         "LastImageOpenPath", "LastImageFolderFormat"},
        {kFileKindModel, "Open Model", {"LightWave Object|*.lwo", "3D Metafile|*.3dmf"}, "LastModelOpenPath",
         "LastModelFolderFormat"},
        {kFileKindSound, "Open Sound", {"WAV Sound|*.wav"}, "LastSoundOpenPath", "LastSoundFolderFormat"},
        {kFileKindArchive, "Open Archive", {}, "LastArchiveOpenPath", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        const FileKindRow* row = FindFileKind(c.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->open_caption, c.open);
        std::vector<std::string> filters;
        for (const FileDialogFilter& f : FileKindFilters(*row)) filters.push_back(f.name + "|" + f.pattern);
        EXPECT_EQ(filters, c.filters);
        // The flag picks the key: false gives the remembered path, true the remembered format.
        // Kinds with no format key give "".
        EXPECT_EQ(FileKindKey(*row, FileDialogUse::kOpen, false), c.openKey);
        EXPECT_EQ(FileKindKey(*row, FileDialogUse::kFolder, true), c.folderFormatKey);
    }
    // 1 is not a file kind, so the lookup finds no row.
    EXPECT_EQ(FindFileKind(1), nullptr);
    EXPECT_EQ(FileKindKey(*FindFileKind(kFileKindImage), FileDialogUse::kSave, true), "LastImageSaveFormat");
}

TEST_F(FileDialogsTest, AnOpenedFileIsIdentifiedAndItsFolderAndFormatRemembered) {
    // The answer is the chosen path plus the filter index 1, which is later stored as
    // LastImageOpenFormat.
    headless::QueueFileDialogAnswer({dir_.file("pics/a.bmp")}, 1);
    ImageFile file;
    InitImageFile(&file, "start.bmp");
    // 1 means a file was chosen and identified; a refusal or cancel gives 0.
    ASSERT_EQ(ChooseOpenFile(nullptr, &file, kFileKindImage, nullptr), 1);
    EXPECT_EQ(LastRequest().title, "Open Image");
    EXPECT_EQ(LastRequest().initial_name, "start.bmp");
    EXPECT_EQ(file.type, u32{kTypeBmp});
    // TIFF files under either extension show under "TIFF Image" and "Any".
    ASSERT_EQ(LastRequest().filters.size(), 4u);
    for (const char* name : {"scan.tif", "SCAN.TIFF"}) {
        EXPECT_TRUE(FilterMatchesName(LastRequest().filters[2].pattern, name)) << name;
        EXPECT_TRUE(FilterMatchesName(LastRequest().filters[3].pattern, name)) << name;
    }
    // The folder is remembered with its trailing slash, not the file name.
    EXPECT_EQ(Pref("LastImageOpenPath"), dir_.file("pics/"));
    EXPECT_EQ(PrefInt("LastImageOpenFormat"), 1);

    // The next open starts there, with that format; a file that is no image
    // is refused with the error box.
    headless::QueueFileDialogAnswer({dir_.file("pics/notes.txt")}, 1);
    // Queues the button press that closes the error box the next call shows.
    Then(AnswerTopBox(0));
    InitImageFile(&file, "again");
    EXPECT_EQ(ChooseOpenFile("Pick One", &file, kFileKindImage, nullptr), 0);
    EXPECT_EQ(LastRequest().title, "Pick One");
    EXPECT_EQ(LastRequest().initial_folder, dir_.file("pics/"));
    // Index 1 comes from LastImageOpenFormat, stored by the first open.
    EXPECT_EQ(LastRequest().start_filter_index, 1u);
    ASSERT_EQ(AskedBoxes().size(), 1u);
    EXPECT_EQ(AskedBoxes()[0].caption, "Error");
    EXPECT_EQ(AskedBoxes()[0].text, "The selected file could not be read (inaccessable or invalid format).");

    // A picture of a kind that is refused: the box says why.
    headless::QueueFileDialogAnswer({dir_.file("pics/mono.bmp")}, 0);
    Then(AnswerTopBox(0));
    EXPECT_EQ(ChooseOpenFile(nullptr, &file, kFileKindImage, nullptr), 0);
    ASSERT_EQ(AskedBoxes().size(), 2u);
    EXPECT_EQ(AskedBoxes()[1].text,
              "The selected file could not be read. 1-bit images are not read: save it as an 8-bit PNG.");

    // Cancel: nothing asked, nothing remembered anew.
    headless::QueueDialogCancel();
    // A cancel returns 0 and asks no box, so the count stays at the two boxes already asked.
    EXPECT_EQ(ChooseOpenFile(nullptr, &file, kFileKindImage, nullptr), 0);
    EXPECT_EQ(AskedBoxes().size(), 2u);
}

// Files refused for a known reason are named in it with the reason.
TEST_F(FileDialogsTest, FilesThatCannotBeReadAreDroppedWithOneMessage) {
    // b.bmp is chosen before a.bmp, and two of the four files are unreadable.
    headless::QueueFileDialogAnswer({dir_.file("pics/b.bmp"), dir_.file("pics/notes.txt"), dir_.file("pics/mono.bmp"),
                                     dir_.file("pics/a.bmp")});
    Then(AnswerTopBox(0));
    std::vector<ImageFile> files;
    // One readable file is enough for the call to return 1.
    ASSERT_EQ(ChooseOpenFiles(nullptr, &files, kFileKindImage, nullptr), 1);
    EXPECT_EQ(LastRequest().title, "Open Multiple Images");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, dir_.file("pics/a.bmp"));  // natural order
    EXPECT_EQ(files[1].path, dir_.file("pics/b.bmp"));
    ASSERT_EQ(AskedBoxes().size(), 1u);
    // notes.txt is dropped under the general line alone, while mono.bmp, refused for a known
    // reason, gets its own line with the reason.
    EXPECT_EQ(AskedBoxes()[0].text,
              "Some of the selected files could not be read (inaccessable or invalid format).\n"
              "'mono.bmp': 1-bit images are not read: save it as an 8-bit PNG.");
}

TEST_F(FileDialogsTest, ASavedFileTakesItsTypeFromTheChosenName) {
    headless::QueueFileDialogAnswer({dir_.file("out/picture.png")}, 1);
    // Made after the answer is queued; the answer is only consumed when ChooseSaveFile runs.
    ASSERT_TRUE(MakeDirectory(dir_.file("out")));
    ImageFile file;
    InitImageFile(&file, "picture");
    ASSERT_EQ(ChooseSaveFile(nullptr, &file, kFileKindImage, nullptr), 1);
    EXPECT_EQ(LastRequest().title, "Save Image As");
    EXPECT_EQ(file.path, dir_.file("out/picture.png"));
    // The type follows the ".png" in the chosen name.
    EXPECT_EQ(file.type, u32{kTypePng});
    EXPECT_EQ(Pref("LastImageSavePath"), dir_.file("out/"));
    EXPECT_EQ(PrefInt("LastImageSaveFormat"), 1);
}

TEST_F(FileDialogsTest, TheExportFolderOffersTheKindsFormatsInOrderWithTheLastOneChosen) {
    // First run: the first format preselected; TIFF chosen, with a Mode.
    FileDialogOptions extra;
    AddFileDialogChoices(extra, "Mode:", 0, {{"Full", 0}, {"Alpha Only", 1}});
    // The folder answer has no file filter (-1). The chosen indices go to the boxes in order: 2
    // picks TIFF from the format box, and 1 picks "Alpha Only" from Mode.
    headless::QueueFileDialogAnswer({dir_.file("pics")}, -1, {2, 1});
    std::string folder = "pics";
    u32 type = 0;
    ASSERT_EQ(ChooseExportFolder(nullptr, &folder, &type, kFileKindImage, &extra), 1);
    const FileDialogRequest& first = LastRequest();
    EXPECT_EQ(first.title, "Choose Image Folder");
    ASSERT_EQ(first.boxes.size(), 2u);
    EXPECT_EQ(first.boxes[0].label, "Target Format:");
    std::vector<std::string> entries;
    for (const FileDialogChoice& choice : first.boxes[0].choices) entries.push_back(choice.name);
    EXPECT_EQ(entries, (std::vector<std::string>{"Bitmap Image (*.bmp)", "PNG Image (*.png)",
                                                   "TIFF Image (*.tiff;*.tif)"}));
    EXPECT_EQ(first.boxes[0].default_index, 0u);
    EXPECT_EQ(first.boxes[1].label, "Mode:");
    EXPECT_EQ(type, u32{kTypeTiff});
    // The chosen folder comes back with a trailing slash.
    EXPECT_EQ(folder, dir_.file("pics/"));
    // The Mode choice is written back into the caller's own options.
    EXPECT_EQ(extra.boxes[0].chosen_index, 1u);
    EXPECT_EQ(PrefInt("LastImageFolderFormat"), 2);
    EXPECT_EQ(Pref("LastImageFolderPath"), dir_.file("pics/"));

    // Second run: TIFF preselected; a bare folder name starts in the
    // remembered folder.
    headless::QueueFileDialogAnswer({dir_.file("pics")});
    folder = "";
    // An empty folder name starts in LastImageFolderPath, and the format box preselects the
    // remembered index 2.
    ASSERT_EQ(ChooseExportFolder("Choose a folder", &folder, &type, kFileKindImage, nullptr), 1);
    EXPECT_EQ(LastRequest().title, "Choose a folder");
    EXPECT_EQ(LastRequest().initial_folder, dir_.file("pics/"));
    EXPECT_EQ(LastRequest().boxes[0].default_index, 2u);
    EXPECT_EQ(type, u32{kTypeTiff});

    // A remembered index past the formats wraps round.
    SetPrefInt("LastModelFolderFormat", 3);
    // Models have two formats, so the remembered 3 becomes 3 % 2 = 1, the 3D Metafile.
    headless::QueueFileDialogAnswer({dir_.file("pics")});
    ASSERT_EQ(ChooseExportFolder(nullptr, &folder, &type, kFileKindModel, nullptr), 1);
    EXPECT_EQ(LastRequest().boxes[0].default_index, 1u);
    EXPECT_EQ(type, u32{kType3dmf});
}

TEST_F(FileDialogsTest, AKindWithoutFiltersAsksNoFormat) {
    // The kind has no filters, so this remembered format is never read.
    SetPrefInt("LastArchiveFolderFormat", 5);
    headless::QueueFileDialogAnswer({dir_.file("pics")});
    std::string folder;
    u32 type = 99;
    // type starts at 99 so the test shows it is overwritten with kTypeUnknown rather than left
    // alone.
    ASSERT_EQ(ChooseExportFolder("Choose Destination Folder", &folder, &type, kFileKindArchive, nullptr), 1);
    EXPECT_TRUE(LastRequest().boxes.empty());
    EXPECT_EQ(type, u32{kTypeUnknown});
    EXPECT_EQ(Pref("LastArchiveFolderPath"), dir_.file("pics/"));
}

TEST_F(FileDialogsTest, ColourTablesGoThroughTheirOwnDialogs) {
    std::vector<u8> table(kActTableSize);
    // i * 3 wraps in u8, so every entry differs from the zero the import pads with.
    for (size_t i = 0; i < table.size(); ++i) table[i] = u8(i * 3);
    headless::QueueFileDialogAnswer({dir_.file("palette.act")});
    // Exporting 16 colours writes the file of kActFileSizeWithCount bytes. The suggested name
    // swaps the ".256" of the given path for ".act".
    ASSERT_EQ(ExportColorTable("/somewhere/knight.256", table.data(), 16), 1);
    EXPECT_EQ(LastRequest().title, "Export Color Table");
    EXPECT_EQ(LastRequest().initial_name, "knight.act");
    ASSERT_EQ(LastRequest().filters.size(), 1u);
    EXPECT_EQ(LastRequest().filters[0].name, "Adobe Color Table");
    EXPECT_EQ(LastRequest().filters[0].pattern, "*.act");
    EXPECT_EQ(ReadAll(dir_.file("palette.act")).size(), kActFileSizeWithCount);

    headless::QueueFileDialogAnswer({dir_.file("palette.act")});
    // Pre-filled with 0xAA, so a byte the import leaves untouched is told apart from one it
    // writes.
    std::vector<u8> back(kActTableSize, 0xAA);
    u32 count = 0;
    ASSERT_EQ(ImportColorTable("picture.bmp", back.data(), &count), 1);
    EXPECT_EQ(LastRequest().title, "Import Color Table");
    EXPECT_EQ(count, 16u);
    // 16 colours of three bytes fill the first 48. back[48] being 0 rather than 0xAA shows the
    // entries past the count are cleared.
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 48, table.begin()));
    EXPECT_EQ(back[48], 0);

    // A file that is no table says so.
    headless::QueueFileDialogAnswer({dir_.file("pics/notes.txt")});
    Then(AnswerTopBox(0));
    // A file that is not a colour table returns 0 and shows one box.
    EXPECT_EQ(ImportColorTable("x", back.data(), &count), 0);
    ASSERT_EQ(AskedBoxes().size(), 1u);
    EXPECT_EQ(AskedBoxes()[0].text, "The color table could not be opened.");
}

TEST_F(FileDialogsTest, TheGameFolderAlwaysEndsWithASlash) {
    // Unset, the game folder is "./". A set folder gains one trailing slash, not a second, and
    // backslashes become '/'.
    EXPECT_EQ(GetZarnPath(), "./");
    SetZarnPath("/games/Zarnhold");
    EXPECT_EQ(GetZarnPath(), "/games/Zarnhold/");
    SetZarnPath("C:\\Games\\Zarnhold\\");
    EXPECT_EQ(GetZarnPath(), "C:/Games/Zarnhold/");
}

}  // namespace
}  // namespace pirn_test
