// What interrupted saves and killed plugin builds leave behind: the
// program's start-up clears every folder it writes into of the temporary
// files of processes that no longer run, keeps those of a save still
// running in another process, and leaves tags/, which it only reads, alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/safe_save_temp_names.h"
#include "tests/e2e/program_fixture.h"

namespace pirn_test {
namespace {

TEST_F(PirnProgramTest, StartUpClearsLeftoversOfDeadSaves) {
    PrepareDemoGame();
    if (IsSkipped()) return;
    // Every folder the program writes temporary files into: plugins (add-on
    // builds), the local folder and its group folders (tag saves) and res
    // (preferences). The program runs beside this test, so their names name
    // the same owner.
    const std::vector<std::string> folders = {game_ + "/plugins", game_ + "/local", game_ + "/local/Text",
                                              dir_.file("res")};
    const std::string ours = "/.pirn-tmp-" + pirn::TempFileOwner() + "-";
    const std::string dead = ours + "2147483647-1-Knight Addon";  // no process has that number
    const std::string running = ours + std::to_string(static_cast<long>(::getpid())) + "-1-Busy";
    for (const std::string& folder : folders) {
        WriteAll(folder + dead, std::string("left by a killed build"));
        WriteAll(folder + running, std::string("a save still running"));
    }
    WriteAll(game_ + "/tags" + dead, std::string("not the program's to remove"));
    const std::string window = StartProgram();
    ASSERT_FALSE(window.empty());
    for (const std::string& folder : folders) {
        EXPECT_FALSE(Exists(folder + dead)) << folder;
        EXPECT_TRUE(Exists(folder + running)) << folder;
    }
    EXPECT_TRUE(Exists(game_ + "/tags" + dead));
    Quit(window);
    EXPECT_TRUE(Exists(dir_.file("res/prefs.txt")));
}

}  // namespace
}  // namespace pirn_test
