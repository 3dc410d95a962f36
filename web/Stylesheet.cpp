// Per-object stylesheet rules: colours, border, shadow, font and sizes of one player.

#include "web/CssRules.h"
#include "web/Escape.h"
#include "web/Formatters.h"
#include "web/WebOutput.h"

#include <algorithm>

// Writes the rules block by block, each opened with Rule and closed with End. Selectors start from
// the object's own identifier, so several players on one page keep separate looks.
CString PlayerStylesheet(const CPlayerSettings& s) {
    CCssWriter css(1600 + 6 * static_cast<size_t>(s.fontName.GetLength()));
    css.Rule(u"#kv_$ID$");
    // With !important this also wins over a height in the element's style attribute, unless that
    // is marked the same way.
    css.Line(u"height: auto !important;");
    css.End();

    const CString glass = FormatColorRgba(s.glassColor, s.glassOpacity);
    css.Rule(u"#$ID$");
    // Custom properties are inherited, so rules for anything inside the player can read these
    // colours through var().
    css.Line(u"--glass-bg: ", glass, u";");
    css.Line(u"--accent-primary: ", FormatColorHex(s.accentPrimaryColor), u";");
    css.Line(u"--accent-secondary: ", FormatColorHex(s.accentSecondaryColor), u";");
    css.Line(u"--accent-tertiary: ", FormatColorHex(s.accentTertiaryColor), u";");
    css.Line(u"--ambient-base: ", FormatColorHex(s.ambientBaseColor), u";");
    css.Line(u"--ambient-center: ",
             FormatColorHex(BlendColors(s.ambientBaseColor, s.accentPrimaryColor, 210)), u";");
    css.Line(u"--text-main: ", FormatColorHex(s.textMainColor), u";");
    css.Line(u"--text-muted: ", FormatColorHex(s.textMutedColor), u";");
    css.Line(u"background: ", glass, u";");
    css.Line(u"border: ", s.borderWidth, u"px solid ", FormatColorRgba(s.playlistColor, 40), u";");
    css.Line(u"border-radius: ", s.borderRadius, u"px;");
    // The name stands inside a quoted CSS string, hence the escaping; the families after it are
    // fallbacks.
    css.Line(u"font-family: \"", EscapeCssString(s.fontName), u"\", Poppins, Arial, sans-serif;");
    css.Line(u"font-size: ", PointSizeToPixels(s.fontSize), u"px;");
    // Both must be above zero: with no blur, no shadow is written even if offsets are set.
    if (s.shadowAlpha > 0 && s.shadowBlur > 0) {
        css.Line(u"box-shadow: ", s.shadowOffsetX, u"px ", s.shadowOffsetY, u"px ", s.shadowBlur, u"px ",
                 FormatColorRgba(s.shadowColor, s.shadowAlpha), u";");
    }
    css.End();

    css.Rule(u"#$ID$ .glass-player-core");
    css.Px(u"padding-left", s.padding);
    css.Px(u"padding-right", s.padding);
    css.Px(u"padding-bottom", s.padding);
    css.End();

    css.Rule(u"#$ID$ .glass-artwork");
    css.Px(u"width", s.coverSize);
    css.Px(u"height", s.coverSize);
    // Never below 36: a spacing of 10 gives 32 and is raised to 36, while 20 gives 42.
    css.Px(u"margin-bottom", std::max(AddSaturated(s.spacing, 22), 36));
    css.End();

    css.Rule(u"#$ID$ .glass-thumbnail,", u"#$ID$ .glass-cover-img");
    css.Line(u"border-radius: 50%;");
    css.End();

    css.Rule(u"#$ID$ .glass-playlist");
    css.Line(u"background: ", FormatColorRgba(s.playlistColor, s.glassOpacity), u";");
    css.End();

    css.Rule(u"#$ID$ .glass-track");
    css.Line(u"padding: ", s.trackPaddingY, u"px ", s.trackPaddingX, u"px;");
    css.End();

    css.Rule(u"#$ID$ .glass-progress,", u"#$ID$ .glass-volume");
    // Half the thickness in whole pixels, at least 2: 9 gives 4, and 3 gives 1, raised to 2.
    css.Px(u"height", std::max(s.barThickness / 2, 2));
    css.Line(u"background: ", FormatColorHex(s.trackColor), u";");
    css.End();

    css.Rule(u"#$ID$ .glass-track.active");
    css.Line(u"background: ", FormatColorRgba(s.accentPrimaryColor, 31), u";");
    // Sets the border's colour alone; its width and style have to come from another rule.
    css.Line(u"border-color: ", FormatColorRgba(s.accentPrimaryColor, 89), u";");
    css.Line(u"box-shadow: 0 0 15px ", FormatColorRgba(s.accentPrimaryColor, 31), u";");
    css.End();

    css.Rule(u"#$ID$ .glass-controls");
    css.Px(u"gap", std::max(s.spacing, 8));
    css.End();

    // Worked out once and used for width and height, which keeps the button square.
    const int playSize = PlayButtonSize(s.controlSize);
    css.Rule(u"#$ID$ .glass-play-pause");
    css.Px(u"width", playSize);
    css.Px(u"height", playSize);
    css.Px(u"border-radius", std::max(s.controlRadius, 18));
    css.End();

    if (s.layout == 1) {
        // No space before the class: it must be on the player element itself. The added class also
        // makes this selector stronger than the plain identifier rule above.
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
