// Codex benchmark: a synthetic game folder of 40 archives holding 100,000
// tags and 5,000 local tag files. Measures the Codex start (archives, local
// folder, default working set), listing the effective copy of every tag and
// building a plugin of the 5,000 local tags, each against reading or copying
// the same bytes raw in the same run. Then the start, and the list of every
// tag sorted, again on folders 4 and 16 times as large, to show how they
// grow: the start against the raw read of the same bytes, the sorted list
// against sorting the same rows as plain strings. Times are the best and the
// median of several runs (warm file cache).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "codex/codex.h"
#include "codex/plugin_writer.h"
#include "bench/codex/bench_game_folder.h"
#include "codex/tag_group.h"
#include "platform/log_message.h"
#include "tools/fixture_bytes/tag_header_bytes.h"

using namespace pirn;

namespace {

constexpr int kRuns = 5;

using bench::Folder;
using bench::MakeGameFolder;
using bench::kArchiveCount;
using bench::kLocalTagCount;
using bench::kTagsPerArchive;

// The best and the median of kRuns runs: the machine is shared, so the
// least disturbed run is one figure and the typical one the other.
struct Times {
    double best = 0, median = 0;
};

// kRuns runs of work, each after an untimed setup.
Times Measure(const std::function<void()>& work, const std::function<void()>& setup = nullptr) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        if (setup) setup();
        auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return Times{runs.front(), runs[runs.size() / 2]};
}

double Seconds(const std::function<void()>& work, const std::function<void()>& setup = nullptr) {
    return Measure(work, setup).best;
}

// The bytes the Codex start reads, read raw: every archive's header and
// directory, and every local file's header found by listing its folder.
void ReadDirectoriesRaw(const Folder& folder, int scale = 1) {
    std::vector<u8> buffer(128 + 64 * size_t(kTagsPerArchive) * size_t(scale));
    for (const std::string& path : folder.archives) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f || std::fread(buffer.data(), 1, buffer.size(), f) != buffer.size()) std::exit(2);
        std::fclose(f);
    }
    u8 header[64];
    for (u32 g = 0; g < kTagGroupCount; ++g) {
        std::string dir = folder.game + "local/" + TagGroupTable[g].plural_label + "/";
        DIR* listing = ::opendir(dir.c_str());
        if (!listing) continue;
        while (dirent* entry = ::readdir(listing)) {
            if (entry->d_name[0] == '.') continue;
            std::FILE* f = std::fopen((dir + entry->d_name).c_str(), "rb");
            if (!f || std::fread(header, 1, 64, f) != 64) std::exit(3);
            std::fclose(f);
        }
        ::closedir(listing);
    }
}

void StartCodex(const Folder& folder) {
    for (const std::string& path : folder.archives) AddArchive(path);
    SetLocalFolder(folder.game + "local");
    SetDefaultWorkingSet();
}

// The plugin's data bytes copied raw into one file.
void CopyLocalDataRaw(const Folder& folder, const std::string& out_path) {
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    std::vector<u8> buffer(64 * 1024);
    for (const std::string& path : folder.local_files) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in || std::fseek(in, 64, SEEK_SET) != 0) std::exit(4);
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) std::fwrite(buffer.data(), 1, got, out);
        std::fclose(in);
    }
    std::fflush(out);
    ::fsync(fileno(out));  // the plugin writer makes its file durable too
    std::fclose(out);
}

// Every available tag as one plain string that sorts as the tag list does:
// group code, name, a NUL, tag id (codes big-endian, so bytes order them).
std::vector<std::string> TagRowsAsStrings() {
    TagList all;
    ListAllTags(all);
    std::vector<std::string> rows;
    rows.reserve(all.size());
    auto code = [](u32 c) {
        return std::string{char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
    };
    for (TagEntry* tag : all) {
        TagHeader header{};
        GetTagHeader(tag, &header);
        rows.push_back(code(tag->group) + header.name + std::string(1, '\0') + code(tag->tag_id));
    }
    return rows;
}

// The tag list as the Archive Browser and the plugin builder ask for it.
void ListAndSortAllTags() {
    TagList list;
    ListAllTags(list);
    SortTagList(list);
    if (list.empty()) std::exit(6);
}

// The start, the sorted list and the plugin on the 1x folder; whether the
// plugin was built.
bool BenchCatalogue() {
    std::printf("Building the synthetic game folder...\n");
    Folder folder = MakeGameFolder();

    const Times raw_times = Measure([&] { ReadDirectoriesRaw(folder); });
    const Times start_times = Measure([&] { StartCodex(folder); }, [] { UnloadCodex(); });
    const double raw_directories = raw_times.best;
    double archives_only = Seconds(
        [&] {
            for (const std::string& path : folder.archives) AddArchive(path);
        },
        [] { UnloadCodex(); });
    double local_only = Seconds([&] { SetLocalFolder(folder.game + "local"); }, [] { UnloadCodex(); });
    StartCodex(folder);

    TagList all;
    ListAllTags(all);
    size_t available = all.size();
    double listing = Seconds([&] {
        TagList list;
        ListAllTags(list);
        SortTagList(list);
        u64 sum = 0;
        TagHeader header{};
        for (TagEntry* tag : list) {
            GetTagHeader(tag, &header);
            sum += header.data_length;
        }
        if (sum == 0) std::exit(5);
    });

    double raw_copy = Seconds([&] { CopyLocalDataRaw(folder, folder.game + "raw-copy"); });
    int built = 1;
    double plugin = Seconds([&] {
        TagList local;
        ListLocalTags(local);
        built &= BuildPluginFileInFolder(folder.game + "plugins", local, 6, "Bench Addon", "bench", 100);
    });

    std::printf("tags available: %zu, local tags: %d, plugin data: %.1f MB, plugin built: %s\n", available,
                kLocalTagCount, folder.local_data_bytes / 1e6, built ? "yes" : "NO");
    std::printf("%-44s %9.2f ms\n", "raw read of directories and local headers", raw_directories * 1e3);
    std::printf("%-44s %9.2f ms  ratio %.2f, median %.2f (goal <= 3)\n", "Codex start", start_times.best * 1e3,
                start_times.best / raw_directories, start_times.median / raw_times.median);
    std::printf("  %-42s %9.2f ms\n", "of which adding the 40 archives", archives_only * 1e3);
    std::printf("  %-42s %9.2f ms\n", "of which reading the local folder", local_only * 1e3);
    std::printf("%-44s %9.2f ms  ratio %.2f to the raw directory read\n", "list, sort and read every effective copy",
                listing * 1e3, listing / raw_directories);
    std::printf("%-44s %9.2f ms\n", "raw copy of the local tag data", raw_copy * 1e3);
    std::printf("%-44s %9.2f ms  ratio %.2f (goal <= 2)\n", "plugin of the local tags", plugin * 1e3,
                plugin / raw_copy);

    UnloadCodex();
    std::filesystem::remove_all(folder.game);
    return built != 0;
}

}  // namespace

// Arguments: "growth" and the scales to run (for a profiler), e.g.
// "growth 16"; none runs everything.
int main(int argc, char** argv) {
    SetLogHandler([](i32, const std::string&, const std::string&) {});
    std::vector<int> scales = {1, 4, 16};
    const bool growth_only = argc > 1 && std::strcmp(argv[1], "growth") == 0;
    if (growth_only && argc > 2) {
        scales.clear();
        for (int i = 2; i < argc; ++i) scales.push_back(std::max(1, std::atoi(argv[i])));
    }
    const bool built = growth_only || BenchCatalogue();

    // Growth: the start on larger folders (no tag data, only headers and
    // directories), each against its own raw read; and the list of every
    // tag sorted, against the same rows sorted as plain strings.
    std::printf("Codex start by size (goal: within 3x of the raw read at every size, on medians), best / median:\n");
    std::vector<std::string> sort_lines;
    double first_per_tag = 0, first_sort_per_row = 0, first_strings_per_row = 0;
    double first_sort_best = 0, first_strings_best = 0;
    for (int scale : scales) {
        Folder scaled = MakeGameFolder(scale, true);
        const Times raw = Measure([&] { ReadDirectoriesRaw(scaled, scale); });
        const Times ours = Measure([&] { StartCodex(scaled); }, [] { UnloadCodex(); });
        StartCodex(scaled);
        const std::vector<std::string> rows = TagRowsAsStrings();
        const Times sorted = Measure(ListAndSortAllTags);
        std::vector<std::string> copy;
        const Times strings = Measure([&] { std::sort(copy.begin(), copy.end()); }, [&] { copy = rows; });
        UnloadCodex();
        const double entries = double(kArchiveCount) * kTagsPerArchive * scale + double(kLocalTagCount) * scale;
        const double per_tag = ours.median / entries;
        const double sort_per_row = sorted.median / double(rows.size());
        const double strings_per_row = strings.median / double(rows.size());
        const double sort_best = sorted.best / double(rows.size()), strings_best = strings.best / double(rows.size());
        if (first_per_tag == 0) {
            first_per_tag = per_tag;
            first_sort_per_row = sort_per_row;
            first_strings_per_row = strings_per_row;
            first_sort_best = sort_best;
            first_strings_best = strings_best;
        }
        std::printf("  %2dx: %8.0f entries  raw %8.2f / %8.2f ms  start %8.2f / %8.2f ms  ratio %.2f / %.2f  "
                    "time per entry (median) %.2fx the 1x one\n",
                    scale, entries, raw.best * 1e3, raw.median * 1e3, ours.best * 1e3, ours.median * 1e3,
                    ours.best / raw.best, ours.median / raw.median, per_tag / first_per_tag);
        char line[320];
        std::snprintf(line, sizeof line,
                      "  %2dx: %8zu tags  list + sort %8.2f / %8.2f ms  rows as strings %8.2f / %8.2f ms  "
                      "ratio %.2f / %.2f  time per row %.2fx / %.2fx the 1x one (strings %.2fx / %.2fx)",
                      scale, rows.size(), sorted.best * 1e3, sorted.median * 1e3, strings.best * 1e3,
                      strings.median * 1e3, sorted.best / strings.best, sorted.median / strings.median,
                      sort_best / first_sort_best, sort_per_row / first_sort_per_row, strings_best / first_strings_best,
                      strings_per_row / first_strings_per_row);
        sort_lines.push_back(line);
        std::filesystem::remove_all(scaled.game);
    }
    std::printf("Every tag listed and sorted by size, against std::sort of the same rows as plain strings (goal: "
                "the time per row grows no more than the strings'), best / median:\n");
    for (const std::string& line : sort_lines) std::printf("%s\n", line.c_str());
    return built ? 0 : 1;
}
