#include "platform/folder_batch.h"

#include "platform/char_map.h"
#include "platform/file_name_clash.h"
#include "platform/file_system.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// How many of the files that would be replaced the question names.
constexpr size_t kNamedInQuestion = 3;

// Where one file of the batch would land among what the folder holds.
enum class Standing {
    kFree,   // nothing there
    kSame,   // a file there holds exactly it
    kClash,  // a file there holds something else: asked about
    kLeft,   // not asked about: a folder stands there, or nothing will be written
};

struct Look {
    Standing standing = Standing::kFree;
    std::string there;  // the name it lands on in the folder
};

Look LookAt(const FolderNames& on_disk, const std::string& root, const BatchFile& file) {
    const std::string name = file.stem + file.extension;
    const std::vector<std::string> there = on_disk.ClashingNames(name);
    if (there.empty()) return {Standing::kFree, name};
    std::string blocked;
    for (const std::string& existing : there) {
        if (!PathExists(root + existing, kPathIsFile)) {
            if (blocked.empty()) blocked = existing;
            continue;
        }
        switch (file.compare(root + existing)) {
            case BatchFileBytes::kSame: return {Standing::kSame, existing};
            case BatchFileBytes::kUnwritten: return {Standing::kLeft, name};
            case BatchFileBytes::kOther: break;
        }
    }
    // Under the folder's own name, so that the write fails as it would
    // where case is ignored, rather than making a twin beside it.
    if (!blocked.empty()) return {Standing::kLeft, blocked};
    return {Standing::kClash, there[0]};
}

// The next free numbered name for a file that keeps clear of what is
// there; a numbered name that already holds the same bytes (written by an
// earlier "Keep Both") is taken again rather than a third copy made.
BatchFileTarget KeptApart(const FolderNames& on_disk, const std::string& root, const BatchFile& file,
                          FolderNames* taken) {
    BatchFileTarget target;
    target.name = taken->Claim(file.stem, file.extension, file.stem, [&](const std::string& candidate) {
        const auto holds_it = [&file](const std::string& path) { return file.compare(path) == BatchFileBytes::kSame; };
        return NameFreeOrHoldingIt(on_disk, root, candidate, holds_it);
    });
    target.already_there = !target.name.empty() && on_disk.Clashes(target.name);
    return target;
}

std::string Quoted(const std::string& name) { return "'" + Utf8ToCharMap(name) + "'"; }

std::string QuestionText(const std::vector<std::string>& there, size_t total, const std::string& numbered) {
    if (there.size() == 1)
        return FormatString("%s in this folder holds something else.\nKeep it and write the new file as %s, or "
                            "replace it?",
                            Quoted(there[0]).c_str(), Quoted(numbered).c_str());
    std::string text = FormatString("%d of the %d files would replace files in this folder that hold something else:",
                                    static_cast<int>(there.size()), static_cast<int>(total));
    for (size_t i = 0; i < there.size() && i < kNamedInQuestion; ++i) text += "\n" + Quoted(there[i]);
    if (there.size() > kNamedInQuestion)
        text += FormatString("\n(%d more)", static_cast<int>(there.size() - kNamedInQuestion));
    text += FormatString("\nKeep those and write the new files under numbered names (as %s), or replace them?",
                         Quoted(numbered).c_str());
    return text;
}

}  // namespace

bool PlanFolderBatch(const std::string& folder, const std::vector<BatchFile>& files, UserPrompts* prompts,
                     std::vector<BatchFileTarget>* targets) {
    const std::string root = EnsureTrailingSlash(folder);
    const FolderNames on_disk = FolderNames::Listed(root);
    targets->assign(files.size(), BatchFileTarget{});
    // Every name that stays as it is is taken first, so that no numbered
    // name given out below falls on one of them.
    FolderNames taken;
    std::vector<size_t> clashing;
    std::vector<std::string> clashing_there;
    for (size_t i = 0; i < files.size(); ++i) {
        const Look look = LookAt(on_disk, root, files[i]);
        if (look.standing == Standing::kClash) {
            clashing.push_back(i);
            clashing_there.push_back(look.there);
            continue;
        }
        (*targets)[i].name = look.there;
        (*targets)[i].already_there = look.standing == Standing::kSame;
        taken.Take(look.there);
    }
    if (clashing.empty()) return true;
    // The numbered names are worked out before asking, so that the
    // question can show one.
    std::vector<BatchFileTarget> kept;
    for (size_t i : clashing) kept.push_back(KeptApart(on_disk, root, files[i], &taken));
    const int answer = prompts ? prompts->Ask(kReplaceFilesCaption,
                                              QuestionText(clashing_there, files.size(), kept[0].name),
                                              {"Keep Both", "Replace", "Cancel"})
                               : kKeepBothButton;
    if (answer != kKeepBothButton && answer != kReplaceButton) {
        targets->clear();
        return false;
    }
    for (size_t k = 0; k < clashing.size(); ++k) {
        BatchFileTarget& target = (*targets)[clashing[k]];
        if (answer == kReplaceButton) target.name = clashing_there[k];
        else target = kept[k];
    }
    return true;
}

bool NameFreeOrHoldingIt(const FolderNames& on_disk, const std::string& root, const std::string& name,
                         const std::function<bool(const std::string& path)>& holds_it) {
    const std::vector<std::string> there = on_disk.ClashingNames(name);
    if (there.empty()) return true;
    return there.size() == 1 && there[0] == name && PathExists(root + name, kPathIsFile) && holds_it(root + name);
}

bool FileHoldsBytes(const std::string& path, const std::vector<u8>& bytes) {
    FileInfo info;
    if (!StatPath(&info, path) || (info.flags & kFileIsFolder) || info.size != bytes.size()) return false;
    std::vector<u8> there;
    return ReadFileBytes(path, there, false) && there == bytes;
}

}  // namespace pirn
