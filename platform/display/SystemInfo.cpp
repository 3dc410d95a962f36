// What the window system answers about itself: resolution, metrics, colours and fonts.
#include "WindowData.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
int g_dpi = 0;
} // namespace

// A value of zero or less drops the override, and the DPI comes from the primary screen again.
void SetSystemDpi(int dpi) {
    g_dpi = dpi;
}

// The override wins; otherwise the primary screen's horizontal logical DPI is rounded to a whole
// number, with 96 standing in while there is no screen.
int GetSystemDpi() {
    if (g_dpi > 0) {
        return g_dpi;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int GetSystemMetrics(int index) {
    const int dpi = GetSystemDpi();
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXSCREEN:
        return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN:
        return screen ? screen->geometry().height() : 0;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXVSCROLL:
    case SM_CXHTHUMB:
    case SM_CYVTHUMB:
        // 17 pixels at 96 DPI, scaled with the DPI: 34 at 192.
        return MulDiv(17, dpi, 96);
    default:
        return 0;
    }
}

// Reads the application palette at each call, so a palette change shows at the next one. An index
// without a case gets the window background.
COLORREF GetSysColor(int index) {
    const QPalette pal = QApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_WINDOW:
        c = pal.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        c = pal.color(QPalette::Text);
        break;
    case COLOR_HIGHLIGHT:
        c = pal.color(QPalette::Highlight);
        break;
    case COLOR_BTNFACE:
        c = pal.color(QPalette::Button);
        break;
    case COLOR_BTNSHADOW:
        c = pal.color(QPalette::Mid);
        break;
    case COLOR_GRAYTEXT:
        c = pal.color(QPalette::Disabled, QPalette::Text);
        break;
    case COLOR_BTNTEXT:
        c = pal.color(QPalette::ButtonText);
        break;
    case COLOR_BTNHIGHLIGHT:
        c = pal.color(QPalette::Light);
        break;
    case COLOR_3DDKSHADOW:
        c = pal.color(QPalette::Shadow);
        break;
    case COLOR_3DLIGHT:
        c = pal.color(QPalette::Midlight);
        break;
    default:
        c = pal.color(QPalette::Window);
        break;
    }
    return RGB(c.red(), c.green(), c.blue());
}

// Size, weight and slant come from QFontInfo, the font Qt really picked, so a size given in points
// arrives as pixels; the family is the name asked for. The negative height marks a character
// height, which QtFontFromLogFont takes back as pixels unchanged.
void LogFontFromQtFont(const QFont& font, LOGFONTW& out) {
    out = LOGFONTW{};
    const QFontInfo info(font);
    out.lfHeight = -info.pixelSize();
    out.lfWeight = info.bold() ? 700 : 400;
    out.lfItalic = info.italic() ? 1 : 0;
    const QString family = font.family();
    lstrcpynW(out.lfFaceName, reinterpret_cast<const char16_t*>(family.utf16()), LF_FACESIZE);
}

QFont QtFontFromLogFont(const LOGFONTW& lf) {
    QFont font = QApplication::font();
    const QString face = QString::fromUtf16(lf.lfFaceName);
    if (!face.isEmpty()) {
        font.setFamilies({face});
    }
    int pixels = 12;
    if (lf.lfHeight < 0) {
        pixels = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A positive height means the whole cell, ascent plus descent, so the font is probed at
        // that pixel size and rescaled. For 20 with a probed cell of 24: 20 * 20 / 24 = 16.7, so
        // 17 pixels.
        font.setPixelSize(lf.lfHeight);
        const QFontMetrics probe(font);
        const int cell = probe.ascent() + probe.descent();
        pixels =
            cell > 0 ? static_cast<int>(std::lround(double(lf.lfHeight) * lf.lfHeight / cell)) : lf.lfHeight;
    }
    font.setPixelSize(std::max(pixels, 1));
    // Weight 0 leaves the choice open and becomes 400; other values are held within the 1 to 1000
    // that QFont takes.
    font.setWeight(
        static_cast<QFont::Weight>(lf.lfWeight == 0 ? 400 : std::clamp<int>(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    return font;
}

SIZE MeasureText(const LOGFONTW& font, const CString& text) {
    const QFontMetrics fm(QtFontFromLogFont(font));
    const QString s = QString::fromUtf16(text.GetString(), text.GetLength());
    return SIZE{fm.horizontalAdvance(s), fm.height()};
}

BOOL SystemParametersInfoW(UINT action, UINT, void* value, UINT) {
    if (action != SPI_GETNONCLIENTMETRICS || !value) {
        return FALSE;
    }
    auto* m = static_cast<NONCLIENTMETRICSW*>(value);
    const int dpi = GetSystemDpi();
    QFont font = QApplication::font();
    LOGFONTW lf{};
    LogFontFromQtFont(font, lf);
    // Nine points in pixels, at 72 points to the inch: 9 * 96 / 72 = 12 at 96 DPI, stored as -12.
    // This replaces the application font's own size; its family, weight and slant stay.
    lf.lfHeight = -MulDiv(9, dpi, 72);
    m->iScrollWidth = m->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
    m->lfCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = lf;
    return TRUE;
}
