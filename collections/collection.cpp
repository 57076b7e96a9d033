/*
 * Owns a collection's bitmaps, hue changes and sequences in lists of unique_ptr, and keeps the
 * references between them in step as elements are added, replaced, moved or deleted. Lookups by
 * index answer null past the end; lookups by pointer answer -1, or kNotFound for sequences, when
 * the element is absent. Replacing or deleting a bitmap passes the old and new pointers to
 * ReplaceBitmapReferences, and moving one rewrites the indices stored in sequence frames. Moving
 * or deleting a hue change renumbers pixels from the order taken before. Bitmap revisions come
 * from one process-wide counter.
 */
#include "collections/collection.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_set>

namespace pirn {

const char* const kCollectionFlagLabels[6] = {"Textures",    "Monsters",           "Projectiles",
                                              "Scenery",     "Atmospheric Effects", "Interfaces"};

namespace {

template <typename T>
T* ElementAt(const std::vector<std::unique_ptr<T>>& list, u32 index) {
    // The index is unsigned, so a single bound check covers every out-of-range value.
    return index < list.size() ? list[index].get() : nullptr;
}

template <typename T>
i32 IndexOf(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    // A null item is never found, whatever the list holds.
    if (!item) return -1;
    // A linear scan comparing addresses, so its cost grows with the list.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return static_cast<i32>(i);
    return -1;
}

// Removes the element and inserts it at index, or at index - 1 when it stood
// before index (the gap it leaves shifts the rest down).
template <typename T>
u32 MoveElement(std::vector<std::unique_ptr<T>>& list, const T* item, u32 index) {
    const i32 found = IndexOf(list, item);
    if (found < 0) return kNotFound;
    const u32 from = static_cast<u32>(found);
    // Moving to the element's own index answers kNotFound, like a missing item, so callers skip
    // their renumbering.
    if (from == index) return kNotFound;
    std::unique_ptr<T> owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // For example, in A B C D, moving A to 3 gives B C A D (to = 2), and moving D to 1 gives A D B
    // C.
    u32 to = from < index ? index - 1 : index;
    // An index past the end appends the element.
    to = std::min<u32>(to, static_cast<u32>(list.size()));
    list.insert(list.begin() + to, std::move(owned));
    return to;
}

template <typename T>
bool EraseElement(std::vector<std::unique_ptr<T>>& list, const T* item) {
    const i32 found = IndexOf(list, item);
    if (found < 0) return false;
    list.erase(list.begin() + found);
    return true;
}

}  // namespace

u64 NextBitmapRevision() {
    static std::atomic<u64> next{1};
    // Relaxed order is enough because only uniqueness is needed. Counting starts at 1, so this
    // counter never hands out 0.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void MarkBitmapChanged(CollectionBitmap* bitmap) { bitmap->revision = NextBitmapRevision(); }

BitmapInstance MakeBitmapInstance() {
    BitmapInstance instance;
    instance.standard.index = 0;
    // The alternate starts with no bitmap and scale 0.
    instance.alternate.index = kNoIndex;
    instance.alternate.scale = 0;
    return instance;
}

bool ShowsAlternate(const BitmapInstance& instance) {
    // Both the flag bit and shows_alternate must be set; otherwise the standard reference is the
    // one shown.
    return (instance.flags & kInstanceHasAlternate) && instance.shows_alternate;
}

InstanceReference& ShownReference(BitmapInstance& instance) {
    return ShowsAlternate(instance) ? instance.alternate : instance.standard;
}

const InstanceReference& ShownReference(const BitmapInstance& instance) {
    return ShowsAlternate(instance) ? instance.alternate : instance.standard;
}

void InitCollection(Collection* collection) {
    // The lists are emptied before the fields are reset, and the flags start as monsters plus
    // projectiles.
    FreeCollection(collection);
    std::memset(collection->name, 0, sizeof collection->name);
    std::memset(collection->colors, 0, sizeof collection->colors);
    collection->stored_word = 0;
    collection->flags = kCollectionMonsters | kCollectionProjectiles;
}

void FreeCollection(Collection* collection) {
    // Sequences first: they point at bitmaps.
    collection->sequences.clear();
    collection->hue_changes.clear();
    collection->bitmaps.clear();
}

CollectionBitmap* GetCollectionBitmap(const Collection& collection, u32 index) {
    return ElementAt(collection.bitmaps, index);
}
u32 GetCollectionBitmapCount(const Collection& collection) { return static_cast<u32>(collection.bitmaps.size()); }
i32 FindCollectionBitmap(const Collection& collection, const CollectionBitmap* bitmap) {
    return IndexOf(collection.bitmaps, bitmap);
}

CollectionHueChange* GetCollectionHueChange(const Collection& collection, u32 index) {
    return ElementAt(collection.hue_changes, index);
}
u32 GetCollectionHueChangeCount(const Collection& collection) {
    return static_cast<u32>(collection.hue_changes.size());
}
i32 FindHueChange(const Collection& collection, const CollectionHueChange* hue) {
    return IndexOf(collection.hue_changes, hue);
}

CollectionSequence* GetCollectionSequence(const Collection& collection, u32 index) {
    return ElementAt(collection.sequences, index);
}
u32 GetCollectionSequenceCount(const Collection& collection) {
    return static_cast<u32>(collection.sequences.size());
}
// Unlike the bitmap and hue lookups, this one answers kNotFound rather than -1.
u32 FindSequence(const Collection& collection, const CollectionSequence* sequence) {
    const i32 found = IndexOf(collection.sequences, sequence);
    return found < 0 ? kNotFound : static_cast<u32>(found);
}

u8* GetCollectionColorTable(Collection* collection) { return collection->colors; }

void CopyCollectionColorTable(const Collection& collection, u8 out[kColorTableBytes], u32* count) {
    std::memcpy(out, collection.colors, kColorTableBytes);
    // count is optional and always receives the full entry count.
    if (count) *count = kColorTableEntries;
}

void SetCollectionColorTable(Collection* collection, const u8* colors, u32 n) {
    // n is clamped to the table size, and every entry past n is zeroed, so n = 0 clears the whole
    // table.
    n = std::min(n, kColorTableEntries);
    if (n) std::memcpy(collection->colors, colors, size_t{n} * 3);
    std::memset(collection->colors + size_t{n} * 3, 0, kColorTableBytes - size_t{n} * 3);
}

void SetElementName(char (&name)[64], const char* text) {
    std::memset(name, 0, sizeof name);
    // At most 63 bytes are copied, and the memset leaves the last byte zero, so the name is always
    // terminated. Null text gives an empty name.
    if (text) std::strncpy(name, text, sizeof name - 1);
}

u32 GetSequenceFrameCount(const CollectionSequence& sequence) { return sequence.frame_count; }
u32 GetSequenceViewCount(const CollectionSequence& sequence) { return sequence.view_count; }
// Indexes directly: frame, and view below, must be within the sequence's counts.
SequenceFrame* GetSequenceFrame(CollectionSequence* sequence, u32 frame) { return &sequence->frames[frame]; }
BitmapInstance* GetSequenceInstance(CollectionSequence* sequence, u32 frame, u32 view) {
    return &sequence->frames[frame].instances[view];
}

u32 GetStoredViewCount(const CollectionSequence& sequence) {
    // Mirroring stores half the views plus one; for example, 8 views store 5.
    return (sequence.flags & kSequenceMirroring) ? sequence.view_count / 2u + 1 : sequence.view_count;
}

namespace {

// A bitmap of the size with its bytes unfilled (placed by `blocks` when
// given), or null when the size is beyond what a bitmap may hold or memory
// for it cannot be had.
std::unique_ptr<CollectionBitmap> MakeUnfilledBitmap(const char* name, u16 flags, u32 width, u32 height,
                                                     u32 bytes_per_pixel, PixelBlocks* blocks) {
    // Width and height must fit the u16 fields. Zero is allowed and gives a bitmap with no bytes.
    if (width > 0xFFFF || height > 0xFFFF || bytes_per_pixel == 0 || bytes_per_pixel > 0xFFFF) return nullptr;
    const u64 size = u64{width} * height * bytes_per_pixel;
    if (size > kMaxImageBytes) return nullptr;
    auto bitmap = std::make_unique<CollectionBitmap>();
    SetElementName(bitmap->name, name);
    bitmap->width = static_cast<u16>(width);
    bitmap->height = static_cast<u16>(height);
    bitmap->flags = flags;
    bitmap->bytes_per_pixel = static_cast<u16>(bytes_per_pixel);
    // Without blocks the bitmap gets its own bytes. With blocks a failed Place gives null and
    // nothing is added.
    if (!blocks)
        bitmap->pixels.SetSizeUnfilled(static_cast<size_t>(size));
    else if (!blocks->Place(&bitmap->pixels, static_cast<size_t>(size)))
        return nullptr;
    return bitmap;
}

// Puts the bitmap at the end of the list, or in the place of `replaced`
// (at `slot`), which is freed.
CollectionBitmap* PutBitmap(Collection* collection, std::unique_ptr<CollectionBitmap> bitmap, i32 slot) {
    CollectionBitmap* added = bitmap.get();
    if (slot < 0) {
        collection->bitmaps.push_back(std::move(bitmap));
    } else {
        // The old bitmap is held until the end of the branch, so ReplaceBitmapReferences can still
        // compare against it before it is freed.
        std::unique_ptr<CollectionBitmap> old = std::move(collection->bitmaps[static_cast<size_t>(slot)]);
        collection->bitmaps[static_cast<size_t>(slot)] = std::move(bitmap);
        ReplaceBitmapReferences(collection, old.get(), added);
    }
    return added;
}

// The slot of `replaced`, -1 for none; false when it is not in the list.
bool ReplacedSlot(const Collection& collection, CollectionBitmap* replaced, i32* slot) {
    *slot = replaced ? FindCollectionBitmap(collection, replaced) : -1;
    // A replaced bitmap that is not in this collection makes the add fail.
    return !replaced || *slot >= 0;
}

}  // namespace

CollectionBitmap* AddCollectionBitmap(Collection* collection, const char* name, u16 flags, const u8* pixels,
                                      u32 width, u32 height, u32 bytes_per_pixel, CollectionBitmap* replaced) {
    i32 slot = -1;
    if (!ReplacedSlot(*collection, replaced, &slot)) return nullptr;
    std::unique_ptr<CollectionBitmap> bitmap = MakeUnfilledBitmap(name, flags, width, height, bytes_per_pixel, nullptr);
    if (!bitmap) return nullptr;
    // Filled before the replaced bitmap goes: the pixels may be its own.
    const size_t size = bitmap->pixels.size();
    // memmove allows the source to overlap. Null pixels give a zeroed bitmap.
    if (size != 0 && pixels)
        std::memmove(bitmap->pixels.data(), pixels, size);
    else if (size != 0)
        std::memset(bitmap->pixels.data(), 0, size);
    return PutBitmap(collection, std::move(bitmap), slot);
}

CollectionBitmap* AddUnfilledCollectionBitmap(Collection* collection, const char* name, u16 flags, u32 width,
                                              u32 height, u32 bytes_per_pixel, CollectionBitmap* replaced,
                                              PixelBlocks* blocks) {
    i32 slot = -1;
    if (!ReplacedSlot(*collection, replaced, &slot)) return nullptr;
    std::unique_ptr<CollectionBitmap> bitmap = MakeUnfilledBitmap(name, flags, width, height, bytes_per_pixel, blocks);
    return bitmap ? PutBitmap(collection, std::move(bitmap), slot) : nullptr;
}

void InitHueChange(CollectionHueChange* hue, const char* name) {
    std::memset(hue, 0, sizeof *hue);
    SetElementName(hue->name, name);
    hue->start_hue = kDefaultStartHue;
    hue->end_hue = kDefaultEndHue;
    hue->median_hue = kDefaultMedianHue;
}

CollectionHueChange* AddHueChange(Collection* collection, const char* name) {
    auto hue = std::make_unique<CollectionHueChange>();
    InitHueChange(hue.get(), name);
    collection->hue_changes.push_back(std::move(hue));
    return collection->hue_changes.back().get();
}

CollectionSequence* AddSequence(Collection* collection, const char* name) {
    auto sequence = std::make_unique<CollectionSequence>();
    InitSequence(sequence.get(), name);
    collection->sequences.push_back(std::move(sequence));
    return collection->sequences.back().get();
}

u32 MoveCollectionBitmap(Collection* collection, CollectionBitmap* bitmap, u32 index) {
    const u32 moved = MoveElement(collection->bitmaps, bitmap, index);
    if (moved == kNotFound) return moved;
    // A position that does not fit below kNoIndex is stored as kNoIndex.
    const u16 stored = moved < kNoIndex ? static_cast<u16>(moved) : kNoIndex;
    for (auto& sequence : collection->sequences)
        for (SequenceFrame& frame : sequence->frames) {
            if (frame.shadow == bitmap) frame.record.shadow_index = stored;
            for (BitmapInstance& instance : frame.instances) {
                if (instance.standard.bitmap == bitmap) instance.standard.index = stored;
                if (instance.alternate.bitmap == bitmap) instance.alternate.index = stored;
            }
        }
    return moved;
}

u32 MoveHueChange(Collection* collection, CollectionHueChange* hue, u32 index) {
    // The order before the move is captured so RenumberPixelHueChanges can map old positions to
    // new ones.
    const std::vector<const CollectionHueChange*> before = HueChangeOrder(*collection);
    const u32 moved = MoveElement(collection->hue_changes, hue, index);
    if (moved != kNotFound) RenumberPixelHueChanges(collection, before);
    return moved;
}

u32 MoveSequence(Collection* collection, CollectionSequence* sequence, u32 index) {
    return MoveElement(collection->sequences, sequence, index);
}

bool DeleteCollectionBitmap(Collection* collection, CollectionBitmap* bitmap) {
    if (FindCollectionBitmap(*collection, bitmap) < 0) return false;
    // References are cleared while the pointer still names a live bitmap; EraseElement then frees
    // it.
    ReplaceBitmapReferences(collection, bitmap, nullptr);
    return EraseElement(collection->bitmaps, bitmap);
}

bool DeleteHueChange(Collection* collection, CollectionHueChange* hue) {
    std::vector<const CollectionHueChange*> before = HueChangeOrder(*collection);
    const i32 found = FindHueChange(*collection, hue);
    if (found < 0) return false;
    // The old order keeps its length, with the deleted entry's slot null, so positions still line
    // up with the indices pixels held before.
    before[static_cast<size_t>(found)] = nullptr;
    EraseElement(collection->hue_changes, hue);
    RenumberPixelHueChanges(collection, before);
    return true;
}

bool DeleteSequence(Collection* collection, CollectionSequence* sequence) {
    // Deleting a sequence touches no other list.
    return EraseElement(collection->sequences, sequence);
}

u64 DistinctPixelBytes(const Collection& collection) {
    std::unordered_set<const u8*> seen;
    u64 total = 0;
    for (const auto& bitmap : collection.bitmaps) {
        const PixelBytes& pixels = bitmap->pixels;
        // Bytes are keyed by data address, so bitmaps sharing one buffer, such as placeholders on
        // one board, count once. Empty bitmaps are skipped.
        if (!pixels.empty() && seen.insert(pixels.data()).second) total += pixels.size();
    }
    return total;
}

}  // namespace pirn
