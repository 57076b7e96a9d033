// The collection editor in the built program on a generated demo game: the
// demo knight opened from the Archive Browser's tree, saved into the local
// folder with Control+S byte for byte as the archive holds it (its
// alternate bitmap included), and saved again after Control+T switched the
// views to the standard bitmaps, to the same bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tools/demo_game/demo_game.h"

namespace pirn_test {
namespace {

class X256EditE2eTest : public PirnProgramTest {
protected:
    void SetUp() override {
        PirnProgramTest::SetUp();
        if (IsSkipped()) return;
        PrepareDemoGame();
    }

    std::string Local(const std::string& relative) const { return game_ + "/local/" + relative; }

    // The data of the demo knight as the generator put it in its archive.
    static std::vector<uint8_t> KnightData() {
        const pirn::demo::DemoGame game = pirn::demo::BuildDemoGame();
        for (const pirn::demo::DemoArchive& archive : game.archives)
            for (const pirn::demo::DemoTag& tag : archive.tags)
                if (tag.name == "Demo Knight") return tag.data;
        return {};
    }
    static std::vector<uint8_t> DataOf(const std::vector<uint8_t>& file) {
        return file.size() < 64 ? std::vector<uint8_t>() : std::vector<uint8_t>(file.begin() + 64, file.end());
    }

};

TEST_F(X256EditE2eTest, TheDemoKnightOpensAndSavesByteForByteWhicheverBitmapsAreShown) {
    const std::vector<uint8_t> knight = KnightData();
    ASSERT_FALSE(knight.empty());
    Start();
    const std::string window = WaitForDesktop();
    ASSERT_FALSE(window.empty());

    // Collections have an editor: their group is listed without Control+T.
    ASSERT_TRUE(Find(window, "Collections"));
    ASSERT_TRUE(Keys(window, {"Right"}));
    ASSERT_TRUE(Find(window, "Demo Kn"));
    ASSERT_TRUE(Keys(window, {"Return"}));
    // Opened from an archive it is not saved yet: its title has a star.
    ASSERT_EQ(WaitForFocusIn("Demo Knight*").focusWindow, "Demo Knight*") << "no editor came up";
    Shot(window, "collection-editor");

    const std::string saved = Local("Collections/Demo Knight");
    ASSERT_TRUE(Keys(window, {"ctrl+s"}));
    // Tags are written beside and renamed into place: once there, whole.
    ASSERT_TRUE(WaitForFile(saved));
    EXPECT_EQ(DataOf(ReadAll(saved)), knight);

    const ino_t before = FileIdentity(saved);
    ASSERT_TRUE(Keys(window, {"ctrl+t", "ctrl+s"}));
    ASSERT_TRUE(WaitForFileReplaced(saved, before));
    EXPECT_EQ(DataOf(ReadAll(saved)), knight);
    Shot(window, "collection-editor-standard-bitmaps");

    Quit(window);
}

}  // namespace
}  // namespace pirn_test
