// Per-object stylesheet rules: colours, border, shadow, font and sizes of one player.

#include "KyvaneExtension.h"
#include "web/CssRules.h"
#include "web/Escape.h"
#include "web/Formatters.h"

#include <algorithm>

CString CKyvaneExtension::GetCSS() {
    CCssWriter css(1600 + 6 * static_cast<size_t>(fontName.GetLength()));
    css.Rule(u"#kv_$ID$");
    css.Line(u"height: auto !important;");
    css.End();

    const CString glass = FormatColorRgba(glassColor, glassOpacity);
    css.Rule(u"#$ID$");
    css.Line(u"--glass-bg: " + glass + u";");
    css.Line(u"--accent-primary: " + FormatColorHex(accentPrimaryColor) + u";");
    css.Line(u"--accent-secondary: " + FormatColorHex(accentSecondaryColor) + u";");
    css.Line(u"--accent-tertiary: " + FormatColorHex(accentTertiaryColor) + u";");
    css.Line(u"--ambient-base: " + FormatColorHex(ambientBaseColor) + u";");
    css.Line(u"--ambient-center: " + FormatColorHex(BlendColors(ambientBaseColor, accentPrimaryColor, 210)) +
             u";");
    css.Line(u"--text-main: " + FormatColorHex(textMainColor) + u";");
    css.Line(u"--text-muted: " + FormatColorHex(textMutedColor) + u";");
    css.Line(u"background: " + glass + u";");
    css.Line(u"border: " + FormatInt(borderWidth) + u"px solid " + FormatColorRgba(playlistColor, 40) + u";");
    css.Line(u"border-radius: " + FormatInt(borderRadius) + u"px;");
    css.Line(u"font-family: \"" + EscapeCssString(fontName) + u"\", Poppins, Arial, sans-serif;");
    css.Line(u"font-size: " + PointSizeToPixels(fontSize) + u"px;");
    if (shadowAlpha > 0 && shadowBlur > 0) {
        css.Line(u"box-shadow: " + FormatInt(shadowOffsetX) + u"px " + FormatInt(shadowOffsetY) + u"px " +
                 FormatInt(shadowBlur) + u"px " + FormatColorRgba(shadowColor, shadowAlpha) + u";");
    }
    css.End();

    css.Rule(u"#$ID$ .glass-player-core");
    css.Px(u"padding-left", padding);
    css.Px(u"padding-right", padding);
    css.Px(u"padding-bottom", padding);
    css.End();

    css.Rule(u"#$ID$ .glass-artwork");
    css.Px(u"width", coverSize);
    css.Px(u"height", coverSize);
    css.Px(u"margin-bottom", std::max(AddSaturated(spacing, 22), 36));
    css.End();

    css.Rule(u"#$ID$ .glass-thumbnail,", u"#$ID$ .glass-cover-img");
    css.Line(u"border-radius: 50%;");
    css.End();

    css.Rule(u"#$ID$ .glass-playlist");
    css.Line(u"background: " + FormatColorRgba(playlistColor, glassOpacity) + u";");
    css.End();

    css.Rule(u"#$ID$ .glass-track");
    css.Line(u"padding: " + FormatInt(trackPaddingY) + u"px " + FormatInt(trackPaddingX) + u"px;");
    css.End();

    css.Rule(u"#$ID$ .glass-progress,", u"#$ID$ .glass-volume");
    css.Px(u"height", std::max(barThickness / 2, 2));
    css.Line(u"background: " + FormatColorHex(trackColor) + u";");
    css.End();

    css.Rule(u"#$ID$ .glass-track.active");
    css.Line(u"background: " + FormatColorRgba(accentPrimaryColor, 31) + u";");
    css.Line(u"border-color: " + FormatColorRgba(accentPrimaryColor, 89) + u";");
    css.Line(u"box-shadow: 0 0 15px " + FormatColorRgba(accentPrimaryColor, 31) + u";");
    css.End();

    css.Rule(u"#$ID$ .glass-controls");
    css.Px(u"gap", std::max(spacing, 8));
    css.End();

    const int playSize = PlayButtonSize(controlSize);
    css.Rule(u"#$ID$ .glass-play-pause");
    css.Px(u"width", playSize);
    css.Px(u"height", playSize);
    css.Px(u"border-radius", std::max(controlRadius, 18));
    css.End();

    if (layout == 1) {
        css.Rule(u"#$ID$.glass-compact");
        css.Line(u"flex-direction: column;");
        css.End();
        css.Rule(u"#$ID$.glass-compact .glass-playlist");
        css.Line(u"width: 100%;");
        css.Line(u"min-width: 0;");
        css.End();
    }
    return css.Take();
}
