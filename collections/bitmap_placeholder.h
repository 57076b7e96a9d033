#pragma once
// What a bitmap that does not decode shows as: a 256 x 256 checkerboard of
// 16-pixel squares, so that it stays visible and editable. Its entry keeps
// the block it was loaded from, which saving writes back unchanged until the
// placeholder is edited: a later version may still read that block, and a
// damaged tag of thousands of such entries stays the size it was instead of
// growing by a checkerboard each.

#include <memory>
#include <vector>

#include "collections/collection.h"

namespace pirn {

constexpr u32 kPlaceholderSide = 256;

// A 256 x 256 bitmap of 2 bytes a pixel, flags 0, pixels all zero.
std::unique_ptr<CollectionBitmap> MakePlaceholderBitmap();
// Paints the checkerboard, alpha 255: pixels whose column and row agree in
// bit 4 take the first colour, the others the second. A shadow uses
// indices 0 and 255; a bitmap the table entries nearest to black and to
// white among 1-255.
void FillPlaceholderBitmap(const Collection& collection, CollectionBitmap* bitmap);

// What saving keeps of an entry whose block did not decode.
struct UndecodedBlock {
    // The block as it stood in the tag, shared by the entries that named
    // the same block. Null where the entry had no bytes it alone could keep
    // (its block lay outside the data, or overlapped another entry's and
    // might decode on its own): saving then writes an empty block, the
    // smallest that loads as the placeholder again.
    std::shared_ptr<const std::vector<u8>> bytes;
    // The sizes the bitmap table gave the entry.
    u16 entry_width = 0;
    u16 entry_height = 0;
    // The placeholder as loaded: its flags, and the checkerboard whose
    // size, pixel form and bytes it took.
    u16 flags = 0;
    std::shared_ptr<const CollectionBitmap> board;
};

// The kept block of a bitmap that is still exactly the placeholder it was
// loaded as (size, pixel form, flags and every pixel); null for every other
// bitmap, which is written from its pixels. Whatever changed the bitmap
// (an edit of its pixels, a crop, a new form, a replacement by another
// bitmap) makes it differ, and changing it back makes it the same again.
const UndecodedBlock* UneditedUndecodedBlock(const CollectionBitmap& bitmap);

// The placeholders of one collection as it is loaded: every placeholder of
// a kind (bitmap or shadow) shares one checkerboard's bytes until it is
// edited, so a tag whose entries do not decode costs the pixels of two
// checkerboards, however many entries it has.
class PlaceholderBitmaps {
public:
    explicit PlaceholderBitmaps(const Collection& collection) : collection_(collection) {}
    // A filled placeholder; flags 0, or 128 for a shadow.
    std::unique_ptr<CollectionBitmap> Make(bool shadow);
    // The checkerboard the placeholders of a kind share (after a Make).
    std::shared_ptr<const CollectionBitmap> Board(bool shadow) const { return boards_[shadow ? 1 : 0]; }

private:
    const Collection& collection_;
    std::shared_ptr<CollectionBitmap> boards_[2];
};

}  // namespace pirn
