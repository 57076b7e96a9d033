/*
 * Builds the checkerboard placeholder used for undecodable bitmaps, and tells whether a bitmap is
 * still exactly that placeholder. PlaceholderBitmaps fills one board per kind on first use and
 * hands out bitmaps whose pixels share the board's bytes. UneditedUndecodedBlock later compares a
 * bitmap with the board kept in its UndecodedBlock to decide whether saving writes the kept block.
 */
#include "collections/bitmap_placeholder.h"

namespace pirn {

std::unique_ptr<CollectionBitmap> MakePlaceholderBitmap() {
    auto bitmap = std::make_unique<CollectionBitmap>();
    bitmap->width = kPlaceholderSide;
    bitmap->height = kPlaceholderSide;
    bitmap->bytes_per_pixel = 2;
    // 256 * 256 * 2 = 131072 zero bytes.
    bitmap->pixels.assign(size_t{kPlaceholderSide} * kPlaceholderSide * 2, 0);
    return bitmap;
}

void FillPlaceholderBitmap(const Collection& collection, CollectionBitmap* bitmap) {
    u8 first = 0, second = 255;
    if (!(bitmap->flags & kBitmapShadow)) {
        // The search covers entries 1 to 255, so entry 0 is never chosen for a bitmap.
        first = static_cast<u8>(FindNearestColor(collection.colors, 1, 255, 0x000000));
        second = static_cast<u8>(FindNearestColor(collection.colors, 1, 255, 0xFFFFFF));
    }
    for (u32 y = 0; y < bitmap->height; ++y)
        for (u32 x = 0; x < bitmap->width; ++x) {
            u8* p = &bitmap->pixels[(size_t{y} * bitmap->width + x) * 2];
            p[0] = 255;
            // For example, x = 20 and y = 3 give 23, with bit 4 set, so the second colour. x = 20
            // and y = 17 give 5, with bit 4 clear, so the first.
            p[1] = ((x ^ y) & 16) == 0 ? first : second;
        }
}

const UndecodedBlock* UneditedUndecodedBlock(const CollectionBitmap& bitmap) {
    const UndecodedBlock* kept = bitmap.undecoded.get();
    // Without a kept block or board there is nothing to compare against, so the bitmap is saved
    // from its pixels.
    if (!kept || !kept->board) return nullptr;
    const CollectionBitmap& board = *kept->board;
    if (bitmap.width != board.width || bitmap.height != board.height ||
        bitmap.bytes_per_pixel != board.bytes_per_pixel || bitmap.flags != kept->flags)
        return nullptr;
    const PixelBytes& pixels = bitmap.pixels;
    const PixelBytes& loaded = board.pixels;
    if (pixels.size() != loaded.size()) return nullptr;
    // The board holds the bytes it shares, so any write through the bitmap
    // copies them first: bytes still at the board's address are unwritten.
    if (pixels.data() == loaded.data() || pixels == loaded) return kept;
    return nullptr;
}

std::unique_ptr<CollectionBitmap> PlaceholderBitmaps::Make(bool shadow) {
    // A reference into boards_, so the board made by the first Make of a kind serves every later
    // Make and Board.
    std::shared_ptr<CollectionBitmap>& board = boards_[shadow ? 1 : 0];
    if (!board) {
        board = MakePlaceholderBitmap();
        if (shadow) board->flags = kBitmapShadow;
        FillPlaceholderBitmap(collection_, board.get());
    }
    auto bitmap = std::make_unique<CollectionBitmap>();
    bitmap->width = board->width;
    bitmap->height = board->height;
    bitmap->bytes_per_pixel = board->bytes_per_pixel;
    bitmap->flags = board->flags;
    // The pixels share the board's bytes instead of copying them; UneditedUndecodedBlock relies on
    // this when it compares addresses.
    bitmap->pixels.ShareWith(board->pixels);
    return bitmap;
}

}  // namespace pirn
