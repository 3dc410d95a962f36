#pragma once
// The device context behind HDC: GDI's state (selected pen, brush and font, text
// colours, background mode, clip region, current position, saved states) and the
// drawing calls, painted by a back end (CRecordingDC, CRasterDC).
// Coordinates are logical units; a back end maps them to its device.

#include "CString.h"
#include "GdiObjects.h"
#include "Types.h"

#include <string_view>
#include <vector>

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// DrawTextW formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// What a device context holds; saved and restored as a whole by SaveDC/RestoreDC.
struct CDcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    bool clipped = false;
    CRegionShape clip; // a copy: the region handle stays the caller's
    POINT position{};
};

// Pen and brush by value, as they were when a call ran.
struct CPenSpec {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct CBrushSpec {
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

enum class CDcOp {
    SaveDC,
    RestoreDC,
    SelectObject,
    SelectClipRgn,
    SetBkMode,
    SetBkColor,
    SetTextColor,
    MoveToEx,
    LineTo,
    FillRect,
    Rectangle,
    Ellipse,
    RoundRect,
    DrawText,
};

// One call on a device context: its arguments and the state in force once it ran.
struct CDcCall {
    CDcOp op = CDcOp::SaveDC;
    RECT rect{};   // FillRect, Rectangle, Ellipse, RoundRect, DrawText: as passed
    POINT from{};  // LineTo: the current position before the call
    POINT to{};    // LineTo, MoveToEx: the point passed
    SIZE corner{}; // RoundRect: corner ellipse width and height
    int value = 0; // SaveDC: new level; RestoreDC: the argument; SetBkMode: mode; Set*Color: colour
    CString text;  // DrawText: the text (count applied)
    UINT format = 0;
    CPenSpec pen;
    CBrushSpec brush; // FillRect: the brush passed; otherwise the selected one
    LOGFONTW font{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = OPAQUE;
    bool clipped = false;
    CRegionShape clip;
};

class LUMIFROST_API CDeviceContext {
public:
    // dpi: the device's resolution (GetDeviceCaps LOGPIXELSX/LOGPIXELSY).
    explicit CDeviceContext(int dpi);
    virtual ~CDeviceContext();
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    int Dpi() const { return m_dpi; }
    const CDcState& State() const { return m_state; }
    int SaveLevel() const { return static_cast<int>(m_saved.size()); }

    // The work of the Windows-named functions below.
    HGDIOBJ Select(HGDIOBJ object);
    int Save();
    BOOL Restore(int level);
    int SelectClip(HRGN region);
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    BOOL MoveTo(int x, int y, POINT* previous);
    BOOL LineTo(int x, int y);
    int FillRect(const RECT& rect, HBRUSH brush);
    BOOL Shape(CDcOp op, const RECT& box, int ellipseWidth, int ellipseHeight);
    int DrawText(std::u16string_view text, const RECT& rect, UINT format);
    virtual int GetDeviceCaps(int index) const;
    // Width and line height of one line of text in the selected font, in logical
    // units (GetTextExtentPoint32W). The base answers from the font's height alone.
    virtual SIZE TextExtent(std::u16string_view text);
    // See BeginPaintBatch. Batches nest; the outermost end paints what is held.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

protected:
    // Back-end hooks. Geometry is logical, as passed; the state in force is State().
    virtual void PaintFillRect(const RECT& rect, const CBrushData& brush) = 0;
    // A rectangle with corners cut by an ellipse (0 × 0: square; box size: an ellipse),
    // filled with the selected brush and outlined with the selected pen.
    virtual void PaintShape(const RECT& box, int ellipseWidth, int ellipseHeight) = 0;
    // From the current position to the point, the point itself excluded.
    virtual void PaintLine(POINT from, POINT to) = 0;
    // Answers the text height, as DrawTextW does.
    virtual int PaintText(std::u16string_view text, const RECT& rect, UINT format) = 0;
    virtual void ClipChanged() {}
    // Called for every call once it ran, when recording is on.
    virtual void Record(const CDcCall&) {}
    void SetRecording(bool on) { m_recording = on; }

private:
    CDcCall Snapshot(CDcOp op) const;
    void Note(const CDcCall& call);

    int m_dpi;
    bool m_recording = false;
    CDcState m_state;
    std::vector<CDcState> m_saved;
};

// GDI's functions over HDC.
LUMIFROST_API int SaveDC(HDC dc);
// level > 0: back to that saved level; level < 0: that many levels back. The
// states above the restored one are dropped.
LUMIFROST_API BOOL RestoreDC(HDC dc, int level);
// Selects a copy of the region as the clip (null removes it); answers its complexity.
LUMIFROST_API int SelectClipRgn(HDC dc, HRGN region);
// Pens, brushes and fonts: answers the object selected before. Regions: as SelectClipRgn.
LUMIFROST_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
LUMIFROST_API int SetBkMode(HDC dc, int mode);
LUMIFROST_API int GetBkMode(HDC dc);
LUMIFROST_API COLORREF SetBkColor(HDC dc, COLORREF color);
LUMIFROST_API COLORREF SetTextColor(HDC dc, COLORREF color);
LUMIFROST_API COLORREF GetTextColor(HDC dc);
LUMIFROST_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
LUMIFROST_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
LUMIFROST_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
LUMIFROST_API BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth,
                             int ellipseHeight);
LUMIFROST_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
LUMIFROST_API BOOL LineTo(HDC dc, int x, int y);
// count -1: up to the terminating zero. Answers the height of the text drawn (0 on failure).
LUMIFROST_API int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
LUMIFROST_API int GetDeviceCaps(HDC dc, int index);
// Lets the back end hold the painting calls that follow (the calls themselves and their
// answers are as ever) and paint them at once, at the latest at the next clip change or
// EndPaintBatch; a back end that painted the very same calls under the same state before
// may put back the pixels it kept. A designer surface repaints the same picture often.
LUMIFROST_API void BeginPaintBatch(HDC dc);
LUMIFROST_API void EndPaintBatch(HDC dc);
