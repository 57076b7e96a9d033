/*
 * Tests how the catalogue picks, lists and releases tags once archives are open. Each test builds
 * archives in memory through the fixture's AddArchiveBytes and ArchiveBytes and picks the active
 * ones with SetWorkingSet or SetDefaultWorkingSet. It then looks tags up with FindTag or
 * FindTagEntry and reads back the data of the copy that wins. Every archive stores its own file
 * name as the tag's data, so the bytes read name the archive that supplied them. The tests also
 * cover working-set renumbering, refused closes, close events, attachment counts, tag-list sort
 * order, and IdMap checked against std::map.
 */
#include "codex/codex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "codex/id_map.h"
#include "codex/tag_group.h"
#include "tests/codex/codex_test_fixture.h"

using namespace pirn;
using namespace codex_fixture;

namespace {

// Group code shared by every tag these tests build; tags made by WallTag use it together with
// kWall as their id.
const u32 kText = Code("text");
const u32 kWall = Code("wa01");

// One text tag whose data is the given string; callers pass the archive's file name so that
// EffectiveData reveals which archive won.
std::vector<Tag> WallTag(const std::string& data) { return {Tag{kText, kWall, "Wall", Data(data)}}; }

std::string EffectiveData(TagEntry* tag) {
    TagHeader header{};
    std::FILE* stream = OpenTagForReading(tag, &header);
    if (!stream) return "<none>";
    std::string data(header.data_length, '\0');
    size_t got = std::fread(&data[0], 1, data.size(), stream);
    CloseTagForReading(tag);
    return got == data.size() ? data : "<short>";
}

using CatalogueTest = CodexTest;

// (kind, priority, file name, active) of each archive holding the same tag;
// the archive whose data is read must be the expected one.
TEST_F(CatalogueTest, EffectiveCopyFollowsPrecedencePriorityAndName) {
    // One archive in a case: the kind and priority written into its header, its file name under
    // tags/, and whether it joins the working set.
    struct Holder {
        u16 kind;
        u16 priority;
        const char* file;
        bool active;
    };
    struct Case {
        const char* what;
        std::vector<Holder> holders;
        const char* winner;  // file name, or "<none>"
    };
    // Worked examples: in "kind 2 beats kind 3", priority 1 beats 900 because precedence is
    // checked first. 0x8000 would be negative as a signed 16-bit value, so it wins only under
    // unsigned comparison. The first byte 0xC3 is above 'z' (0x7A) only when read as unsigned.
    // Kind 1 is renumbered to 0 in the working set, so the add-on's 5 wins.
    const Case cases[] = {
        {"add-on beats foundation", {{3, 0, "found", true}, {6, 5, "addon", true}}, "addon"},
        {"inactive add-on leaves foundation", {{3, 0, "found", true}, {6, 5, "addon", false}}, "found"},
        {"kind 2 beats kind 3", {{3, 900, "found", true}, {2, 1, "game", true}}, "game"},
        {"higher priority wins", {{6, 200, "a200", true}, {6, 100, "b100", true}}, "a200"},
        {"priority is unsigned", {{6, 0x8000, "big", true}, {6, 0x7FFF, "small", true}}, "big"},
        {"equal priority: later name wins", {{6, 100, "alpha", true}, {6, 100, "beta", true}}, "beta"},
        {"names compare as bytes, not case-blind", {{6, 100, "alpha", true}, {6, 100, "Zeta", true}}, "alpha"},
        {"names compare as unsigned bytes", {{6, 100, "zeta", true}, {6, 100, "\xC3\xA9t\xC3\xA9", true}},
         "\xC3\xA9t\xC3\xA9"},
        {"kind 1 renumbered below an add-on", {{1, 900, "kind1", true}, {6, 5, "addon", true}}, "addon"},
        {"no active archive", {{6, 100, "alpha", false}}, "<none>"},
    };
    // Each case starts from an empty catalogue, because the previous case ended with
    // CloseAllArchives; inactive archives are still opened, only left out of the set.
    for (const Case& c : cases) {
        ArchiveList active;
        for (const Holder& h : c.holders) {
            Archive* archive = AddArchiveBytes(std::string("tags/") + h.file, ArchiveBytes(h.kind, h.priority, "n", WallTag(h.file)));
            ASSERT_TRUE(archive) << c.what;
            if (h.active) active.push_back(archive);
        }
        SetWorkingSet(active);
        // FindTagEntry still finds the entry when only inactive archives hold it (the "no active
        // archive" case asserts this), while FindTag returns null then, as the next check shows.
        TagEntry* tag = FindTagEntry(kText, kWall);
        ASSERT_TRUE(tag) << c.what;
        EXPECT_EQ(EffectiveData(tag), c.winner) << c.what;
        EXPECT_EQ(FindTag(kText, kWall) != nullptr, std::string(c.winner) != "<none>") << c.what;
        // A return of 1 means every archive closed, so the next case does not see these archives.
        EXPECT_EQ(CloseAllArchives(), 1);
    }
}

// Random sets of archives and working sets, checked against the rule worked
// out here: kinds 1, 5 and 7 in the set get priorities 0, 1, 2, ... in the
// order they were opened; then precedence, unsigned priority, file name.
// Its archive names differ only in case ("b", "B") or are not UTF-8 (0xE9):
// Windows can hold neither.
#ifndef _WIN32
TEST_F(CatalogueTest, RandomWorkingSetsPickTheCopyTheRuleNames) {
    // Kinds 2, 3 and 6 keep their header priority; kinds 1, 5 and 7 are renumbered when they are
    // in the set.
    const u16 kinds[] = {1, 2, 3, 5, 6, 7};
    // A fixed seed makes every round repeat exactly from run to run.
    std::mt19937 random(31);
    for (int round = 0; round < 40; ++round) {
        struct Held {
            Archive* archive;
            u16 kind;
            u16 priority;
            std::string file;
            bool active;
        };
        std::vector<Held> held;
        // Between 1 and 6 archives per round.
        int count = 1 + random() % 6;
        for (int i = 0; i < count; ++i) {
            u16 kind = kinds[random() % 6];
            // One time in three the priority is 0xFFFF or 0xFFFE, otherwise 0 to 2, so values at
            // the top of the u16 range are compared against small ones.
            u16 priority = u16(random() % 3 == 0 ? 0xFFFF - random() % 2 : random() % 3);
            // The first byte is 'b', 'B', 'a' or 0xE9, and the index i follows it, so no two
            // archives of a round share a path or a name.
            std::string file = std::string(1, char("bBa\xE9"[random() % 4])) + std::to_string(i);
            Archive* archive = AddArchiveBytes("tags/" + file, ArchiveBytes(kind, priority, "n", WallTag(file)));
            ASSERT_TRUE(archive);
            // About two in three archives are active.
            held.push_back({archive, kind, priority, file, random() % 3 != 0});
        }
        ArchiveList active;
        for (const Held& h : held)
            if (h.active) active.push_back(h.archive);
        // The set is handed over shuffled: renumbering must follow the order the archives were
        // opened (the order of held), not the order of the list.
        std::shuffle(active.begin(), active.end(), random);
        SetWorkingSet(active);

        // Reference winner, worked out over the archives in opening order.
        const Held* best = nullptr;
        u16 best_priority = 0;
        u16 counter = 0;
        for (const Held& h : held) {
            if (!h.active) continue;
            // counter advances only for active renumbered kinds. For example, active archives of
            // kinds 5, 6 and 1, opened in that order, get 0, header priority and 1.
            u16 priority = (h.kind == 1 || h.kind == 5 || h.kind == 7) ? counter++ : h.priority;
            // Checks that SetWorkingSet wrote the renumbered value into the archive's own header.
            EXPECT_EQ(h.archive->header.priority, priority) << "round " << round;
            // Higher precedence wins: kind 3 ranks lowest, kind 2 next, every other kind highest,
            // which matches the first test's cases.
            int precedence = h.kind == 3 ? 0 : h.kind == 2 ? 1 : 2;
            // -1 when nothing is chosen yet, so the first active archive always becomes best.
            int best_precedence = !best ? -1 : best->kind == 3 ? 0 : best->kind == 2 ? 1 : 2;
            if (!best || precedence > best_precedence ||
                (precedence == best_precedence &&
                 (priority > best_priority || (priority == best_priority && h.file.compare(best->file) > 0)))) {
                best = &h;
                best_priority = priority;
            }
        }
        EXPECT_EQ(EffectiveData(FindTagEntry(kText, kWall)), best ? best->file : "<none>") << "round " << round;
        // ASSERT stops the test if the round leaves archives open, since later rounds would then
        // see them.
        ASSERT_EQ(CloseAllArchives(), 1);
    }
}
#endif

// No working set is ever set here, so the archive is not active, yet the local file is still found
// and read; the archive copy is still counted, which gives two sources.
TEST_F(CatalogueTest, LocalCopyWinsEvenWithoutActiveArchives) {
    AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "n", WallTag("archive")));
    WriteLocal("Text", "Wall", TagFile(Tag{kText, kWall, "Wall", Data("local")}));
    PollLocalFolder(true);
    TagEntry* tag = FindTag(kText, kWall);
    ASSERT_TRUE(tag);
    EXPECT_EQ(EffectiveData(tag), "local");
    EXPECT_STREQ(GetTagLocation(tag), "local folder");
    EXPECT_EQ(CountTagSources(tag), 2u);
}

// Opening order of the renumbered kinds is z (kind 1), a (kind 7), m (kind 5), so they get 0, 1
// and 2 whatever their header priorities (40, 50, 60) and their place in the list. The add-on and
// the foundation keep 333 and 77.
TEST_F(CatalogueTest, WorkingSetRenumbersKindsOneFiveSevenInOpeningOrder) {
    Archive* z = AddArchiveBytes("plugins/z", ArchiveBytes(1, 40, "n", {}));
    Archive* a = AddArchiveBytes("plugins/a", ArchiveBytes(7, 50, "n", {}));
    Archive* addon = AddArchiveBytes("plugins/addon", ArchiveBytes(6, 333, "n", {}));
    Archive* m = AddArchiveBytes("plugins/m", ArchiveBytes(5, 60, "n", {}));
    Archive* found = AddArchiveBytes("tags/found", ArchiveBytes(3, 77, "n", {}));
    ASSERT_TRUE(z && a && addon && m && found);
    // m appears twice; the checks below show it counted once, with five members and a single
    // change event.
    SetWorkingSet({m, found, addon, a, z, m});  // any order, with a duplicate
    EXPECT_EQ(z->header.priority, 0);
    EXPECT_EQ(a->header.priority, 1);
    EXPECT_EQ(m->header.priority, 2);
    EXPECT_EQ(addon->header.priority, 333);
    EXPECT_EQ(found->header.priority, 77);

    ArchiveList set;
    GetWorkingSet(set);
    // Rank keys: found -3, addon -1, then the renumbered ones by priority.
    EXPECT_EQ(set, (ArchiveList{found, addon, z, a, m}));
    // One SetWorkingSet call gives one change event, whatever the size of the list.
    EXPECT_EQ(CountEvents(kCodexWorkingSetChanged), 1u);
    // Each successful AddArchiveBytes sends one added event.
    EXPECT_EQ(CountEvents(kCodexArchiveAdded), 5u);
}

// Only kind 1 stays out of the default set; GetArchive indexes archives in rank order, kind 3
// before kind 2.
TEST_F(CatalogueTest, DefaultWorkingSetHoldsKindsTwoThreeAndSix) {
    Archive* one = AddArchiveBytes("tags/one", ArchiveBytes(1, 0, "n", {}));
    Archive* two = AddArchiveBytes("tags/two", ArchiveBytes(2, 0, "n", {}));
    Archive* three = AddArchiveBytes("tags/three", ArchiveBytes(3, 0, "n", {}));
    Archive* six = AddArchiveBytes("plugins/six", ArchiveBytes(6, 9, "n", {}));
    SetDefaultWorkingSet();
    EXPECT_FALSE(IsArchiveActive(one));
    EXPECT_TRUE(IsArchiveActive(two) && IsArchiveActive(three) && IsArchiveActive(six));
    EXPECT_EQ(GetArchive(0), three);
    EXPECT_EQ(GetArchive(1), two);
    // AddArchiveBytes stores files under Game(), so this is the same path, and the archive already
    // open is returned instead of a second copy.
    EXPECT_EQ(AddArchive(Game() + "tags/two"), two) << "the same path is not read twice";
    EXPECT_EQ(CountArchives(), 4u);
}

TEST_F(CatalogueTest, BadArchiveIsSkippedAndTheRestLoads) {
    // Removing the last byte makes the archive unreadable; it is not added, and the good one still
    // loads.
    std::vector<u8> bad = ArchiveBytes(2, 0, "n", WallTag("x"));
    bad.pop_back();
    EXPECT_FALSE(AddArchiveBytes("tags/bad", bad));
    EXPECT_TRUE(AddArchiveBytes("tags/good", ArchiveBytes(2, 0, "n", WallTag("good"))));
    SetDefaultWorkingSet();
    EXPECT_EQ(CountArchives(), 1u);
    EXPECT_EQ(EffectiveData(FindTag(kText, kWall)), "good");
}

// An editor attachment holds the tag, so both CloseArchive and UnloadCodex return 0 and leave the
// archive and the entry in place, though the closing event is still sent.
TEST_F(CatalogueTest, ClosingAnArchiveWithATagInUseIsRefused) {
    Archive* archive = AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "n", WallTag("x")));
    SetDefaultWorkingSet();
    TagEntry* tag = FindTag(kText, kWall);
    int editor = 0;
    AttachToTag(tag, kAttachEditor, &editor);
    // Clears events, so the closing event counted below comes from this CloseArchive alone.
    events.clear();
    EXPECT_EQ(CloseArchive(archive), 0);
    EXPECT_EQ(CountEvents(kCodexArchiveClosing), 1u);
    EXPECT_EQ(CountArchives(), 1u);
    EXPECT_EQ(FindTag(kText, kWall), tag);
    EXPECT_EQ(UnloadCodex(), 0);
    // Detaching the only editor attachment returns 0, meaning none of that kind remain.
    EXPECT_EQ(DetachFromTag(tag, kAttachEditor, &editor), 0u);
}

TEST_F(CatalogueTest, ClosingAnArchiveAnnouncesEveryTagBeforeItGoes) {
    // on01 exists only in the closing archive; bo01 is also in the active foundation; in01 is also
    // in the inactive archive.
    std::vector<Tag> tags = {Tag{kText, Code("on01"), "Only here", Data("a")},
                             Tag{kText, Code("bo01"), "Both", Data("b")},
                             Tag{kText, Code("in01"), "Inactive elsewhere", Data("c")}};
    Archive* closing = AddArchiveBytes("plugins/addon", ArchiveBytes(6, 0, "n", tags));
    Archive* other = AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "n", {tags[1]}));
    Archive* inactive = AddArchiveBytes("tags/one", ArchiveBytes(1, 0, "n", {tags[2]}));
    SetWorkingSet({closing, other});
    ASSERT_TRUE(inactive);
    events.clear();
    // Expected per tag: on01 gets TagGone and its entry is freed. in01 gets TagGone but its entry
    // stays, because the inactive archive still holds it. bo01 only changes sources and is read
    // from the foundation.
    EXPECT_EQ(CloseArchive(closing), 1);
    // The listener read each tag's fields while it was called, so every tag
    // was still alive (the sanitizer run checks this).
    std::map<u32, std::vector<u32>> by_tag;
    // Events without a tag id are left out of the per-tag record.
    for (const RecordedEvent& e : events)
        if (e.tag_id) by_tag[e.tag_id].push_back(e.event);
    EXPECT_EQ(by_tag[Code("on01")], std::vector<u32>{kCodexTagGone});
    EXPECT_EQ(by_tag[Code("in01")], std::vector<u32>{kCodexTagGone});
    EXPECT_EQ(by_tag[Code("bo01")], std::vector<u32>{kCodexSourcesChanged});
    EXPECT_EQ(CountEvents(kCodexWorkingSetChanged), 1u);
    EXPECT_FALSE(FindTagEntry(kText, Code("on01")));
    EXPECT_TRUE(FindTagEntry(kText, Code("in01")));
    EXPECT_EQ(EffectiveData(FindTag(kText, Code("bo01"))), "b");
    // Two archives remain: the foundation and the inactive one.
    EXPECT_EQ(CountArchives(), 2u);
}

// The entry is created with no sources, so it lives only as long as it has attachments.
TEST_F(CatalogueTest, AttachmentsCountReferencesAndFreeTheirTag) {
    TagEntry* tag = FindOrCreateTagEntry(kText, Code("nw01"));
    int a = 0, b = 0;
    // Each attach returns the count for that kind; attaching the same pointer twice counts twice.
    EXPECT_EQ(AttachToTag(tag, kAttachEditor, &a), 1u);
    EXPECT_EQ(AttachToTag(tag, kAttachEditor, &a), 2u);
    EXPECT_EQ(AttachToTag(tag, kAttachEditor, nullptr), 3u) << "none matches any value";
    EXPECT_EQ(AttachToTag(tag, kAttachResource, &b), 1u);
    // The use count is the number of kinds attached, here two (editor and resource), not the five
    // attachments.
    EXPECT_EQ(GetTagUseCount(tag), 2u);
    EXPECT_EQ(FindTagAttachment(tag, kAttachResource), &b);
    // 0xFFFFFFFF means no attachment matched; a pointer attached under another kind does not
    // match.
    EXPECT_EQ(DetachFromTag(tag, kAttachEditor, &b), 0xFFFFFFFFu) << "a different value does not match";
    EXPECT_EQ(DetachFromTag(tag, kAttachInfoWindow, nullptr), 0xFFFFFFFFu);
    // Detach returns the count left for that kind: resource 1 → 0, then editor 3 → 2 → 1 → 0.
    EXPECT_EQ(DetachFromTag(tag, kAttachResource, &b), 0u);
    EXPECT_EQ(DetachFromTag(tag, kAttachEditor, &a), 2u);
    EXPECT_EQ(DetachFromTag(tag, kAttachEditor, &a), 1u);
    EXPECT_EQ(FindTagEntry(kText, Code("nw01")), tag);
    // Dropping the last attachment frees the entry, because it has no sources.
    EXPECT_EQ(DetachFromTag(tag, kAttachEditor, &a), 0u);
    EXPECT_FALSE(FindTagEntry(kText, Code("nw01"))) << "no sources and no attachments: freed";
}

TEST_F(CatalogueTest, SortTagListOrdersByGroupNameAndId) {
    std::vector<Tag> tags = {Tag{kText, Code("b002"), "beta", Data("")}, Tag{kText, Code("b001"), "beta", Data("")},
                             Tag{kText, Code("a001"), "Zed", Data("")}, Tag{Code(".256"), Code("z001"), "zz", Data("")},
                             Tag{kText, Code("c001"), "alpha", Data("")}};
    AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "n", tags));
    SetDefaultWorkingSet();
    TagList list;
    // ListAllTags gives the catalogue's order; SortTagList reorders it in place.
    ListAllTags(list);
    SortTagList(list);
    std::vector<u32> ids;
    for (TagEntry* tag : list) ids.push_back(tag->tag_id);
    // '.256' first; then "Zed" < "alpha" < "beta" byte by byte; equal names by id.
    EXPECT_EQ(ids, (std::vector<u32>{Code("z001"), Code("a001"), Code("c001"), Code("b001"), Code("b002")}));
}

// The order the list is sorted in, computed the plain way: every comparison
// reads both headers in full.
static bool SortsBeforeByHeaders(TagEntry* a, TagEntry* b) {
    // Reads both headers, so a name from a local file that overrides the archive's is the one
    // compared.
    TagHeader ha{}, hb{};
    GetTagHeader(a, &ha);
    GetTagHeader(b, &hb);
    if (a->group != b->group) return a->group < b->group;
    // strncmp compares bytes as unsigned char and stops at the field size, so a name that fills
    // the whole field is still compared correctly.
    const int names = std::strncmp(ha.name, hb.name, sizeof ha.name);
    if (names != 0) return names < 0;
    return a->tag_id < b->tag_id;
}

// Names that share long beginnings, differ only in case, in digits, past
// the 16th byte or in bytes above 127, equal names in two groups and in
// archives and local files: the sorted list is the one the byte-by-byte
// comparison of the whole headers gives.
TEST_F(CatalogueTest, SortTagListOrderIsTheByteOrderOfTheWholeNames) {
    // 27 names. The two 31-byte ones differ only in the last byte, and the field keeps 31 bytes
    // plus a terminator (header.name[31] is the terminator checked in the other test file).
    const std::vector<std::string> names = {
        "Wall", "wall", "WALL", "Wall ", "Wal", "Wall2", "Wall10", "Wall 9", "wall09",
        "Zarnhold keep tower", "Zarnhold keep towers", "Zarnhold keep tower 2", "Zarnhold keep towEr",
        "Zarnhold keep t", "Zarnhold keep to", "Zarnhold keep tow", "0123456789abcdef", "0123456789abcdeF",
        "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdd", "\x80 high", "\xFF high", "~", " ",
        "a", "A", "b"};
    const u32 groups[] = {kText, Code(".256"), Code("soun")};
    std::vector<Tag> archive_tags, other_tags;
    // Ids go up by one for each tag, so no two tags share an id and every comparison is decided.
    u32 id = Code("AA00");
    for (size_t g = 0; g < 3; ++g)
        for (size_t n = 0; n < names.size(); ++n) {
            // The same name twice in a group, under two ids, one in each archive.
            archive_tags.push_back(Tag{groups[g], id++, names[n], Data("a")});
            // 7 and 27 have no common factor, so each group's add-on tags use every name exactly
            // once, in a shuffled order.
            other_tags.push_back(Tag{groups[g], id++, names[(n * 7 + g) % names.size()], Data("b")});
        }
    // Both archives are active by default (kinds 3 and 6), so every tag is listed.
    AddArchiveBytes("tags/found", ArchiveBytes(3, 0, "found", archive_tags));
    AddArchiveBytes("plugins/addon", ArchiveBytes(6, 100, "addon", other_tags));
    // Local files override some archive tags under another name.
    for (size_t i = 0; i < names.size(); i += 3) {
        const Tag& t = archive_tags[i];
        WriteLocal(GetTagGroupLabel(t.group), "local " + std::to_string(i),
                   TagFile(Tag{t.group, t.id, names[(i + 5) % names.size()], Data("l")}));
    }
    PollLocalFolder(true);
    SetDefaultWorkingSet();
    TagList list;
    ListAllTags(list);
    // Local files reuse existing ids and add no tags: 3 × 27 + 3 × 27 = 162.
    ASSERT_EQ(list.size(), archive_tags.size() + other_tags.size());
    TagList expected = list;
    // Ids are unique, so the reference order has no ties and stable_sort gives one answer.
    std::stable_sort(expected.begin(), expected.end(), SortsBeforeByHeaders);
    SortTagList(list);
    EXPECT_EQ(list, expected);
}

// 20000 random steps with keys below 700; two steps in three insert, overwriting any value already
// stored under the key; the others remove.
TEST(IdMapTest, BehavesLikeAMapUnderRandomInsertsAndRemovals) {
    IdMap<int> map;
    std::map<u32, int*> reference;
    // 512 ints give fixed, distinct addresses to store, since the map holds pointers.
    std::vector<int> values(512);
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        u32 key = random() % 700;
        // Every 97th step uses 0xFFFFFFFF, so that key is inserted and removed like any other.
        if (step % 97 == 0) key = 0xFFFFFFFFu;
        if (random() % 3) {
            int* value = &values[random() % values.size()];
            map.Insert(key, value);
            reference[key] = value;
        } else {
            auto it = reference.find(key);
            // Remove must return the pointer stored under the key, or nullptr when it is absent.
            EXPECT_EQ(map.Remove(key), it == reference.end() ? nullptr : it->second);
            if (it != reference.end()) reference.erase(it);
        }
    }
    // The count also covers 0xFFFFFFFF, which the lookup loop below does not reach.
    EXPECT_EQ(map.Count(), reference.size());
    for (u32 key = 0; key < 700; ++key) {
        auto it = reference.find(key);
        EXPECT_EQ(map.Find(key), it == reference.end() ? nullptr : it->second);
    }
}

}  // namespace
