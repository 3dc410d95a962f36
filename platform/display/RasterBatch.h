#pragma once
// The paint batches of the raster DC: each held call with all that decides its pixels, and
// per thread the batches painted before, whose pixels are put back when the very same batch
// comes again.

#include "DeviceContext.h"
#include "GdiObjects.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace raster_batch {

// One painting call held in a batch, with all that decides its pixels; the fields a kind
// does not use stay at their defaults.
struct CHeldCall {
    enum Kind : unsigned char { kFill, kShape, kLine, kText };
    Kind kind = kFill;
    RECT rect{};
    int ellipseWidth = 0;
    int ellipseHeight = 0;
    POINT from{};
    POINT to{};
    CPenSpec pen;
    CBrushSpec brush;
    std::u16string text;
    UINT format = 0;
    LOGFONTW font{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
};

bool SameRect(const RECT& a, const RECT& b);
bool SameCall(const CHeldCall& a, const CHeldCall& b);
// FNV-1a steps: a held call's hash, and one value mixed into a running hash.
std::uint64_t HashOf(const CHeldCall& c);
void MixHash(std::uint64_t& h, std::uint64_t v);

// The held calls of a batch and the state they were held under.
struct CBatchKey {
    int dpi = 96;
    int width = 0;
    int height = 0;
    bool clipped = false;
    CRegionShape clip;
    std::vector<CHeldCall> calls;
    std::uint64_t hash = 0;

    bool operator==(const CBatchKey& o) const {
        if (hash != o.hash || dpi != o.dpi || width != o.width || height != o.height ||
            clipped != o.clipped || !SameRect(clip.rect, o.clip.rect) ||
            clip.ellipseWidth != o.clip.ellipseWidth || clip.ellipseHeight != o.clip.ellipseHeight ||
            calls.size() != o.calls.size()) {
            return false;
        }
        for (size_t i = 0; i < calls.size(); ++i) {
            if (!SameCall(calls[i], o.calls[i])) {
                return false;
            }
        }
        return true;
    }
};

// A batch painted before: seen once, its pixels kept, or found not to be keepable (text
// that would blend with pixels the batch did not paint).
struct CKeptBatch {
    enum State { kSeen, kKept, kNotKeepable };
    CBatchKey key;
    State state = kSeen;
    QImage pixels; // opaque where the batch painted, transparent elsewhere
    QPoint at;
    // The opaque runs of the pixels, by row of the image: what is copied back.
    struct CRun {
        int y, x, count;
    };
    std::vector<CRun> runs;
};

// Per thread, as QImage and QPainter are; a few pictures, the least recently used go first.
struct CKeptBatches {
    static constexpr size_t kMaxBatches = 16;
    static constexpr long long kMaxPixels = 4LL << 20;
    std::list<CKeptBatch> batches;
    QImage scratch;

    // The kept batch of this key, made the most recently used; null when there is none.
    CKeptBatch* Find(const CBatchKey& key);
    // Drops the least recently used past the limits.
    void Trim();
};

// The kept batches of the calling thread.
CKeptBatches& KeptBatches();

} // namespace raster_batch
