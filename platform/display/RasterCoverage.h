#pragma once
// Which device pixels an aliased figure covers, found once by Qt's own rasteriser and kept
// per thread as runs of whole rows: a repaint of the same figure in another colour fills the
// runs straight into the image instead of flattening and scan-converting its path again.

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace raster_coverage {

// The covered pixels, row by row from top: runs[rowStart[i] .. rowStart[i + 1]) lie on row
// top + i, left to right. Exact when every pixel came out wholly covered or not at all.
struct CCoverage {
    struct CRun {
        int x, count;
    };
    int top = 0;
    std::vector<int> rowStart{0};
    std::vector<CRun> runs;
    bool exact = true;

    int Rows() const { return static_cast<int>(rowStart.size()) - 1; }
};

// A rounded box as the raster DC fills it: device pixels, corners cut by rx × ry.
struct CBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, rx = 0, ry = 0;
};

using CCoverageRef = std::shared_ptr<const CCoverage>;

// Pixels of the box, less those of the hole when there is one (the outline ring of a figure).
// Null when the figure partly covers some pixel, or is asked for the first time.
CCoverageRef FigureCoverage(const CBox& box, const CBox* hole, QSize device);
// Pixels of a line stroked with a round-capped pen of the width, between points of device
// pixels. Null as above.
CCoverageRef LineCoverage(QPointF from, QPointF to, int width, QSize device);
// Pixels a painter clipped to the box lets through. Null as above.
CCoverageRef ClipCoverage(const CBox& clip, QSize device);

// The path the raster DC fills for a box (empty when the box is).
QPainterPath BoxPath(const CBox& box);
QPainterPath FigurePath(const CBox& box, const CBox* hole);

// Opaque layers painted one over another, each pixel written once, with the colour of the
// last layer that covers it: a card under a trail of glows costs one card of writes. Which
// layer each pixel takes is worked out once for the same figures, rectangles and clip, and
// kept per thread: a repaint in other colours only fills those segments.
class CLayers {
public:
    void Add(CCoverageRef figure, QRgb color);
    void Add(const QRect& rect, QRgb color);
    bool Empty() const { return m_layers.empty(); }
    // Paints the layers added so far, only where the clip (when there is one) lets through.
    void Paint(QImage& image, const CCoverageRef& clip);

    struct CLayer {
        CCoverageRef figure;           // else the rectangle's row, whole
        const int* rowStart = nullptr; // of the figure, from its top row
        const CCoverage::CRun* runs = nullptr;
        CCoverage::CRun whole{0, 0};
        QRgb color = 0;
        int top = 0, bottom = 0; // rows covered, bottom excluded
    };

private:
    std::vector<CLayer> m_layers;
    std::vector<QRgb> m_colors;
};

} // namespace raster_coverage
