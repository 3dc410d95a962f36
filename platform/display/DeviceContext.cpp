/*
 * Turns GDI-style calls on an HDC into state changes and painting on a device context object. The
 * free functions at the end reject a null DC and forward to the methods, which check their
 * arguments, update the current state or call a back-end paint hook, and return the GDI-style
 * answer. When recording is on, a call that got past its argument checks is then handed to the
 * back end as a by-value snapshot. Current and saved states both count their selections on the
 * pen, brush and font they point to, so pushing, popping and swapping must keep those counts
 * balanced.
 */
#include "DeviceContext.h"

#include <algorithm>

namespace {
// The count says how many current or saved states point at the object. It is not ownership:
// nothing is deleted here when it drops to zero.
void Hold(HGDIOBJ object) {
    if (object) {
        ++object->selections;
    }
}

void Release(HGDIOBJ object) {
    if (object) {
        --object->selections;
    }
}

void HoldAll(const CDcState& s) {
    Hold(s.pen);
    Hold(s.brush);
    Hold(s.font);
}

void ReleaseAll(const CDcState& s) {
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
}

template <typename T> HGDIOBJ Swap(T*& slot, T* object) {
    T* previous = slot;
    // Holding the new object before releasing the old one means that reselecting the same object
    // never lets its count dip in between.
    Hold(object);
    Release(previous);
    slot = object;
    return previous;
}
} // namespace

// A dpi of zero or less becomes 96. The stock objects are held like selected ones, because the
// first Select or the destructor releases them again.
CDeviceContext::CDeviceContext(int dpi) : m_dpi(dpi > 0 ? dpi : 96) {
    // A fresh DC holds the black pen, the white brush and the system font.
    m_state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    m_state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    m_state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HoldAll(m_state);
}

// Each state still on the save stack has its own holds, so they are released too when saves were
// never matched by restores.
CDeviceContext::~CDeviceContext() {
    ReleaseAll(m_state);
    for (const CDcState& s : m_saved) {
        ReleaseAll(s);
    }
}

// Copies pen, brush and font by value, so a record stays valid after the objects change or go
// away. The three pointers are read without a check, so the slots must never become null. Callers
// take the snapshot after changing the state, then fill in the fields special to their call.
CDcCall CDeviceContext::Snapshot(CDcOp op) const {
    CDcCall call;
    call.op = op;
    call.pen = {m_state.pen->style, m_state.pen->width, m_state.pen->color};
    call.brush = {m_state.brush->style, m_state.brush->color};
    call.font = m_state.font->logFont;
    call.textColor = m_state.textColor;
    call.bkColor = m_state.bkColor;
    call.bkMode = m_state.bkMode;
    call.clipped = m_state.clipped;
    call.clip = m_state.clip;
    return call;
}

void CDeviceContext::Note(const CDcCall& call) {
    Record(call);
}

// The object's runtime type picks the slot. Null or any other kind of object answers null, changes
// nothing and is not recorded.
HGDIOBJ CDeviceContext::Select(HGDIOBJ object) {
    HGDIOBJ previous = nullptr;
    if (auto* pen = dynamic_cast<CPenData*>(object)) {
        previous = Swap(m_state.pen, pen);
    } else if (auto* brush = dynamic_cast<CBrushData*>(object)) {
        previous = Swap(m_state.brush, brush);
    } else if (auto* font = dynamic_cast<CFontData*>(object)) {
        previous = Swap(m_state.font, font);
    } else {
        return nullptr;
    }
    if (m_recording) {
        Note(Snapshot(CDcOp::SelectObject));
    }
    return previous;
}

int CDeviceContext::Save() {
    m_saved.push_back(m_state);
    // The pushed copy needs its own holds beside those of the current state: after one Save, a
    // selected pen is counted twice by this context.
    HoldAll(m_state);
    const int level = SaveLevel();
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::SaveDC);
        call.value = level;
        Note(call);
    }
    return level;
}

BOOL CDeviceContext::Restore(int level) {
    const int count = SaveLevel();
    // A negative level counts back from the top: with 3 saved states, -1 gives 3 and -3 gives 1,
    // while -4 gives 0 and is refused before anything changes.
    const int target = level < 0 ? count + level + 1 : level;
    if (level == 0 || target < 1 || target > count) {
        return FALSE;
    }
    while (SaveLevel() > target) {
        ReleaseAll(m_saved.back());
        m_saved.pop_back();
    }
    // The current state's holds must go before it is overwritten, or its objects would stay
    // counted for good. Restoring to level 2 of 3 leaves one saved state, since the restored one
    // is popped as well.
    ReleaseAll(m_state);
    m_state = m_saved.back(); // its holds move over to the current state
    m_saved.pop_back();
    // Sent once after the whole restore, however many levels were dropped, so the back end sees
    // the final clip in State().
    ClipChanged();
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::RestoreDC);
        call.value = level;
        Note(call);
    }
    return TRUE;
}

// The shape is copied and the region gets no selection count, so later changes to the region do
// not reach this clip. Removing the clip answers SIMPLEREGION.
int CDeviceContext::SelectClip(HRGN region) {
    int result = SIMPLEREGION;
    if (region) {
        m_state.clipped = true;
        m_state.clip = region->shape;
        result = region->shape.Complexity();
    } else {
        m_state.clipped = false;
        m_state.clip = {};
    }
    ClipChanged();
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::SelectClipRgn);
        call.value = result;
        Note(call);
    }
    return result;
}

int CDeviceContext::SetBkMode(int mode) {
    // An unknown mode leaves the state alone and is not recorded. The answer 0 cannot be mistaken
    // for a previous mode, as those are 1 or 2.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    const int previous = m_state.bkMode;
    m_state.bkMode = mode;
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::SetBkMode);
        call.value = mode;
        Note(call);
    }
    return previous;
}

COLORREF CDeviceContext::SetBkColor(COLORREF color) {
    const COLORREF previous = m_state.bkColor;
    // Only the low 24 bits are kept, while the record's value below keeps the argument as passed:
    // 0x01FFFFFF is stored as 0xFFFFFF.
    m_state.bkColor = color & 0xFFFFFF;
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::SetBkColor);
        call.value = static_cast<int>(color);
        Note(call);
    }
    return previous;
}

COLORREF CDeviceContext::SetTextColor(COLORREF color) {
    const COLORREF previous = m_state.textColor;
    m_state.textColor = color & 0xFFFFFF;
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::SetTextColor);
        call.value = static_cast<int>(color);
        Note(call);
    }
    return previous;
}

BOOL CDeviceContext::MoveTo(int x, int y, POINT* previous) {
    if (previous) {
        *previous = m_state.position;
    }
    m_state.position = {x, y};
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::MoveToEx);
        call.to = {x, y};
        Note(call);
    }
    return TRUE;
}

BOOL CDeviceContext::LineTo(int x, int y) {
    const POINT from = m_state.position;
    const POINT to{x, y};
    // A null pen draws nothing, yet the position still moves. It moves after painting, so during
    // PaintLine State() still shows the starting point.
    if (m_state.pen->style != PS_NULL) {
        PaintLine(from, to);
    }
    m_state.position = to;
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::LineTo);
        call.from = from;
        call.to = to;
        Note(call);
    }
    return TRUE;
}

int CDeviceContext::FillRect(const RECT& rect, HBRUSH brush) {
    if (!brush) {
        return 0;
    }
    // Corners are not reordered here, unlike in Shape, so an inverted or empty rectangle paints
    // nothing. The call still answers 1 and is recorded.
    if (brush->style != BS_NULL && rect.right > rect.left && rect.bottom > rect.top) {
        PaintFillRect(rect, *brush);
    }
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::FillRect);
        call.rect = rect;
        // The brush passed in replaces the selected one that the snapshot took.
        call.brush = {brush->style, brush->color};
        Note(call);
    }
    return 1;
}

BOOL CDeviceContext::Shape(CDcOp op, const RECT& box, int ellipseWidth, int ellipseHeight) {
    // GDI orders the corners of a figure itself.
    const RECT ordered{std::min(box.left, box.right), std::min(box.top, box.bottom),
                       std::max(box.left, box.right), std::max(box.top, box.bottom)};
    // A box from (50,10) to (20,40) is painted as (20,10) to (50,40). One without width or height
    // is skipped, but still recorded with its corners as passed.
    if (ordered.right > ordered.left && ordered.bottom > ordered.top) {
        PaintShape(ordered, ellipseWidth, ellipseHeight);
    }
    if (m_recording) {
        CDcCall call = Snapshot(op);
        call.rect = box;
        call.corner = {ellipseWidth, ellipseHeight};
        Note(call);
    }
    return TRUE;
}

int CDeviceContext::DrawText(std::u16string_view text, const RECT& rect, UINT format) {
    const int height = PaintText(text, rect, format);
    if (m_recording) {
        CDcCall call = Snapshot(CDcOp::DrawText);
        call.rect = rect;
        // The record needs its own copy, because the view only borrows the caller's characters.
        call.text = CString(text);
        call.format = format;
        Note(call);
    }
    return height;
}

int CDeviceContext::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_dpi;
    case BITSPIXEL:
        return 32;
    default:
        return 0;
    }
}

// Estimates each UTF-16 unit as half the line height wide: 5 units at height -12 give 30 by 12.
// The sign of lfHeight is ignored and 0 counts as 16.
SIZE CDeviceContext::TextExtent(std::u16string_view text) {
    const LONG h = m_state.font->logFont.lfHeight;
    const LONG line = h == 0 ? 16 : (h < 0 ? -h : h);
    return {static_cast<LONG>(text.size()) * line / 2, line};
}

int SaveDC(HDC dc) {
    return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC dc, int level) {
    return dc ? dc->Restore(level) : FALSE;
}

int SelectClipRgn(HDC dc, HRGN region) {
    return dc ? dc->SelectClip(region) : RGN_ERROR;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object) {
        return nullptr;
    }
    // Regions are caught before Select, which has no slot for them. The result is a number cast to
    // a handle, so it must not be dereferenced or selected back.
    if (auto* region = dynamic_cast<CRegionData*>(object)) {
        // GDI answers the region's complexity through the handle type.
        return reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(dc->SelectClip(region)));
    }
    return dc->Select(object);
}

int SetBkMode(HDC dc, int mode) {
    return dc ? dc->SetBkMode(mode) : 0;
}

int GetBkMode(HDC dc) {
    return dc ? dc->State().bkMode : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    // CLR_INVALID cannot clash with a real previous colour, since stored colours have a zero top
    // byte.
    return dc ? dc->SetBkColor(color) : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return dc ? dc->SetTextColor(color) : CLR_INVALID;
}

COLORREF GetTextColor(HDC dc) {
    return dc ? dc->State().textColor : CLR_INVALID;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return dc && rect ? dc->FillRect(*rect, brush) : 0;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return dc ? dc->Shape(CDcOp::Rectangle, {left, top, right, bottom}, 0, 0) : FALSE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) {
        return FALSE;
    }
    // Works in 64 bits because the distance between two ints can exceed an int; it is then capped
    // at 0x7FFFFFFF. Passing the full box size as the corner ellipse, 100 for edges 10 and 110,
    // makes the shape a whole ellipse.
    auto span = [](int a, int b) {
        const long long d = static_cast<long long>(b) - a;
        return static_cast<int>(std::min<long long>(d < 0 ? -d : d, 0x7FFFFFFF));
    };
    const int w = span(left, right);
    const int h = span(top, bottom);
    return dc->Shape(CDcOp::Ellipse, {left, top, right, bottom}, w, h);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return dc ? dc->Shape(CDcOp::RoundRect, {left, top, right, bottom}, ellipseWidth, ellipseHeight) : FALSE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    return dc ? dc->MoveTo(x, y, previous) : FALSE;
}

BOOL LineTo(HDC dc, int x, int y) {
    return dc ? dc->LineTo(x, y) : FALSE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
    if (!dc || !text || !rect) {
        return 0;
    }
    // A negative count measures up to the terminating zero. Otherwise the count is used unchecked,
    // so the caller must supply at least that many units.
    const std::size_t length =
        count < 0 ? static_cast<std::size_t>(WideLength(text)) : static_cast<std::size_t>(count);
    return dc->DrawText(std::u16string_view(text, length), *rect, format);
}

int GetDeviceCaps(HDC dc, int index) {
    return dc ? dc->GetDeviceCaps(index) : 0;
}

// The base class hooks do nothing, so batching has an effect only in a back end that overrides
// them.
void BeginPaintBatch(HDC dc) {
    if (dc) {
        dc->BeginBatch();
    }
}

void EndPaintBatch(HDC dc) {
    if (dc) {
        dc->EndBatch();
    }
}
