/*
 * Stands in for a painting device context by keeping calls instead of drawing them. The
 * constructor turns recording on, Record appends to one list, and the queries copy matching
 * entries out in call order. PaintText alone has a result to give, so it works out a text height
 * from the selected font.
 */
#include "DeviceContextRecording.h"

#include <cstdlib>

CRecordingDC::CRecordingDC(int dpi) : CDeviceContext(dpi) {
    SetRecording(true);
}

std::vector<CDcCall> CRecordingDC::Calls(CDcOp op) const {
    std::vector<CDcCall> out;
    for (const CDcCall& c : m_calls) {
        if (c.op == op) {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<CDcCall> CRecordingDC::Drawings() const {
    std::vector<CDcCall> out;
    for (const CDcCall& c : m_calls) {
        switch (c.op) {
        case CDcOp::FillRect:
        case CDcOp::Rectangle:
        case CDcOp::Ellipse:
        case CDcOp::RoundRect:
        case CDcOp::LineTo:
        case CDcOp::DrawText:
            out.push_back(c);
            break;
        default:
            break;
        }
    }
    return out;
}

int CRecordingDC::PaintText(std::u16string_view text, const RECT& rect, UINT format) {
    if (text.empty()) {
        return 0;
    }
    const LONG h = State().font->logFont.lfHeight;
    const int line = h == 0 ? 16 : std::abs(h);
    int lines = 1;
    if (!(format & DT_SINGLELINE)) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A CR LF pair counts once, at its LF, and a lone CR counts as well, so a, CR LF, b,
            // CR, c makes three lines.
            if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) {
                ++lines;
            }
        }
    }
    const int height = line * lines;
    if (format & DT_SINGLELINE) {
        // The answer runs from the rectangle's top to the text's bottom: a 16 pixel line centred
        // in 40 gives 12 + 16 = 28.
        if (format & DT_VCENTER) {
            return (rect.bottom - rect.top - height) / 2 + height;
        }
        if (format & DT_BOTTOM) {
            return rect.bottom - rect.top;
        }
    }
    return height;
}
