/*
 * Compares, hashes and looks up held painting calls, so that a batch painted before is recognised
 * when it comes again. The hash rejects quickly and SameCall decides; Find and Trim keep the list
 * in order of use. The list belongs to the calling thread, so no lock is taken.
 */
#include "RasterBatch.h"

#include <cstring>

namespace raster_batch {

void MixHash(std::uint64_t& h, std::uint64_t v) {
    h = (h ^ v) * 0x100000001B3ull;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameCall(const CHeldCall& a, const CHeldCall& b) {
    return a.kind == b.kind && SameRect(a.rect, b.rect) && a.ellipseWidth == b.ellipseWidth &&
           a.ellipseHeight == b.ellipseHeight && a.from.x == b.from.x && a.from.y == b.from.y &&
           a.to.x == b.to.x && a.to.y == b.to.y && a.pen.style == b.pen.style && a.pen.width == b.pen.width &&
           a.pen.color == b.pen.color && a.brush.style == b.brush.style && a.brush.color == b.brush.color &&
           a.format == b.format && a.textColor == b.textColor && a.bkColor == b.bkColor &&
           a.bkMode == b.bkMode && a.text == b.text && std::memcmp(&a.font, &b.font, sizeof a.font) == 0;
}

// The font, bkColor and bkMode are left out: calls that differ just there get the same hash, and
// SameCall tells them apart. A field added here must be compared there too, or equal calls could
// hash differently.
std::uint64_t HashOf(const CHeldCall& c) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const long long v : {static_cast<long long>(c.kind), static_cast<long long>(c.rect.left),
                              static_cast<long long>(c.rect.top), static_cast<long long>(c.rect.right),
                              static_cast<long long>(c.rect.bottom), static_cast<long long>(c.ellipseWidth),
                              static_cast<long long>(c.ellipseHeight), static_cast<long long>(c.from.x),
                              static_cast<long long>(c.from.y), static_cast<long long>(c.to.x),
                              static_cast<long long>(c.to.y), static_cast<long long>(c.pen.style),
                              static_cast<long long>(c.pen.width), static_cast<long long>(c.pen.color),
                              static_cast<long long>(c.brush.style), static_cast<long long>(c.brush.color),
                              static_cast<long long>(c.format), static_cast<long long>(c.textColor)}) {
        MixHash(h, static_cast<std::uint64_t>(v));
    }
    for (const char16_t u : c.text) {
        MixHash(h, u);
    }
    return h;
}

CKeptBatch* CKeptBatches::Find(const CBatchKey& key) {
    for (auto it = batches.begin(); it != batches.end(); ++it) {
        if (it->key == key) {
            // Relinks the node without copying it, so a pointer to the batch stays valid until the
            // batch is erased.
            batches.splice(batches.begin(), batches, it);
            return &batches.front();
        }
    }
    return nullptr;
}

void CKeptBatches::Trim() {
    long long pixels = 0;
    size_t count = 0;
    for (auto it = batches.begin(); it != batches.end();) {
        pixels += static_cast<long long>(it->pixels.width()) * it->pixels.height();
        // An erased batch stays in both sums, so once a limit is passed all older batches go too.
        // With pictures of 2000 by 1000 pixels, two make 4,000,000 and stay; the third makes
        // 6,000,000 and is dropped.
        if (++count > kMaxBatches || pixels > kMaxPixels) {
            it = batches.erase(it);
        } else {
            ++it;
        }
    }
}

CKeptBatches& KeptBatches() {
    thread_local CKeptBatches kept;
    return kept;
}

} // namespace raster_batch
