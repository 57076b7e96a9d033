// Opening and saving text tags of 1, 4 and 16 MB in the text editor, in the
// same run against the floor of the same work: opening (read, shown in the
// box) against reading the file and finding its line ends; saving unedited
// and after an edit against copying the bytes into a new file safely
// (written, synced, renamed), as a save does. The ratios stay flat as the
// size grows when both are linear, and opening 16 MB takes about four times
// as long as opening 4 MB. Beside it, the heap the open editor holds, against
// the text's size. Times are the best of several runs.

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_headless_editors.h"
#include "codex/codex_catalogue.h"
#include "codex/four_char_code.h"
#include "codex/ui/tag_editor_open.h"
#include "codex/ui/tag_editor_registry.h"
#include "editors/ui/text_edit.h"

using namespace bench_editors;

namespace {

constexpr int kRuns = 5;
constexpr u32 kText = MakeFourCC("text");

// Lines of prose of varying length with CR line ends.
std::string Prose(size_t bytes) {
    const char* words[] = {"the", "keep", "holds", "until", "spring", "and", "snow", "falls", "on", "Zarnhold"};
    std::string text;
    text.reserve(bytes + 80);
    size_t w = 0;
    while (text.size() < bytes) {
        const size_t line_words = 4 + w % 13;
        for (size_t i = 0; i < line_words; ++i) {
            text += words[(w * 7 + i) % 10];
            text += i + 1 < line_words ? ' ' : '\r';
        }
        ++w;
    }
    text.resize(bytes);
    return text;
}

// The floor of opening: the file read and its line ends found (CR, as
// the tags hold them).
size_t ReadAndFindLineEnds(const std::string& path) {
    std::vector<u8> bytes;
    if (!ReadFileBytes(path, bytes, false)) return 0;
    size_t lines = 1;
    for (const u8* at = bytes.data(), *end = at + bytes.size();
         (at = static_cast<const u8*>(std::memchr(at, '\r', size_t(end - at)))) != nullptr; ++at)
        ++lines;
    return lines;
}

// Bytes the heap has handed out, small blocks and mapped ones.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

// Arguments name the sizes in MB to run (for a profiler); none runs 1, 4, 16.
int main(int argc, char** argv) {
    std::vector<size_t> sizes = {1, 4, 16};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(size_t(std::max(1, std::atoi(argv[i]))));
    }
    StartHeadlessWindows();
    const std::string local = MakeScratchGame("pirn_text_editor_bench");
    BindTextEdit();
    RegisterTagEditors();
    SetLocalFolder(local);

    double open_4mb = 0;
    for (size_t megabytes : sizes) {
        const size_t size = megabytes << 20;
        const std::string text = Prose(size);
        const u32 id = MakeFourCC("t000") + static_cast<u32>(megabytes);
        const std::string name = "Prose " + std::to_string(megabytes);
        WriteLocalTag(local, kText, id, name, std::vector<u8>(text.begin(), text.end()));
        PollLocalFolder(true);
        TagEntry* tag = FindTag(kText, id);
        const std::string path = local + "Text/" + name;

        size_t lines = 0;
        const double read = Best(3 * kRuns, [&] {
            const auto t0 = Clock::now();
            lines = ReadAndFindLineEnds(path);
            return Since(t0);
        });
        const double copy = Best(3 * kRuns, [&] {
            const auto t0 = Clock::now();
            std::vector<u8> bytes;
            ReadFileBytes(path, bytes, false);
            WriteFileSafely(path + ".copy", bytes.data(), bytes.size());
            return Since(t0);
        });
        std::filesystem::remove(path + ".copy");

        // The heap an open editor holds beyond what was in use before.
        malloc_trim(0);
        const size_t heap_before = HeapInUse();
        size_t held = 0;
        if (auto* editor = dynamic_cast<TextEdit*>(OpenTagEditor(tag))) {
            held = HeapInUse() - heap_before;
            editor->Close(0);
            ProcessDeferredDeletes();
        }

        double save = 1e30, edited_save = 1e30;
        const double open = Best(kRuns, [&] {
            // Every size opens on a heap that has handed its free memory
            // back, as a program opening a big tag the first time does:
            // otherwise the small ones reuse the pages the last run faulted
            // in, and only the large ones pay for them.
            malloc_trim(0);
            const auto t0 = Clock::now();
            auto* editor = dynamic_cast<TextEdit*>(OpenTagEditor(tag));
            const double s = Since(t0);
            if (!editor) return 1e30;
            auto t1 = Clock::now();
            editor->SaveChanges();
            save = std::min(save, Since(t1));
            editor->GetTextBox()->TypeChar('!');
            editor->GetTextBox()->NotifyIfModified();
            t1 = Clock::now();
            editor->SaveChanges();
            edited_save = std::min(edited_save, Since(t1));
            editor->Close(0);
            ProcessDeferredDeletes();
            // The next run opens the text as it was.
            WriteLocalTag(local, kText, id, name, std::vector<u8>(text.begin(), text.end()));
            return s;
        });
        std::printf("%zu MB (%zu lines): reading it and finding the line ends %.2f ms; open %.2f ms (ratio %.1f, "
                    "%.1f ms a MB); heap held while open %.1f MB (%.1fx the text)\n",
                    megabytes, lines, read * 1e3, open * 1e3, open / read, open * 1e3 / double(megabytes),
                    double(held) / 1e6, double(held) / double(size));
        std::printf("      copying the bytes safely %.2f ms; save %.2f ms (ratio %.1f), save after an edit %.2f ms "
                    "(ratio %.1f)\n",
                    copy * 1e3, save * 1e3, save / copy, edited_save * 1e3, edited_save / copy);
        if (megabytes == 4) open_4mb = open;
        if (megabytes == 16 && open_4mb > 0)
            std::printf("opening 16 MB takes %.2fx as long as opening 4 MB (goal <= 4.5; 4 when linear)\n",
                        open / open_4mb);
    }
    RemoveScratchGame(local);
    return 0;
}
