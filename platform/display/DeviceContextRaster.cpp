#include "DeviceContextRaster.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace {
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A rectangle of device pixels with corners cut by an ellipse of radii rx × ry.
QPainterPath RoundedPath(double x1, double y1, double x2, double y2, double rx, double ry) {
    QPainterPath path;
    if (x2 <= x1 || y2 <= y1) {
        return path;
    }
    const QRectF r(x1, y1, x2 - x1, y2 - y1);
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    if (rx > 0 && ry > 0) {
        path.addRoundedRect(r, rx, ry);
    } else {
        path.addRect(r);
    }
    return path;
}

struct CTextLine {
    QString text;
    int underline = -1; // index of the character a "&" marked
};

// "&x" marks x for underlining and "&&" stands for "&", unless DT_NOPREFIX.
CTextLine TakePrefix(const QString& raw, bool prefix) {
    CTextLine line;
    if (!prefix) {
        line.text = raw;
        return line;
    }
    line.text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&' && i + 1 < raw.size()) {
            ++i;
            if (raw[i] != u'&') {
                line.underline = static_cast<int>(line.text.size());
            }
        } else if (raw[i] == u'&') {
            continue;
        }
        line.text.append(raw[i]);
    }
    return line;
}

std::vector<QString> SplitLines(const QString& text, bool single) {
    std::vector<QString> lines;
    if (single) {
        lines.push_back(text);
        return lines;
    }
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            lines.push_back(current);
            current.clear();
        } else {
            current.append(text[i]);
        }
    }
    lines.push_back(current);
    return lines;
}

// The longest head of the text that fits with "..." after it, cut between code points.
QString WithEndEllipsis(const QString& text, const QFontMetrics& metrics, int width) {
    static const QString dots = QStringLiteral("...");
    qsizetype lo = 0;
    qsizetype hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (lo > 0 && text[lo - 1].isHighSurrogate()) {
        --lo;
    }
    return text.left(lo) + dots;
}
} // namespace

struct CRasterDC::Impl {
    std::optional<QPainter> own;
    QPainter* painter = nullptr;
    bool external = false;
    bool outerClipped = false;
    QPainterPath outerClip;
    int dpi = 96;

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

        const CMeasured& Measure(const QString& text, bool ellipsis, int width) const {
            const qint64 noEllipsis = static_cast<qint64>(INT_MIN) - 1;
            const std::pair<QString, qint64> key(text, ellipsis ? width : noEllipsis);
            auto found = measured.constFind(key);
            if (found != measured.constEnd()) {
                return *found;
            }
            if (measured.size() >= 256) {
                measured.clear();
            }
            CMeasured m{text, metrics.horizontalAdvance(text), QRect(), false};
            if (ellipsis && m.advance > width) {
                m.shown = WithEndEllipsis(text, metrics, width);
                m.advance = metrics.horizontalAdvance(m.shown);
                m.ellipsized = true;
            }
            m.bounds = metrics.boundingRect(m.shown);
            return *measured.insert(key, std::move(m));
        }
    };
    std::deque<CFontEntry> fonts;

    int D(int v) const {
        if (dpi == 96) {
            return v;
        }
        return static_cast<int>(FloorDiv(static_cast<long long>(v) * dpi * 2 + 96, 192));
    }
    double Scaled(int v) const { return static_cast<double>(v) * dpi / 96.0; }

    void Start() {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(Qt::NoPen);
    }

    const CFontEntry& UseFont(const LOGFONTW& lf) {
        for (const CFontEntry& e : fonts) {
            if (std::memcmp(&lf, &e.key, sizeof lf) == 0) {
                return e;
            }
        }
        if (fonts.size() >= 16) {
            fonts.pop_front();
        }
        const QFont font = MakeFont(lf);
        fonts.push_back({lf, font, QFontMetrics(font), {}});
        return fonts.back();
    }

    QFont MakeFont(const LOGFONTW& lf) const {
        QFont font;
        const QString face = QString::fromUtf16(lf.lfFaceName);
        if (!face.isEmpty()) {
            font.setFamilies({face});
        }
        int pixels = 0;
        if (lf.lfHeight < 0) {
            pixels = static_cast<int>(std::lround(Scaled(-lf.lfHeight)));
        } else if (lf.lfHeight > 0) {
            // A positive height is the cell (ascent + descent), not the em.
            const int cell = static_cast<int>(std::lround(Scaled(lf.lfHeight)));
            font.setPixelSize(std::max(cell, 1));
            const QFontMetrics probe(font);
            const int probeCell = probe.ascent() + probe.descent();
            pixels = probeCell > 0 ? static_cast<int>(std::lround(double(cell) * cell / probeCell)) : cell;
        } else {
            pixels = static_cast<int>(std::lround(Scaled(12)));
        }
        font.setPixelSize(std::max(pixels, 1));
        const int weight = lf.lfWeight == 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 1, 1000);
        font.setWeight(static_cast<QFont::Weight>(weight));
        font.setItalic(lf.lfItalic != 0);
        font.setUnderline(lf.lfUnderline != 0);
        font.setStrikeOut(lf.lfStrikeOut != 0);
        return font;
    }

    void FillPath(const QPainterPath& path, COLORREF color) {
        if (!path.isEmpty()) {
            painter->fillPath(path, ToQColor(color));
        }
    }
};

CRasterDC::CRasterDC(QPaintDevice* device, int dpi) : CDeviceContext(dpi), m_impl(std::make_unique<Impl>()) {
    m_impl->dpi = Dpi();
    m_impl->own.emplace(device);
    m_impl->painter = &*m_impl->own;
    m_impl->Start();
}

CRasterDC::CRasterDC(QPainter& painter, int dpi) : CDeviceContext(dpi), m_impl(std::make_unique<Impl>()) {
    m_impl->dpi = Dpi();
    m_impl->painter = &painter;
    m_impl->external = true;
    painter.save();
    m_impl->outerClipped = painter.hasClipping();
    if (m_impl->outerClipped) {
        m_impl->outerClip = painter.clipPath();
    }
    m_impl->Start();
}

CRasterDC::~CRasterDC() {
    if (m_impl->external) {
        m_impl->painter->restore();
    }
}

QPainter& CRasterDC::Painter() {
    return *m_impl->painter;
}

int CRasterDC::ToDevice(int logical) const {
    return m_impl->D(logical);
}

int CRasterDC::GetDeviceCaps(int index) const {
    QPaintDevice* device = m_impl->painter->device();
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
    if (!QGuiApplication::instance()) {
        return CDeviceContext::TextExtent(text);
    }
    const QFontMetrics& fm = m_impl->UseFont(State().font->logFont).metrics;
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    auto logical = [this](int device) { return static_cast<LONG>(std::lround(device * 96.0 / m_impl->dpi)); };
    return {logical(fm.horizontalAdvance(s)), logical(fm.ascent() + fm.descent())};
}

void CRasterDC::PaintFillRect(const RECT& rect, const CBrushData& brush) {
    const Impl& m = *m_impl;
    const int x1 = m.D(rect.left), y1 = m.D(rect.top), x2 = m.D(rect.right), y2 = m.D(rect.bottom);
    if (x2 > x1 && y2 > y1) {
        m.painter->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(brush.color));
    }
}

void CRasterDC::PaintShape(const RECT& box, int ellipseWidth, int ellipseHeight) {
    Impl& m = *m_impl;
    const CPenData& pen = *State().pen;
    const CBrushData& brush = *State().brush;
    double x1 = m.D(box.left), y1 = m.D(box.top), x2 = m.D(box.right), y2 = m.D(box.bottom);
    double rx = m.Scaled(std::abs(ellipseWidth)) / 2;
    double ry = m.Scaled(std::abs(ellipseHeight)) / 2;
    const bool filled = brush.style != BS_NULL;

    if (pen.style == PS_NULL) {
        // Without an outline GDI fills one pixel less to the right and below.
        if (filled) {
            m.FillPath(RoundedPath(x1, y1, x2 - 1, y2 - 1, rx, ry), brush.color);
        }
        return;
    }
    const int w = std::max(1, static_cast<int>(std::lround(m.Scaled(pen.width))));
    // A solid pen is centred on the figure's edge; an inside-frame pen keeps within it.
    const int grow = pen.style == PS_INSIDEFRAME ? 0 : (w - 1) / 2;
    x1 -= grow;
    y1 -= grow;
    x2 += grow;
    y2 += grow;
    if (rx > 0 && ry > 0) {
        rx += grow;
        ry += grow;
    }
    const QPainterPath outer = RoundedPath(x1, y1, x2, y2, rx, ry);
    const QPainterPath inner =
        RoundedPath(x1 + w, y1 + w, x2 - w, y2 - w, std::max(0.0, rx - w), std::max(0.0, ry - w));
    if (filled) {
        m.FillPath(inner, brush.color);
    }
    QPainterPath ring = outer;
    ring.addPath(inner);
    ring.setFillRule(Qt::OddEvenFill);
    m.FillPath(ring, pen.color);
}

void CRasterDC::PaintLine(POINT from, POINT to) {
    Impl& m = *m_impl;
    const CPenData& pen = *State().pen;
    const int w = std::max(1, static_cast<int>(std::lround(m.Scaled(pen.width))));
    int x = m.D(from.x), y = m.D(from.y);
    const int ex = m.D(to.x), ey = m.D(to.y);
    const QColor color = ToQColor(pen.color);
    if (w > 1) {
        // Wide pens are geometric: round ends, the whole stroke drawn.
        const double off = (w % 2) ? 0.5 : 0.0;
        m.painter->save();
        m.painter->setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m.painter->drawLine(QPointF(x + off, y + off), QPointF(ex + off, ey + off));
        m.painter->restore();
        return;
    }
    // One-pixel lines: Bresenham, the end point left out.
    const int dx = std::abs(ex - x), sx = x < ex ? 1 : -1;
    const int dy = -std::abs(ey - y), sy = y < ey ? 1 : -1;
    int err = dx + dy;
    while (x != ex || y != ey) {
        m.painter->fillRect(QRect(x, y, 1, 1), color);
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

int CRasterDC::PaintText(std::u16string_view text, const RECT& rect, UINT format) {
    Impl& m = *m_impl;
    if (text.empty() || !QGuiApplication::instance()) {
        return 0; // fonts need the GUI application
    }
    const Impl::CFontEntry& entry = m.UseFont(State().font->logFont);
    const QFontMetrics& fm = entry.metrics;
    const int lineHeight = fm.ascent() + fm.descent();
    const int x1 = m.D(rect.left), y1 = m.D(rect.top), x2 = m.D(rect.right), y2 = m.D(rect.bottom);
    const int width = x2 - x1;
    const bool single = (format & DT_SINGLELINE) != 0;
    const std::vector<QString> raw =
        SplitLines(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), single);

    QPainter& p = *m.painter;
    int top = y1;
    if (single && (format & DT_VCENTER)) {
        top = y1 + (y2 - y1 - lineHeight) / 2;
    } else if (single && (format & DT_BOTTOM)) {
        top = y2 - lineHeight;
    }
    struct CPlaced {
        CTextLine line;
        int x, y, advance;
    };
    std::vector<CPlaced> placed;
    QRect covered; // every pixel the text may touch
    const bool opaque = State().bkMode == OPAQUE;
    int y = top;
    for (const QString& source : raw) {
        CTextLine line = TakePrefix(source, !(format & DT_NOPREFIX));
        const Impl::CFontEntry::CMeasured& measured =
            entry.Measure(line.text, (format & DT_END_ELLIPSIS) != 0, width);
        if (measured.ellipsized) {
            line.text = measured.shown;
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
        covered |= measured.bounds.translated(x, y + fm.ascent()).adjusted(-1, -1, 1, 2);
        if (opaque) {
            covered |= QRect(x, y, advance, lineHeight);
        }
        placed.push_back({std::move(line), x, y, advance});
        y += lineHeight;
    }
    // Clipping to the rectangle costs a clip intersection; skip it when nothing reaches outside.
    const QRect box(x1, y1, width, y2 - y1);
    const bool clip = !(format & DT_NOCLIP) && !box.contains(covered);
    if (clip) {
        p.save();
        p.setClipRect(box, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p.setFont(entry.font);
    const QColor textColor = ToQColor(State().textColor);
    for (const CPlaced& c : placed) {
        if (opaque) {
            p.fillRect(QRect(c.x, c.y, c.advance, lineHeight), ToQColor(State().bkColor));
        }
        p.setPen(textColor);
        p.drawText(QPoint(c.x, c.y + fm.ascent()), c.line.text);
        if (c.line.underline >= 0) {
            const int ux = c.x + fm.horizontalAdvance(c.line.text.left(c.line.underline));
            const int uw = fm.horizontalAdvance(c.line.text.mid(c.line.underline, 1));
            p.fillRect(QRect(ux, c.y + fm.ascent() + 1, uw, 1), textColor);
        }
    }
    p.setPen(Qt::NoPen);
    if (clip) {
        p.restore();
    }
    const int bottom = y; // device pixels below the last line
    const int base = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y1 : top;
    return static_cast<int>(std::lround((bottom - base) * 96.0 / m.dpi));
}

void CRasterDC::ClipChanged() {
    Impl& m = *m_impl;
    QPainter& p = *m.painter;
    const CDcState& s = State();
    if (!s.clipped) {
        if (m.outerClipped) {
            p.setClipPath(m.outerClip);
        } else {
            p.setClipping(false);
        }
        return;
    }
    const CRegionShape& c = s.clip;
    const QPainterPath path =
        RoundedPath(m.D(c.rect.left), m.D(c.rect.top), m.D(c.rect.right), m.D(c.rect.bottom),
                    m.Scaled(c.ellipseWidth) / 2, m.Scaled(c.ellipseHeight) / 2);
    if (m.outerClipped) {
        p.setClipPath(m.outerClip);
        p.setClipPath(path, Qt::IntersectClip);
    } else if (path.isEmpty()) {
        p.setClipRect(QRect(0, 0, 0, 0));
    } else {
        p.setClipPath(path);
    }
}

QImage CreateRasterImage(int logicalWidth, int logicalHeight, int dpi) {
    if (dpi <= 0) {
        dpi = 96;
    }
    // No picture grows past kMaxRasterSide a side, whatever size a setting asks for.
    auto device = [dpi](int v) {
        return static_cast<int>(
            std::min<long long>(FloorDiv(static_cast<long long>(v) * dpi * 2 + 96, 192), kMaxRasterSide));
    };
    QImage image(std::max(device(logicalWidth), 1), std::max(device(logicalHeight), 1),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}
