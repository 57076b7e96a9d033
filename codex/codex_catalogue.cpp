#include "codex/codex_catalogue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "codex/archive.h"
#include "codex/codex_state.h"
#include "platform/file_ops.h"

namespace pirn {

CodexState& TheCodex() {
    static CodexState state;
    return state;
}

TagEntry* FindTagEntry(u32 group, u32 tag_id) {
    TagIdMap* ids = TheCodex().groups.Find(group);
    return ids ? ids->Find(tag_id) : nullptr;
}

TagEntry* FindTag(u32 group, u32 tag_id) {
    if (tag_id == kNoTagId) return nullptr;
    TagEntry* entry = FindTagEntry(group, tag_id);
    return entry && GetEffectiveSource(entry) ? entry : nullptr;
}

TagIdMap* FindOrCreateGroupMap(u32 group) {
    CodexState& codex = TheCodex();
    TagIdMap* ids = codex.groups.Find(group);
    if (!ids) {
        ids = new TagIdMap;
        codex.groups.Insert(group, ids);
    }
    return ids;
}

TagEntry* FindOrCreateTagEntry(u32 group, u32 tag_id) {
    return FindOrCreateTagEntryIn(FindOrCreateGroupMap(group), group, tag_id);
}

TagEntry* FindOrCreateTagEntryIn(TagIdMap* ids, u32 group, u32 tag_id) {
    TagEntry* entry = ids->Find(tag_id);
    if (!entry) {
        entry = new TagEntry;
        entry->group = group;
        entry->tag_id = tag_id;
        ids->Insert(tag_id, entry);
    }
    return entry;
}

namespace {

// Whether candidate beats best under the effective-copy rule (both in
// active archives).
bool Outranks(const TagSource* candidate, const TagSource* best) {
    if (candidate->precedence != best->precedence) return candidate->precedence > best->precedence;
    u16 candidate_priority = candidate->archive->header.priority;
    u16 best_priority = best->archive->header.priority;
    if (candidate_priority != best_priority) return candidate_priority > best_priority;
    return candidate->archive->file_name.compare(best->archive->file_name) > 0;
}

}  // namespace

TagSource* GetEffectiveSource(const TagEntry* tag) {
    if (!tag) return nullptr;
    if (tag->local_source) return tag->local_source;
    return GetEffectiveArchiveSource(tag);
}

TagSource* GetEffectiveArchiveSource(const TagEntry* tag) {
    if (!tag) return nullptr;
    TagSource* best = nullptr;
    for (TagSource* source : tag->sources) {
        if (!source->archive || !source->archive->active) continue;
        if (!best || Outranks(source, best)) best = source;
    }
    return best;
}

TagSource* FindSourceOfPrecedence(const TagEntry* tag, u32 precedence) {
    if (!tag) return nullptr;
    if (precedence == kLocalPrecedence) return tag->local_source;
    TagSource* best = nullptr;
    for (TagSource* source : tag->sources) {
        if (source->precedence != precedence || !source->archive) continue;
        if (!best || source->archive->header.priority > best->archive->header.priority) best = source;
    }
    return best;
}

void GetTagHeader(const TagEntry* tag, TagHeader* header) {
    if (const TagSource* source = GetEffectiveSource(tag)) {
        *header = source->header;
        return;
    }
    *header = TagHeader{};
    if (tag) {
        header->group = tag->group;
        header->tag_id = tag->tag_id;
    }
    std::strncpy(header->name, "~codex_placeholder~", sizeof(header->name) - 1);
}

const char* GetTagLocation(const TagEntry* tag) { return GetSourceLocation(GetEffectiveSource(tag)); }

const char* GetSourceLocation(const TagSource* source) {
    if (!source) return "unknown";
    if (!source->archive) return "local folder";
    return source->archive->file_name.c_str();
}

bool IsTagLocal(const TagEntry* tag) { return tag && tag->local_source; }
bool IsTagAvailable(const TagEntry* tag) { return GetEffectiveSource(tag) != nullptr; }
bool IsTagTaken(const TagEntry* tag) { return tag && (!tag->attachments.empty() || IsTagAvailable(tag)); }
u32 GetTagUseCount(const TagEntry* tag) { return tag ? static_cast<u32>(tag->attachments.size()) : 0; }
u32 CountTagSources(const TagEntry* tag) { return tag ? static_cast<u32>(tag->sources.size()) : 0; }

namespace {

// Visits the tags of a list with the memory each one's effective-copy rule
// reads asked for a few tags ahead. In a catalogue of a million tags every
// step from a tag to its list of sources and on to a source misses the
// caches; one after another they made listing and sorting grow faster than
// the tags, asked for early the misses of several tags overlap.
template <typename Visit>
void VisitTagsLookingAhead(const TagList& tags, Visit visit) {
    constexpr size_t kAhead = 8;
    const size_t n = tags.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 3 * kAhead < n) __builtin_prefetch(tags[i + 3 * kAhead]);
        if (i + 2 * kAhead < n) __builtin_prefetch(tags[i + 2 * kAhead]->sources.data());
        if (i + kAhead < n)
            for (const TagSource* source : tags[i + kAhead]->sources) {
                __builtin_prefetch(source->header.name);
                __builtin_prefetch(&source->precedence);
            }
        visit(tags[i]);
    }
}

template <typename Visit>
void ForEachEntry(Visit visit) {
    std::vector<TagIdMap*> groups;
    TheCodex().groups.AppendValues(groups);
    TagList entries;
    for (TagIdMap* ids : groups) {
        entries.clear();
        ids->AppendValues(entries);
        VisitTagsLookingAhead(entries, visit);
    }
}

size_t CountEntries() {
    std::vector<TagIdMap*> groups;
    TheCodex().groups.AppendValues(groups);
    size_t entries = 0;
    for (const TagIdMap* ids : groups) entries += ids->Count();
    return entries;
}

}  // namespace

u32 CountTagUses() {
    u32 uses = 0;
    ForEachEntry([&](TagEntry* entry) {
        if (IsTagAvailable(entry)) uses += GetTagUseCount(entry);
    });
    return uses;
}

void ListAllTags(TagList& list) {
    // Made once: at a million tags every regrowth copied megabytes.
    list.reserve(list.size() + CountEntries());
    ForEachEntry([&](TagEntry* entry) {
        if (IsTagAvailable(entry)) list.push_back(entry);
    });
}

void ListLocalTags(TagList& list) {
    ForEachEntry([&](TagEntry* entry) {
        if (entry->local_source) list.push_back(entry);
    });
}

void ListGroupTags(u32 group, TagList& list) {
    TagIdMap* ids = TheCodex().groups.Find(group);
    if (!ids) return;
    TagList entries;
    ids->AppendValues(entries);
    for (TagEntry* entry : entries)
        if (IsTagAvailable(entry)) list.push_back(entry);
}

void ListArchiveTags(const Archive* archive, TagList& list) {
    if (!archive) return;
    for (const TagSource& source : archive->entries)
        if (source.owner) list.push_back(source.owner);
}

void ListFoundationTags(TagList& list) {
    ForEachEntry([&](TagEntry* entry) {
        if (!IsTagAvailable(entry)) return;
        for (const TagSource* source : entry->sources)
            if (source->archive && source->precedence == 0) {
                list.push_back(entry);
                return;
            }
    });
}

void DropUnavailableTags(TagList& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](TagEntry* tag) { return !IsTagAvailable(tag); }),
               list.end());
}

namespace {

// A tag's place in the sorted list, built once per tag so that the sort
// never goes back to the headers, which lie scattered over the archives'
// directories (at a million tags every comparison missed the caches twice).
// The name's first 16 bytes, zero past its end, compared as big-endian
// numbers order exactly as the bytes do; the rest of the name is looked up
// only when two tags share those 16 bytes and both go on past them.
struct TagSortKey {
    u32 group;
    u32 tag_id;
    u64 name_head;
    u64 name_next;
    TagEntry* tag;
};

constexpr size_t kSortKeyNameBytes = 16;

const char* EffectiveName(const TagEntry* tag) {
    const TagSource* source = GetEffectiveSource(tag);
    return source ? source->header.name : "~codex_placeholder~";
}

u64 BigEndianU64(const u8* bytes) {
    u64 value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

TagSortKey MakeTagSortKey(TagEntry* tag) {
    const char* name = EffectiveName(tag);
    u8 head[kSortKeyNameBytes] = {};
    for (size_t i = 0; i < kSortKeyNameBytes && name[i]; ++i) head[i] = static_cast<u8>(name[i]);
    return TagSortKey{tag->group, tag->tag_id, BigEndianU64(head), BigEndianU64(head + 8), tag};
}

// Group, then the name byte by byte, then the tag id.
bool TagSortsBefore(const TagSortKey& a, const TagSortKey& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.name_head != b.name_head) return a.name_head < b.name_head;
    if (a.name_next != b.name_next) return a.name_next < b.name_next;
    // Equal so far; a name that ended within the 16 bytes ended in both.
    if ((a.name_next & 0xFFu) != 0) {
        const char* rest_a = EffectiveName(a.tag) + kSortKeyNameBytes;
        const char* rest_b = EffectiveName(b.tag) + kSortKeyNameBytes;
        const int rest = std::strncmp(rest_a, rest_b, sizeof(TagHeader::name) - kSortKeyNameBytes);
        if (rest != 0) return rest < 0;
    }
    if (a.tag_id != b.tag_id) return a.tag_id < b.tag_id;
    return a.tag < b.tag;
}

}  // namespace

void SortTagList(TagList& list) {
    std::vector<TagSortKey> keys;
    keys.reserve(list.size());
    VisitTagsLookingAhead(list, [&](TagEntry* tag) { keys.push_back(MakeTagSortKey(tag)); });
    // The keys go to one run per group first (a game has some fifty), so
    // that each run is sorted while it fits in the caches.
    struct GroupRun {
        u32 group;
        size_t start;  // a count until the runs are placed
    };
    std::vector<GroupRun> runs;
    size_t last = 0;
    auto run_of = [&](u32 group) -> GroupRun& {
        if (last < runs.size() && runs[last].group == group) return runs[last];
        for (last = 0; last < runs.size() && runs[last].group != group; ++last) {
        }
        if (last == runs.size()) runs.push_back(GroupRun{group, 0});
        return runs[last];
    };
    for (const TagSortKey& key : keys) ++run_of(key.group).start;
    std::sort(runs.begin(), runs.end(), [](const GroupRun& a, const GroupRun& b) { return a.group < b.group; });
    size_t start = 0;
    for (GroupRun& run : runs) start += std::exchange(run.start, start);
    std::vector<TagSortKey> grouped(keys.size());
    last = 0;
    for (const TagSortKey& key : keys) grouped[run_of(key.group).start++] = key;
    // Each run now ends where the next starts.
    start = 0;
    for (const GroupRun& run : runs) {
        // (group, name, id) identifies a tag, so any correct sort gives the same order.
        std::sort(grouped.begin() + std::ptrdiff_t(start), grouped.begin() + std::ptrdiff_t(run.start),
                  [](const TagSortKey& a, const TagSortKey& b) { return TagSortsBefore(a, b); });
        start = run.start;
    }
    for (size_t i = 0; i < grouped.size(); ++i) list[i] = grouped[i].tag;
}

void AddTagSource(TagEntry* entry, TagSource* source) {
    if (source->precedence == kLocalPrecedence) entry->local_source = source;
    entry->sources.push_back(source);
    source->owner = entry;
    MarkLocalFolderChanged();
}

void RemoveTagSource(TagSource* source) {
    TagEntry* owner = source->owner;
    if (owner) {
        auto& sources = owner->sources;
        auto it = std::find(sources.begin(), sources.end(), source);
        if (it != sources.end()) sources.erase(it);
        if (owner->local_source == source) owner->local_source = nullptr;
    }
    source->owner = nullptr;
    if (source->precedence == kLocalPrecedence && !source->archive) delete source;
    if (owner && owner->sources.empty()) FreeTagEntry(owner);
    MarkLocalFolderChanged();
}

int FreeTagEntry(TagEntry* entry) {
    if (!entry->attachments.empty()) return 0;
    CodexState& codex = TheCodex();
    if (TagIdMap* ids = codex.groups.Find(entry->group)) {
        if (ids->Find(entry->tag_id) == entry) ids->Remove(entry->tag_id);
        if (ids->Count() == 0) delete codex.groups.Remove(entry->group);
    }
    // Archive sources die with their archive; only a stray local one is ours.
    for (TagSource* source : entry->sources) {
        source->owner = nullptr;
        if (!source->archive) delete source;
    }
    if (entry->read_stream) CloseFileStream(entry->read_stream);
    delete entry;  // an unfinished write's temporary file goes with its writer
    return 1;
}

void FreeUnusedTagEntries() {
    TagList unused;
    ForEachEntry([&](TagEntry* entry) {
        if (entry->sources.empty() && entry->attachments.empty()) unused.push_back(entry);
    });
    for (TagEntry* entry : unused) FreeTagEntry(entry);
}

void MarkLocalFolderChanged() { TheCodex().local_folder_changed = true; }
bool IsLocalFolderChanged() { return TheCodex().local_folder_changed; }

}  // namespace pirn
