// The entry of lumifrost-player-designer.so: the preview and the property sheet.
#include "Designer.h"

#include "preview/Preview.h"
#include "ui/HelpPage.h"
#include "ui/Properties.h"

extern "C" LUMIFROST_API const CDesignerPart* LumifrostDesignerPart() {
    static const CDesignerPart part{DrawPreview, EditPlayerSettings, OpenManual};
    return &part;
}
