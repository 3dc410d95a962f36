/*
 * Turns figures, lines and clips into lists of opaque pixel runs and paints stacks of them in flat
 * colours. The coverage functions draw a shape in white on a scratch image, Scan reads the runs
 * back, and Find keeps them under a key of shape and image size. CLayers collects coverages and
 * rectangles; its Paint has Flatten cut them into segments, which PaintSegments fills. Both stages
 * keep their results per thread, and colour is part of neither key, so a repaint in other colours
 * can reuse them.
 */
#include "RasterCoverage.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>

namespace raster_coverage {
namespace {

// All that decides a coverage has to be in the key, because the functions that make one are given
// nothing else.
struct CKey {
    int kind = 0; // 0 figure, 1 figure with a hole, 2 clip, 3 line (x1, y1 to x2, y2, width rx)
    int width = 0, height = 0;
    CBox box, hole;

    bool operator==(const CKey& o) const {
        auto same = [](const CBox& a, const CBox& b) {
            return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.rx == b.rx &&
                   a.ry == b.ry;
        };
        return kind == o.kind && width == o.width && height == o.height && same(box, o.box) &&
               same(hole, o.hole);
    }
};

struct CKeyHash {
    size_t operator()(const CKey& k) const {
        std::uint64_t h = 0xCBF29CE484222325ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
        mix(static_cast<std::uint64_t>(k.kind));
        // The width takes the upper 32 bits and the height the lower; the cast to 32 bits keeps a
        // negative height from spreading into the width.
        mix(static_cast<std::uint64_t>(k.width) << 32 | static_cast<std::uint32_t>(k.height));
        for (const CBox* b : {&k.box, &k.hole}) {
            for (const double v : {b->x1, b->y1, b->x2, b->y2, b->rx, b->ry}) {
                std::uint64_t bits;
                // The bit pattern is hashed, since a conversion to an integer would drop the
                // fraction and make 1.25 and 1.75 collide.
                std::memcpy(&bits, &v, sizeof bits);
                mix(bits);
            }
        }
        return static_cast<size_t>(h);
    }
};

// Per thread, as QImage and QPainter are. A designer's pictures use a few dozen figures; past
// the limit everything is found afresh.
struct CKept {
    static constexpr size_t kMaxEntries = 512;
    static constexpr size_t kMaxItems = 1 << 21; // rows and runs of all entries
    std::unordered_map<CKey, CCoverageRef, CKeyHash> entries;
    size_t items = 0;
    QImage scratch;
};

CKept& Kept() {
    thread_local CKept kept;
    return kept;
}

// The runs of the area's pixels that came out opaque; inexact when one is partly covered.
CCoverage Scan(const QImage& image, const QRect& area) {
    CCoverage c;
    c.top = area.top();
    c.rowStart.clear();
    c.rowStart.reserve(static_cast<size_t>(std::max(area.height(), 0)) + 1);
    // rowStart gets one entry more than there are rows, so the runs of row j go from rowStart[j]
    // up to rowStart[j + 1], for the last row and for empty rows as well.
    c.rowStart.push_back(0);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right();) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) {
                ++x;
                continue;
            }
            if (alpha != 255) {
                c.exact = false;
            }
            // A row whose pixels 3, 4, 5 and 9 are opaque gives the runs {3, 3} and {9, 1}.
            const int start = x;
            while (x <= area.right() && qAlpha(line[x]) != 0) {
                c.exact = c.exact && qAlpha(line[x]) == 255;
                ++x;
            }
            c.runs.push_back({start, x - start});
        }
        c.rowStart.push_back(static_cast<int>(c.runs.size()));
    }
    return c;
}

QImage& Scratch(QSize device) {
    QImage& scratch = Kept().scratch;
    // An image of the right size is handed out with the last shape still in it; Prepare clears
    // just the area that Scan is going to read.
    if (scratch.size() != device) {
        scratch = QImage(device, QImage::Format_ARGB32_Premultiplied);
    }
    return scratch;
}

void Prepare(QPainter& p, const QRect& area) {
    // Source mode replaces the old pixels with transparent ones; under SourceOver a transparent
    // fill would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Without antialiasing a pixel is meant to be covered fully or not at all, which is what Scan
    // needs for an exact result.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Null the first time a figure is asked for: a figure painted once (an object being resized)
// costs the painter no more than before, and only one painted again is rasterised for keeps.
const CCoverageRef& Find(const CKey& key, CCoverage (*make)(const CKey&)) {
    // The reference returned points into the map and holds until a later call clears it, so the
    // callers copy it at once. An inexact coverage is kept as well, which saves rasterising the
    // shape again just to reject it.
    CKept& kept = Kept();
    auto found = kept.entries.find(key);
    if (found == kept.entries.end()) {
        if (kept.entries.size() >= CKept::kMaxEntries) {
            kept.entries.clear();
            kept.items = 0;
        }
        return kept.entries.emplace(key, nullptr).first->second;
    }
    if (found->second) {
        return found->second;
    }
    // make may use the scratch image but must leave entries alone, or found would no longer be
    // valid below.
    auto made = std::make_shared<const CCoverage>(make(key));
    const size_t items = made->rowStart.size() + made->runs.size();
    // Clearing also removes the entry being filled, so it is added again before found is used.
    if (kept.items + items > CKept::kMaxItems) {
        kept.entries.clear();
        kept.items = 0;
        found = kept.entries.emplace(key, nullptr).first;
    }
    kept.items += items;
    found->second = std::move(made);
    return found->second;
}

// One colour over count pixels, eight at a time: figures fill long rows. Inlined into the
// row painter, which is built for the processor's widest stores.
__attribute__((always_inline)) inline void FillPixels(quint32* p, int count, quint32 color) {
    typedef quint32 CEight __attribute__((vector_size(32)));
    const CEight eight = {color, color, color, color, color, color, color, color};
    int i = 0;
    // A count of 19 takes two blocks of eight and then three single pixels.
    for (; i + 8 <= count; i += 8) {
        // memcpy is used because a run can start at any pixel, while a plain vector store expects
        // 32-byte alignment.
        __builtin_memcpy(p + i, &eight, sizeof eight);
    }
    for (; i < count; ++i) {
        p[i] = color;
    }
}

} // namespace

QPainterPath BoxPath(const CBox& b) {
    QPainterPath path;
    if (b.x2 <= b.x1 || b.y2 <= b.y1) {
        return path;
    }
    const QRectF r(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
    // A radius is capped at half the side: a width of 10 with rx 8 is rounded with 5. If either
    // radius is zero the corners are square.
    const double rx = std::min(b.rx, r.width() / 2);
    const double ry = std::min(b.ry, r.height() / 2);
    if (rx > 0 && ry > 0) {
        path.addRoundedRect(r, rx, ry);
    } else {
        path.addRect(r);
    }
    return path;
}

QPainterPath FigurePath(const CBox& box, const CBox* hole) {
    QPainterPath path = BoxPath(box);
    if (hole) {
        path.addPath(BoxPath(*hole));
        // Inside the hole both boxes count, which is an even number, so it stays empty. This needs
        // a hole within the box; a part sticking out would be painted.
        path.setFillRule(Qt::OddEvenFill);
    }
    return path;
}

CCoverageRef FigureCoverage(const CBox& box, const CBox* hole, QSize device) {
    CKey key;
    key.kind = hole ? 1 : 0;
    key.width = device.width();
    key.height = device.height();
    key.box = box;
    if (hole) {
        key.hole = *hole;
    }
    // The lambda captures nothing, so that it converts to the function pointer Find takes, and
    // rebuilds the path from the key.
    const CCoverageRef& c = Find(key, [](const CKey& k) {
        const QSize size(k.width, k.height);
        const QPainterPath path = FigurePath(k.box, k.kind == 1 ? &k.hole : nullptr);
        // Two spare pixels on each side leave room for the painter's rounding, and the cut with
        // the image keeps Scan within its rows and columns.
        const QRect area =
            path.controlPointRect().toAlignedRect().adjusted(-2, -2, 2, 2) & QRect(QPoint(), size);
        if (path.isEmpty() || area.isEmpty()) {
            return CCoverage{};
        }
        QImage& scratch = Scratch(size);
        {
            // The painter ends with this block, before Scan reads the pixels.
            QPainter p(&scratch);
            Prepare(p, area);
            p.fillPath(path, QColor(255, 255, 255));
        }
        return Scan(scratch, area);
    });
    // Null means that the figure was asked for the first time or that some pixel came out partly
    // covered, so a caller has to be ready for it.
    return c && c->exact ? c : nullptr;
}

CCoverageRef LineCoverage(QPointF from, QPointF to, int width, QSize device) {
    CKey key;
    key.kind = 3;
    key.width = device.width();
    key.height = device.height();
    // The line borrows the box: its ends take the corners and the pen width takes rx. The ends are
    // not sorted, so the same line drawn backwards is an entry of its own.
    key.box = {from.x(), from.y(), to.x(), to.y(), static_cast<double>(width), 0};
    const CCoverageRef& c = Find(key, [](const CKey& k) {
        const QSize size(k.width, k.height);
        const double w = k.box.rx;
        // A horizontal line spans a rectangle of zero height, so the margin is what gives it an
        // area. From (10, 5) to (2, 5) with width 3, the margin is 5 and the area covers rows 0 to
        // 9.
        const QRect area = QRectF(QPointF(k.box.x1, k.box.y1), QPointF(k.box.x2, k.box.y2))
                               .normalized()
                               .toAlignedRect()
                               .adjusted(-int(w) - 2, -int(w) - 2, int(w) + 2, int(w) + 2) &
                           QRect(QPoint(), size);
        if (area.isEmpty()) {
            return CCoverage{};
        }
        QImage& scratch = Scratch(size);
        {
            QPainter p(&scratch);
            Prepare(p, area);
            p.setPen(QPen(QColor(255, 255, 255), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(k.box.x1, k.box.y1), QPointF(k.box.x2, k.box.y2));
        }
        return Scan(scratch, area);
    });
    return c && c->exact ? c : nullptr;
}

CCoverageRef ClipCoverage(const CBox& clip, QSize device) {
    CKey key;
    key.kind = 2;
    key.width = device.width();
    key.height = device.height();
    key.box = clip;
    const CCoverageRef& c = Find(key, [](const CKey& k) {
        const QSize size(k.width, k.height);
        const QRect all(QPoint(), size);
        // The whole image is filled through the painter's clip, so the runs are the pixels that
        // QPainter's own clipping lets through.
        const QPainterPath path = BoxPath(k.box);
        QImage& scratch = Scratch(size);
        {
            QPainter p(&scratch);
            // Has to come before the clip is set, or old pixels outside the clip would survive and
            // be scanned.
            Prepare(p, all);
            if (path.isEmpty()) {
                // An empty clip lets nothing through, hence a clip rectangle without pixels.
                p.setClipRect(QRect(0, 0, 0, 0));
            } else {
                p.setClipPath(path);
            }
            p.fillRect(all, QColor(255, 255, 255));
        }
        return Scan(scratch, all);
    });
    return c && c->exact ? c : nullptr;
}

// figure must not be null. The layer holds raw pointers into the vectors of the coverage and its
// own reference keeps them alive; figure is moved last because the lines before it still read from
// it.
void CLayers::Add(CCoverageRef figure, QRgb color) {
    CLayer layer;
    layer.top = figure->top;
    layer.bottom = figure->top + figure->Rows();
    layer.rowStart = figure->rowStart.data();
    layer.runs = figure->runs.data();
    layer.color = color;
    layer.figure = std::move(figure);
    m_layers.push_back(std::move(layer));
}

void CLayers::Add(const QRect& rect, QRgb color) {
    CLayer layer;
    layer.top = rect.top();
    // bottom is exclusive, while QRect::bottom is the last row: top 3 with height 4 gives 6,
    // stored as 7.
    layer.bottom = rect.bottom() + 1;
    // A rectangle has the same run in each of its rows, so it is stored once and Flatten uses it
    // where a layer has no runs.
    layer.whole = {rect.left(), rect.width()};
    layer.color = color;
    m_layers.push_back(std::move(layer));
}

namespace {
// Pixels x to x + count of row y take the colour of the layer.
struct CSegment {
    int y, x, count, layer;
};

// The segments that paint the rows first to last of the layers, each pixel once.
void Flatten(const CLayers::CLayer* begin, const CLayers::CLayer* end, int width, int first, int last,
             const CCoverage* clip, std::vector<CSegment>& out) {
    const std::reverse_iterator<const CLayers::CLayer*> rbegin(end), rend(begin);
    // Row by row, from the top layer down, with the row's pixels that are not to be written
    // as a few sorted intervals: at first those outside the image and the clip, then also
    // those a later layer wrote.
    constexpr int kMaxIntervals = 32;
    std::pair<int, int> covered[kMaxIntervals];
    for (int y = first; y < last; ++y) {
        const size_t rowStart = out.size();
        int n = 0;
        bool overflow = false;
        if (clip) {
            const int j = y - clip->top;
            if (j < 0 || j >= clip->Rows()) {
                continue;
            }
            const int k0 = clip->rowStart[j], k1 = clip->rowStart[j + 1];
            if (k1 == k0) {
                continue; // nothing let through
            }
            // The gaps around the runs need one interval more than there are runs. Thirty runs
            // take 31 places and leave one free; from 31 runs on, the row is painted layer over
            // layer.
            if (k1 - k0 >= kMaxIntervals - 1) {
                overflow = true;
            } else {
                // Stores what lies between the clip's runs: {3, 4} and {10, 2} give INT_MIN to 3,
                // 7 to 10 and 12 to INT_MAX. The image's width is not tested here, so the clip's
                // runs must lie within the image.
                int x = INT_MIN;
                for (int k = k0; k < k1; ++k) {
                    const CCoverage::CRun& r = clip->runs[static_cast<size_t>(k)];
                    covered[n++] = {x, r.x};
                    x = r.x + r.count;
                }
                covered[n++] = {x, INT_MAX};
            }
        } else {
            // What lies left of column 0 and from width on counts as written, so layers that stick
            // out of the image are cut without a test of their own.
            covered[n++] = {INT_MIN, 0};
            covered[n++] = {width, INT_MAX};
        }
        // Emits the parts of x1 to x2 that are still free, then marks the whole span as written.
        // With 10 to 15 covered, a span from 5 to 20 emits 5 to 10 and 15 to 20, and the interval
        // grows to 5 to 20.
        auto span = [&](int x1, int x2, int layer) {
            int x = x1;
            int from = -1; // the intervals that touch [x1, x2]
            int to = -1;
            for (int k = 0; k < n; ++k) {
                const auto [a, b] = covered[k];
                // An interval that ends exactly at x1 is not skipped, nor one that starts at x2,
                // so neighbours join up and the list stays short.
                if (b < x1) {
                    continue;
                }
                if (a > x2) {
                    break;
                }
                if (from < 0) {
                    from = k;
                }
                to = k;
                if (a > x) {
                    out.push_back({y, x, std::min(a, x2) - x, layer});
                }
                x = std::max(x, b);
            }
            if (x < x2) {
                out.push_back({y, x, x2 - x, layer});
            }
            // Nothing was touched, so the span becomes an interval of its own, inserted where the
            // order by start is kept.
            if (to < 0) {
                if (n == kMaxIntervals) {
                    overflow = true;
                    return;
                }
                int at = n;
                while (at > 0 && covered[at - 1].first > x1) {
                    covered[at] = covered[at - 1];
                    --at;
                }
                covered[at] = {x1, x2};
                ++n;
            } else {
                // Replaces the touched intervals with one. In an image 20 wide, a span from 0 to
                // 20 touches both outer intervals and leaves a single one from INT_MIN to INT_MAX.
                covered[from] = {std::min(x1, covered[from].first), std::max(x2, covered[to].second)};
                const int gone = to - from;
                for (int k = to + 1; k < n; ++k) {
                    covered[k - gone] = covered[k];
                }
                n -= gone;
            }
        };
        // One interval left means the row is full, so the layers below cannot show and are not
        // visited.
        for (auto layer = rbegin; layer != rend && !overflow && n > 1; ++layer) {
            if (y < layer->top || y >= layer->bottom) {
                continue;
            }
            const int index = static_cast<int>(&*layer - begin);
            if (layer->runs) {
                const CCoverage::CRun* r = layer->runs + layer->rowStart[y - layer->top];
                const CCoverage::CRun* end = layer->runs + layer->rowStart[y - layer->top + 1];
                for (; r != end && !overflow; ++r) {
                    span(r->x, r->x + r->count, index);
                }
            } else {
                span(layer->whole.x, layer->whole.x + layer->whole.count, index);
            }
        }
        if (overflow) {
            // Too many pieces to tell apart: the row is painted layer over layer instead, with
            // only the image and the clip as bounds.
            out.resize(rowStart);
            // Goes from the bottom layer up, so a pixel may be written more than once and the
            // order of these segments decides its colour.
            for (const CLayers::CLayer* l = begin; l != end; ++l) {
                const CLayers::CLayer& layer = *l;
                const int index = static_cast<int>(l - begin);
                if (y < layer.top || y >= layer.bottom) {
                    continue;
                }
                auto paint = [&](int x1, int x2) {
                    if (!clip) {
                        x1 = std::max(x1, 0);
                        x2 = std::min(x2, width);
                        if (x2 > x1) {
                            out.push_back({y, x1, x2 - x1, index});
                        }
                        return;
                    }
                    const int j = y - clip->top;
                    for (int k = clip->rowStart[j]; k < clip->rowStart[j + 1]; ++k) {
                        const CCoverage::CRun& c = clip->runs[static_cast<size_t>(k)];
                        const int c1 = std::max({x1, c.x, 0});
                        const int c2 = std::min({x2, c.x + c.count, width});
                        if (c2 > c1) {
                            out.push_back({y, c1, c2 - c1, index});
                        }
                    }
                };
                if (layer.runs) {
                    for (int k = layer.rowStart[y - layer.top]; k < layer.rowStart[y - layer.top + 1]; ++k) {
                        paint(layer.runs[k].x, layer.runs[k].x + layer.runs[k].count);
                    }
                } else {
                    paint(layer.whole.x, layer.whole.x + layer.whole.count);
                }
            }
        }
    }
}
// The segments in their colours, once for each processor the library may run on.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void PaintSegments(const CSegment* segment, const CSegment* end, uchar* bits, qsizetype stride,
                   const QRgb* colors) {
    for (; segment != end; ++segment) {
        // The stride counts bytes and x counts pixels, so x is added after the cast. Pixels are
        // overwritten, not blended, and no bounds are tested, since Flatten has cut the segments
        // to the image.
        FillPixels(reinterpret_cast<quint32*>(bits + segment->y * stride) + segment->x, segment->count,
                   colors[segment->layer]);
    }
}

// The layers of a repaint are most often those of a paint before in other colours: their
// segments are kept per thread by the figures, rectangles and clip they came from.
struct CFlatGroup {
    int width = 0, height = 0;
    // Holding the clip and the figures keeps their addresses from being used again for other
    // coverages, so comparing pointers is enough to know them.
    CCoverageRef clip;
    std::vector<CCoverageRef> figures; // one per layer, null for a rectangle
    std::vector<QRect> rects;
    std::uint64_t hash = 0;
    std::vector<CSegment> segments;
};

struct CFlatGroups {
    static constexpr size_t kMaxGroups = 64;
    static constexpr size_t kMaxSegments = 1 << 20; // of all groups
    std::vector<CFlatGroup> groups;
    size_t segments = 0;
};

CFlatGroups& FlatGroups() {
    thread_local CFlatGroups groups;
    return groups;
}
} // namespace

void CLayers::Paint(QImage& image, const CCoverageRef& clip) {
    if (m_layers.empty()) {
        return;
    }
    const int width = image.width();
    const int height = image.height();
    std::uint64_t hash = 0xCBF29CE484222325ull;
    auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 0x100000001B3ull; };
    // Coverages are hashed by address, and the colours are left out on purpose so that the same
    // shapes in new colours find their group.
    mix(reinterpret_cast<std::uintptr_t>(clip.get()));
    mix(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
    for (const CLayer& layer : m_layers) {
        mix(reinterpret_cast<std::uintptr_t>(layer.figure.get()));
        if (!layer.figure) {
            mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(layer.top)) << 32 |
                static_cast<std::uint32_t>(layer.bottom));
            mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(layer.whole.x)) << 32 |
                static_cast<std::uint32_t>(layer.whole.count));
        }
    }
    auto same = [&](const CFlatGroup& g) {
        if (g.hash != hash || g.width != width || g.height != height || g.clip != clip ||
            g.figures.size() != m_layers.size()) {
            return false;
        }
        for (size_t i = 0; i < m_layers.size(); ++i) {
            const CLayer& layer = m_layers[i];
            if (g.figures[i] != layer.figure ||
                (!layer.figure && g.rects[i] != QRect(layer.whole.x, layer.top, layer.whole.count,
                                                      layer.bottom - layer.top))) {
                return false;
            }
        }
        return true;
    };
    CFlatGroups& kept = FlatGroups();
    const CFlatGroup* group = nullptr;
    for (const CFlatGroup& g : kept.groups) {
        if (same(g)) {
            group = &g;
            break;
        }
    }
    if (!group) {
        // The segments are tested before the new group is added, so the total can pass the limit
        // by one group until the next miss clears them all.
        if (kept.groups.size() >= CFlatGroups::kMaxGroups || kept.segments > CFlatGroups::kMaxSegments) {
            kept.groups.clear();
            kept.segments = 0;
        }
        CFlatGroup g;
        g.width = width;
        g.height = height;
        g.clip = clip;
        g.hash = hash;
        int first = height;
        int last = 0;
        for (const CLayer& layer : m_layers) {
            first = std::min(first, layer.top);
            last = std::max(last, layer.bottom);
            g.figures.push_back(layer.figure);
            // A figure gets an empty rectangle, which keeps rects and figures in step with the
            // layer index.
            g.rects.push_back(
                layer.figure ? QRect()
                             : QRect(layer.whole.x, layer.top, layer.whole.count, layer.bottom - layer.top));
        }
        // The rows are cut to the image: layers over rows -5 to 20 and 30 to 120 in an image 100
        // high give 0 to 100. If the layers all lie outside, the group is kept with no segments.
        Flatten(m_layers.data(), m_layers.data() + m_layers.size(), width, std::max(first, 0),
                std::min(last, height), clip.get(), g.segments);
        kept.segments += g.segments.size();
        kept.groups.push_back(std::move(g));
        // Taken after push_back, which may move the groups in memory.
        group = &kept.groups.back();
    }
    // A segment carries a layer index, so the colours must be in the order of the layers.
    m_colors.clear();
    for (const CLayer& layer : m_layers) {
        m_colors.push_back(layer.color);
    }
    // bits() first gives the image its own copy of the pixels if they are shared, so other QImages
    // stay as they are.
    PaintSegments(group->segments.data(), group->segments.data() + group->segments.size(), image.bits(),
                  image.bytesPerLine(), m_colors.data());
    m_layers.clear();
}

} // namespace raster_coverage
