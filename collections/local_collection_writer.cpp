/*
 * Saves a collection as a local '.256' tag. It first finds the collection tag whose local file
 * name clashes with the safe form of the name and settles the tag id. It refuses when that tag or
 * the target has attachments. It then writes through OpenTagForWriting and CloseTagForWriting.
 * Only after a successful write is the tag in the way deleted and the target renamed to the name,
 * so a failed write deletes nothing.
 */
#include "collections/local_collection_writer.h"

#include "codex/codex.h"
#include "codex/codex_log.h"
#include "codex/four_char_code.h"
#include "collections/collection_tag.h"
#include "platform/file_name_clash.h"
#include "platform/file_system.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// Releases an entry FindOrCreateTagEntry may just have made, when neither sources nor attachments
// refer to it, so a failed save leaves no empty entry behind.
void FreeIfUnused(TagEntry* tag) {
    if (tag && tag->sources.empty() && tag->attachments.empty()) FreeTagEntry(tag);
}

// A file name in the group folder that nothing uses, for a new file that
// must not take its final name until the tag there has gone.
std::string FreeStagingName(u32 tag_id) {
    const std::string folder = GetGroupFolderPath(GetLocalFolder(), kCollectionGroup);
    // The loop counts up from 0 with no bound and stops at the first name that no path of any kind
    // in the group folder uses, e.g. "~new 0000abcd 0", then "... 1".
    for (u32 n = 0;; ++n) {
        std::string name = FormatString("~new %08x %u", tag_id, n);
        if (!PathExists(folder + name, kPathAnyKind)) return name;
    }
}

}  // namespace

// The name passes through the same safe-name rule as a file, and the match is by file-name clash,
// so names differing only as the clash rule allows find the same tag. Only collection tags with a
// local source count.
TagEntry* FindLocalCollectionByName(const char* name) {
    std::string safe;
    if (!MakeSafePathComponent(name, &safe)) return nullptr;
    TagList tags;
    ListLocalTags(tags);
    for (TagEntry* tag : tags)
        if (tag->group == kCollectionGroup && tag->local_source && FileNamesClash(tag->local_source->file_name, safe))
            return tag;
    return nullptr;
}

// An explicit id wins even when a local file of this name belongs to a different tag.
TagEntry* FindCollectionTarget(u32 tag_id, const char* name) {
    if (tag_id != kNoTagId) return FindTagEntry(kCollectionGroup, tag_id);
    return FindLocalCollectionByName(name);
}

TagEntry* SaveCollectionAsLocalTag(Collection* collection, u32 tag_id, const char* name) {
    std::string safe;
    // kKeepTagId is refused as an id to save under; it appears below only to keep the id while
    // ChangeTagInfo renames.
    if (GetLocalFolder().empty() || !MakeSafePathComponent(name, &safe) || tag_id == kKeepTagId) {
        LogCodex(2, "ERROR: the collection '%s' cannot be saved as a local tag.\n", name);
        return nullptr;
    }
    TagHeader header{};
    header.group = kCollectionGroup;
    header.owner_index = 0xFF;
    header.signature = kTagHeaderSignature;
    SetTagHeaderName(&header, name);
    TagEntry* in_the_way = FindLocalCollectionByName(name);
    // With no id given, a tag already holding the file name lends its id, so the save replaces
    // that tag in place; only otherwise is a fresh id derived from the name.
    if (tag_id == kNoTagId) {
        if (in_the_way) {
            tag_id = in_the_way->tag_id;
        } else {
            if (!MakeTagIdFromName(&header)) {
                LogCodex(2, "ERROR: no free tagid is left for the collection '%s'.\n", name);
                return nullptr;
            }
            tag_id = header.tag_id;
        }
    }
    header.tag_id = tag_id;
    TagEntry* target = FindOrCreateTagEntry(kCollectionGroup, tag_id);
    // When the tag in the way is the target itself, its file is replaced by the write below and
    // must not be deleted afterwards.
    if (in_the_way == target) in_the_way = nullptr;
    // Attachments on either tag stop the save before anything is opened for writing.
    if (!target->attachments.empty() || (in_the_way && !in_the_way->attachments.empty())) {
        LogCodex(2, "ERROR: the collection '%s' is in use; it is not replaced.\n", name);
        FreeIfUnused(target);
        return nullptr;
    }

    // The tag's own local file is replaced whole on commit; a new file whose
    // name another tag still holds waits under a staging name.
    std::string file_name;
    // A target that already has a local file passes no name and keeps its file. Otherwise it gets
    // the safe name, or a staging name while the tag in the way still holds the safe one.
    if (!target->local_source) file_name = in_the_way ? FreeStagingName(tag_id) : safe;
    std::FILE* out = OpenTagForWriting(target, &header, file_name.empty() ? nullptr : file_name.c_str());
    if (!out) return nullptr;
    // SaveCollection counts as success only when it returns exactly 1, and that outcome is passed
    // to CloseTagForWriting.
    const bool written = SaveCollection(collection, out, &header) == 1;
    if (!CloseTagForWriting(target, &header, written ? 1 : 0) || !written) {
        FreeIfUnused(target);
        return nullptr;
    }

    // The tag in the way goes only after the new file is in place. If deleting it fails, the new
    // collection stays under whatever file name the target got, which the error names.
    if (in_the_way && !DeleteTag(in_the_way))
        LogCodex(2, "ERROR: the local file of '%s' could not be replaced; the new collection was kept as '%s'.\n",
                 name, target->local_source ? target->local_source->file_name.c_str() : "");
    // A file that does not carry the safe name (a staging name, or an older name) is renamed with
    // the id kept. If ChangeTagInfo returns null, the existing entry is returned.
    if (target->local_source && target->local_source->file_name != safe) {
        if (TagEntry* renamed = ChangeTagInfo(target, kKeepTagId, name)) target = renamed;
    }
    return target;
}

}  // namespace pirn
