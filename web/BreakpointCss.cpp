// Stylesheet rules for one responsive breakpoint: the six sizes its record holds.

#include "settings/SettingsRecord.h"
#include "web/CssRules.h"
#include "web/Formatters.h"
#include "web/WebOutput.h"

#include <algorithm>

CString PlayerBreakpointStylesheet(const CPlayerSettings& s, const CMapStringToString& breakpointData,
                                   int index) {
    // The settings' own values are the starting point and stand unchanged when this breakpoint has
    // no record or an empty one.
    CBreakpointValues values = s.BreakpointValues();
    CString record;
    // Records are keyed by the index in decimal text, so index 2 looks up "2".
    if (breakpointData.Lookup(FormatInt(index), record) && !record.IsEmpty()) {
        ReadBreakpointRecord(record, values);
    }
    const int size = values.fontSize;
    const int corePadding = values.padding;
    const int trackX = values.trackPaddingX;
    const int trackY = values.trackPaddingY;
    const int control = values.controlSize;
    const int cover = values.coverSize;

    CCssWriter css(400);
    css.Rule(u"#$ID$");
    css.Line(u"font-size: ", PointSizeToPixels(size), u"px;");
    css.End();

    css.Rule(u"#$ID$ .glass-player-core");
    css.Px(u"padding-left", corePadding);
    css.Px(u"padding-right", corePadding);
    css.Px(u"padding-bottom", corePadding);
    css.End();

    css.Rule(u"#$ID$ .glass-track");
    // The CSS shorthand takes the vertical padding first: trackY 8 and trackX 12 give "padding:
    // 8px 12px;".
    css.Line(u"padding: ", trackY, u"px ", trackX, u"px;");
    css.End();

    css.Rule(u"#$ID$ .glass-artwork");
    css.Px(u"width", cover);
    css.Px(u"height", cover);
    css.End();

    // The button and its icon have separate minimums. A control size of 4 gives a 36 px button
    // with an 18 px icon; 40 gives 70 and 40.
    const int playSize = PlayButtonSize(control);
    css.Rule(u"#$ID$ .glass-play-pause");
    css.Px(u"width", playSize);
    css.Px(u"height", playSize);
    css.Px(u"font-size", std::max(control, 18));
    css.End();
    return css.Take();
}
