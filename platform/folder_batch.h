#pragma once
// Many files written side by side into a folder the user chose (bitmaps,
// a sequence's frames, sounds): where each one goes, so that nothing in
// the folder that holds other bytes is replaced without a question. The
// folder is looked at by the rule of file_name_clash.h, so "idle.png"
// there stands where "Idle.png" would go.
//
// A file that already holds exactly what would be written is left as it
// is (the same export made again writes nothing). When some would replace
// files that hold something else, the user is asked once for the whole
// batch, "Replace Files?": "Keep Both" gives those the next free numbered
// name ("Idle (2).png"), "Replace" writes over them, "Cancel" writes
// nothing. Keep Both comes first, so that Enter keeps what is there, and
// Cancel last, the answer of a box that ends unanswered.

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/user_prompts.h"

namespace pirn {

// What a file in the folder holds next to what one of the batch would be.
enum class BatchFileBytes {
    kSame,       // exactly what would be written
    kOther,      // anything else
    kUnwritten,  // nothing will be written for this one (it cannot be made)
};

struct BatchFile {
    // The name it asks for: a safe stem, distinct within the batch by the
    // folder rule, and its extension (".png").
    std::string stem;
    std::string extension;
    // Called only for regular files that stand where it would go.
    std::function<BatchFileBytes(const std::string& path)> compare;
};

struct BatchFileTarget {
    // The file name to write in the folder; "" when no free name was left
    // for it (it cannot be written).
    std::string name;
    bool already_there = false;  // a file of that name holds it already: nothing to write
};

constexpr const char* kReplaceFilesCaption = "Replace Files?";
enum BatchClashButton { kKeepBothButton = 0, kReplaceButton = 1, kCancelButton = 2 };

// Plans the batch: one target per file, in order. False when the user
// cancelled (nothing is to be written). Without prompts, clashes are kept
// apart as "Keep Both" does. Something other than a regular file (a
// folder) standing where a file would go is neither replaced nor asked
// about: the file keeps that name and its write fails as it would have.
bool PlanFolderBatch(const std::string& folder, const std::vector<BatchFile>& files, UserPrompts* prompts,
                     std::vector<BatchFileTarget>* targets);

// Whether the file at path holds exactly these bytes.
bool FileHoldsBytes(const std::string& path, const std::vector<u8>& bytes);

class FolderNames;
// Whether a file may be written under `name` in the folder `root` (whose
// names `on_disk` lists) without replacing anything but a file of exactly
// that name that holds it already (`holds_it` tells, given that file's
// path): an export run again takes its own earlier file, never another's.
bool NameFreeOrHoldingIt(const FolderNames& on_disk, const std::string& root, const std::string& name,
                         const std::function<bool(const std::string& path)>& holds_it);

}  // namespace pirn
