// Stylesheet rules for one responsive breakpoint: the six sizes its record holds.

#include "KyvaneExtension.h"
#include "web/CssRules.h"
#include "web/Formatters.h"

#include <algorithm>

CString CKyvaneExtension::GetBreakPointCSS(int, int, int index, int) {
    int size = fontSize;
    int corePadding = padding;
    int trackX = trackPaddingX;
    int trackY = trackPaddingY;
    int control = controlSize;
    int cover = coverSize;

    CString record;
    if (breakpointData.Lookup(FormatInt(index), record) && !record.IsEmpty()) {
        int* values[] = {&size, &corePadding, &trackX, &trackY, &control, &cover};
        for (int i = 0; i < 6; ++i) {
            CString field = ExtractField(record, i, u'|');
            if (!field.IsEmpty()) {
                *values[i] = ParseLeadingInt(field);
            }
        }
    }

    CCssWriter css(400);
    css.Rule(u"#$ID$");
    css.Line(u"font-size: " + PointSizeToPixels(size) + u"px;");
    css.End();

    css.Rule(u"#$ID$ .glass-player-core");
    css.Px(u"padding-left", corePadding);
    css.Px(u"padding-right", corePadding);
    css.Px(u"padding-bottom", corePadding);
    css.End();

    css.Rule(u"#$ID$ .glass-track");
    css.Line(u"padding: " + FormatInt(trackY) + u"px " + FormatInt(trackX) + u"px;");
    css.End();

    css.Rule(u"#$ID$ .glass-artwork");
    css.Px(u"width", cover);
    css.Px(u"height", cover);
    css.End();

    const int playSize = PlayButtonSize(control);
    css.Rule(u"#$ID$ .glass-play-pause");
    css.Px(u"width", playSize);
    css.Px(u"height", playSize);
    css.Px(u"font-size", std::max(control, 18));
    css.End();
    return css.Take();
}
