// Where the files of one export into a chosen folder go: nothing there
// that holds other bytes is replaced without the one question, which
// offers "Keep Both" (numbered names by the folder rule), "Replace" and
// "Cancel"; files that hold the same bytes are left as they are.

#include "platform/folder_batch.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/collections/scripted_prompts.h"
#include "tests/support/test_support.h"

namespace pirn {
namespace {

// LayOut compares each entry's content with this marker, so an entry whose content is exactly "/"
// becomes an empty folder instead of a one-byte file.
constexpr const char* kFolder = "/";  // marks an entry that is a folder

struct Entry {
    std::string name;
    std::string content;  // kFolder for a folder
};

// One file of the export: Batch adds ".png" to the stem, so the stem "Idle" is planned as
// "Idle.png".
struct Planned {
    std::string stem;
    std::string content;  // what the export would write; "" when it cannot be made
};

// The part of a BatchFileTarget the cases compare; in the expected lists already_there is true
// exactly where the folder already holds the planned bytes under the chosen name, as with
// "idle.PNG" or an earlier "Idle (2).png".
struct Target {
    std::string name;
    bool already_there;
    bool operator==(const Target& o) const { return name == o.name && already_there == o.already_there; }
};

// gtest finds this through argument-dependent lookup, so a failing comparison prints each target
// by name, marked " (there)" when already_there is set.
void PrintTo(const Target& t, std::ostream* out) { *out << t.name << (t.already_there ? " (there)" : ""); }

// Builds the BatchFile list PlanFolderBatch takes; each callback judges one path: kUnwritten when
// the planned content is empty, kSame when FileHoldsBytes finds exactly those bytes there, and
// kOther otherwise, which includes a folder or a file of another length.
std::vector<BatchFile> Batch(const std::vector<Planned>& planned) {
    std::vector<BatchFile> files;
    for (const Planned& p : planned) {
        // Copied into the lambda by value, so the callback keeps its bytes after `planned` and the
        // loop variable are gone.
        const std::string content = p.content;
        files.push_back(BatchFile{p.stem, ".png", [content](const std::string& path) {
                                      if (content.empty()) return BatchFileBytes::kUnwritten;
                                      const std::vector<u8> bytes(content.begin(), content.end());
                                      return FileHoldsBytes(path, bytes) ? BatchFileBytes::kSame
                                                                         : BatchFileBytes::kOther;
                                  }});
    }
    return files;
}

// Writes the entries in order into the given folder; TheQuestionNamesTheFirstFewFiles calls it
// twice on one folder, so the second layout adds to the first.
void LayOut(const pirn_test::TempDir& dir, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (e.content == kFolder) ASSERT_TRUE(pirn_test::MakeFolder(dir.file(e.name)));
        else pirn_test::WriteAll(dir.file(e.name), e.content);
    }
}

std::vector<Target> Targets(const std::vector<BatchFileTarget>& targets) {
    std::vector<Target> out;
    for (const BatchFileTarget& t : targets) out.push_back({t.name, t.already_there});
    return out;
}

// Each case lays out the folder, plans the batch with scripted answers and checks the return value
// (false only after Cancel), that one question or none was asked, that question's title and
// buttons, and the targets in batch order, which stay empty after Cancel.
TEST(FolderBatch, EachFileGoesWhereNothingElseIsLostAndOneQuestionCoversTheClashes) {
    const struct Case {
        const char* what;
        std::vector<Entry> there;
        std::vector<Planned> batch;
        // Button constants handed to ScriptedPrompts in order; the "ends unanswered" case gives
        // none although a question is asked, and expects the plan to stop as after Cancel.
        std::deque<int> answers;
        bool asks;
        bool goes_on;
        std::vector<Target> targets;
    } cases[] = {
        {"an empty folder", {}, {{"Idle", "a"}, {"Walk", "b"}}, {}, false, true,
         {{"Idle.png", false}, {"Walk.png", false}}},
        {"the same bytes there: left as they are", {{"Idle.png", "a"}}, {{"Idle", "a"}, {"Walk", "b"}}, {}, false,
         true, {{"Idle.png", true}, {"Walk.png", false}}},
        {"the same bytes under another case", {{"idle.PNG", "a"}}, {{"Idle", "a"}}, {}, false, true,
         {{"idle.PNG", true}}},
        {"other bytes, Keep Both", {{"Idle.png", "edited"}}, {{"Idle", "a"}, {"Walk", "b"}}, {kKeepBothButton}, true,
         true, {{"Idle (2).png", false}, {"Walk.png", false}}},
        {"other bytes, Replace", {{"Idle.png", "edited"}}, {{"Idle", "a"}, {"Walk", "b"}}, {kReplaceButton}, true,
         true, {{"Idle.png", false}, {"Walk.png", false}}},
        {"other bytes, Cancel", {{"Idle.png", "edited"}}, {{"Idle", "a"}, {"Walk", "b"}}, {kCancelButton}, true,
         false, {}},
        {"a box that ends unanswered: Cancel", {{"Idle.png", "edited"}}, {{"Idle", "a"}}, {}, true, false, {}},
        {"a clash only in case, Replace: the file there is written over, no twin",
         {{"IDLE.png", "edited"}}, {{"Idle", "a"}}, {kReplaceButton}, true, true, {{"IDLE.png", false}}},
        {"a clash only in case, Keep Both", {{"IDLE.png", "edited"}}, {{"Idle", "a"}}, {kKeepBothButton}, true, true,
         {{"Idle (2).png", false}}},
        {"Keep Both again: the copy an earlier Keep Both wrote is used again",
         {{"Idle.png", "edited"}, {"Idle (2).png", "a"}}, {{"Idle", "a"}}, {kKeepBothButton}, true, true,
         {{"Idle (2).png", true}}},
        {"Keep Both past a numbered file that holds something else",
         {{"Idle.png", "edited"}, {"idle (2).png", "mine"}}, {{"Idle", "a"}}, {kKeepBothButton}, true, true,
         {{"Idle (3).png", false}}},
        {"a numbered name keeps clear of the export's own names", {{"Idle.png", "edited"}},
         {{"Idle", "a"}, {"Idle (2)", "c"}}, {kKeepBothButton}, true, true,
         {{"Idle (3).png", false}, {"Idle (2).png", false}}},
        {"a folder in the way is neither replaced nor asked about", {{"idle.png", kFolder}}, {{"Idle", "a"}}, {},
         false, true, {{"idle.png", false}}},
        {"a file that cannot be made replaces nothing: not asked about", {{"Idle.png", "edited"}}, {{"Idle", ""}}, {},
         false, true, {{"Idle.png", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pirn_test::TempDir dir;
        LayOut(dir, c.there);
        ScriptedPrompts prompts;
        prompts.answers = c.answers;
        std::vector<BatchFileTarget> targets;
        EXPECT_EQ(PlanFolderBatch(dir.path(), Batch(c.batch), &prompts, &targets), c.goes_on);
        // ASSERT rather than EXPECT, so questions[0] below is read only when exactly one question
        // was recorded.
        ASSERT_EQ(prompts.questions.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            // The title comes before '|' and the body after it; only the title is checked here.
            // With no '|', find gives npos and the whole text is compared.
            EXPECT_EQ(prompts.questions[0].substr(0, prompts.questions[0].find('|')), "Replace Files?");
            EXPECT_EQ(prompts.asked_buttons, (std::vector<std::string>{"Keep Both", "Replace", "Cancel"}));
        }
        EXPECT_EQ(Targets(targets), c.targets);
    }
}

// With no prompts nobody is asked, so a clash takes a numbered name as Keep Both would, and
// planning goes on.
TEST(FolderBatch, WithoutPromptsClashesAreKeptApart) {
    pirn_test::TempDir dir;
    LayOut(dir, {{"Idle.png", "edited"}});
    std::vector<BatchFileTarget> targets;
    ASSERT_TRUE(PlanFolderBatch(dir.path(), Batch({{"Idle", "a"}}), nullptr, &targets));
    EXPECT_EQ(Targets(targets), (std::vector<Target>{{"Idle (2).png", false}}));
}

// The question names what is there and what Keep Both would write; past
// three files it counts the rest, so the box stays small.
TEST(FolderBatch, TheQuestionNamesTheFirstFewFiles) {
    pirn_test::TempDir dir;
    LayOut(dir, {{"Idle.png", "x"}});
    ScriptedPrompts prompts;
    std::vector<BatchFileTarget> targets;
    PlanFolderBatch(dir.path(), Batch({{"Idle", "a"}, {"Walk", "b"}}), &prompts, &targets);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0],
              "Replace Files?|'Idle.png' in this folder holds something else.\n"
              "Keep it and write the new file as 'Idle (2).png', or replace it?");

    // The folder now holds Idle.png plus four more files, all holding "x". Five of the six planned
    // files clash (Sit.png is free), and the first three are named in batch order. "(2 more)" is 5
    // minus 3. The question shows the folder's own spelling 'walk.png'.
    LayOut(dir, {{"walk.png", "x"}, {"Run.png", "x"}, {"Jump.png", "x"}, {"Fall.png", "x"}});
    prompts.questions.clear();
    PlanFolderBatch(dir.path(),
                    Batch({{"Idle", "a"}, {"Walk", "b"}, {"Run", "c"}, {"Jump", "d"}, {"Fall", "e"}, {"Sit", "f"}}),
                    &prompts, &targets);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0],
              "Replace Files?|5 of the 6 files would replace files in this folder that hold something else:\n"
              "'Idle.png'\n'walk.png'\n'Run.png'\n(2 more)\n"
              "Keep those and write the new files under numbered names (as 'Idle (2).png'), or replace them?");
}

// FileHoldsBytes is true only for an existing file with the same length and bytes. A prefix ("ab"
// against "abc") is false, and so is a missing path or a folder, even when compared with no bytes.
TEST(FolderBatch, FileHoldsBytesComparesEveryByte) {
    pirn_test::TempDir dir;
    pirn_test::WriteAll(dir.file("f"), std::string("abc"));
    EXPECT_TRUE(FileHoldsBytes(dir.file("f"), {'a', 'b', 'c'}));
    EXPECT_FALSE(FileHoldsBytes(dir.file("f"), {'a', 'b', 'd'}));
    EXPECT_FALSE(FileHoldsBytes(dir.file("f"), {'a', 'b'}));
    EXPECT_FALSE(FileHoldsBytes(dir.file("missing"), {}));
    ASSERT_TRUE(pirn_test::MakeFolder(dir.file("folder")));
    EXPECT_FALSE(FileHoldsBytes(dir.file("folder"), {}));
}

}  // namespace
}  // namespace pirn
