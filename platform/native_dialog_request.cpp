/*
 * Builds a file dialog request from the caller's filters, path and choice boxes, and checks the
 * answer a backend returns before it becomes a result. MakeFileDialogRequest adds an "Any" filter
 * when opening with two or more filters, or "All Files" when none are given, and splits the path
 * into folder and name. FinishFileDialogAnswer turns backslashes into slashes and keeps one path
 * unless several may be opened. It then works out the filter index and, per kind, checks
 * existence, adds a save extension or ends a folder with a slash. Pattern matching ignores ASCII
 * case and splits patterns at ';'.
 */
#include "platform/native_dialog_request.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/natural_compare.h"

namespace pirn {
namespace {

// Only A–Z are folded, independent of the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative wildcard match with backtracking to the last '*': linear in
// practice and never recursive, so hostile patterns cannot blow the stack.
bool WildcardMatch(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string::npos) {
            // Back at the last '*', it swallows one more text character and matching restarts
            // after it.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Only '/' separates; callers convert backslashes first.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithFinalSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Index of the first filter the caller gave whose patterns match the name.
int MatchingGivenFilter(const FileDialogRequest& request, const std::string& path) {
    const std::string name = FileNameOf(path);
    for (std::size_t i = 0; i < request.given_filter_count && i < request.filters.size(); ++i) {
        if (FilterMatchesName(request.filters[i].pattern, name)) return static_cast<int>(i);
    }
    return -1;
}

// A file nobody may write counts as read-only even for a user (root) whom
// the system would let write it anyway.
bool IsReadOnlyFile(const std::string& path) {
    struct stat status;
    // A path that cannot be stat'ed, including one that does not exist, does not count as
    // read-only.
    if (stat(path.c_str(), &status) != 0) return false;
    return (status.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// An index from the backend that is out of range falls back to the start index. Without one, with
// given filters "PNG" and "TIFF" plus "Any" at 2, opening "scan.bmp" matches neither given filter
// and gives 2. Saving has no "Any", so it gives the start index.
u32 ResultFilterIndex(const FileDialogRequest& request, const FileDialogAnswer& answer) {
    if (answer.filter_index >= 0) {
        const auto index = static_cast<std::size_t>(answer.filter_index);
        return index < request.filters.size() ? static_cast<u32>(index) : request.start_filter_index;
    }
    if (request.kind == FileDialogKind::kChooseFolder || answer.paths.empty()) {
        return request.start_filter_index;
    }
    // The backend could not say which filter was selected: take the one the
    // file's own name matches, as the user would read it.
    const int match = MatchingGivenFilter(request, Slashes(answer.paths.front()));
    if (match >= 0) return static_cast<u32>(match);
    const bool offers_any = request.kind != FileDialogKind::kSaveFile && request.given_filter_count >= 2;
    if (offers_any) return static_cast<u32>(request.given_filter_count);
    return request.start_filter_index;
}

}  // namespace

// A default of zero or less, or an empty list, gives 0; a larger one is clamped to the last
// choice, so 5 with 3 choices gives 2.
void AddFileDialogChoices(FileDialogOptions& options, const std::string& label, int default_index,
                          const std::vector<FileDialogChoice>& choices) {
    FileDialogBox box;
    box.label = label;
    box.choices = choices;
    u32 index = 0;
    if (default_index > 0 && !choices.empty()) {
        index = std::min(static_cast<u32>(default_index), static_cast<u32>(choices.size() - 1));
    }
    box.default_index = index;
    box.chosen_index = index;
    options.boxes.push_back(std::move(box));
}

// A missing box or an out-of-range index gives 0, the same as a choice whose value is 0.
u32 GetFileDialogChoice(const FileDialogOptions& options, std::size_t box) {
    if (box >= options.boxes.size()) return 0;
    const FileDialogBox& b = options.boxes[box];
    if (b.chosen_index >= b.choices.size()) return 0;
    return b.choices[b.chosen_index].value;
}

// Takes the first pattern before ';' and drops its first character. The rest must start with '.'
// and hold no wildcard: "*.tiff;*.tif" gives ".tiff", while "*.*" and "*" give "".
std::string FilterExtension(const std::string& pattern) {
    const std::string first = pattern.substr(0, pattern.find(';'));
    if (first.size() < 2) return std::string();
    std::string extension = first.substr(1);
    if (extension[0] != '.' || extension.size() < 2) return std::string();
    if (extension.find_first_of("*?") != std::string::npos) return std::string();
    return extension;
}

bool FilterMatchesName(const std::string& pattern, const std::string& file_name) {
    std::size_t start = 0;
    // Using <= lets the piece after a final ';' be read; empty pieces are skipped, so an empty
    // pattern matches nothing.
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        const std::string one = pattern.substr(start, end - start);
        // "*.*" has always meant every file, with or without a dot.
        if (one == "*.*") return true;
        if (!one.empty() && WildcardMatch(one, file_name)) return true;
        start = end + 1;
    }
    return false;
}

// Nothing is added when the name already contains the extension anywhere, ignoring case:
// "photo.PNG.old" with ".png" stays as it is. The return value tells whether the path changed.
bool AppendDialogExtension(std::string& path, const std::string& extension) {
    if (extension.empty()) return false;
    std::string name = FileNameOf(Slashes(path));
    std::string wanted = extension;
    std::transform(name.begin(), name.end(), name.begin(), LowerAscii);
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), LowerAscii);
    if (name.find(wanted) != std::string::npos) return false;
    path += extension;
    return true;
}

// "Any" is appended after the caller's filters, so their indices keep their places and "Any" sits
// at given_filter_count. A start index out of range keeps the default. The folder part keeps its
// trailing slash.
FileDialogRequest MakeFileDialogRequest(FileDialogKind kind, const std::string& title,
                                        const FileDialogFilters& filters, const u32* filter_index,
                                        const std::string& path, const FileDialogOptions* options) {
    FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    if (kind != FileDialogKind::kChooseFolder) {
        request.filters = filters;
        request.given_filter_count = filters.size();
        const bool opening = kind == FileDialogKind::kOpenFile || kind == FileDialogKind::kOpenFiles;
        if (opening && filters.size() >= 2) {
            std::string all;
            for (const FileDialogFilter& f : filters) {
                if (!all.empty()) all += ';';
                all += f.pattern;
            }
            request.filters.push_back({"Any", all});
        }
        if (filters.empty()) request.filters.push_back({"All Files", "*.*"});
        if (filter_index != nullptr && *filter_index < request.filters.size()) {
            request.start_filter_index = *filter_index;
        }
    }

    const std::string slashed = Slashes(path);
    if (kind == FileDialogKind::kChooseFolder) {
        request.initial_folder = WithFinalSlash(slashed);
    } else {
        const std::size_t slash = slashed.find_last_of('/');
        if (slash == std::string::npos) {
            request.initial_name = slashed;
        } else {
            request.initial_folder = slashed.substr(0, slash + 1);
            request.initial_name = slashed.substr(slash + 1);
        }
    }
    if (options != nullptr) request.boxes = options->boxes;
    return request;
}

// The result is cleared first, so a rejection leaves no paths or indices from an earlier call.
FileDialogCheck FinishFileDialogAnswer(const FileDialogRequest& request,
                                       const FileDialogAnswer& answer, FileDialogResult* result) {
    *result = FileDialogResult();
    std::vector<std::string> paths;
    for (const std::string& p : answer.paths) {
        if (!p.empty()) paths.push_back(Slashes(p));
    }
    if (paths.empty()) return FileDialogCheck::kRejected;
    // Kinds that take one path keep only the first one given.
    if (request.kind != FileDialogKind::kOpenFiles) paths.resize(1);

    result->filter_index = ResultFilterIndex(request, answer);

    switch (request.kind) {
    case FileDialogKind::kOpenFile:
    case FileDialogKind::kOpenFiles:
        // Opening names a file that exists as it is; an extension added to
        // it would name another file.
        for (const std::string& p : paths) {
            // Every path must be an existing regular file, or the whole answer is rejected.
            if (!PathExists(p, kPathIsFile)) return FileDialogCheck::kRejected;
        }
        if (paths.size() > 1) {
            // Natural order, so "frame2" sorts before "frame10".
            std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
                return NaturalCompare(a.c_str(), b.c_str()) < 0;
            });
        }
        break;
    case FileDialogKind::kSaveFile: {
        std::string& p = paths.front();
        // A path ending in '/' names a folder, not a file to save.
        if (p.back() == '/') return FileDialogCheck::kRejected;
        // Only a given filter adds an extension; "All Files" does not, since given_filter_count is
        // then 0. Replace confirmation is asked for only when an extension was added and the
        // resulting path exists, since the user chose the name without it.
        if (result->filter_index < request.given_filter_count) {
            // A name the filter already takes ("scan.tif" under "*.tiff;*.tif")
            // keeps its own extension.
            const std::string& pattern = request.filters[result->filter_index].pattern;
            if (!FilterMatchesName(pattern, FileNameOf(p)) && AppendDialogExtension(p, FilterExtension(pattern)) &&
                PathExists(p, kPathAnyKind)) {
                result->needs_replace_confirmation = true;
            }
        }
        if (PathExists(p, kPathIsFolder)) return FileDialogCheck::kRejected;
        // For a read-only target, only the paths are filled in: the filter index is set, but the
        // chosen indices are not.
        if (PathExists(p, kPathIsFile) && IsReadOnlyFile(p)) {
            result->paths = paths;  // so the refusal can name the file
            return FileDialogCheck::kReadOnly;
        }
        break;
    }
    case FileDialogKind::kChooseFolder:
        // The slash is added before the check, so "art" and "art/" are treated alike.
        paths.front() = WithFinalSlash(paths.front());
        if (!PathExists(paths.front(), kPathIsFolder)) return FileDialogCheck::kRejected;
        break;
    }

    result->chosen_indices.resize(request.boxes.size());
    for (std::size_t i = 0; i < request.boxes.size(); ++i) {
        const FileDialogBox& box = request.boxes[i];
        u32 index = box.default_index;
        // An answer index is used only when it is in range; otherwise, or when the answer has no
        // entry for the box, the box's default stands.
        if (i < answer.chosen_indices.size() && answer.chosen_indices[i] < box.choices.size()) {
            index = answer.chosen_indices[i];
        }
        result->chosen_indices[i] = index;
    }
    result->paths = std::move(paths);
    return FileDialogCheck::kAccepted;
}

}  // namespace pirn
