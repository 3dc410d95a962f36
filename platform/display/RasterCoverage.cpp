#include "RasterCoverage.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace raster_coverage {
namespace {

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
        mix(static_cast<std::uint64_t>(k.width) << 32 | static_cast<std::uint32_t>(k.height));
        for (const CBox* b : {&k.box, &k.hole}) {
            for (const double v : {b->x1, b->y1, b->x2, b->y2, b->rx, b->ry}) {
                std::uint64_t bits;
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
    std::unordered_map<CKey, CCoverageRef, CKeyHash> entries;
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
    if (scratch.size() != device) {
        scratch = QImage(device, QImage::Format_ARGB32_Premultiplied);
    }
    return scratch;
}

void Prepare(QPainter& p, const QRect& area) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, false);
}

const CCoverageRef& Find(const CKey& key, CCoverage (*make)(const CKey&)) {
    CKept& kept = Kept();
    auto found = kept.entries.find(key);
    if (found != kept.entries.end()) {
        return found->second;
    }
    if (kept.entries.size() >= CKept::kMaxEntries) {
        kept.entries.clear();
    }
    return kept.entries.emplace(key, std::make_shared<const CCoverage>(make(key))).first->second;
}

// One colour over count pixels, eight at a time: figures fill long rows.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void FillPixels(quint32* p, int count, quint32 color) {
    typedef quint32 CEight __attribute__((vector_size(32)));
    const CEight eight = {color, color, color, color, color, color, color, color};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __builtin_memcpy(p + i, &eight, sizeof eight);
    }
    for (; i < count; ++i) {
        p[i] = color;
    }
}

inline void Span(uchar* bits, qsizetype stride, int y, int x, int count, QRgb color) {
    FillPixels(reinterpret_cast<quint32*>(bits + y * stride) + x, count, color);
}

} // namespace

QPainterPath BoxPath(const CBox& b) {
    QPainterPath path;
    if (b.x2 <= b.x1 || b.y2 <= b.y1) {
        return path;
    }
    const QRectF r(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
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
    const CCoverageRef& c = Find(key, [](const CKey& k) {
        const QSize size(k.width, k.height);
        const QPainterPath path = FigurePath(k.box, k.kind == 1 ? &k.hole : nullptr);
        const QRect area =
            path.controlPointRect().toAlignedRect().adjusted(-2, -2, 2, 2) & QRect(QPoint(), size);
        if (path.isEmpty() || area.isEmpty()) {
            return CCoverage{};
        }
        QImage& scratch = Scratch(size);
        {
            QPainter p(&scratch);
            Prepare(p, area);
            p.fillPath(path, QColor(255, 255, 255));
        }
        return Scan(scratch, area);
    });
    return c->exact ? c : nullptr;
}

CCoverageRef LineCoverage(QPointF from, QPointF to, int width, QSize device) {
    CKey key;
    key.kind = 3;
    key.width = device.width();
    key.height = device.height();
    key.box = {from.x(), from.y(), to.x(), to.y(), static_cast<double>(width), 0};
    const CCoverageRef& c = Find(key, [](const CKey& k) {
        const QSize size(k.width, k.height);
        const double w = k.box.rx;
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
    return c->exact ? c : nullptr;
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
        const QPainterPath path = BoxPath(k.box);
        QImage& scratch = Scratch(size);
        {
            QPainter p(&scratch);
            Prepare(p, all);
            if (path.isEmpty()) {
                p.setClipRect(QRect(0, 0, 0, 0));
            } else {
                p.setClipPath(path);
            }
            p.fillRect(all, QColor(255, 255, 255));
        }
        return Scan(scratch, all);
    });
    return c->exact ? c : nullptr;
}

namespace {
// Calls span(y, x1, x2) for each run of the figure's pixels within the image and the clip.
template <typename F> void ForEachSpan(const CCoverage& figure, const CCoverage* clip, int height, F span) {
    const int rows = figure.Rows();
    const int clipRows = clip ? clip->Rows() : 0;
    const CCoverage::CRun* runs = figure.runs.data();
    for (int i = 0; i < rows; ++i) {
        const int y = figure.top + i;
        if (y < 0 || y >= height) {
            continue;
        }
        const CCoverage::CRun* a = runs + figure.rowStart[i];
        const CCoverage::CRun* aEnd = runs + figure.rowStart[i + 1];
        if (!clip) {
            for (; a != aEnd; ++a) {
                span(y, a->x, a->x + a->count);
            }
            continue;
        }
        const int j = y - clip->top;
        if (j < 0 || j >= clipRows) {
            continue;
        }
        const CCoverage::CRun* b = clip->runs.data() + clip->rowStart[j];
        const CCoverage::CRun* bEnd = clip->runs.data() + clip->rowStart[j + 1];
        while (a != aEnd && b != bEnd) {
            const int x1 = std::max(a->x, b->x);
            const int x2 = std::min(a->x + a->count, b->x + b->count);
            if (x2 > x1) {
                span(y, x1, x2);
            }
            if (a->x + a->count < b->x + b->count) {
                ++a;
            } else {
                ++b;
            }
        }
    }
}

template <typename F> void ForEachSpan(const QRect& rect, const CCoverage* clip, int height, F span) {
    const int clipRows = clip ? clip->Rows() : 0;
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), height - 1); ++y) {
        if (!clip) {
            span(y, rect.left(), rect.right() + 1);
            continue;
        }
        const int j = y - clip->top;
        if (j < 0 || j >= clipRows) {
            continue;
        }
        for (int k = clip->rowStart[j]; k < clip->rowStart[j + 1]; ++k) {
            const CCoverage::CRun& b = clip->runs[static_cast<size_t>(k)];
            const int x1 = std::max(rect.left(), b.x);
            const int x2 = std::min(rect.right() + 1, b.x + b.count);
            if (x2 > x1) {
                span(y, x1, x2);
            }
        }
    }
}
} // namespace

void CLayers::Add(CCoverageRef figure, QRgb color) {
    m_layers.push_back({std::move(figure), QRect(), color});
}

void CLayers::Add(const QRect& rect, QRgb color) {
    m_layers.push_back({nullptr, rect, color});
}

void CLayers::Paint(QImage& image, const CCoverage* clip) {
    if (m_layers.empty()) {
        return;
    }
    const int width = image.width();
    const int height = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (m_covered.size() < static_cast<size_t>(height)) {
        m_covered.resize(static_cast<size_t>(height));
    }
    // From the top layer down: a pixel a later layer wrote stays as it is.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        const QRgb color = layer->color;
        auto span = [&](int y, int x1, int x2) {
            x1 = std::max(x1, 0);
            x2 = std::min(x2, width);
            if (x2 <= x1) {
                return;
            }
            std::vector<std::pair<int, int>>& covered = m_covered[static_cast<size_t>(y)];
            int x = x1;
            size_t first = covered.size(); // the first interval that touches [x1, x2]
            size_t last = 0;
            for (size_t k = 0; k < covered.size(); ++k) {
                const auto [a, b] = covered[k];
                if (b < x1) {
                    continue;
                }
                if (a > x2) {
                    break;
                }
                first = std::min(first, k);
                last = k;
                if (a > x) {
                    Span(bits, stride, y, x, std::min(a, x2) - x, color);
                }
                x = std::max(x, b);
            }
            if (x < x2) {
                Span(bits, stride, y, x, x2 - x, color);
            }
            if (first == covered.size()) {
                auto at = std::lower_bound(covered.begin(), covered.end(), std::pair<int, int>(x1, x2));
                covered.insert(at, {x1, x2});
            } else {
                covered[first] = {std::min(x1, covered[first].first), std::max(x2, covered[last].second)};
                covered.erase(covered.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                              covered.begin() + static_cast<std::ptrdiff_t>(last) + 1);
            }
        };
        if (layer->figure) {
            ForEachSpan(*layer->figure, clip, height, span);
        } else {
            ForEachSpan(layer->rect, clip, height, span);
        }
    }
    for (int y = 0; y < height; ++y) {
        m_covered[static_cast<size_t>(y)].clear();
    }
    m_layers.clear();
}

void Forget() {
    Kept().entries.clear();
}

} // namespace raster_coverage
