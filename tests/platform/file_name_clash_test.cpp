// The one rule for names written into one folder: names equal once case is
// ignored or once made safe clash, and a clash is numbered " (n)" up to the
// first name free of every name taken, those in the folder included.

#include "platform/file_name_clash.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace pirn {
namespace {

TEST(FileNameClash, SetsOfNamesComeOutDistinct) {
    const struct Case {
        const char* what;
        std::vector<std::string> there;  // in the folder before
        std::vector<std::string> stems;  // claimed in this order
        std::string extension;
        std::vector<std::string> names;  // what each claim gives
    } cases[] = {
        {"case", {}, {"Foo", "foo", "FOO", "Bar"}, ".png", {"Foo.png", "foo (2).png", "FOO (3).png", "Bar.png"}},
        {"trailing full stops and spaces, which some systems drop",
         {},
         {"Walk", "Walk.", "Walk ", "walk. ."},
         "",
         {"Walk", "Walk (2)", "Walk (3)", "walk (4)"}},
        {"characters no file name may hold", {}, {"a:b", "a_b", "a/b", "A*B"}, "", {"a_b", "a_b (2)", "a_b (3)", "A_B (4)"}},
        {"a number that is itself taken", {}, {"Roar", "Roar", "Roar (2)"}, ".wav",
         {"Roar.wav", "Roar (2).wav", "Roar (2) (2).wav"}},
        {"a number taken in the folder", {"roar (2).WAV"}, {"Roar", "ROAR"}, ".wav", {"Roar.wav", "ROAR (3).wav"}},
        {"the folder's names, in any case", {"PIXMAP0.PNG", "Pixmap1.png"}, {"Pixmap0", "Pixmap1", "Pixmap2"}, ".png",
         {"Pixmap0 (2).png", "Pixmap1 (2).png", "Pixmap2.png"}},
        {"nothing left of a name: the fallback", {}, {"", ".", "..", "fallback"}, "",
         {"fallback", "fallback (2)", "fallback (3)", "fallback (4)"}},
        {"device names", {}, {"CON", "_con", "nul."}, ".wav", {"_CON.wav", "_con (2).wav", "_nul.wav"}},
        {"Latin letters of the character set in UTF-8",
         {},
         {"Caf\xC3\xA9", "CAF\xC3\x89", "\xC5\x92uvre", "\xC5\x93UVRE", "\xC3\xBF", "\xC5\xB8", "\xC3\x97", "\xC3\xB7"},
         "",
         {"Caf\xC3\xA9", "CAF\xC3\x89 (2)", "\xC5\x92uvre", "\xC5\x93UVRE (2)", "\xC3\xBF", "\xC5\xB8 (2)", "\xC3\x97",
          "\xC3\xB7"}},
        {"no clash", {"c"}, {"a", "b"}, ".bmp", {"a.bmp", "b.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderNames names;
        for (const std::string& name : c.there) names.Take(name);
        std::vector<std::string> claimed;
        for (const std::string& stem : c.stems) claimed.push_back(names.Claim(stem, c.extension, "fallback"));
        EXPECT_EQ(claimed, c.names);
    }
}

TEST(FileNameClash, KeysFoldLettersOnly) {
    EXPECT_TRUE(FileNamesClash("Pal Test", "pal test"));
    EXPECT_TRUE(FileNamesClash("\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE"));  // the whole run of Latin capitals
    EXPECT_FALSE(FileNamesClash("a", "a "));
    EXPECT_FALSE(FileNamesClash("stra\xC3\x9F" "e", "strasse"));
    // Bytes that are not UTF-8 (tag names in the 8-bit set) compare as they are.
    EXPECT_FALSE(FileNamesClash("\x83", "\x8E"));
    EXPECT_TRUE(FileNamesClash("X\xC3", "x\xC3"));
    EXPECT_EQ(NumberedFileName("Pixmap0", 2, ".png"), "Pixmap0 (2).png");
}

TEST(FileNameClash, AFolderListsItsNamesAndACallerMayRefuseCandidates) {
    pirn_test::TempDir dir;
    pirn_test::WriteAll(dir.file("Foo.png"), std::string("x"));
    pirn_test::WriteAll(dir.file("foo.PNG"), std::string("y"));
    ASSERT_TRUE(MakeDirectory(dir.file("Walk")));
    FolderNames names = FolderNames::Listed(dir.path());
    // Where the system ignores case the second write went into the first file.
    const std::vector<std::string> clashing = pirn_test::FolderIgnoresCase(dir.path())
                                                  ? std::vector<std::string>{"Foo.png"}
                                                  : std::vector<std::string>{"foo.PNG", "Foo.png"};
    EXPECT_EQ(names.ClashingNames("foo.PNG"), clashing);
    EXPECT_TRUE(names.Clashes("WALK"));
    EXPECT_FALSE(names.Clashes("Walk (2)"));
    EXPECT_TRUE(FolderNames::Listed(dir.file("missing")).ClashingNames("a").empty());

    int asked = 0;
    EXPECT_EQ(names.Claim("walk", "", "", [&asked](const std::string& name) { return ++asked, name != "walk (2)"; }),
              "walk (3)");
    EXPECT_EQ(asked, 2) << "a name taken already is not offered";
    EXPECT_EQ(names.Claim("x", "", "", [](const std::string&) { return false; }), "") << "nothing acceptable";
    EXPECT_EQ(names.Claim("..", ""), "") << "nothing usable";
    EXPECT_FALSE(names.Clashes("x"));
}

}  // namespace
}  // namespace pirn
