#pragma once
// Helpers for tests that paint real pixels: a GUI application for fonts, and
// pixel reads in COLORREF terms.

#include "Types.h"

#include <QApplication>
#include <QImage>

#include <algorithm>

// Fonts need a GUI application; a widget one also serves widget tests in the same
// program. Made once per test program, kept to the end.
inline void EnsureGuiApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

constexpr COLORREF kTransparent = 0xFF000000; // no COLORREF has a top byte

// The pixel as 0x00BBGGRR, or kTransparent where nothing was painted.
inline COLORREF PixelAt(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return kTransparent;
    }
    const QRgb p = image.pixel(x, y);
    if (qAlpha(p) == 0) {
        return kTransparent;
    }
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Columns and rows that hold any painted pixel of the area.
struct CInk {
    int left = -1, top = -1, right = -1, bottom = -1; // inclusive; -1 when no ink
    bool Any() const { return left >= 0; }
};

inline CInk InkIn(const QImage& image, int x1, int y1, int x2, int y2, COLORREF background = kTransparent) {
    CInk ink;
    for (int y = std::max(y1, 0); y < std::min(y2, image.height()); ++y) {
        for (int x = std::max(x1, 0); x < std::min(x2, image.width()); ++x) {
            if (PixelAt(image, x, y) != background) {
                if (!ink.Any()) {
                    ink = {x, y, x, y};
                }
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}
