#pragma once
// A device context that paints nothing and keeps every call, with its arguments
// and the state in force, so that drawing code can be checked call by call.

#include "DeviceContext.h"

#include <vector>

class LUMIFROST_API CRecordingDC : public CDeviceContext {
public:
    explicit CRecordingDC(int dpi = 96);

    const std::vector<CDcCall>& Calls() const { return m_calls; }
    // The calls of one kind, in order.
    std::vector<CDcCall> Calls(CDcOp op) const;
    // Painting calls only (FillRect, Rectangle, Ellipse, RoundRect, LineTo, DrawText).
    std::vector<CDcCall> Drawings() const;
    void Clear() { m_calls.clear(); }

protected:
    void PaintFillRect(const RECT&, const CBrushData&) override {}
    void PaintShape(const RECT&, int, int) override {}
    void PaintLine(POINT, POINT) override {}
    // No font metrics here: a line is taken as tall as the font's height.
    int PaintText(std::u16string_view text, const RECT& rect, UINT format) override;
    void Record(const CDcCall& call) override { m_calls.push_back(call); }

private:
    std::vector<CDcCall> m_calls;
};
