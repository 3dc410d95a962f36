#pragma once
// A device context that paints with QPainter onto a QImage, a widget or any other
// paint device, keeping GDI's pixel rules: figures exclude their right and bottom
// edges, PS_INSIDEFRAME pens stay inside the figure, shapes are not antialiased,
// lines leave out their end point, the clip region cuts everything.
//
// Logical units are pixels at 96 dots per inch; a DC made for another
// resolution scales them by dpi / 96 onto the device, so a 640 × 440 rectangle
// covers 960 × 660 device pixels at 144 dpi.

#include "DeviceContext.h"

#include <QImage>

#include <memory>

class QPaintDevice;
class QPainter;

class LUMIFROST_API CRasterDC : public CDeviceContext {
public:
    // Paints on the device with a painter of its own, for as long as the DC lives.
    explicit CRasterDC(QPaintDevice* device, int dpi = 96);
    // Paints through the caller's painter (a widget's paint event, say); the
    // painter's own transform and clip stay in force, and its state is put back
    // when the DC goes.
    explicit CRasterDC(QPainter& painter, int dpi = 96);
    ~CRasterDC() override;

    QPainter& Painter();
    // Device pixel of a logical coordinate (rounded half up).
    int ToDevice(int logical) const;
    int GetDeviceCaps(int index) const override;
    // Measured with the same font the DC draws with.
    SIZE TextExtent(std::u16string_view text) override;
    // Batches are held on a DC of its own painter over an ARGB32 premultiplied image; the
    // pixels of a batch seen before are kept per thread and put back when it comes again.
    // Painted anew, a batch's fills, figures and wide lines go straight into the image by
    // the coverage of the same geometry painted before (RasterCoverage.h).
    void BeginBatch() override;
    void EndBatch() override;

protected:
    void PaintFillRect(const RECT& rect, const CBrushData& brush) override;
    void PaintShape(const RECT& box, int ellipseWidth, int ellipseHeight) override;
    void PaintLine(POINT from, POINT to) override;
    int PaintText(std::u16string_view text, const RECT& rect, UINT format) override;
    void ClipChanged() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A transparent ARGB image of the logical size at the given resolution, ready for a CRasterDC.
// The largest raster side, in device pixels, that any picture is made with.
constexpr int kMaxRasterSide = 16384;
LUMIFROST_API QImage CreateRasterImage(int logicalWidth, int logicalHeight, int dpi = 96);
