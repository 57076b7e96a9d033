// Every command that writes many files into a folder the user chose
// (bitmaps and alphas from the bitmap browser, a sequence's bitmaps and
// alphas, a sound's permutations), exported again into the same folder:
// files that still hold what the export writes are left alone, a file the
// user edited in between is replaced only after the one question, and each
// answer does what it says, also when the edited file differs in case.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "collections/bitmap_export.h"
#include "collections/bitmap_import.h"
#include "collections/collection.h"
#include "collections/sequence_import.h"
#include "editors/sound_export.h"
#include "platform/file_ops.h"
#include "platform/file_system.h"
#include "platform/folder_batch.h"
#include "platform/folder_listing.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/editors/sound_fixture.h"
#include "tests/support/test_support.h"

namespace pirn {
namespace {

// What the folder holds: each file's bytes and which file it is (a file
// written again through a temporary file is another file).
struct FileState {
    std::vector<u8> bytes;
    u64 inode = 0;
    bool operator==(const FileState& o) const { return bytes == o.bytes && inode == o.inode; }
};
using FolderState = std::map<std::string, FileState>;

void PrintTo(const FileState& f, std::ostream* out) { *out << f.bytes.size() << " bytes, inode " << f.inode; }

FolderState Look(const std::string& folder) {
    std::vector<ListedEntry> entries;
    ListFolderEntries(folder, entries);
    FolderState state;
    for (const ListedEntry& entry : entries)
        state[entry.name] = {pirn_test::ReadAll(folder + "/" + entry.name), entry.inode};
    return state;
}

std::vector<std::string> Names(const FolderState& state) {
    std::vector<std::string> names;
    for (const auto& [name, file] : state) names.push_back(name);
    return names;
}

std::string Numbered(const std::string& name) {
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + " (2)" + name.substr(dot);
}

// "Idle.png" as "iDLE.PNG".
std::string OtherCase(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// A small knight: three bitmaps of their own pixels and alpha, shown in a
// sequence of two frames and two views, and a sound of two permutations
// long enough to be compared a piece at a time.
struct Exports {
    Collection collection;
    std::vector<const CollectionBitmap*> bitmaps;
    CollectionSequence* sequence = nullptr;
    SoundData sound;

    Exports() {
        InitCollection(&collection);
        u8 seed = 2;
        for (const char* name : {"Idle", "Walk", "Attack"}) {
            const std::vector<u8> pixels = {seed, u8(seed + 1), u8(seed + 2), 255, u8(seed + 3), 128};
            bitmaps.push_back(AddCollectionBitmap(&collection, name, 0, pixels.data(), 3, 1, 2, nullptr));
            seed += 10;
        }
        sequence = AddSequence(&collection, "Walk");
        ResizeSequence(sequence, 2, 2);
        for (u32 f = 0; f < 2; ++f)
            for (u32 v = 0; v < 2; ++v)
                ShownReference(sequence->frames[f].instances[v]).bitmap =
                    const_cast<CollectionBitmap*>(bitmaps[(f + v) % bitmaps.size()]);
        sound.permutations = {editors_test::NoisyPermutation("Roar", 2, 1100, 1),
                              editors_test::NoisyPermutation("Growl", 1, 3, 2)};
    }
    ~Exports() { FreeCollection(&collection); }
};

struct ExporterCase {
    const char* what;
    std::function<void(Exports& e, const std::string& folder, UserPrompts& prompts)> run;
    const char* edited;  // a file it writes, which the user then edits
};

void PrintTo(const ExporterCase& c, std::ostream* out) { *out << c.what; }

const ExporterCase kExporters[] = {
    {"bitmap browser Export, by bitmap name",
     [](Exports& e, const std::string& folder, UserPrompts& prompts) {
         ExportBitmaps(e.collection, e.bitmaps, false, folder, kMapByName, kTypePng, prompts);
     },
     "Idle.png"},
    {"bitmap browser Export as BMP, by numbering",
     [](Exports& e, const std::string& folder, UserPrompts& prompts) {
         ExportBitmaps(e.collection, e.bitmaps, false, folder, kMapByOrder, kTypeBmp, prompts);
     },
     "bitmap #0001.bmp"},
    {"bitmap browser Export Alpha as TIFF, by bitmap name",
     [](Exports& e, const std::string& folder, UserPrompts& prompts) {
         ExportBitmaps(e.collection, e.bitmaps, true, folder, kMapByName, kTypeTiff, prompts);
     },
     "Attack alpha.tiff"},
    {"sequence editor Export > Bitmaps",
     [](Exports& e, const std::string& folder, UserPrompts& prompts) {
         ExportSequenceBitmaps(e.collection, *e.sequence, false, folder, kTypePng, prompts);
     },
     "Frame #01, view #00.png"},
    {"sequence editor Export > Alphas",
     [](Exports& e, const std::string& folder, UserPrompts& prompts) {
         ExportSequenceBitmaps(e.collection, *e.sequence, true, folder, kTypePng, prompts);
     },
     "Frame #00, view #01 alpha.png"},
    {"sound viewer Export All",
     [](Exports& e, const std::string& folder, UserPrompts& prompts) {
         const SoundExportResult result =
             ExportSoundPermutations(e.sound, AllSoundPermutations(e.sound), folder, &prompts);
         for (const SoundExportFailure& f : result.failed) prompts.ShowError(f.file + ": " + f.reason);
     },
     "Roar.wav"},
};

class BatchExportTest : public ::testing::TestWithParam<ExporterCase> {
protected:
    // Runs the export answering the question, if one comes, with `answer`.
    void Export(int answer = kCancelButton) {
        prompts_.answers = {answer};
        GetParam().run(exports_, folder_, prompts_);
        prompts_.answers.clear();
        EXPECT_TRUE(prompts_.errors.empty()) << ::testing::PrintToString(prompts_.errors);
    }
    size_t Questions() const { return prompts_.questions.size(); }

    pirn_test::TempDir dir_;
    const std::string folder_ = dir_.path();
    Exports exports_;
    ScriptedPrompts prompts_;
};

TEST_P(BatchExportTest, ASecondExportReplacesAnEditedFileOnlyAsTheUserSays) {
    const std::string edited = GetParam().edited;
    Export();
    EXPECT_EQ(Questions(), 0u) << "an empty folder: nothing to ask";
    const FolderState first = Look(folder_);
    ASSERT_TRUE(first.count(edited)) << ::testing::PrintToString(Names(first));
    const std::vector<u8> exported = first.at(edited).bytes;

    Export();
    EXPECT_EQ(Questions(), 0u) << "files that hold what the export writes";
    EXPECT_EQ(Look(folder_), first) << "nothing is written again, and nothing new";

    // Edited in a paint program: the same size, one byte different.
    std::vector<u8> changed = exported;
    changed.back() ^= 0xFF;
    pirn_test::WriteAll(folder_ + "/" + edited, changed);
    const FolderState before = Look(folder_);

    Export(kCancelButton);
    ASSERT_EQ(Questions(), 1u);
    EXPECT_EQ(prompts_.questions[0].substr(0, prompts_.questions[0].find('|')), "Replace Files?");
    EXPECT_NE(prompts_.questions[0].find("'" + edited + "'"), std::string::npos) << prompts_.questions[0];
    EXPECT_EQ(prompts_.asked_buttons, (std::vector<std::string>{"Keep Both", "Replace", "Cancel"}));
    EXPECT_EQ(Look(folder_), before) << "Cancel writes nothing";

    Export(kKeepBothButton);
    EXPECT_EQ(Questions(), 2u);
    FolderState kept = before;
    kept[Numbered(edited)].bytes = exported;
    FolderState after = Look(folder_);
    ASSERT_TRUE(after.count(Numbered(edited))) << ::testing::PrintToString(Names(after));
    kept[Numbered(edited)].inode = after[Numbered(edited)].inode;
    EXPECT_EQ(after, kept) << "Keep Both keeps the edited file and writes the export beside it";

    Export(kKeepBothButton);
    EXPECT_EQ(Questions(), 3u);
    EXPECT_EQ(Look(folder_), kept) << "Keep Both again: the numbered copy already holds the export";

    Export(kReplaceButton);
    EXPECT_EQ(Questions(), 4u);
    after = Look(folder_);
    EXPECT_EQ(after[edited].bytes, exported) << "Replace writes over the edited file";
    EXPECT_EQ(Names(after), Names(kept));

    // The edited file under another case stands where the export's file
    // would go, as it does on the game's own systems.
    ASSERT_TRUE(UnlinkFile(folder_ + "/" + Numbered(edited)));
    ASSERT_TRUE(UnlinkFile(folder_ + "/" + edited));
    pirn_test::WriteAll(folder_ + "/" + OtherCase(edited), changed);
    const FolderState lower = Look(folder_);
    Export(kCancelButton);
    EXPECT_EQ(Questions(), 5u);
    EXPECT_EQ(Look(folder_), lower);
    Export(kReplaceButton);
    EXPECT_EQ(Questions(), 6u);
    after = Look(folder_);
    EXPECT_EQ(Names(after), Names(lower)) << "replaced under its own name, with no twin beside it";
    EXPECT_EQ(after[OtherCase(edited)].bytes, exported);
}

INSTANTIATE_TEST_SUITE_P(Exporters, BatchExportTest, ::testing::ValuesIn(kExporters),
                         [](const ::testing::TestParamInfo<ExporterCase>& exporter) {
                             std::string name;
                             for (const char* c = exporter.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace pirn
