/*
 * Tests the local folder, where tag files kept under group-label subfolders become local copies
 * that override archive copies. SetLocalFolder rescans the whole folder, finding files in name
 * order. PollLocalFolder(true) rescans it at once, and PollLocalFolder(false) rescans only after
 * MarkLocalFolderChanged. The tests cover both file layouts, leftovers of interrupted saves,
 * refused duplicates, wrong folders, damaged files, and the events each change sends. A file-fault
 * hook makes opens fail, and random damage and random folder edits check that the catalogue stays
 * in step with the files.
 */
#include "codex/local_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <random>
#include <sys/stat.h>
#include <sys/time.h>
#include <ctime>

#include "codex/plugin_writer.h"
#include "platform/file_ops.h"
#include "platform/log_capture.h"
#include "platform/safe_save_temp_names.h"
#include "tests/codex/codex_test_fixture.h"

using namespace pirn;
using namespace codex_fixture;

namespace {

using LocalFolderTest = CodexTest;

// Group code of every tag in these tests except the 'quik', 'dmap' and 'xxxx' ones.
const u32 kText = Code("text");

// The current layout keeps user_data and the old one keeps version; a tag of either layout becomes
// a local copy.
TEST_F(LocalFolderTest, TagFilesOfBothLayoutsBecomeLocalCopies) {
    Tag current{kText, Code("cu01"), "Current", Data("12345")};
    current.user_data = 77;
    Tag old{kText, Code("ol01"), "Old", Data("abc")};
    old.version = 4;
    WriteLocal("Text", "Current", TagFile(current));
    WriteLocal("Text", "Old", OldTagFile(old));
    WriteLocal("Quicktime/MP3", "Tune", TagFile(Tag{Code("quik"), Code("tu01"), "Tune", Data("")}));
    SetLocalFolder(Local());

    TagEntry* a = FindTag(kText, Code("cu01"));
    TagEntry* b = FindTag(kText, Code("ol01"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(IsTagLocal(a));
    EXPECT_EQ(a->local_source->file_name, "Current");
    EXPECT_EQ(a->local_source->header.user_data, 77u);
    EXPECT_EQ(b->local_source->header.version, 4);
    EXPECT_EQ(b->local_source->header.data_length, 3u);
    EXPECT_TRUE(FindTag(Code("quik"), Code("tu01"))) << "a label with a slash is a nested folder";
    // One available event per loaded file: three.
    EXPECT_EQ(CountEvents(kCodexTagAvailable), 3u);
}

// What a crash in the middle of a save left behind goes when the local
// folders are opened again, and is never taken for a tag or an archive.
// Reading a folder of archives removes nothing: only its caller knows
// whether the program writes there.
TEST_F(LocalFolderTest, LeftoversOfInterruptedSavesGoWhenTheFoldersOpen) {
    const Tag words{kText, Code("wo01"), "Words", Data("words")};
    // No process has that number.
    const std::string dead = ".pirn-tmp-" + TempFileOwner() + "-2147483647-1-";
    WriteLocal("Text", "Words", TagFile(words));
    WriteLocal("Text", dead + "Words", TagFile(Tag{kText, Code("wo02"), "Half", Data("half")}));
    WriteLocal("Quicktime/MP3", dead + "Tune", TagFile(Tag{Code("quik"), Code("tu01"), "Tune", Data("")}));
    // A temp file in an older naming format, aged two days (2 × 24 × 3600 s) so that it counts as
    // old.
    WriteFile("local/.pirn-tmp-tag-Ab12Cd", TagFile(words));  // an earlier version's, old
    const std::string old_temp = Local() + ".pirn-tmp-tag-Ab12Cd";
    pirn_test::AgeFile(old_temp, 2 * 24 * 3600);
    WriteFile("plugins/Addon", ArchiveBytes(6, 1, "Addon", {words}));
    WriteFile("plugins/" + dead + "Addon", ArchiveBytes(6, 1, "Addon", {words}));

    SetLocalFolder(Local());
    // Only "Addon" loads; the temp-named archive is neither loaded nor deleted, as the check below
    // shows.
    EXPECT_EQ(AddArchivesInFolder(Game() + "plugins"), 1u);
    // Neither temp-named tag file is taken for a tag.
    EXPECT_FALSE(FindTag(kText, Code("wo02")));
    EXPECT_FALSE(FindTag(Code("quik"), Code("tu01")));
    EXPECT_EQ(GetArchive(0)->file_name, "Addon");
    // Both temp-named tag files and the aged older one are deleted by opening the local folder.
    for (const std::string& gone : {Local() + "Text/" + dead + "Words", Local() + "Quicktime/MP3/" + dead + "Tune",
                                    old_temp})
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    EXPECT_TRUE(std::filesystem::exists(Game() + "plugins/" + dead + "Addon"));
    // The real file beside the leftovers still loads as a local copy.
    EXPECT_TRUE(IsTagLocal(FindTag(kText, Code("wo01"))));
}

TEST_F(LocalFolderTest, RukMadeThisNameIsReplacedByTheFileName) {
    // The name stored in the header is replaced by the file name.
    WriteLocal("Text", "Real Name", TagFile(Tag{kText, Code("ru01"), "ruk made this", Data("x")}));
    PollLocalFolder(true);
    TagHeader header{};
    GetTagHeader(FindTag(kText, Code("ru01")), &header);
    EXPECT_STREQ(header.name, "Real Name");
}

// "First" is loaded before the capture starts, so only the refusals of the second poll are logged.
TEST_F(LocalFolderTest, DuplicateIdsAndWrongFoldersAreRefusedWithTheirLines) {
    WriteLocal("Text", "First", TagFile(Tag{kText, Code("du01"), "First", Data("1")}));
    PollLocalFolder(true);
    ScopedLogCapture log;
    WriteLocal("Text", "Second", TagFile(Tag{kText, Code("du01"), "Second", Data("2")}));
    WriteLocal("Meshes", "Map", TagFile(Tag{Code("dmap"), Code("dm01"), "Map", Data("m")}));
    WriteLocal("Meshes", "Alien", TagFile(Tag{Code("xxxx"), Code("al01"), "Alien", Data("m")}));
    PollLocalFolder(true);
    // The Codex topic holds exactly these two lines, the wrong-folder line first, so the 'xxxx'
    // file adds no line to that topic.
    EXPECT_EQ(log.TopicText("Codex"),
              "'Map', a 'Detail Maps' file, was found in the 'Meshes' folder.\n"
              "duplicate tagids detected: in the 'Text' folder, 'Second' and 'First' have the same tagids.\n");
    // The first message captured has level 1.
    EXPECT_EQ(log.messages().at(0).level, 1);
    EXPECT_EQ(FindTag(kText, Code("du01"))->local_source->file_name, "First");
    EXPECT_FALSE(FindTag(Code("dmap"), Code("dm01")));
    EXPECT_FALSE(FindTag(Code("xxxx"), Code("al01")));

    // Removing the refused duplicate leaves the first file as the local copy.
    std::remove((Local() + "Text/Second").c_str());
    PollLocalFolder(true);
    ASSERT_TRUE(FindTag(kText, Code("du01")));
    EXPECT_EQ(FindTag(kText, Code("du01"))->local_source->file_name, "First");
}

// The first file found stays the local copy: a running catalogue keeps the
// file it has when another one takes the same id, whatever their names; only
// a fresh scan, which finds files in name order, gives the tag to the other.
TEST_F(LocalFolderTest, FileTakingTheIdOfALocalCopyIsRefusedEvenWhenItsNameComesFirst) {
    // "Zed" gets du01 first; "Able" holds ab01.
    WriteLocal("Text", "Zed", TagFile(Tag{kText, Code("du01"), "Zed", Data("z")}));
    WriteLocal("Text", "Able", TagFile(Tag{kText, Code("ab01"), "Able", Data("a")}));
    PollLocalFolder(true);
    // Rewriting "Able" with du01 is refused, and ab01 disappears, since no file holds it any more.
    WriteLocal("Text", "Able", TagFile(Tag{kText, Code("du01"), "Able", Data("a2")}));
    PollLocalFolder(true);
    ASSERT_TRUE(FindTag(kText, Code("du01")));
    EXPECT_EQ(FindTag(kText, Code("du01"))->local_source->file_name, "Zed");
    EXPECT_FALSE(FindTag(kText, Code("ab01")));

    // A fresh scan finds "Able" before "Zed" by name, so "Able" takes du01.
    SetLocalFolder(Local());
    ASSERT_TRUE(FindTag(kText, Code("du01")));
    EXPECT_EQ(FindTag(kText, Code("du01"))->local_source->file_name, "Able");
}

// The id 0xFFFFFFFF stands for "no tag": a tag of that id could never be
// found again, so its file could not leave the catalogue once it was gone.
TEST_F(LocalFolderTest, TagIdThatStandsForNoTagIsNotATag) {
    ScopedLogCapture log;
    WriteLocal("Text", "Nobody", TagFile(Tag{kText, 0xFFFFFFFF, "Nobody", Data("n")}));
    WriteLocal("Text", "Somebody", TagFile(Tag{kText, Code("so01"), "Somebody", Data("s")}));
    // The archive holds an entry with the same reserved id; it stays in the directory but is never
    // listed.
    AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "n", {Tag{kText, 0xFFFFFFFF, "Nobody", Data("a")},
                                                           Tag{kText, Code("so02"), "Other", Data("o")}}));
    SetDefaultWorkingSet();
    PollLocalFolder(true);
    // Only the local file is logged; the archive entry is dropped without a line in this topic.
    EXPECT_EQ(log.TopicText("Codex"),
              "ERROR: 'Nobody' in the 'Text' folder has the tag id 0xffffffff, which stands for no tag.\n");
    TagList all;
    ListAllTags(all);
    SortTagList(all);  // by name: Other, Somebody
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->tag_id, Code("so02"));
    EXPECT_EQ(all[1]->tag_id, Code("so01"));
    TagList in_archive;
    ListArchiveTags(GetArchive(0), in_archive);
    // ListArchiveTags returns only so02, the archive's usable tag.
    EXPECT_EQ(in_archive, TagList{all[0]});
    EXPECT_EQ(GetArchive(0)->entries.size(), 2u) << "the entry stays in the directory";
}

// Trace: "First" holds du01 and "Second" is refused. Removing "First" sends TagGone then
// TagAvailable, and "Second", 2 bytes of data, becomes the copy.
TEST_F(LocalFolderTest, RefusedDuplicateTakesOverWhenTheLocalCopyGoes) {
    std::string first = WriteLocal("Text", "First", TagFile(Tag{kText, Code("du01"), "First", Data("1")}));
    PollLocalFolder(true);
    WriteLocal("Text", "Second", TagFile(Tag{kText, Code("du01"), "Second", Data("22")}));
    PollLocalFolder(true);
    ASSERT_EQ(FindTag(kText, Code("du01"))->local_source->file_name, "First");

    events.clear();
    std::remove(first.c_str());
    PollLocalFolder(true);
    TagEntry* tag = FindTag(kText, Code("du01"));
    ASSERT_TRUE(tag) << "the other file of that id is still in the folder";
    EXPECT_EQ(tag->local_source->file_name, "Second");
    EXPECT_EQ(tag->local_source->header.data_length, 2u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, kCodexTagGone);
    EXPECT_EQ(events[1].event, kCodexTagAvailable);

    // It is remembered as the copy now: its own removal takes the tag away,
    // or hands it on when it goes together with another refused duplicate.
    WriteLocal("Text", "Third", TagFile(Tag{kText, Code("du01"), "Third", Data("333")}));
    WriteLocal("Text", "Fourth", TagFile(Tag{kText, Code("du01"), "Fourth", Data("4444")}));
    PollLocalFolder(true);
    std::remove((Local() + "Text/Second").c_str());
    std::remove((Local() + "Text/Fourth").c_str());
    PollLocalFolder(true);
    ASSERT_TRUE(FindTag(kText, Code("du01")));
    EXPECT_EQ(FindTag(kText, Code("du01"))->local_source->file_name, "Third");
    // With no file left for du01 and no archive copy, the tag goes.
    std::remove((Local() + "Text/Third").c_str());
    PollLocalFolder(true);
    EXPECT_FALSE(FindTag(kText, Code("du01")));
}

TEST_F(LocalFolderTest, DamagedTagFilesAreRefusedWithALineNamingThem) {
    // Files are a 64-byte header followed by the data (see data_length + 64 in the random test).
    std::vector<u8> good = TagFile(Tag{kText, Code("ok01"), "Ok", Data("fine")});
    std::vector<u8> bad_signature = good;
    // Changes the header's last byte (index 63) in the signature case.
    bad_signature[63] = '3';
    std::vector<u8> no_terminator = TagFile(Tag{kText, Code("nt01"), std::string(40, 'q'), Data("z")});
    ScopedLogCapture log;
    // Only 63 bytes: one short of a full header.
    WriteLocal("Text", "Short", std::vector<u8>(good.begin(), good.begin() + 63));
    WriteLocal("Text", "Empty", std::vector<u8>{});
    WriteLocal("Text", "Signature", bad_signature);
    WriteLocal("Text", "Unterminated", no_terminator);
    WriteLocal("Text", "Ok", good);
    PollLocalFolder(true);
    for (const char* name : {"'Short'", "'Empty'", "'Signature'"}) EXPECT_TRUE(log.Contains(name)) << name;
    EXPECT_TRUE(FindTag(kText, Code("ok01"))) << "the rest of the folder loads";
    TagEntry* unterminated = FindTag(kText, Code("nt01"));
    ASSERT_TRUE(unterminated);
    // A 40-byte name keeps 31 bytes, plus the terminator the loader adds, and the tag still loads.
    EXPECT_EQ(std::string(unterminated->local_source->header.name), std::string(31, 'q'));
}

// Windows has no FIFOs.
#ifndef _WIN32
TEST_F(LocalFolderTest, SpecialFilesUnderTagNamesNeitherBlockNorLoad) {
    // Opening a FIFO for reading blocks until a writer appears, so the pipes check that the scan
    // and AddArchive return and load nothing from them.
    WriteLocal("Text", "Ok", TagFile(Tag{kText, Code("ok01"), "Ok", Data("fine")}));
    ASSERT_EQ(::mkfifo((Local() + "Text/Pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(Game() + "tags");
    ASSERT_EQ(::mkfifo((Game() + "tags/pipe").c_str(), 0600), 0);
    PollLocalFolder(true);
    EXPECT_FALSE(AddArchive(Game() + "tags/pipe"));
    EXPECT_TRUE(FindTag(kText, Code("ok01")));
    TagList local;
    ListLocalTags(local);
    // Only "Ok" is local; the pipe is not listed.
    EXPECT_EQ(local.size(), 1u);
}
#endif

TEST_F(LocalFolderTest, FileChangesAndRemovalsSendTheirEvents) {
    // The archive copy of ar01 is active before the local files arrive.
    AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "n", {Tag{kText, Code("ar01"), "Arch", Data("a")}}));
    SetDefaultWorkingSet();
    std::string both = WriteLocal("Text", "Arch", TagFile(Tag{kText, Code("ar01"), "Arch", Data("local")}));
    std::string only = WriteLocal("Text", "Only", TagFile(Tag{kText, Code("on01"), "Only", Data("o")}));
    events.clear();
    PollLocalFolder(true);
    // A local file over an archive copy changes sources; a tag found only locally becomes
    // available.
    EXPECT_EQ(CountEvents(kCodexSourcesChanged), 1u) << "a local file over an archive copy";
    EXPECT_EQ(CountEvents(kCodexTagAvailable), 1u);

    events.clear();
    // Rewriting a local file changes sources; "longer data" is 11 bytes.
    pirn_test::WriteAll(only, TagFile(Tag{kText, Code("on01"), "Only", Data("longer data")}));
    PollLocalFolder(true);
    EXPECT_EQ(CountEvents(kCodexSourcesChanged), 1u);
    EXPECT_EQ(FindTag(kText, Code("on01"))->local_source->header.data_length, 11u);

    events.clear();
    std::remove(both.c_str());
    std::remove(only.c_str());
    PollLocalFolder(true);
    // Removing both files: ar01 keeps its archive copy and changes sources, while on01 goes and
    // its entry is freed.
    EXPECT_EQ(CountEvents(kCodexSourcesChanged), 1u) << "archive copy remains: event 2";
    EXPECT_EQ(CountEvents(kCodexTagGone), 1u);
    EXPECT_TRUE(FindTag(kText, Code("ar01")));
    EXPECT_FALSE(FindTagEntry(kText, Code("on01")));
}

// A changed file that cannot be opened when the folder is looked at (a
// failing disk, a moment without permission) still holds its tag: the
// catalogue keeps what it knew rather than dropping a tag whose file is
// there, and a fresh scan agrees once the file reads again.
TEST_F(LocalFolderTest, AChangedFileThatCannotBeOpenedKeepsItsTag) {
    const std::string path = WriteLocal("Text", "Kept", TagFile(Tag{kText, Code("ke01"), "Kept", Data("first")}));
    PollLocalFolder(true);
    ASSERT_TRUE(IsTagLocal(FindTag(kText, Code("ke01"))));
    // The file changes on disk, so the next poll tries to reopen it.
    pirn_test::WriteAll(path, TagFile(Tag{kText, Code("ke01"), "Kept", Data("second data")}));
    for (int error : {EIO, EACCES}) {
        // The hook returns an errno for opening this one path and 0 (no fault) for everything
        // else; the last argument is ignored.
        SetFileFaultHook([&](FileOp op, const std::string& what, bool) {
            return op == FileOp::kOpen && what == path ? error : 0;
        });
        // Cleared so that Contains sees only this poll's lines.
        quiet_log.Clear();
        PollLocalFolder(true);
        SetFileFaultHook(nullptr);
        TagEntry* tag = FindTag(kText, Code("ke01"));
        ASSERT_TRUE(tag) << std::strerror(error);
        EXPECT_TRUE(IsTagLocal(tag));
        EXPECT_TRUE(quiet_log.Contains("'Kept' in the 'Text' folder could not be opened."));
        // Rewritten for the next round; "third" is 5 bytes, read once the hook is gone.
        pirn_test::WriteAll(path, TagFile(Tag{kText, Code("ke01"), "Kept", Data("third")}));
    }
    // Without the hook the changed file reads, and its length replaces the old one.
    PollLocalFolder(true);
    EXPECT_EQ(FindTag(kText, Code("ke01"))->local_source->header.data_length, 5u);
    // A fresh scan agrees with what the polls kept.
    SetLocalFolder(Local());
    EXPECT_TRUE(IsTagLocal(FindTag(kText, Code("ke01"))));
}

TEST_F(LocalFolderTest, UnforcedPollWaitsForTheChangedFlag) {
    // This forced poll leaves the changed flag clear, so the next unforced poll skips the scan.
    PollLocalFolder(true);
    WriteLocal("Text", "Late", TagFile(Tag{kText, Code("la01"), "Late", Data("l")}));
    PollLocalFolder(false);
    EXPECT_FALSE(FindTag(kText, Code("la01")));
    MarkLocalFolderChanged();
    PollLocalFolder(false);
    EXPECT_TRUE(FindTag(kText, Code("la01")));
    // The flag is clear again once the scan it asked for has run.
    EXPECT_FALSE(IsLocalFolderChanged());
    // Checks for a file by group and file name, independent of the scan.
    EXPECT_TRUE(LocalTagFileExists(kText, "Late"));
    EXPECT_FALSE(LocalTagFileExists(kText, "Early"));
}

// Random damage to tag files of both layouts: whatever still loads is read to
// its end, copied and packed into a plugin without reading past the file
// (the sanitizer run watches the reads); the rest is refused.
TEST_F(LocalFolderTest, RandomlyDamagedTagFilesLoadOnlyWhenReadable) {
    const std::vector<std::vector<u8>> originals = {
        TagFile(Tag{kText, Code("fz01"), "Fuzzed", Data("some tag data")}),
        OldTagFile(Tag{kText, Code("fz01"), "Fuzzed", Data("old tag data")})};
    std::string path = Local() + "Text/Fuzzed";
    std::mt19937 random(1234);
    // 300 rounds alternate the two layouts; each overwrites 1 to 4 random bytes, and every fifth
    // round also truncates to a random shorter length, possibly empty.
    for (int round = 0; round < 300; ++round) {
        std::vector<u8> bytes = originals[round % 2];
        for (int hits = 1 + random() % 4; hits > 0; --hits) bytes[random() % bytes.size()] = u8(random());
        if (round % 5 == 0) bytes.resize(random() % bytes.size());
        pirn_test::WriteAll(path, bytes);
        // A fresh scan each round, so the previous round's tag does not carry over.
        SetLocalFolder(Local());

        TagHeader parsed{};
        // Also parses the damaged bytes directly, with the file size as the buffer length, so the
        // sanitizer run watches the parser's reads.
        ParseTagHeader(&parsed, bytes.data(), bytes.size(), bytes.size());
        TagList local;
        ListLocalTags(local);
        // Only one file exists, so at most one local tag.
        ASSERT_LE(local.size(), 1u) << "round " << round;
        if (local.empty()) continue;
        TagEntry* tag = local[0];
        // A tag that loads has a data length that reaches exactly to the end of the file.
        EXPECT_EQ(tag->local_source->header.data_length + u64{64}, bytes.size()) << "round " << round;
        EXPECT_EQ(tag->local_source->header.name[31], 0) << "round " << round;
        TagHeader header{};
        std::FILE* in = OpenTagForReading(tag, &header);
        ASSERT_TRUE(in) << "round " << round;
        // One byte more than data_length, so a read of exactly data_length proves that the stream
        // ends where the header says.
        std::vector<u8> data(header.data_length + 1);
        EXPECT_EQ(std::fread(data.data(), 1, data.size(), in), header.data_length) << "round " << round;
        CloseTagForReading(tag);
        // Rounds 1, 11, 21, ... are odd, so each plugin build packs an old-layout file.
        if (round % 10 == 1) {
            // A return of 1 means the plugin was built from the one tag under plugins/fuzz.
            EXPECT_EQ(BuildPluginFileInFolder(Game() + "plugins/", {tag}, 6, "fuzz", "", 1), 1) << "round " << round;
            Archive* plugin = FindArchiveByPath(Game() + "plugins/fuzz");
            ASSERT_TRUE(plugin) << "round " << round;
            EXPECT_EQ(plugin->entries.at(0).header.data_length, header.data_length);
            // Removed so that the next build can use the same path.
            EXPECT_EQ(CloseAndRemoveArchive(plugin), 1);
        }
    }
}

// Random saves, rewrites and removals of files by another program, polled
// now and then: afterwards every tag id held by a file of the folder is a
// local tag whose copy is one of those files, and no other tag is local.
TEST_F(LocalFolderTest, RandomFileChangesKeepTheCatalogueInStepWithTheFolder) {
    // Five file names share three ids, so duplicates and handovers happen often.
    const char* names[] = {"a", "b", "c", "d", "e"};
    const u32 ids[] = {Code("id01"), Code("id02"), Code("id03")};
    std::mt19937 random(77);
    // Mirrors the folder: the id each file holds now.
    std::map<std::string, u32> on_disk;  // file name -> id
    for (int step = 0; step < 400; ++step) {
        std::string name = names[random() % 5];
        // One step in three removes a file, which may not exist; otherwise the file is written
        // with a random id and 1 to 3 bytes.
        if (random() % 3 == 0) {
            std::remove((Local() + "Text/" + name).c_str());
            on_disk.erase(name);
        } else {
            u32 id = ids[random() % 3];
            WriteLocal("Text", name, TagFile(Tag{kText, id, name, Data(std::string(1 + random() % 3, 'x'))}));
            on_disk[name] = id;
        }
        // The folder is polled only in about one step in three, so several changes pile up between
        // scans.
        if (random() % 3 != 0) continue;
        PollLocalFolder(true);
        for (u32 id : ids) {
            std::set<std::string> holders;
            for (const auto& file : on_disk)
                if (file.second == id) holders.insert(file.first);
            TagEntry* tag = FindTag(kText, id);
            if (holders.empty()) {
                // An id held by no file must have no local copy, though an entry may linger.
                EXPECT_FALSE(tag && tag->local_source) << "step " << step;
                continue;
            }
            ASSERT_TRUE(tag && tag->local_source) << "step " << step;
            // The local copy must be one of the files that hold the id now.
            EXPECT_TRUE(holders.count(tag->local_source->file_name)) << "step " << step;
        }
    }
}

}  // namespace
