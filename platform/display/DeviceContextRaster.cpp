/*
 * Paints GDI-style fills, shapes, lines and text through QPainter, on a device or a caller's
 * painter. A call normally paints at once; in a batch on a suitable image it is held, and painted
 * when the batch ends, the clip changes, the painter is asked for or the DC is destroyed. A batch
 * is painted call by call when first seen, turned into kept pixels if possible when it recurs, and
 * copied from them later. Opaque figures may go into the image as layers without the painter, so
 * layers are flushed before the painter draws over them.
 */
#include "DeviceContextRaster.h"

#include "RasterBatch.h"
#include "RasterCoverage.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <list>
#include <optional>
#include <vector>

namespace {
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Rounds the quotient towards minus infinity, where C++ division truncates towards zero: -7 / 2
// gives -3 in C++ and -4 here. Coordinates left of or above the origin need this to round the same
// way as positive ones.
long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

struct CTextLine {
    QString text;
    int underline = -1; // index of the character a "&" marked
};

// "&x" marks x for underlining and "&&" stands for "&", unless DT_NOPREFIX.
CTextLine TakePrefix(const QString& raw, bool prefix) {
    CTextLine line;
    // With the prefix off, every "&" stays in the text and nothing is underlined.
    if (!prefix) {
        line.text = raw;
        return line;
    }
    line.text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&' && i + 1 < raw.size()) {
            ++i;
            if (raw[i] != u'&') {
                // The index counts characters already written out, not those read: "a&bc" becomes
                // "abc" with underline 1. If several characters are marked, the last one wins.
                line.underline = static_cast<int>(line.text.size());
            }
        } else if (raw[i] == u'&') {
            // A lone "&" at the very end marks nothing and is dropped.
            continue;
        }
        line.text.append(raw[i]);
    }
    return line;
}

std::vector<QString> SplitLines(const QString& text, bool single) {
    std::vector<QString> lines;
    // A single-line call keeps its CR and LF characters in the text instead of breaking at them.
    if (single) {
        lines.push_back(text);
        return lines;
    }
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                // CR LF counts as one break, so the LF is skipped here; otherwise it would add an
                // empty line.
                ++i;
            }
            lines.push_back(current);
            current.clear();
        } else {
            current.append(text[i]);
        }
    }
    // The rest after the last break is always a line, so empty text gives one empty line and "a\n"
    // gives two lines.
    lines.push_back(current);
    return lines;
}

// The longest head of the text that fits with "..." after it, cut between code points.
QString WithEndEllipsis(const QString& text, const QFontMetrics& metrics, int width) {
    static const QString dots = QStringLiteral("...");
    qsizetype lo = 0;
    qsizetype hi = text.size();
    // Binary search for the largest head that fits, taking the width to grow with the length. The
    // midpoint rounds up because lo moves to mid itself: with lo 0 and hi 1, rounding down would
    // try 0 forever.
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // A head ending in the first half of a surrogate pair gives that half up, so no broken
    // character is drawn. When not even one character fits, lo is 0 and the dots come back alone,
    // possibly wider than the width.
    if (lo > 0 && text[lo - 1].isHighSurrogate()) {
        --lo;
    }
    return text.left(lo) + dots;
}

} // namespace

using namespace raster_batch;
using raster_coverage::CBox;

// Painting state behind the DC. The methods ending in Now paint through whatever the painter and
// direct members point at, which lets Keep run the same code on a scratch image.
struct CRasterDC::Impl {
    // Filled only when the DC opened its own painter on a device; with a caller's painter it stays
    // empty.
    std::optional<QPainter> own;
    // The painter in use. It equals main except while Keep has it pointed at the scratch image.
    QPainter* painter = nullptr;
    bool external = false;
    bool outerClipped = false;
    // The clip the caller's painter had at construction; every later clip is intersected with it.
    QPainterPath outerClip;
    int dpi = 96;
    // Nested batches only count here; the outermost one starts and ends the holding.
    int batchDepth = 0;
    bool batching = false;
    // The held calls together with the clip, size and dpi they share. This whole key is what a
    // repaint is looked up by.
    CBatchKey held;
    // While set, fills and figures go straight into this image, under this clip.
    QImage* direct = nullptr;
    // Null while direct is set means there is no clip, since BeginDirect refuses a clip it finds
    // no coverage for.
    raster_coverage::CCoverageRef directClip;
    // The opaque fills and figures held back until something else paints.
    raster_coverage::CLayers layers;
    // The DC's clip is given to the painter only when the painter paints: a batch whose
    // calls all go straight into the image never asks Qt to scan-convert it.
    QPainter* main = nullptr;
    bool clipStale = false;
    // The clip last asked for, which main has not been given while clipStale is set;
    // painterClipped tells what main really has.
    bool wantClipped = false;
    CRegionShape wantClip;
    bool painterClipped = false;

    // Fonts made so far, by their record; a DC switches between a few of them.
    struct CFontEntry {
        LOGFONTW key;
        QFont font;
        QFontMetrics metrics;
        // Lines measured so far, by text and the width an end ellipsis keeps to: a repaint
        // measures the same few lines again, and each measure shapes the text.
        struct CMeasured {
            QString shown;
            int advance;
            QRect bounds;
            bool ellipsized;
        };
        mutable QHash<std::pair<QString, qint64>, CMeasured> measured;

        // Answers from the cache or shapes the text once. The reference points into the hash, so
        // use it before the next Measure call, which may clear or regrow the table.
        const CMeasured& Measure(const QString& text, bool ellipsis, int width) const {
            // One below the int range, so that no real width, not even a negative one, shares a
            // key with text measured without an ellipsis.
            const qint64 noEllipsis = static_cast<qint64>(INT_MIN) - 1;
            const std::pair<QString, qint64> key(text, ellipsis ? width : noEllipsis);
            auto found = measured.constFind(key);
            if (found != measured.constEnd()) {
                return *found;
            }
            // The table is emptied as a whole at 256 entries, which bounds its memory without
            // tracking which lines are in use.
            if (measured.size() >= 256) {
                measured.clear();
            }
            CMeasured m{text, metrics.horizontalAdvance(text), QRect(), false};
            if (ellipsis && m.advance > width) {
                m.shown = WithEndEllipsis(text, metrics, width);
                m.advance = metrics.horizontalAdvance(m.shown);
                m.ellipsized = true;
            }
            // Taken from the shortened text, and relative to a baseline origin, so LayOut has to
            // move it by the line's position and ascent.
            m.bounds = metrics.boundingRect(m.shown);
            return *measured.insert(key, std::move(m));
        }

        // Lines shaped so far: the glyphs and their places on a baseline at y = 0. Drawing
        // them takes the glyph cache alone, where drawing the text shapes it again each time.
        mutable QHash<QString, QList<QGlyphRun>> shaped;

        // Like Measure, returns a reference into a hash that the next call may clear or regrow.
        const QList<QGlyphRun>& Shaped(const QString& text) const {
            auto found = shaped.constFind(text);
            if (found != shaped.constEnd()) {
                return *found;
            }
            if (shaped.size() >= 256) {
                shaped.clear();
            }
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            QList<QGlyphRun> runs;
            if (line.isValid()) {
                // The layout places glyphs from the top of the line. Subtracting the baseline puts
                // them around y = 0: with an ascent of 12, a glyph at (5, 12) is stored at (5, 0).
                const QPointF baseline(0, line.y() + line.ascent());
                for (QGlyphRun run : layout.glyphRuns()) {
                    QList<QPointF> positions = run.positions();
                    for (QPointF& at : positions) {
                        at -= baseline;
                    }
                    run.setPositions(positions);
                    runs.push_back(std::move(run));
                }
            }
            return *shaped.insert(text, std::move(runs));
        }
        // Decorations are drawn by the text item alone.
        bool Plain() const { return !font.underline() && !font.strikeOut() && !font.overline(); }
    };
    // A deque because adding at the back and removing at the front leave references to the other
    // entries valid, and callers hold such references while they lay out and draw.
    std::deque<CFontEntry> fonts;

    // Lines of one DrawText call placed in device pixels.
    struct CTextLayout {
        // One line with the top left corner of its cell; the baseline lies one ascent below y.
        struct CPlaced {
            CTextLine line;
            int x, y, advance;
        };
        std::vector<CPlaced> placed;
        QRect covered; // every pixel the text may touch
        QRect box;
        // Set when the text reaches outside the box and DT_NOCLIP was not given.
        bool clip = false;
        int height = 0; // logical units, as DrawTextW answers
    };

    // Logical to device units, rounded to the nearest with halves going up for either sign. At 144
    // dpi, 5 gives (1440 + 96) / 192 = 8 and -5 gives (-1440 + 96) / 192 = -7. The product is
    // formed in 64 bits, so it cannot overflow.
    int D(int v) const {
        if (dpi == 96) {
            return v;
        }
        return static_cast<int>(FloorDiv(static_cast<long long>(v) * dpi * 2 + 96, 192));
    }
    double Scaled(int v) const { return static_cast<double>(v) * dpi / 96.0; }
    // A pen is at least one pixel wide, so width 0 still draws. Width 1 at 144 dpi is 1.5 and
    // becomes 2.
    int PenPixels(int width) const { return std::max(1, static_cast<int>(std::lround(Scaled(width)))); }

    // Puts a painter into the state the drawing methods count on: hard edges for figures, smooth
    // text, and no pen or brush left over from a caller.
    static void Start(QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::NoPen);
    }

    // Finds the font by comparing the whole record byte by byte, or makes it. The reference lasts
    // until later calls push the entry out.
    const CFontEntry& UseFont(const LOGFONTW& lf) {
        for (const CFontEntry& e : fonts) {
            if (std::memcmp(&lf, &e.key, sizeof lf) == 0) {
                return e;
            }
        }
        // The oldest entry goes first, however recently it was used. Its measured and shaped lines
        // go with it.
        if (fonts.size() >= 16) {
            fonts.pop_front();
        }
        const QFont font = MakeFont(lf);
        fonts.push_back({lf, font, QFontMetrics(font), {}, {}});
        return fonts.back();
    }

    QFont MakeFont(const LOGFONTW& lf) const {
        QFont font;
        const QString face = QString::fromUtf16(lf.lfFaceName);
        // With no face name the family is left to Qt's default.
        if (!face.isEmpty()) {
            font.setFamilies({face});
        }
        int pixels = 0;
        if (lf.lfHeight < 0) {
            // A negative height gives the em size directly, which is what a pixel size means to
            // Qt.
            pixels = static_cast<int>(std::lround(Scaled(-lf.lfHeight)));
        } else if (lf.lfHeight > 0) {
            // A positive height is the cell (ascent + descent), not the em.
            const int cell = static_cast<int>(std::lround(Scaled(lf.lfHeight)));
            font.setPixelSize(std::max(cell, 1));
            const QFontMetrics probe(font);
            const int probeCell = probe.ascent() + probe.descent();
            // Scales the size by how far the probe missed. With a wanted cell of 20 and a probe
            // cell of 25, the size is 20 * 20 / 25 = 16, whose cell comes out near 20.
            pixels = probeCell > 0 ? static_cast<int>(std::lround(double(cell) * cell / probeCell)) : cell;
        } else {
            // Height 0 asks for a default, here 12 logical units, or 18 pixels at 144 dpi.
            pixels = static_cast<int>(std::lround(Scaled(12)));
        }
        font.setPixelSize(std::max(pixels, 1));
        // Weight 0 means "don't care" and is taken as normal; others are held within the 1 to 1000
        // that QFont accepts.
        const int weight = lf.lfWeight == 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 1, 1000);
        font.setWeight(static_cast<QFont::Weight>(weight));
        font.setItalic(lf.lfItalic != 0);
        font.setUnderline(lf.lfUnderline != 0);
        font.setStrikeOut(lf.lfStrikeOut != 0);
        return font;
    }

    // The edges are rounded to whole pixels as for fills, while the corner radii, half the
    // ellipse's width and height, keep their fractions.
    CBox ClipBox(const CRegionShape& c) const {
        return {static_cast<double>(D(c.rect.left)),  static_cast<double>(D(c.rect.top)),
                static_cast<double>(D(c.rect.right)), static_cast<double>(D(c.rect.bottom)),
                Scaled(c.ellipseWidth) / 2,           Scaled(c.ellipseHeight) / 2};
    }
    QPainterPath ClipPath(const CRegionShape& c) const { return raster_coverage::BoxPath(ClipBox(c)); }

    // The alpha is 255, so the value is the same premultiplied or not and can be written straight
    // into the image.
    static QRgb Opaque(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

    // Painting of a batch's held calls into an image of its own (nobody shares its pixels)
    // under the batch's clip: the pixels of fills and figures are then known without the
    // painter, by the coverage the rasteriser gave the same figure before.
    void BeginDirect(QImage* image, bool clipped, const CRegionShape& clip) {
        // Ends any earlier direct painting first. Each early return below then leaves direct null,
        // and the figures go through the painter instead.
        EndDirect();
        // Coverage is found on a scratch image of the device's size, kept per thread.
        if (!image || static_cast<long long>(image->width()) * image->height() > CKeptBatches::kMaxPixels ||
            !image->isDetached() || image->format() != QImage::Format_ARGB32_Premultiplied ||
            !painter->transform().isIdentity() ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
            return;
        }
        if (clipped) {
            // The clip must be known as coverage too, because layers do not pass through the
            // painter's clip. Without it direct painting is refused.
            directClip = raster_coverage::ClipCoverage(ClipBox(clip), image->size());
            if (!directClip) {
                return;
            }
        }
        direct = image;
    }
    void EndDirect() {
        // Flushing comes first, since it needs both the image and the clip that are cleared next.
        FlushLayers();
        direct = nullptr;
        directClip = nullptr;
    }
    // Puts the held-back figures into the image. Call it before the painter touches the same
    // image, or older figures would land on top of newer painting. Without a direct image it does
    // nothing.
    void FlushLayers() {
        if (direct && !layers.Empty()) {
            layers.Paint(*direct, directClip);
        }
    }

    void SyncClip() {
        // The scratch painter gets its clip from Keep, so only main is updated here; the stale
        // mark stays for when main is back.
        if (!clipStale || painter != main) {
            return;
        }
        clipStale = false;
        QPainter& p = *painter;
        painterClipped = wantClipped || outerClipped;
        if (!wantClipped) {
            if (outerClipped) {
                // Dropping the DC's clip must not widen painting past the clip the caller had set.
                p.setClipPath(outerClip);
            } else {
                p.setClipping(false);
            }
            return;
        }
        const QPainterPath path = ClipPath(wantClip);
        if (outerClipped) {
            // Setting the outer clip first replaces the previous one. Intersecting at once would
            // narrow the clip further with each change.
            p.setClipPath(outerClip);
            p.setClipPath(path, Qt::IntersectClip);
        } else if (path.isEmpty()) {
            // An empty region has to let nothing through, which an empty rectangle states
            // outright.
            p.setClipRect(QRect(0, 0, 0, 0));
        } else {
            p.setClipPath(path);
        }
    }

    // Whether every device pixel of the rectangle lies within the clip of the direct image.
    bool InsideClip(const QRect& rect) const {
        // Needs direct to be set. Pixels outside the image cannot be painted, so they do not count
        // against the clip.
        const QRect area = rect & direct->rect();
        if (!directClip || area.isEmpty()) {
            return true;
        }
        const raster_coverage::CCoverage& c = *directClip;
        // In each row one single run has to span the area. For columns 10 to 19 a run at 5 with
        // count 15 does, as 19 < 20. Runs that merely touch are not joined; the answer is then
        // false, which costs only a clip update.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const int j = y - c.top;
            if (j < 0 || j >= c.Rows()) {
                return false;
            }
            bool inside = false;
            for (int k = c.rowStart[j]; k < c.rowStart[j + 1]; ++k) {
                const raster_coverage::CCoverage::CRun& r = c.runs[static_cast<size_t>(k)];
                if (r.x <= area.left() && area.right() < r.x + r.count) {
                    inside = true;
                    break;
                }
            }
            if (!inside) {
                return false;
            }
        }
        return true;
    }

    // Fills the box less the hole (an outline ring) with an opaque colour.
    void FillFigure(const CBox& box, const CBox* hole, COLORREF color) {
        if (direct) {
            // A known coverage lets the figure wait as a layer, in call order with the other
            // fills.
            if (raster_coverage::CCoverageRef coverage =
                    raster_coverage::FigureCoverage(box, hole, direct->size())) {
                layers.Add(std::move(coverage), Opaque(color));
                return;
            }
            // No coverage could be had, so the painter draws this figure, and the earlier layers
            // must be in the image before it.
            FlushLayers();
        }
        const QPainterPath path = raster_coverage::FigurePath(box, hole);
        if (!path.isEmpty()) {
            SyncClip();
            painter->fillPath(path, ToQColor(color));
        }
    }

    // Each edge is rounded by itself, so rectangles that share a logical edge meet without gap or
    // overlap: at 144 dpi, 0 to 1 covers pixels 0 and 1, and 1 to 2 covers pixel 2. Empty or
    // reversed rectangles paint nothing.
    void FillNow(const RECT& rect, COLORREF color) {
        const int x1 = D(rect.left), y1 = D(rect.top), x2 = D(rect.right), y2 = D(rect.bottom);
        if (x2 > x1 && y2 > y1) {
            if (direct) {
                layers.Add(QRect(x1, y1, x2 - x1, y2 - y1), Opaque(color));
                return;
            }
            SyncClip();
            painter->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(color));
        }
    }

    void ShapeNow(const RECT& box, int ellipseWidth, int ellipseHeight, const CPenSpec& pen,
                  const CBrushSpec& brush) {
        double x1 = D(box.left), y1 = D(box.top), x2 = D(box.right), y2 = D(box.bottom);
        // The ellipse sizes are whole axes and may come in negative; half their absolute value is
        // the radius.
        double rx = Scaled(std::abs(ellipseWidth)) / 2;
        double ry = Scaled(std::abs(ellipseHeight)) / 2;
        const bool filled = brush.style != BS_NULL;

        if (pen.style == PS_NULL) {
            // Without an outline GDI fills one pixel less to the right and below.
            if (filled) {
                const CBox fill{x1, y1, x2 - 1, y2 - 1, rx, ry};
                FillFigure(fill, nullptr, brush.color);
            }
            return;
        }
        const int w = PenPixels(pen.width);
        // A solid pen is centred on the figure's edge; an inside-frame pen keeps within it.
        const int grow = pen.style == PS_INSIDEFRAME ? 0 : (w - 1) / 2;
        // With a pen of 3 a box from 10 to 20 grows to 9 to 21, so the left edge covers pixels 9,
        // 10 and 11, centred on 10. With a pen of 2 nothing grows and the extra pixel falls
        // inside.
        x1 -= grow;
        y1 -= grow;
        x2 += grow;
        y2 += grow;
        // Radii grow only when both are set; otherwise a wide pen would round the corners of a
        // plain rectangle.
        if (rx > 0 && ry > 0) {
            rx += grow;
            ry += grow;
        }
        const CBox outer{x1, y1, x2, y2, rx, ry};
        // The inside of the outline, which bounds both the fill and the hole of the ring, so the
        // two meet. A pen wider than the radius leaves square inner corners.
        const CBox inner{x1 + w, y1 + w, x2 - w, y2 - w, std::max(0.0, rx - w), std::max(0.0, ry - w)};
        if (filled) {
            FillFigure(inner, nullptr, brush.color);
        }
        FillFigure(outer, &inner, pen.color);
    }

    void LineNow(POINT from, POINT to, const CPenSpec& pen) {
        const int w = PenPixels(pen.width);
        int x = D(from.x), y = D(from.y);
        const int ex = D(to.x), ey = D(to.y);
        const QColor color = ToQColor(pen.color);
        if (w > 1) {
            // Wide pens are geometric: round ends, the whole stroke drawn.
            const double off = (w % 2) ? 0.5 : 0.0;
            if (direct) {
                // The half pixel puts odd widths on pixel centres: a horizontal line of width 3 at
                // y = 10 is centred on 10.5 and spans 9 to 12, exactly rows 9, 10 and 11.
                if (raster_coverage::CCoverageRef coverage = raster_coverage::LineCoverage(
                        QPointF(x + off, y + off), QPointF(ex + off, ey + off), w, direct->size())) {
                    layers.Add(std::move(coverage), Opaque(pen.color));
                    return;
                }
            }
            // Reached without a direct image, where this does nothing, or when no coverage was
            // found, where earlier layers must go below the stroke.
            FlushLayers();
            SyncClip();
            // Saved and restored so that the pen does not stay set for later painting.
            painter->save();
            painter->setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawLine(QPointF(x + off, y + off), QPointF(ex + off, ey + off));
            painter->restore();
            return;
        }
        // One-pixel lines: Bresenham, the end point left out.
        if (!direct) {
            SyncClip();
        }
        // From (0, 0) to (3, 1), dx is 3, dy is -1 and err starts at 2. The loop paints (0, 0),
        // (1, 0) and (2, 1), then stops on reaching (3, 1). A line whose ends fall on the same
        // pixel paints nothing.
        const int dx = std::abs(ex - x), sx = x < ex ? 1 : -1;
        const int dy = -std::abs(ey - y), sy = y < ey ? 1 : -1;
        int err = dx + dy;
        while (x != ex || y != ey) {
            if (direct) {
                layers.Add(QRect(x, y, 1, 1), Opaque(pen.color));
            } else {
                painter->fillRect(QRect(x, y, 1, 1), color);
            }
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

    // Places each line in device pixels without painting, so PaintText can answer the height and
    // Extent the covered area while the call is still held.
    CTextLayout LayOut(const CFontEntry& entry, std::u16string_view text, const RECT& rect, UINT format,
                       bool opaque) const {
        CTextLayout layout;
        const QFontMetrics& fm = entry.metrics;
        const int lineHeight = fm.ascent() + fm.descent();
        const int x1 = D(rect.left), y1 = D(rect.top), x2 = D(rect.right), y2 = D(rect.bottom);
        const int width = x2 - x1;
        const bool single = (format & DT_SINGLELINE) != 0;
        const std::vector<QString> raw =
            SplitLines(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), single);
        int top = y1;
        // Vertical alignment applies to single-line text only; otherwise lines start at the top. A
        // box from 10 to 40 with a line height of 16 centres at 10 + 14 / 2 = 17. Text taller than
        // the box starts above it.
        if (single && (format & DT_VCENTER)) {
            top = y1 + (y2 - y1 - lineHeight) / 2;
        } else if (single && (format & DT_BOTTOM)) {
            top = y2 - lineHeight;
        }
        int y = top;
        for (const QString& source : raw) {
            // Prefixes are taken out before measuring, so the "&" marks add no width.
            CTextLine line = TakePrefix(source, !(format & DT_NOPREFIX));
            const CFontEntry::CMeasured& measured =
                entry.Measure(line.text, (format & DT_END_ELLIPSIS) != 0, width);
            if (measured.ellipsized) {
                line.text = measured.shown;
                // The last three characters are now the dots. In "Sav..." an index of 3 or more no
                // longer points at its own character, so the underline goes.
                if (line.underline >= line.text.size() - 3) {
                    line.underline = -1;
                }
            }
            const int advance = measured.advance;
            int x = x1;
            if (format & DT_CENTER) {
                x = x1 + (width - advance) / 2;
            } else if (format & DT_RIGHT) {
                x = x2 - advance;
            }
            // Moves the bounds from the baseline to the line's place, with a margin. The two extra
            // rows below matter for the underline: bounds ending just above the baseline then
            // reach the row at ascent + 1, where DrawLaidOut puts it.
            layout.covered |= measured.bounds.translated(x, y + fm.ascent()).adjusted(-1, -1, 1, 2);
            if (opaque) {
                // In opaque mode the background fills the whole cell, which can reach beyond the
                // glyphs.
                layout.covered |= QRect(x, y, advance, lineHeight);
            }
            layout.placed.push_back({std::move(line), x, y, advance});
            y += lineHeight;
        }
        // Clipping to the rectangle costs a clip intersection; skip it when nothing reaches outside.
        layout.box = QRect(x1, y1, width, y2 - y1);
        layout.clip = !(format & DT_NOCLIP) && !layout.box.contains(layout.covered);
        const int bottom = y; // device pixels below the last line
        // Centred or bottom text is measured from the top of the rectangle, not of the text. With
        // y1 = 10, top = 17 and a line height of 16, the height is 23 at 96 dpi; top-aligned text
        // gives 16.
        const int base = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y1 : top;
        layout.height = static_cast<int>(std::lround((bottom - base) * 96.0 / dpi));
        return layout;
    }

    void DrawLaidOut(const CFontEntry& entry, const CTextLayout& layout, COLORREF textColor, COLORREF bkColor,
                     bool opaque) {
        const QFontMetrics& fm = entry.metrics;
        const int lineHeight = fm.ascent() + fm.descent();
        // Text wholly inside the batch's clip paints the same pixels on a painter that does
        // not clip.
        if (!(direct && clipStale && painter == main && !painterClipped && InsideClip(layout.covered))) {
            // In the one case that skips this, main has no clip set and the text cannot cross the
            // wanted one. The clip stays stale for later painting.
            SyncClip();
        }
        QPainter& p = *painter;
        if (layout.clip) {
            p.save();
            // Intersecting needs an existing clip to work on; without one the box becomes the
            // clip. The restore below brings the previous clip back.
            p.setClipRect(layout.box, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        p.setFont(entry.font);
        const QColor ink = ToQColor(textColor);
        for (const CTextLayout::CPlaced& c : layout.placed) {
            if (opaque) {
                p.fillRect(QRect(c.x, c.y, c.advance, lineHeight), ToQColor(bkColor));
            }
            p.setPen(ink);
            // Shaped glyph runs carry no decorations, so fonts with underline, strike-out or
            // overline go through drawText.
            if (direct && entry.Plain()) {
                for (const QGlyphRun& run : entry.Shaped(c.line.text)) {
                    p.drawGlyphRun(QPointF(c.x, c.y + fm.ascent()), run);
                }
            } else {
                p.drawText(QPoint(c.x, c.y + fm.ascent()), c.line.text);
            }
            if (c.line.underline >= 0) {
                // The underline starts after the advance of the text before it and is as wide as
                // the marked character alone.
                const int ux = c.x + fm.horizontalAdvance(c.line.text.left(c.line.underline));
                const int uw = fm.horizontalAdvance(c.line.text.mid(c.line.underline, 1));
                p.fillRect(QRect(ux, c.y + fm.ascent() + 1, uw, 1), ink);
            }
        }
        p.setPen(Qt::NoPen);
        if (layout.clip) {
            p.restore();
        }
    }

    // Paints a held text call; with a check, only where the painter's image is opaque
    // already, so that the glyphs blend with pixels of the batch alone.
    bool TextNow(const CHeldCall& c, const QImage* check = nullptr) {
        // Glyph edges blend with what lies below, and the check reads the image, so the layers
        // have to be in it by now.
        FlushLayers();
        const CFontEntry& entry = UseFont(c.font);
        const bool opaque = c.bkMode == OPAQUE;
        const CTextLayout layout = LayOut(entry, c.text, c.rect, c.format, opaque);
        if (check) {
            const QRect area = layout.covered & check->rect();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(check->constScanLine(y));
                for (int x = area.left(); x <= area.right(); ++x) {
                    // Nothing of this call has been painted yet when it gives up. The check comes
                    // before the text's own background, so opaque text over untouched pixels is
                    // refused too.
                    if (qAlpha(line[x]) != 255) {
                        return false;
                    }
                }
            }
        }
        DrawLaidOut(entry, layout, c.textColor, c.bkColor, opaque);
        return true;
    }

    // Replays a held call through the same methods that paint unbatched calls.
    void Run(const CHeldCall& c) {
        switch (c.kind) {
        case CHeldCall::kFill:
            FillNow(c.rect, c.brush.color);
            break;
        case CHeldCall::kShape:
            ShapeNow(c.rect, c.ellipseWidth, c.ellipseHeight, c.pen, c.brush);
            break;
        case CHeldCall::kLine:
            LineNow(c.from, c.to, c.pen);
            break;
        case CHeldCall::kText:
            TextNow(c);
            break;
        }
    }

    // Device pixels a held call may touch, with room to spare.
    QRect Extent(const CHeldCall& c) {
        // QRect takes its second point as included, so the box is already a pixel larger to the
        // right and below. Normalizing handles reversed rectangles.
        auto box = [this](const RECT& r, int grow) {
            return QRect(QPoint(D(r.left), D(r.top)), QPoint(D(r.right), D(r.bottom)))
                .normalized()
                .adjusted(-grow, -grow, grow, grow);
        };
        switch (c.kind) {
        case CHeldCall::kFill:
            return box(c.rect, 1);
        case CHeldCall::kShape:
            return box(c.rect, PenPixels(c.pen.width) + 2);
        case CHeldCall::kLine:
            // The ends are sorted because a line may run right to left or upwards. The pen's width
            // is then added on each side.
            return box({std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y), std::max(c.from.x, c.to.x),
                        std::max(c.from.y, c.to.y)},
                       PenPixels(c.pen.width) + 2);
        case CHeldCall::kText:
            return LayOut(UseFont(c.font), c.text, c.rect, c.format, c.bkMode == OPAQUE)
                .covered.adjusted(-2, -2, 2, 2);
        }
        return {};
    }

    void Hold(CHeldCall&& c, const CDcState& state) {
        // The first call fixes the size, dpi and clip for the whole batch. Later calls share that
        // clip because ClipChanged flushes before a new one takes effect.
        if (held.calls.empty()) {
            QPaintDevice* device = painter->device();
            held.dpi = dpi;
            held.width = device->width();
            held.height = device->height();
            held.clipped = state.clipped;
            held.clip = state.clipped ? state.clip : CRegionShape{};
        }
        // Only the calls are mixed into the hash here; the size, dpi and clip stand beside it in
        // the key.
        MixHash(held.hash, HashOf(c));
        held.calls.push_back(std::move(c));
    }

    // Paints the batch's calls afresh into the thread's scratch image and keeps the pixels,
    // when every pixel comes out either untouched or opaque.
    bool Keep(CKeptBatch& batch, CKeptBatches& kept) {
        const CBatchKey& key = batch.key;
        const QRect device(0, 0, key.width, key.height);
        QRect bounds;
        for (const CHeldCall& c : key.calls) {
            bounds |= Extent(c);
        }
        QPainterPath clipPath;
        if (key.clipped) {
            clipPath = ClipPath(key.clip);
            // What the clip hides need not be kept, so the bounds shrink to it, with a pixel of
            // margin for rounding.
            bounds &= clipPath.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        bounds &= device;
        batch.at = bounds.topLeft();
        if (bounds.isEmpty()) {
            // Nothing visible is a valid result: the null image tells PutBack that there is
            // nothing to do.
            batch.pixels = QImage();
            return true;
        }
        // The scratch image is as large as the device, so that every figure is painted at the
        // very coordinates it has there.
        if (static_cast<long long>(device.width()) * device.height() > CKeptBatches::kMaxPixels) {
            return false;
        }
        QImage& scratch = kept.scratch;
        if (scratch.size() != device.size()) {
            scratch = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
        }
        bool keepable = true;
        {
            QPainter sp(&scratch);
            // Source mode overwrites what the last batch left in the scratch image. Under
            // SourceOver a transparent fill would change nothing. Only the bounds are cleared, so
            // only they may be read afterwards.
            sp.setCompositionMode(QPainter::CompositionMode_Source);
            sp.fillRect(bounds, Qt::transparent);
            sp.setCompositionMode(QPainter::CompositionMode_SourceOver);
            Start(sp);
            if (key.clipped) {
                if (clipPath.isEmpty()) {
                    sp.setClipRect(QRect(0, 0, 0, 0));
                } else {
                    sp.setClipPath(clipPath);
                }
            }
            QPainter* target = painter;
            // The painting methods now draw into the scratch image. This precedes BeginDirect,
            // which checks the current painter's transform and mode, and it keeps SyncClip from
            // replacing the clip just set.
            painter = &sp;
            BeginDirect(&scratch, key.clipped, key.clip);
            for (const CHeldCall& c : key.calls) {
                if (c.kind == CHeldCall::kText) {
                    if (!TextNow(c, &scratch)) {
                        keepable = false;
                        break;
                    }
                } else {
                    Run(c);
                }
            }
            // Puts the last layers into the scratch image before its pixels are looked at, and
            // before the painter points back at the device.
            EndDirect();
            painter = target;
        }
        for (int y = bounds.top(); keepable && y <= bounds.bottom(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(scratch.constScanLine(y));
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                const int alpha = qAlpha(line[x]);
                // A half-transparent pixel would have to blend with whatever the device holds, and
                // copying it would lose that. One such pixel rules the batch out.
                if (alpha != 0 && alpha != 255) {
                    keepable = false;
                    break;
                }
            }
        }
        if (!keepable) {
            return false;
        }
        batch.pixels = scratch.copy(bounds);
        batch.runs.clear();
        for (int y = 0; y < batch.pixels.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(batch.pixels.constScanLine(y));
            // Collects the painted stretches of each row: alphas 0, 255, 255, 0, 255 give a run at
            // 1 with count 2 and a run at 4 with count 1.
            for (int x = 0; x < batch.pixels.width();) {
                if (qAlpha(line[x]) == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < batch.pixels.width() && qAlpha(line[x]) != 0) {
                    ++x;
                }
                batch.runs.push_back({y, start, x - start});
            }
        }
        return true;
    }

    // Kept pixels back onto the device: opaque runs copied straight into an image that no
    // one else shares (the painter writes there too), else drawn in bands of rows, which
    // Qt blends on this thread rather than handing large images to its thread pool.
    void PutBack(const CKeptBatch& batch) {
        if (batch.pixels.isNull()) {
            return;
        }
        // The cast relies on BeginBatch, which starts holding calls only when the device is an
        // image.
        auto* image = static_cast<QImage*>(painter->device());
        const QRect area(batch.at, batch.pixels.size());
        if (image->isDetached() && image->rect().contains(area)) {
            uchar* bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            for (const CKeptBatch::CRun& r : batch.runs) {
                // Four bytes per pixel, offset by where the batch lies on the device. The
                // painter's clip is bypassed, but Keep has already painted under the batch's clip,
                // so only unclipped pixels are in the runs.
                std::memcpy(bits + (batch.at.y() + r.y) * stride + (batch.at.x() + r.x) * 4,
                            batch.pixels.constScanLine(r.y) + r.x * 4, static_cast<size_t>(r.count) * 4);
            }
            return;
        }
        SyncClip();
        constexpr int kBand = 32;
        // A picture of 100 rows goes out as bands of 32, 32, 32 and 4. Its transparent pixels
        // leave the device as it was.
        for (int y = 0; y < batch.pixels.height(); y += kBand) {
            const int rows = std::min(kBand, batch.pixels.height() - y);
            painter->drawImage(batch.at + QPoint(0, y), batch.pixels,
                               QRect(0, y, batch.pixels.width(), rows));
        }
    }

    void PaintHeld() {
        QPaintDevice* device = painter->device();
        // Any device other than an image gets null here, and the calls then go through the
        // painter.
        BeginDirect(device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr,
                    held.clipped, held.clip);
        for (const CHeldCall& c : held.calls) {
            Run(c);
        }
        EndDirect();
    }

    // Paints what the batch holds: the kept pixels of a batch seen before, else the calls.
    void Flush() {
        if (held.calls.empty()) {
            return;
        }
        CKeptBatches& kept = KeptBatches();
        CKeptBatch* batch = kept.Find(held);
        if (!batch) {
            PaintHeld();
            // Only the key is remembered at first, as most of the cost of keeping pixels would be
            // wasted on a batch that never recurs. The calls are moved out, so they must be
            // painted before this.
            kept.batches.push_front(CKeptBatch{std::move(held), CKeptBatch::kSeen, QImage(), QPoint(), {}});
            kept.Trim();
        } else {
            if (batch->state == CKeptBatch::kSeen) {
                // Tried once, on the second showing. The outcome is stored, so a batch that cannot
                // be kept is not tried again while its entry lasts.
                batch->state = Keep(*batch, kept) ? CKeptBatch::kKept : CKeptBatch::kNotKeepable;
                kept.Trim();
                // Trimming may have dropped this very entry, so the pointer is fetched anew; if it
                // is gone, the calls are painted as usual.
                batch = kept.Find(held);
            }
            if (batch && batch->state == CKeptBatch::kKept) {
                PutBack(*batch);
            } else {
                PaintHeld();
            }
        }
        ResetHeld();
    }

    void ResetHeld() {
        // Carries the emptied vector over to the fresh key, so its memory can serve the next
        // batch.
        std::vector<CHeldCall> calls = std::move(held.calls);
        calls.clear();
        held = CBatchKey{};
        held.calls = std::move(calls);
        // Every batch starts from the same value, so equal calls lead to equal hashes.
        held.hash = 0xCBF29CE484222325ull;
    }
};

// Opens a painter on the device, which has to outlive the DC because the destructor may still
// paint held calls.
CRasterDC::CRasterDC(QPaintDevice* device, int dpi) : CDeviceContext(dpi), m_impl(std::make_unique<Impl>()) {
    m_impl->dpi = Dpi();
    m_impl->own.emplace(device);
    m_impl->painter = &*m_impl->own;
    m_impl->main = m_impl->painter;
    Impl::Start(*m_impl->painter);
}

CRasterDC::CRasterDC(QPainter& painter, int dpi) : CDeviceContext(dpi), m_impl(std::make_unique<Impl>()) {
    m_impl->dpi = Dpi();
    m_impl->painter = &painter;
    m_impl->main = m_impl->painter;
    m_impl->external = true;
    // Paired with the restore in the destructor, so the caller gets the painter back with its own
    // clip, pen and hints.
    painter.save();
    m_impl->outerClipped = painter.hasClipping();
    if (m_impl->outerClipped) {
        m_impl->outerClip = painter.clipPath();
    }
    m_impl->painterClipped = m_impl->outerClipped;
    Impl::Start(*m_impl->painter);
}

CRasterDC::~CRasterDC() {
    // Held calls are painted while the painter is still open and before a caller's painter gets
    // its old state back.
    m_impl->Flush();
    if (m_impl->external) {
        m_impl->painter->restore();
    }
}

QPainter& CRasterDC::Painter() {
    // The caller may paint on top, so held calls go first, and the painter must carry the clip in
    // force.
    m_impl->Flush();
    m_impl->SyncClip();
    return *m_impl->painter;
}

int CRasterDC::ToDevice(int logical) const {
    return m_impl->D(logical);
}

int CRasterDC::GetDeviceCaps(int index) const {
    QPaintDevice* device = m_impl->painter->device();
    // The sizes answered here are device pixels, not logical units.
    switch (index) {
    case HORZRES:
        return device ? device->width() : 0;
    case VERTRES:
        return device ? device->height() : 0;
    default:
        return CDeviceContext::GetDeviceCaps(index);
    }
}

SIZE CRasterDC::TextExtent(std::u16string_view text) {
    // Font metrics need the GUI application, so without one the base class answers.
    if (!QGuiApplication::instance()) {
        return CDeviceContext::TextExtent(text);
    }
    const QFontMetrics& fm = m_impl->UseFont(State().font->logFont).metrics;
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    auto logical = [this](int device) { return static_cast<LONG>(std::lround(device * 96.0 / m_impl->dpi)); };
    // Measures the text as one line with each "&" counted, then converts back to logical units: 19
    // pixels at 144 dpi are 12.67 and become 13.
    return {logical(fm.horizontalAdvance(s)), logical(fm.ascent() + fm.descent())};
}

void CRasterDC::BeginBatch() {
    Impl& m = *m_impl;
    // An inner batch joins the outer one, so its calls are held and painted with it.
    if (m.batchDepth++ > 0) {
        return;
    }
    // Kept pixels are put back with SourceOver, exact only onto the same format with no
    // transform or outer clip of a caller's painter.
    QPaintDevice* device = m.painter->device();
    m.batching = !m.external && device && device->devType() == QInternal::Image &&
                 static_cast<QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied &&
                 m.painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    if (m.batching) {
        m.ResetHeld();
    }
}

void CRasterDC::EndBatch() {
    Impl& m = *m_impl;
    // An end without a beginning is ignored, which keeps the depth from going negative.
    if (m.batchDepth == 0 || --m.batchDepth > 0) {
        return;
    }
    m.Flush();
    m.batching = false;
}

void CRasterDC::PaintFillRect(const RECT& rect, const CBrushData& brush) {
    Impl& m = *m_impl;
    if (m.batching) {
        CHeldCall c;
        c.kind = CHeldCall::kFill;
        c.rect = rect;
        // The brush is copied, as the caller may change or release it before the call is painted.
        c.brush = {brush.style, brush.color};
        m.Hold(std::move(c), State());
        return;
    }
    m.FillNow(rect, brush.color);
}

void CRasterDC::PaintShape(const RECT& box, int ellipseWidth, int ellipseHeight) {
    Impl& m = *m_impl;
    const CPenData& pen = *State().pen;
    const CBrushData& brush = *State().brush;
    // Pen and brush are copied by value, so selecting others later does not alter a held shape.
    const CPenSpec penSpec{pen.style, pen.width, pen.color};
    const CBrushSpec brushSpec{brush.style, brush.color};
    if (m.batching) {
        CHeldCall c;
        c.kind = CHeldCall::kShape;
        c.rect = box;
        c.ellipseWidth = ellipseWidth;
        c.ellipseHeight = ellipseHeight;
        c.pen = penSpec;
        c.brush = brushSpec;
        m.Hold(std::move(c), State());
        return;
    }
    m.ShapeNow(box, ellipseWidth, ellipseHeight, penSpec, brushSpec);
}

void CRasterDC::PaintLine(POINT from, POINT to) {
    Impl& m = *m_impl;
    const CPenData& pen = *State().pen;
    const CPenSpec penSpec{pen.style, pen.width, pen.color};
    if (m.batching) {
        CHeldCall c;
        c.kind = CHeldCall::kLine;
        c.from = from;
        c.to = to;
        c.pen = penSpec;
        m.Hold(std::move(c), State());
        return;
    }
    m.LineNow(from, to, penSpec);
}

int CRasterDC::PaintText(std::u16string_view text, const RECT& rect, UINT format) {
    Impl& m = *m_impl;
    if (text.empty() || !QGuiApplication::instance()) {
        return 0; // fonts need the GUI application
    }
    CHeldCall c;
    c.kind = CHeldCall::kText;
    c.rect = rect;
    // The view may refer to text that is gone by the time the batch is painted, so the call owns a
    // copy.
    c.text = std::u16string(text);
    c.format = format;
    c.font = State().font->logFont;
    c.textColor = State().textColor;
    c.bkColor = State().bkColor;
    c.bkMode = State().bkMode;
    const Impl::CFontEntry& entry = m.UseFont(c.font);
    const bool opaque = c.bkMode == OPAQUE;
    if (m.batching) {
        // The caller needs the height now, so the text is laid out here and again when it is
        // painted. The cached measurements make the second time cheap.
        const int height = m.LayOut(entry, c.text, rect, format, opaque).height;
        m.Hold(std::move(c), State());
        return height;
    }
    const Impl::CTextLayout layout = m.LayOut(entry, text, rect, format, opaque);
    m.DrawLaidOut(entry, layout, c.textColor, c.bkColor, opaque);
    return layout.height;
}

void CRasterDC::ClipChanged() {
    Impl& m = *m_impl;
    // What is held was called under the clip in force so far.
    m.Flush();
    const CDcState& s = State();
    m.wantClipped = s.clipped;
    m.wantClip = s.clipped ? s.clip : CRegionShape{};
    // The painter learns of the clip in SyncClip, so several changes without painting in between
    // cost one update at most.
    m.clipStale = true;
}

QImage CreateRasterImage(int logicalWidth, int logicalHeight, int dpi) {
    // A zero or negative dpi falls back to 96, where one logical unit is one pixel.
    if (dpi <= 0) {
        dpi = 96;
    }
    // No picture grows past kMaxRasterSide a side, whatever size a setting asks for.
    auto device = [dpi](int v) {
        // Rounds as the DC's own conversion does, so a DC of the same dpi fits the image. The
        // limit is applied in 64 bits, before the value is narrowed to int.
        return static_cast<int>(
            std::min<long long>(FloorDiv(static_cast<long long>(v) * dpi * 2 + 96, 192), kMaxRasterSide));
    };
    // A zero or negative size still gives one pixel, as QImage treats a size of zero as no image
    // at all.
    QImage image(std::max(device(logicalWidth), 1), std::max(device(logicalHeight), 1),
                 QImage::Format_ARGB32_Premultiplied);
    // QImage does not clear the pixels it allocates.
    image.fill(Qt::transparent);
    // An inch is 0.0254 metres, so 96 dpi is stored as 3780 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}
