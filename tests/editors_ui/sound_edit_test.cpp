// SoundEdit on the headless window system: sound tags written byte by byte
// from the format's tables, their rows, Export All and Export Selected
// through the scripted folder chooser, failed writes reported, and the
// save that never happens.

#include "editors/ui/sound_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

#include "codex/four_char_code.h"
#include "codex/ui/tag_editor_open.h"
#include "codex/ui/tag_editor_registry.h"
#include "platform/native_dialogs.h"
#include "platform/os/headless/scripted_dialogs.h"
#include "platform/os/os_dialogs.h"
#include "platform/pref_store.h"
#include "platform/strings.h"
#include "tests/codex_ui/tag_editor_fixture.h"
#include "tests/editors/sound_fixture.h"

namespace pirn_test {
namespace {

using editors_test::FixturePermutation;
using editors_test::SilentPacket;
using pirn::SoundEdit;
using pirn::TagEntry;

// Builds a list of n copies of one packet. The fixture turns the list into that many packets of
// one permutation, as for Wide's ten and Slow's fifty-seven.
std::vector<std::vector<u8>> Packets(size_t n, const std::vector<u8>& packet) {
    return std::vector<std::vector<u8>>(n, packet);
}

// Four permutations: a mono packet of known samples, a stereo one of ten
// packets at 64 Hz (five seconds), an hour and 48 seconds of 1-Hz mono,
// and one without packets, named as no file may be.
std::vector<FixturePermutation> FourPermutations() {
    // Each entry starts from FixturePermutation's own defaults. The list rows expect 16 bits, mono
    // and 22050 Hz wherever a field is not set here.
    std::vector<FixturePermutation> perms(4);
    perms[0].name = "Near";
    // RisingPacket yields 64 mono frames. At 22050 Hz that is well under a second, so Near's
    // duration shows as 00:00.
    perms[0].packets = {editors_test::RisingPacket()};
    perms[1].name = "Wide";
    perms[1].channels = 2;
    perms[1].rate_hz = 64;
    // Ten silent packets give 320 stereo frames, as the export test expects. At 64 Hz that is 320
    // / 64 = 5 seconds, shown as 00:05.
    perms[1].packets = Packets(10, SilentPacket());
    perms[2].name = "Slow";
    perms[2].rate_hz = 1;
    // Fifty-seven packets of 64 mono frames give 3648 frames. At 1 Hz that is 3648 s = 1 h 0 min
    // 48 s, shown as 01:00:48.
    perms[2].packets = Packets(57, SilentPacket());
    // The slash cannot stand in a file name, so export writes this permutation as a_b.wav. Having
    // no packets, it gives 0 frames and a 44-byte file.
    perms[3].name = "a/b";
    perms[3].flags = 0;
    return perms;
}

// WAV header fields are little-endian, so the byte at the lowest offset is the least significant.
// For example, bytes 10 00 00 00 read as 16.
u32 Le32(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}
// The shifted byte is promoted to int before being narrowed back to 16 bits. Bytes 01 00 read as
// 1.
u16 Le16(const std::vector<u8>& b, size_t at) { return u16(b[at] | b[at + 1] << 8); }
// The names in a folder but hidden ones, sorted.
std::vector<std::string> ListFolder(const std::string& folder) {
    // Names starting with '.' are dropped, so entries the file system adds do not upset the exact
    // listings the tests compare.
    std::vector<std::string> names = pirn_test::ListedNames(folder);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& name) { return name[0] == '.'; }),
                names.end());
    return names;
}

// Reads a four-character chunk id such as "RIFF" or "fmt " starting at offset at.
std::string Chars(const std::vector<u8>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Every test here runs against the sound editor bound through BindSoundEdit, on the headless
// window system that TagEditorTest supplies.
class SoundEditTest : public TagEditorTest {
protected:
    static constexpr u32 kSoun = pirn::MakeFourCC("soun");

    SoundEditTest() : TagEditorTest(pirn::BindSoundEdit) {}

    // Every call writes the tag under group soun and id snd1, so Open always finds the last tag
    // written. PollLocalFolder(true) runs before returning so the Codex already lists the new file
    // when FindTag is called.
    std::string WriteSoundTag(const std::string& name, const std::vector<FixturePermutation>& perms) {
        pirn::fixture::TagHeaderFields header;
        header.name = name;
        header.group = kSoun;
        header.id = pirn::MakeFourCC("snd1");
        const std::string path =
            WriteLocal("Sounds", name, pirn::fixture::TagFileBytes(header, editors_test::SoundTagData(perms)));
        pirn::PollLocalFolder(true);
        return path;
    }

    // Returns null when no editor opens or when the opened editor is not a SoundEdit. Only a real
    // editor gets an idle frame before the test inspects it.
    SoundEdit* Open() {
        auto* editor = dynamic_cast<SoundEdit*>(pirn::OpenTagEditor(pirn::FindTag(kSoun, pirn::MakeFourCC("snd1"))));
        if (editor) IdleFrame();
        return editor;
    }

    // Makes a folder of that name inside the test's temporary directory and returns its path,
    // ready to be given as a chooser answer or to ExportTo.
    std::string Folder(const std::string& name) {
        const std::string folder = dir_.file(name);
        pirn_test::MakeFolder(folder);
        return folder;
    }
};

TEST_F(SoundEditTest, ListsEveryPermutationWithItsProperties) {
    WriteSoundTag("Bell", FourPermutations());
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->GetClassName(), "SoundEdit");
    // These are the editor's fixed outer dimensions. The list below gets the client area minus the
    // button strip.
    EXPECT_EQ(editor->GetWidth(), 544);
    EXPECT_EQ(editor->GetHeight(), 256);
    // Keyboard focus starts in the list, so the arrow keys move through the permutations at once.
    EXPECT_EQ(GetFocusWindow(), editor->List());

    pirn::ListWindow* list = editor->List();
    const struct {
        const char* title;
        i32 width;
    } columns[] = {{"Name", 128}, {"Duration", 96}, {"Bit Depth", 96}, {"Channels", 96}, {"Sample Rate", 96}};
    ASSERT_EQ(list->GetColumnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->GetColumn(c).title, columns[c].title);
        EXPECT_EQ(list->GetColumn(c).width, columns[c].width);
    }
    // The durations follow from frames / rate: Near 64 / 22050 s and a/b 0 frames both give 00:00,
    // Wide gives 5 s, and Slow gives 3648 s.
    const std::vector<std::vector<std::string>> rows = {
        {"Near", "00:00", "16", "1 (mono)", "22050 Hz"},
        {"Wide", "00:05", "16", "2 (stereo)", "64 Hz"},
        {"Slow", "01:00:48", "16", "1 (mono)", "1 Hz"},
        {"a/b", "00:00", "16", "1 (mono)", "22050 Hz"},
    };
    ASSERT_EQ(list->GetRowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(list->CellText(list->ItemAtRow(r), c), rows[r][c]) << r << "," << c;
    // The first row is selected when the viewer shows.
    EXPECT_EQ(editor->SelectedPermutations(), (std::vector<u32>{0}));

    // The list fills the editor but a 48-pixel strip with the two buttons.
    const i32 w = editor->GetClientWidth();
    const i32 h = editor->GetClientHeight();
    // The list keeps the full width and everything above the 48-pixel strip.
    EXPECT_EQ(list->GetFrame(), (Rect{0, 0, w, h - 48}));
    EXPECT_STREQ(editor->ExportSelectedButton()->GetTitle(), "Export Selected");
    EXPECT_STREQ(editor->ExportAllButton()->GetTitle(), "Export All");
    const Rect selected = editor->ExportSelectedButton()->GetFrame();
    const Rect all = editor->ExportAllButton()->GetFrame();
    // The buttons sit 8 px from the left and 8 px into the strip (h - 48 + 8), and Export All
    // follows 8 px right of Export Selected.
    EXPECT_EQ(selected.left, 8);
    EXPECT_EQ(selected.top, h - 40);
    EXPECT_EQ(all.left, selected.right + 8);
    EXPECT_EQ(all.top, h - 40);
}

TEST_F(SoundEditTest, ExportAllWritesEveryPermutationIntoTheChosenFolder) {
    std::vector<FixturePermutation> perms = FourPermutations();
    // NEAR copies Near with only its case changed. The expected file NEAR (2).wav shows that
    // export counts names differing only in case as a clash and numbers the later one.
    perms.push_back(perms[0]);  // the same name twice
    perms.back().name = "NEAR";
    WriteSoundTag("Bell", perms);
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    const std::string out = Folder("out");
    // The scripted chooser needs its answer queued before the click that opens it. Setting the
    // button to kChecked acts as that click.
    headless::QueueFileDialogAnswer({out});
    editor->ExportAllButton()->SetState(pirn::Button::kChecked, false);
    ASSERT_EQ(headless::FileDialogRequests().size(), 1u);
    EXPECT_EQ(headless::FileDialogRequests()[0].kind, pirn::FileDialogKind::kChooseFolder);
    EXPECT_EQ(headless::FileDialogRequests()[0].title, "Choose Sound Folder");
    // A clean export shows no message box.
    EXPECT_TRUE(asked_.empty());

    // Names made safe as file names, one file each.
    const struct {
        const char* file;
        u16 channels;
        u32 rate;
        // The frames column is the frame count each file's data chunk must hold.
        u32 frames;
    } files[] = {{"Near.wav", 1, 22050, 64},
                 {"Wide.wav", 2, 64, 320},
                 {"Slow.wav", 1, 1, 57 * 64},
                 {"a_b.wav", 1, 22050, 0},
                 {"NEAR (2).wav", 1, 22050, 64}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::vector<u8> wav = ReadAll(out + "/" + f.file);
        // Each sample is 16 bits. Wide gives 320 frames * 2 channels * 2 bytes = 1280 data bytes.
        const u32 bytes = f.frames * f.channels * 2;
        // A file is exactly the 44-byte PCM header plus the samples, with no further chunks.
        ASSERT_EQ(wav.size(), 44u + bytes);
        EXPECT_EQ(Chars(wav, 0), "RIFF");
        // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
        EXPECT_EQ(Le32(wav, 4), bytes + 36);
        EXPECT_EQ(Chars(wav, 8), "WAVE");
        EXPECT_EQ(Chars(wav, 12), "fmt ");
        EXPECT_EQ(Le32(wav, 16), 16u);
        // Format 1 is uncompressed PCM. The fmt chunk is 16 bytes long, as PCM requires.
        EXPECT_EQ(Le16(wav, 20), 1u);
        EXPECT_EQ(Le16(wav, 22), f.channels);
        EXPECT_EQ(Le32(wav, 24), f.rate);
        // The byte rate is rate * block size. Wide gives 64 * 2 * 2 = 256 bytes per second.
        EXPECT_EQ(Le32(wav, 28), f.rate * 2 * f.channels);
        EXPECT_EQ(Le16(wav, 32), 2u * f.channels);
        EXPECT_EQ(Le16(wav, 34), 16u);
        EXPECT_EQ(Chars(wav, 36), "data");
        EXPECT_EQ(Le32(wav, 40), bytes);
    }
    const std::vector<u8> near = ReadAll(out + "/Near.wav");
    // Samples start at offset 44 and are read back signed, so a negative rising value compares
    // correctly.
    for (size_t i = 0; i < editors_test::RisingStart().size(); ++i)
        EXPECT_EQ(i16(Le16(near, 44 + 2 * i)), editors_test::RisingStart()[i]);

    // The folder is remembered: the next export starts there.
    std::string remembered;
    // The chosen folder is stored with a trailing slash under LastSoundFolderPath.
    EXPECT_TRUE(pirn::Prefs().GetString("LastSoundFolderPath", &remembered));
    EXPECT_EQ(remembered, out + "/");
    // The second chooser is cancelled. It is only asked so its request can show the remembered
    // folder it was opened on.
    headless::QueueDialogCancel();
    editor->ExportAll();
    ASSERT_EQ(headless::FileDialogRequests().size(), 2u);
    EXPECT_EQ(headless::FileDialogRequests()[1].initial_folder, out + "/");
}

TEST_F(SoundEditTest, ExportSelectedWritesOnlyTheSelectedRows) {
    WriteSoundTag("Bell", FourPermutations());
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    pirn::ListWindow* list = editor->List();
    list->SelectItem(list->ItemAtRow(2), false);
    // Row 2 is selected first and row 1 is then added to the selection. SelectedPermutations still
    // comes back in ascending order, {1, 2}.
    list->SelectItem(list->ItemAtRow(1), true);
    EXPECT_EQ(editor->SelectedPermutations(), (std::vector<u32>{1, 2}));

    // Cancelled: nothing is written.
    const std::string out = Folder("picked");
    // A cancelled chooser leaves the folder empty.
    headless::QueueDialogCancel();
    editor->ExportSelectedButton()->SetState(pirn::Button::kChecked, false);
    EXPECT_TRUE(ListFolder(out).empty());

    headless::QueueFileDialogAnswer({out});
    editor->ExportSelectedButton()->SetState(pirn::Button::kChecked, false);
    // Only the two selected permutations are written, and they keep the names of their
    // permutations.
    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"Slow.wav", "Wide.wav"}));

    // Nothing selected: a beep and no folder question.
    list->DeselectAllExcept(nullptr);
    const size_t asked = headless::FileDialogRequests().size();
    const int beeps = Beeps();
    editor->ExportSelected();
    // With nothing selected, the editor beeps and returns before asking for a folder, so the count
    // of chooser requests stays the same.
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(headless::FileDialogRequests().size(), asked);
}

TEST_F(SoundEditTest, FilesThatCannotBeWrittenAreNamed) {
    WriteSoundTag("Bell", FourPermutations());
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    const std::string out = Folder("blocked");
    // A folder stands where two of the files would go.
    pirn_test::MakeFolder(out + "/Near.wav");
    pirn_test::MakeFolder(out + "/Slow.wav");
    // Queues the reply to the error box that the export is expected to show.
    Answer(0);
    // ExportTo writes straight into the given folder without a chooser. It returns what failed, in
    // permutation order.
    const pirn::SoundExportResult result = editor->ExportTo(out, pirn::AllSoundPermutations(editor->Sound()));
    EXPECT_EQ(result.FailedFiles(), (std::vector<std::string>{"Near.wav", "Slow.wav"}));
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error");
    // Each line names the file and its permutation, with the system's words.
    ASSERT_EQ(result.failed.size(), 2u);
    // The reason is the system's own text, so the test compares against it rather than a fixed
    // string.
    EXPECT_FALSE(result.failed[0].reason.empty());
    EXPECT_EQ(asked_[0].text, "2 of 4 sound files could not be written:\n"
                              "'Near.wav' (permutation \"Near\") could not be written: " +
                                  result.failed[0].reason +
                                  "\n'Slow.wav' (permutation \"Slow\") could not be written: " +
                                  result.failed[1].reason +
                                  "\nThe Log Viewer lists them all under \"Sound Export\".");
    // Wide is 44 + 1280 bytes and a/b is the bare header: both were written despite the two
    // failures.
    EXPECT_EQ(ReadAll(out + "/Wide.wav").size(), 44u + 1280u);
    EXPECT_EQ(ReadAll(out + "/a_b.wav").size(), 44u);
}

// Two hundred permutations that cannot be written make one box of a few
// lines, not one line each; the Log Viewer has every one.
TEST_F(SoundEditTest, ManyFailuresAreToldInOneSmallBox) {
    std::vector<FixturePermutation> perms(200);
    for (size_t i = 0; i < perms.size(); ++i) {
        perms[i].name = pirn::FormatString("Hum %03d", int(i));
        // A rate of 0 makes every permutation fail before its file is created, so the folder stays
        // empty.
        perms[i].rate_hz = 0;
        perms[i].packets = {SilentPacket()};
    }
    WriteSoundTag("Bell", perms);
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    const std::string out = Folder("out");
    Answer(0);
    const pirn::SoundExportResult result = editor->ExportTo(out, pirn::AllSoundPermutations(editor->Sound()));
    EXPECT_EQ(result.failed.size(), 200u);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error");
    // The box lists only the first three failures and sums up the other 197 in a single line.
    EXPECT_EQ(asked_[0].text,
              "200 of 200 sound files could not be written:\n"
              "'Hum 000.wav' (permutation \"Hum 000\") could not be written: its sample rate is below 1 Hz\n"
              "'Hum 001.wav' (permutation \"Hum 001\") could not be written: its sample rate is below 1 Hz\n"
              "'Hum 002.wav' (permutation \"Hum 002\") could not be written: its sample rate is below 1 Hz\n"
              "(197 more)\n"
              "The Log Viewer lists them all under \"Sound Export\".");
    const std::string logged = quietLog_.TopicText("Sound Export");
    // The log holds one line per failure, 200 newlines in all, including those the box leaves out.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 200);
    EXPECT_NE(logged.find("'Hum 199.wav' (permutation \"Hum 199\")"), std::string::npos);
    EXPECT_TRUE(ListFolder(out).empty());
}

// Exported again after the user changed one of the files: one question in
// a real box, and Keep Both keeps the changed file.
TEST_F(SoundEditTest, ASecondExportAsksBeforeAChangedFileIsReplaced) {
    WriteSoundTag("Bell", FourPermutations());
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    const std::string out = Folder("out");
    const std::vector<pirn::u32> all = pirn::AllSoundPermutations(editor->Sound());
    editor->ExportTo(out, all);
    // Exporting files identical to those already on disk replaces them without a question.
    editor->ExportTo(out, all);
    EXPECT_TRUE(asked_.empty()) << "the same files again: nothing to ask";
    const std::vector<u8> exported = ReadAll(out + "/Wide.wav");
    // Wide.wav now differs from what export would write, which is what triggers the question.
    WriteAll(out + "/Wide.wav", std::string("trimmed in a sound editor"));
    // Answer 0 picks the first button, Keep Both.
    Answer(0);
    editor->ExportTo(out, all);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Replace Files?");
    EXPECT_EQ(asked_[0].text,
              "'Wide.wav' in this folder holds something else.\n"
              "Keep it and write the new file as 'Wide (2).wav', or replace it?");
    EXPECT_EQ(asked_[0].buttons, (std::vector<std::string>{"Keep Both", "Replace", "Cancel"}));
    // Keep Both writes the new file beside the changed one, as Wide (2).wav, and leaves the others
    // as before.
    EXPECT_EQ(ListFolder(out),
              (std::vector<std::string>{"Near.wav", "Slow.wav", "Wide (2).wav", "Wide.wav", "a_b.wav"}));
    EXPECT_EQ(ReadAll(out + "/Wide.wav").size(), std::string("trimmed in a sound editor").size());
    EXPECT_EQ(ReadAll(out + "/Wide (2).wav"), exported);
}

TEST_F(SoundEditTest, APermutationUnderOneHertzIsNotWrittenAndIsNamed) {
    // A rate of 0 Hz in its whole-Hz part would give a WAV file of rate 0,
    // which players refuse: it is refused with the permutation named, and
    // the others are written.
    std::vector<FixturePermutation> perms = FourPermutations();
    perms[2].name = "Hum";
    // Hum takes the place of Slow, so Slow.wav is never expected.
    perms[2].rate_hz = 0;
    WriteSoundTag("Bell", perms);
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    const std::string out = Folder("out");
    // The answer for the error box and the answer for the chooser are both queued before the
    // export runs.
    Answer(0);
    headless::QueueFileDialogAnswer({out});
    editor->ExportAll();
    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"Near.wav", "Wide.wav", "a_b.wav"}));
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error");
    // A single failure gets one line, without the "n of m" heading or the Log Viewer line that
    // several failures get.
    EXPECT_EQ(asked_[0].text, "'Hum.wav' (permutation \"Hum\") could not be written: its sample rate is below 1 Hz");
}

TEST_F(SoundEditTest, ControlSNeverTouchesTheTag) {
    const std::string path = WriteSoundTag("Bell", FourPermutations());
    const std::vector<u8> before = ReadAll(path);
    SoundEdit* editor = Open();
    ASSERT_NE(editor, nullptr);
    Answer(0);
    // Control-S only shows the message that a sound cannot be saved. The file's bytes and the
    // modified state stay as they were.
    Key('S', {kKeyLeftControl});
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Message");
    EXPECT_EQ(asked_[0].text, pirn::kSoundCannotBeSavedText);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(editor->IsModified());
    // Saved any other way, the save fails without opening the file.
    Answer(0);
    // SaveChanges returns 0 for the refused save, and the tag file keeps its bytes.
    EXPECT_EQ(editor->SaveChanges(), 0);
    EXPECT_EQ(asked_.back().text, "The save operation could not be completed.");
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(editor->Close(1));
    IdleFrame();

    // A sound only an archive holds gets no local file, not even a folder.
    codex_fixture::Tag tag{kSoun, pirn::MakeFourCC("arch"), "Archived", editors_test::SoundTagData(FourPermutations())};
    // The archive carries a soun tag with id arch, so the sound can be found without a local copy.
    ASSERT_NE(AddArchiveBytes("base", codex_fixture::ArchiveBytes(2, 0, "Base", {tag})), nullptr);
    pirn::SetDefaultWorkingSet();
    ::unlink(path.c_str());
    ::rmdir((Local() + "Sounds").c_str());
    pirn::PollLocalFolder(true);
    editor = dynamic_cast<SoundEdit*>(pirn::OpenTagEditor(pirn::FindTag(kSoun, pirn::MakeFourCC("arch"))));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Sound().permutations.size(), 4u);
    Answer(0);
    Key('S', {kKeyLeftControl});
    // Control-S on the archived sound does not even create the Sounds folder.
    EXPECT_FALSE(Exists(Local() + "Sounds"));
}

TEST_F(SoundEditTest, SoundsThatFailToReadAreNotOpened) {
    std::vector<FixturePermutation> eightBit = FourPermutations();
    // An 8-bit permutation is one of the two inputs this test expects to fail loading.
    eightBit[2].bits = 8;
    std::vector<FixturePermutation> overlong = FourPermutations();
    overlong[1].claimed_packets = 1000;  // more packets than the data holds
    // Each variant rewrites the same Bell tag. asked_ is cleared so that each pass checks only its
    // own error box.
    for (const auto& perms : {eightBit, overlong}) {
        WriteSoundTag("Bell", perms);
        asked_.clear();
        Answer(0);
        // The load fails, so no editor is left open. Open returns null and the user sees the load
        // error.
        EXPECT_EQ(Open(), nullptr);
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].text, "The tag could not be loaded.");
    }
}

}  // namespace
}  // namespace pirn_test
