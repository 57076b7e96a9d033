/*
 * Shows a sound tag's permutations in a list and exports all of them, or the selected ones, into a
 * folder the user picks. ReadTag parses the tag into sound_, and FillList turns each permutation
 * into a RowCells entry in rows_; each list row's data pointer points at its entry. The export
 * buttons map the selected row pointers back to permutation indices, pass them to
 * ExportSoundPermutations, and route any failures through one BatchFailures report. Saving is
 * refused: WriteTag and Save return 0, and Control+S shows a message instead.
 */
#include "editors/ui/sound_edit.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "codex/ui/tag_editor_registry.h"
#include "platform/batch_failures.h"
#include "platform/char_map.h"
#include "platform/os/key_codes.h"
#include "platform/os/os_beep.h"
#include "platform/strings.h"
#include "ui/file_dialogs.h"
#include "ui/message_box_prompts.h"
#include "ui/message_box_window.h"
#include "ui/window_system.h"

namespace pirn {

const char kSoundCannotBeSavedText[] =
    "Sounds are not saved from the sound viewer; the tag was left as it is. Export its permutations as WAV files "
    "instead.";
const char kSoundExportFailedText[] = "%d of %d sound files could not be written:";
const char kSoundNotWrittenText[] = "'%s' (permutation \"%s\") could not be written: %s";
const char kSoundExportTopic[] = "Sound Export";

namespace {

constexpr i32 kSaveKey = 'S';
constexpr u32 kListFlags = ListWindow::kColumnMode | ListWindow::kMultipleSelection | ListWindow::kHeaderRow;
// The skin's light background, where the list's text reads.
constexpr u32 kListStyle = Window::kVisible | Window::kEnabled | Window::kBackground;

// Zeroes the whole cell and then copies at most N-1 bytes, so the cell always ends in a NUL. For
// example, a 40-byte name in the 32-byte name cell keeps only its first 31 bytes.
template <size_t N>
void CopyCell(char (&cell)[N], const std::string& text) {
    std::memset(cell, 0, N);
    std::memcpy(cell, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

SoundEdit::SoundEdit(TagEntry* tag) : TagEdit(tag) {
    AddFlags(kBackground);
    list_ = new ListWindow(kListFlags, kListStyle, this);
    list_->SetTitle("Permutation List");
    // Each column reads a char array of the given size from the RowCells that a row's data pointer
    // addresses. The sizes come from RowCells so a column never reads past its own field.
    list_->AddColumn("Name", "%s", kColumnCharArray, sizeof(RowCells::name), kNameColumnWidth, 0, 0);
    list_->AddColumn("Duration", "%s", kColumnCharArray, sizeof(RowCells::duration), kColumnWidth, 0, 0);
    list_->AddColumn("Bit Depth", "%s", kColumnCharArray, sizeof(RowCells::bit_depth), kColumnWidth, 0, 0);
    list_->AddColumn("Channels", "%s", kColumnCharArray, sizeof(RowCells::channels), kColumnWidth, 0, 0);
    list_->AddColumn("Sample Rate", "%s", kColumnCharArray, sizeof(RowCells::sample_rate), kColumnWidth, 0, 0);

    exportSelected_ = new Button(this, 0);
    exportSelected_->SetTitle("Export Selected");
    exportSelected_->SizeToFit();
    exportAll_ = new Button(this, 1);
    exportAll_->SetTitle("Export All");
    exportAll_->SizeToFit();
    // Each button's clicked signal runs the matching export on this viewer.
    ConnectSignal<&SoundEdit::ExportSelected>(exportSelected_->clicked, this);
    ConnectSignal<&SoundEdit::ExportAll>(exportAll_->clicked, this);

    SetSize(kWidth, kHeight);
    // The tab order list ends with nullptr.
    SetTabOrder(list_, exportSelected_, exportAll_, nullptr);
}

SoundEdit::~SoundEdit() = default;

void SoundEdit::Layout() {
    // Layout can be called before the list exists, and then does nothing.
    if (!list_) return;
    const i32 w = GetClientWidth();
    const i32 h = GetClientHeight();
    // The list fills the client area above the button strip, with its height clamped at 0. With a
    // client height of 256 the list is 208 high and the buttons sit at y 216.
    SetFrame(list_, Rect{0, 0, w, std::max(h - kButtonStrip, 0)});
    exportSelected_->SetPosition(kButtonInset, h - kButtonTop);
    exportAll_->SetPosition(kButtonInset + exportSelected_->GetWidth() + kButtonInset, h - kButtonTop);
}

// ---- the tag ---------------------------------------------------------------------

int SoundEdit::ReadTag(std::FILE* stream, TagHeader* header) {
    // The tag's data begins at the stream's current position. If that position can't be read, the
    // read fails with 0.
    const off_t at = ::ftello(stream);
    if (at < 0) return 0;
    // The tag is parsed into a local first, so a failed read leaves sound_ and the list as they
    // were.
    SoundData sound;
    if (!ReadSoundData(&sound, stream, static_cast<u64>(at), header->data_length)) return 0;
    sound_ = std::move(sound);
    FillList();
    return 1;
}

int SoundEdit::WriteTag(std::FILE*, TagHeader*) { return 0; }

int SoundEdit::Save() { return 0; }

int SoundEdit::OnKey(InputEvent& e) {
    if (e.IsPress() && e.Code() == kSaveKey && (e.KeyModifiers() & kModControl)) {
        ShowMessageBox("Message", kSoundCannotBeSavedText, "OK", nullptr);
        return 1;
    }
    return TagEdit::OnKey(e);
}

void SoundEdit::ShowEditor() {
    // A first row is selected only when nothing is selected yet, so a selection the user made is
    // kept.
    if (!list_->GetSelectedItem())
        if (ListItem* first = list_->FirstRow()) list_->SelectItem(first, false);
    TagEdit::ShowEditor();
}

void SoundEdit::FillList() {
    // The list is emptied before rows_ is reassigned because every row holds a pointer into rows_.
    // rows_ is not resized again until the next FillList, which keeps those pointers valid.
    list_->RemoveAllItems();
    rows_.assign(sound_.permutations.size(), RowCells{});
    for (size_t i = 0; i < sound_.permutations.size(); ++i) {
        const SoundPermutationRow row = DescribeSoundPermutation(sound_.permutations[i]);
        RowCells& cells = rows_[i];
        CopyCell(cells.name, row.name);
        CopyCell(cells.duration, row.duration);
        CopyCell(cells.bit_depth, row.bit_depth);
        CopyCell(cells.channels, row.channels);
        CopyCell(cells.sample_rate, row.sample_rate);
        list_->AddItem(nullptr, 0, 0, &cells, nullptr);
    }
    list_->UpdateScrollRange();
}

// ---- export -------------------------------------------------------------------------

std::vector<u32> SoundEdit::SelectedPermutations() const {
    std::vector<void*> data;
    // Collects the data pointer of each selected row, which is the address of its RowCells.
    list_->GetSelection(nullptr, &data);
    std::vector<u32> indices;
    for (void* d : data) {
        const auto* cells = static_cast<const RowCells*>(d);
        // Only pointers inside rows_ are counted, and the index is the pointer's offset. A pointer
        // to rows_[2] gives permutation 2.
        if (cells >= rows_.data() && cells < rows_.data() + rows_.size())
            indices.push_back(static_cast<u32>(cells - rows_.data()));
    }
    // Sorted so the export follows permutation order, not the order in which rows were selected.
    std::sort(indices.begin(), indices.end());
    return indices;
}

void SoundEdit::ExportAll() { Export(AllSoundPermutations(sound_)); }

void SoundEdit::ExportSelected() {
    const std::vector<u32> indices = SelectedPermutations();
    if (indices.empty()) {
        OsBeep();
        return;
    }
    Export(indices);
}

void SoundEdit::Export(const std::vector<u32>& indices) {
    std::string folder;
    // If the folder choice is cancelled, nothing is exported.
    if (!ChooseExportFolder(nullptr, &folder, nullptr, kFileKindSound, nullptr)) return;
    ExportTo(folder, indices);
}

SoundExportResult SoundEdit::ExportTo(const std::string& folder, const std::vector<u32>& indices) {
    UserPrompts& prompts = MessageBoxPrompts();
    // The same prompts object is used by the export itself and by the failure report below.
    SoundExportResult result = ExportSoundPermutations(sound_, indices, folder, &prompts);
    // However many failed, one box that fits the screen; the Log Viewer
    // lists every one.
    BatchFailures failures(prompts, kSoundExportTopic);
    for (const SoundExportFailure& f : result.failed)
        // The box shows the program's 8-bit text; file names are UTF-8.
        failures.ShowError(FormatString(kSoundNotWrittenText, Utf8ToCharMap(f.file).c_str(),
                                        sound_.permutations[f.permutation].name.c_str(), f.reason.c_str()));
    // Every permutation that was tried counts. With 5 written, 1 unchanged and 2 failed, the
    // heading reads "2 of 8 sound files could not be written:".
    const size_t tried = result.written.size() + result.unchanged.size() + result.failed.size();
    failures.Report(
        FormatString(kSoundExportFailedText, static_cast<int>(result.failed.size()), static_cast<int>(tried)));
    return result;
}

// The group info and group code are not used, and each call makes a new viewer.
TagEdit* NewSoundEdit(TagEntry* tag, TagGroupInfo*, u32) { return new SoundEdit(tag); }

void BindSoundEdit() { BindTagEditor("SoundEdit", NewSoundEdit); }

}  // namespace pirn
