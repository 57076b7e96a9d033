// The builder dialogs' work without their windows, through the Codex of a
// demo game: the OK buttons' checks, the questions before a local
// collection is replaced, that the old tag stays until the new one is
// written, the boxes of failed builds, and "Create" for high-resolution
// folders.

#include <gtest/gtest.h>

#include "codex/codex.h"
#include "codex/four_char_code.h"
#include "collections/collection_build_request.h"
#include "collections/collection_tag.h"
#include "collections/local_collection_writer.h"
#include "collections/uprez_request.h"
#include "platform/file_system.h"
#include "platform/log_capture.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/support/test_support.h"
#include "tools/demo_game/demo_game.h"

namespace pirn {
namespace {

// Answer indexes for the scripted prompts: the overwrite question offers its buttons as
// "Overwrite" then "Don't Overwrite", so 0 picks the first and 1 the second.
constexpr int kOverwrite = 0;
constexpr int kDontOverwrite = 1;

// Each test gets a fresh demo game in its own temp folder. The Codex functions take no handle, so
// SetUp clears whatever they hold, writes the demo, points the local folder inside it and adds the
// base archive before any test runs.
class BuilderRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unloading first keeps one test's tags out of the next, since the Codex state is reached
        // through free functions and not through the fixture.
        UnloadCodex();
        std::string error;
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
        // against a half-written game.
        ASSERT_TRUE(demo::WriteDemoGame(demo::BuildDemoGame(), game(), &error)) << error;
        // The trailing slash matters for the paths built below: local() expects built collections
        // under local/Collections/.
        SetLocalFolder(game() + "/local/");
        ASSERT_NE(AddArchive(game() + "/tags/" + pirn::demo::kDemoBaseArchive), nullptr);
        SetDefaultWorkingSet();
        PollLocalFolder(true);
    }
    // TearDown runs before the members are destroyed, so the Codex is unloaded while the temp
    // folder still exists.
    void TearDown() override { EXPECT_EQ(UnloadCodex(), 1); }

    std::string game() const { return dir.path() + "/Zarnhold"; }
    std::string art(const char* which) const { return game() + "/art/" + which; }
    // The name given to a build is also its file name in this folder, which is how the tests find
    // and compare what was written.
    std::string local(const std::string& name) const { return game() + "/local/Collections/" + name; }

    // Settings for a build from the demo's standard art with the knight's registration point. The
    // name doubles as tag name and local file name.
    CollectionBuildSettings Standard(const char* name) const {
        CollectionBuildSettings settings;
        settings.name = name;
        settings.folder = art(demo::kDemoStandardArt);
        settings.registration_x = demo::kDemoKnightRegistrationX;
        settings.registration_y = demo::kDemoKnightRegistrationY;
        return settings;
    }

    // The demo's high-resolution art matches a scale of 2.0. Callers pass 3.0 to force a failure,
    // because the computed scale then falls below the target.
    UpResSettings HighRes(double target = 2.0) const {
        UpResSettings settings;
        settings.folder = art(demo::kDemoHighResArt);
        settings.target_scale = target;
        settings.tolerance = 0.1;
        return settings;
    }

    // Returns true only when LoadCollection returns exactly 1. The tag is closed whether or not
    // the load worked. When opening fails there is nothing to close, so the function returns
    // early.
    static bool Load(TagEntry* tag, Collection* c) {
        TagHeader header{};
        std::FILE* stream = OpenTagForReading(tag, &header);
        if (!stream) return false;
        const bool ok = LoadCollection(c, stream, &header, true) == 1;
        CloseTagForReading(tag);
        return ok;
    }

    // Declared first, so it is destroyed last, after the log capture and the prompts.
    pirn_test::TempDir dir;
    // Captures the log so tests can look for the builder's messages with Contains.
    ScopedLogCapture quiet_log;
    // Stands in for the dialogs. Tests preload answers, and the prompts record the questions,
    // buttons and error boxes they were shown.
    ScriptedPrompts prompts;
};

// Only the first failing field is reported, in the order folder, name, Reg X, Reg Y. The first
// case has a bad name and bad numbers, yet only the folder error appears. Registration values are
// accepted from -4096 to 4096, with padding spaces and a plus sign allowed.
TEST_F(BuilderRequestTest, StandardDialogChecksInOrder) {
    struct Case {
        AutoCollectionFields fields;
        const char* error;  // "" when the fields pass
    };
    // Builds the dialog's text fields. Every value stays a string, as a user would type it.
    auto fields = [&](const char* name, const std::string& path, const char* x, const char* y) {
        AutoCollectionFields f;
        f.name = name;
        f.path = path;
        f.registration_x = x;
        f.registration_y = y;
        return f;
    };
    const std::string folder = art(demo::kDemoStandardArt);
    const Case cases[] = {
        {fields("", game() + "/nowhere", "x", "y"), "Specified folder not found."},
        {fields("Knight", "", "0", "0"), "Specified folder not found."},
        {fields("", folder, "x", "0"), "The name field is invalid."},
        {fields("Knight", folder, "4097", "0"), "The Reg Point X value is invalid."},
        {fields("Knight", folder, "-4097", "0"), "The Reg Point X value is invalid."},
        {fields("Knight", folder, "12a", "0"), "The Reg Point X value is invalid."},
        {fields("Knight", folder, "", "0"), "The Reg Point X value is invalid."},
        {fields("Knight", folder, "4096", "4097"), "The Reg Point Y value is invalid."},
        {fields("Knight", folder, "4096", "-4096"), ""},
        {fields("Knight", folder, " -7 ", "+3"), ""},
    };
    for (const Case& c : cases) {
        // Cleared per case so each failing case can demand exactly one error box.
        prompts.errors.clear();
        CollectionBuildSettings settings;
        u32 tag_id = 0;
        const bool ok = CheckAutoCollectionFields(c.fields, prompts, &settings, &tag_id);
        // A failure prints the Reg X text, which is enough to tell most cases apart.
        EXPECT_EQ(ok, *c.error == '\0') << c.fields.registration_x;
        if (*c.error) {
            EXPECT_EQ(prompts.errors, std::vector<std::string>{c.error});
        } else {
            EXPECT_TRUE(prompts.errors.empty());
            // No tag id text is filled in, so the id comes back as kNoTagId rather than a parsed
            // code.
            EXPECT_EQ(tag_id, kNoTagId);
        }
    }
    // Tag id text shorter than four characters is padded with spaces, so "ab" becomes "ab  ".
    EXPECT_EQ(ParseTagIdField("ab"), MakeFourCC("ab  "));
    EXPECT_EQ(ParseTagIdField("kf01"), MakeFourCC("kf01"));
    AutoCollectionFields order = fields("Knight", folder, "1", "2");
    // Both check boxes must carry into the settings. Frames-then-views selects kFramesThenViews as
    // the default order.
    order.frames_then_views = true;
    order.invert_alphas = true;
    CollectionBuildSettings settings;
    u32 tag_id = 0;
    ASSERT_TRUE(CheckAutoCollectionFields(order, prompts, &settings, &tag_id));
    EXPECT_EQ(settings.default_order, kFramesThenViews);
    EXPECT_TRUE(settings.invert_alphas);
    EXPECT_EQ(settings.registration_y, 2);
}

// A fresh id and name raise no question. The tag gets the requested id, and its file lands under
// local/Collections. The demo art yields the walk, idle and attack sequences.
TEST_F(BuilderRequestTest, ABuildBecomesALocalTag) {
    TagEntry* tag = RunAutoCollectionBuild(Standard("Built Knight"), MakeFourCC("bk01"), prompts);
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(tag->tag_id, MakeFourCC("bk01"));
    EXPECT_TRUE(pirn_test::Exists(local("Built Knight")));
    Collection c;
    InitCollection(&c);
    ASSERT_TRUE(Load(tag, &c));
    EXPECT_EQ(c.sequences.size(), 3u);
}

TEST_F(BuilderRequestTest, TheOldTagIsAskedAboutAndReplacedOnlyAfterABuild) {
    ASSERT_NE(RunAutoCollectionBuild(Standard("First"), MakeFourCC("bk01"), prompts), nullptr);
    // The bytes are kept so later steps can prove the file was left untouched.
    const std::vector<u8> first = pirn_test::ReadAll(local("First"));

    // Same tag id, another name: asked; "Don't Overwrite" leaves everything.
    prompts.answers = {kDontOverwrite};
    // Declining returns nullptr and shows no error box, only the question.
    EXPECT_EQ(RunAutoCollectionBuild(Standard("Second"), MakeFourCC("bk01"), prompts), nullptr);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{
                                     "Overwrite Tag?|Another collection with the same tagid exists in the local "
                                     "folder. Do you want to replace it?"});
    EXPECT_EQ(prompts.asked_buttons, (std::vector<std::string>{"Overwrite", "Don't Overwrite"}));
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(pirn_test::ReadAll(local("First")), first);

    // A build that fails keeps the old tag and says so.
    prompts.questions.clear();
    prompts.answers = {kOverwrite};
    // The tags folder holds the archive rather than frame folders, so this build fails after the
    // user has already agreed to overwrite.
    CollectionBuildSettings nothing = Standard("Second");
    nothing.folder = game() + "/tags";
    EXPECT_EQ(RunAutoCollectionBuild(nothing, MakeFourCC("bk01"), prompts), nullptr);
    // The overwrite answer is taken before the build, yet the old tag stays local and its file is
    // unchanged. Replacement waits for a successful build.
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Failed to create the new collection."});
    EXPECT_EQ(pirn_test::ReadAll(local("First")), first);
    EXPECT_TRUE(IsTagLocal(FindTag(kCollectionGroup, MakeFourCC("bk01"))));

    // Overwrite with a build that works: the tag keeps its id, takes the new
    // name, and the old file is gone.
    prompts.errors.clear();
    prompts.answers = {kOverwrite};
    // The same id under a new name: on success the old file goes, and the tag keeps bk01 but its
    // header takes the new name.
    TagEntry* second = RunAutoCollectionBuild(Standard("Second"), MakeFourCC("bk01"), prompts);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_FALSE(pirn_test::Exists(local("First")));
    EXPECT_TRUE(pirn_test::Exists(local("Second")));
    TagHeader header{};
    GetTagHeader(second, &header);
    EXPECT_STREQ(header.name, "Second");
    EXPECT_EQ(second->tag_id, MakeFourCC("bk01"));
}

// A new id with a taken name asks the name question. Agreeing removes the old1 tag entirely, and
// new1 owns the file "Taken". A later build with kNoTagId reuses the existing tag's id instead of
// making a new one.
TEST_F(BuilderRequestTest, ANameTakenByAnotherTagIsReplacedAfterTheBuild) {
    TagEntry* other = RunAutoCollectionBuild(Standard("Taken"), MakeFourCC("old1"), prompts);
    ASSERT_NE(other, nullptr);
    prompts.answers = {kOverwrite};
    TagEntry* tag = RunAutoCollectionBuild(Standard("Taken"), MakeFourCC("new1"), prompts);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{
                                     "Overwrite Tag?|Another collection with the same name already exists in the "
                                     "local folder. Do you want to replace it?"});
    EXPECT_EQ(FindTag(kCollectionGroup, MakeFourCC("old1")), nullptr);
    TagEntry* found = FindTag(kCollectionGroup, MakeFourCC("new1"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->local_source->file_name, "Taken");
    // Without a tag id a build replaces the tag of its name in place.
    prompts.questions.clear();
    prompts.answers = {kOverwrite};
    TagEntry* again = RunAutoCollectionBuild(Standard("Taken"), kNoTagId, prompts);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tag_id, MakeFourCC("new1"));
    // That build still asks once before replacing the tag of the same name.
    EXPECT_EQ(prompts.questions.size(), 1u);
}

// On the game's own systems "Taken" and "TAKEN" are one file: a build of
// one is asked about as the other's name and, when agreed, replaces it
// rather than lying beside it.
TEST_F(BuilderRequestTest, ANameDifferingOnlyInCaseIsTheSameName) {
    ASSERT_NE(RunAutoCollectionBuild(Standard("Taken"), MakeFourCC("old1"), prompts), nullptr);
    const std::vector<std::string> asked = {
        "Overwrite Tag?|Another collection with the same name already exists in the local folder. Do you want to "
        "replace it?"};
    prompts.answers = {kDontOverwrite};
    EXPECT_EQ(RunAutoCollectionBuild(Standard("TAKEN"), MakeFourCC("new1"), prompts), nullptr);
    EXPECT_EQ(prompts.questions, asked);
    // ExistsAsSpelled checks the exact spelling. On a case-insensitive file system a plain Exists
    // would also find "Taken".
    EXPECT_FALSE(pirn_test::ExistsAsSpelled(local("TAKEN")));

    prompts.questions.clear();
    prompts.answers = {kOverwrite};
    // Agreeing removes old1 and leaves only the new spelling on disk, so the two names never lie
    // side by side.
    TagEntry* tag = RunAutoCollectionBuild(Standard("TAKEN"), MakeFourCC("new1"), prompts);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(prompts.questions, asked);
    EXPECT_EQ(FindTag(kCollectionGroup, MakeFourCC("old1")), nullptr);
    EXPECT_EQ(tag->local_source->file_name, "TAKEN");
    EXPECT_FALSE(pirn_test::ExistsAsSpelled(local("Taken")));
}

// An id already used by a collection in the base archive is refused outright with an error box,
// and nothing is written locally.
TEST_F(BuilderRequestTest, AnArchiveCollectionsIdIsNotTaken) {
    EXPECT_EQ(RunAutoCollectionBuild(Standard("Mine"), MakeFourCC(demo::kDemoKnightFramesId), prompts), nullptr);
    EXPECT_EQ(prompts.errors,
              std::vector<std::string>{"Could not create the collection tag 'Mine'; it may already exist."});
    EXPECT_FALSE(pirn_test::Exists(local("Mine")));
}

// Checks run in this order: collection, folder, scale, object scale, tolerance. Scale and object
// scale are accepted up to 32, and scale from at least 0.01. An object scale of 0 passes but -1
// fails. Tolerance is accepted from 0 to 32, and 40 fails.
TEST_F(BuilderRequestTest, HighResDialogChecksInOrder) {
    TagEntry* knight = FindTag(kCollectionGroup, MakeFourCC(demo::kDemoKnightFramesId));
    ASSERT_NE(knight, nullptr);
    struct Case {
        bool collection;
        std::string folder;
        const char *scale, *object, *tolerance, *error;
    };
    const std::string folder = art(demo::kDemoHighResArt);
    const Case cases[] = {
        {false, folder, "2", "1", "0.1", "You must choose a collection."},
        {true, game() + "/none", "2", "1", "0.1", "Specified folder not found."},
        {true, folder, "0.005", "1", "0.1", "Invalid scale."},
        {true, folder, "33", "1", "0.1", "Invalid scale."},
        {true, folder, "two", "1", "0.1", "Invalid scale."},
        {true, folder, "0.01", "-1", "0.1", "Invalid object scale."},
        {true, folder, "32", "32.5", "0.1", "Invalid object scale."},
        {true, folder, "2", "0", "x", "Invalid tolerance."},
        {true, folder, "2", "0", "40", "Invalid tolerance."},
        {true, folder, "2", "0", "0", ""},
        {true, folder, " 1.5 ", "2", "32", ""},
    };
    for (const Case& c : cases) {
        prompts.errors.clear();
        AutoUpResFields fields;
        // nullptr stands for no collection picked in the dialog.
        fields.collection = c.collection ? knight : nullptr;
        fields.high_res_path = c.folder;
        fields.scale = c.scale;
        fields.object_scale = c.object;
        fields.scale_tolerance = c.tolerance;
        // Checked below: this box must map to kAlignBitmapsIndividually.
        fields.align_individually = true;
        UpResSettings settings;
        const bool ok = CheckAutoUpResFields(fields, prompts, &settings);
        // The trace prints the three texts because several cases share a folder and differ only in
        // numbers.
        EXPECT_EQ(ok, *c.error == '\0') << c.scale << " " << c.object << " " << c.tolerance;
        if (*c.error) {
            EXPECT_EQ(prompts.errors, std::vector<std::string>{c.error});
        }
        if (ok) {
            // The target is scale times object scale. std::stod skips the leading space of " 1.5
            // ", so that case expects 1.5 × 2 = 3.0.
            EXPECT_DOUBLE_EQ(settings.target_scale, std::stod(c.scale) * std::stod(c.object));
            EXPECT_EQ(settings.align, kAlignBitmapsIndividually);
        }
    }
}

// A collection from the local folder is refused with an error box. An archive collection with no
// local copy yet is confirmed without any question.
TEST_F(BuilderRequestTest, OnlyArchiveCollectionsAreUpResed) {
    TagEntry* mine = RunAutoCollectionBuild(Standard("Mine"), kNoTagId, prompts);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(ConfirmUpResTarget(mine, prompts));
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Cannot Up-Res a collection from the local folder."});
    TagEntry* knight = FindTag(kCollectionGroup, MakeFourCC(demo::kDemoKnightFramesId));
    EXPECT_TRUE(ConfirmUpResTarget(knight, prompts));
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(BuilderRequestTest, UpResWritesTheLocalCopyOnlyWhenItWorks) {
    TagEntry* knight = FindTag(kCollectionGroup, MakeFourCC(demo::kDemoKnightFramesId));
    ASSERT_NE(knight, nullptr);
    // RunUpRes hands back the same TagEntry and writes a local file named after the archive
    // collection.
    ASSERT_EQ(RunUpRes(knight, HighRes(), prompts), knight);
    const std::string file = local(demo::kDemoKnightFramesName);
    ASSERT_TRUE(pirn_test::Exists(file));
    const std::vector<u8> first = pirn_test::ReadAll(file);

    // A second run reads the archive's copy again, not the local one: the
    // bitmaps are added once.
    prompts.answers = {kOverwrite};
    ASSERT_TRUE(ConfirmUpResTarget(knight, prompts));
    EXPECT_EQ(prompts.questions, std::vector<std::string>{
                                     "Overwrite Tag?|The specified collection already exists in the local folder. "
                                     "Do you want to replace it?"});
    // Identical bytes show the second run started from the archive copy. Starting from the local
    // copy would have added the high-resolution bitmaps a second time.
    ASSERT_EQ(RunUpRes(knight, HighRes(), prompts), knight);
    EXPECT_EQ(pirn_test::ReadAll(file), first);

    // A run that fails leaves the local copy and says so.
    EXPECT_EQ(RunUpRes(knight, HighRes(3.0), prompts), nullptr);
    EXPECT_EQ(prompts.errors,
              std::vector<std::string>{"The high-resolution collection could not be built; the log tells why."});
    EXPECT_EQ(pirn_test::ReadAll(file), first);
    EXPECT_TRUE(quiet_log.Contains("FATAL: computed scale (2.00) must not be less than the target scale (3.00).\n"));
}

// With no collection, Create returns an empty path and shows an error box. Otherwise it returns
// base/<collection name>/ with one folder per sequence.
TEST_F(BuilderRequestTest, CreateMakesAFolderPerSequence) {
    EXPECT_TRUE(CreateHighResFolders(nullptr, dir.path(), prompts).empty());
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"You must pick a collection first."});
    TagEntry* knight = FindTag(kCollectionGroup, MakeFourCC(demo::kDemoKnightFramesId));
    const std::string made = CreateHighResFolders(knight, dir.path() + "/new", prompts);
    EXPECT_EQ(made, dir.path() + "/new/Knight Frames/");
    for (const char* sequence : {"walk", "idle", "attack"})
        EXPECT_TRUE(PathExists(made + sequence, kPathIsFolder)) << sequence;

    // Sequences whose names make one folder get a folder each, as the
    // builder reads them.
    Collection clash;
    InitCollection(&clash);
    // Names that map to one folder name are spread out. "Walk" becomes "Walk". "walk" clashes and
    // becomes "walk (2)". "Walk." loses its trailing dot, clashes again and becomes "Walk (3)".
    // "a:b" becomes "a_b", so the later "a_b" gets "a_b (2)".
    for (const char* name : {"Walk", "walk", "Walk.", "a:b", "a_b"}) ResizeSequence(AddSequence(&clash, name), 1, 1);
    TagEntry* tag = SaveCollectionAsLocalTag(&clash, MakeFourCC("clsh"), "Clash");
    // The collection is freed once saved. The folders are then made from the saved tag alone.
    FreeCollection(&clash);
    ASSERT_NE(tag, nullptr);
    const std::string folders = CreateHighResFolders(tag, dir.path() + "/clash", prompts);
    ASSERT_EQ(folders, dir.path() + "/clash/Clash/");
    for (const char* folder : {"Walk", "walk (2)", "Walk (3)", "a_b", "a_b (2)"})
        EXPECT_TRUE(PathExists(folders + folder, kPathIsFolder)) << folder;
}

// The demo game's frames, built as a user would: what the frames say is
// what the collections hold.
TEST_F(BuilderRequestTest, TheDemoFramesBuildTheKnight) {
    // A build with no id, as a user would start it, run straight from the demo's standard art.
    TagEntry* tag = RunAutoCollectionBuild(Standard("Built Knight"), kNoTagId, prompts);
    ASSERT_NE(tag, nullptr);
    Collection c;
    InitCollection(&c);
    ASSERT_TRUE(Load(tag, &c));
    // walk: 3 source frames x 8 views; idle repeats walk's third frame;
    // attack: 2 x 8.
    EXPECT_EQ(c.bitmaps.size(), 40u);
    ASSERT_EQ(c.sequences.size(), 3u);
    struct Expected {
        const char* name;
        demo::DemoKnightPose pose;
        std::vector<i32> sources;
    };
    // Sequences are listed in the order the loaded collection holds them. Each number picks a
    // source frame of the pose, and -1 marks a frame with no bitmap: walk's fourth.
    const Expected expected[] = {
        {"attack", demo::DemoKnightPose::kAttack, {0, 1}},
        {"idle", demo::DemoKnightPose::kIdle, {0, 1}},
        {"walk", demo::DemoKnightPose::kWalk, {0, 1, 2, -1, 1}},
    };
    for (u32 s = 0; s < 3; ++s) {
        const CollectionSequence& sequence = *c.sequences[s];
        const Expected& e = expected[s];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(sequence.name, e.name);
        EXPECT_EQ(sequence.view_count, 8);
        ASSERT_EQ(sequence.frame_count, e.sources.size());
        for (u32 f = 0; f < e.sources.size(); ++f)
            for (u32 v = 0; v < 8; ++v) {
                const BitmapInstance& i = sequence.frames[f].instances[v];
                if (e.sources[f] < 0) {
                    EXPECT_EQ(i.standard.bitmap, nullptr);
                    continue;
                }
                const demo::DemoKnightBounds box = demo::DemoKnightFrameBounds(e.pose, v, u32(e.sources[f]));
                ASSERT_NE(i.standard.bitmap, nullptr);
                // The stored offset is the registration point minus the frame's left or top bound.
                // A frame whose box starts at x0 = 5, with a registration X of 20, gets x = 15.
                EXPECT_EQ(i.standard.x, demo::kDemoKnightRegistrationX - box.x0) << f << " " << v;
                EXPECT_EQ(i.standard.y, demo::kDemoKnightRegistrationY - box.y0) << f << " " << v;
                // Bounds are inclusive, hence the +1: a box from x0 = 5 to x1 = 14 is 10 pixels
                // wide.
                EXPECT_EQ(i.standard.bitmap->width, box.x1 - box.x0 + 1);
                EXPECT_EQ(i.standard.bitmap->height, box.y1 - box.y0 + 1);
            }
    }
    // Idle shows the walk's third frame, the walk's fifth frame its second.
    const CollectionSequence& walk = *c.sequences[2];
    for (u32 v = 0; v < 8; ++v) {
        // These compare pointers, so reused frames share one bitmap. That sharing is why 40
        // bitmaps cover 5 + 2 + 2 frames of 8 views.
        EXPECT_EQ(c.sequences[1]->frames[1].instances[v].standard.bitmap, walk.frames[2].instances[v].standard.bitmap);
        EXPECT_EQ(walk.frames[4].instances[v].standard.bitmap, walk.frames[1].instances[v].standard.bitmap);
    }
    // The idle folder gives no dimensions, so the builder logs that it assumed 8 views.
    EXPECT_TRUE(quiet_log.Contains("INFO: Sequence dimensions not specified for '" + art(demo::kDemoStandardArt) +
                                   "/idle/bitmaps/'; Assuming the default of 8 views.\n"));
}

// Up-res adds one alternate bitmap per standard bitmap: 40 more on top of the archive's count.
// Every instance with a standard bitmap gains an alternate at twice its offsets and size, with 8
// bytes per pixel. Empty instances get no alternate flag.
TEST_F(BuilderRequestTest, TheDemoHighResFramesGiveEveryViewItsAlternate) {
    TagEntry* knight = FindTag(kCollectionGroup, MakeFourCC(demo::kDemoKnightFramesId));
    ASSERT_NE(knight, nullptr);
    Collection before;
    InitCollection(&before);
    ASSERT_TRUE(Load(knight, &before));
    const size_t standard_bitmaps = before.bitmaps.size();
    ASSERT_EQ(RunUpRes(knight, HighRes(), prompts), knight);
    Collection c;
    InitCollection(&c);
    // The TagEntry now resolves to the local copy that RunUpRes wrote.
    ASSERT_TRUE(Load(knight, &c));  // the local copy now
    ASSERT_TRUE(IsTagLocal(knight));
    EXPECT_EQ(c.bitmaps.size(), standard_bitmaps + 40);
    u32 shown = 0;
    for (const auto& sequence : c.sequences)
        for (const SequenceFrame& frame : sequence->frames)
            for (const BitmapInstance& i : frame.instances) {
                if (!i.standard.bitmap) {
                    EXPECT_FALSE(i.flags & kInstanceHasAlternate);
                    continue;
                }
                ++shown;
                ASSERT_TRUE(i.flags & kInstanceHasAlternate);
                EXPECT_EQ(i.alternate.scale, 327680u);
                EXPECT_EQ(i.alternate.x, 2 * i.standard.x);
                EXPECT_EQ(i.alternate.y, 2 * i.standard.y);
                ASSERT_NE(i.alternate.bitmap, nullptr);
                EXPECT_EQ(i.alternate.bitmap->bytes_per_pixel, 8);
                EXPECT_EQ(i.alternate.bitmap->width, 2 * i.standard.bitmap->width);
                EXPECT_EQ(i.alternate.bitmap->height, 2 * i.standard.bitmap->height);
            }
    // Instances with a bitmap: attack 2 and idle 2 frames, walk 4 of its 5, each in 8 views, for
    // 64 in all. They share the 40 alternates just as they share the standard bitmaps.
    EXPECT_EQ(shown, 8u * (2 + 2 + 4));
    // The team colour of the banner carries the script's hue change (number 1).
    const BitmapInstance& first = c.sequences[0]->frames[0].instances[0];
    const demo::DemoKnightBounds box = demo::DemoKnightFrameBounds(demo::DemoKnightPose::kWalk, 0, 0);
    // Frame coordinates are moved into the alternate bitmap by subtracting the box origin and
    // doubling for the 2x scale.
    const u32 banner_x = 2 * (20 - 6 - box.x0) + 3, banner_y = 2 * (16 - box.y0) + 3;
    const CollectionBitmap& big = *first.alternate.bitmap;
    // At 8 bytes per pixel, the offset is (y × width + x) × 8, plus 3 for the byte under test.
    // Shifting right by 5 keeps its top three bits, which are 1 on the banner and 0 at the corner
    // pixel.
    EXPECT_EQ(big.pixels[(size_t(banner_y) * big.width + banner_x) * 8 + 3] >> 5, 1);
    EXPECT_EQ(big.pixels[3] >> 5, 0);
    // The computed global scale is logged and matches the 2.0 target from HighRes().
    EXPECT_TRUE(quiet_log.Contains("computed global scale: 2.00\n"));
}

}  // namespace
}  // namespace pirn
