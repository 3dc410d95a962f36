#pragma once
// Painting helpers of the window layer on the device context: frames, focus
// rectangles, the classic frame controls, text extents, the paint DC of a
// window and an off-screen buffer copied to its target in one transfer.

#include "DeviceContext.h"
#include "Window.h"

#include <memory>

// DrawFrameControl.
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;

LUMIFROST_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// A dotted one-pixel frame.
LUMIFROST_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
// DFC_SCROLL with DFCS_SCROLLDOWN: the classic raised (or pushed) button face with a down arrow.
LUMIFROST_API BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
// Extent of the text in the DC's selected font (the application font when none is).
LUMIFROST_API BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);

// The DC of a window's paint event, as BeginPaint/EndPaint give it.
class LUMIFROST_API CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }

private:
    std::unique_ptr<CDeviceContext> m_dc;
};

// An off-screen bitmap the size of rect: everything is drawn into it, and the
// destructor copies it onto the target in one transfer.
class LUMIFROST_API CMemDC {
public:
    CMemDC(HDC target, const RECT& rect);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
