// The designer part linked into the program, for programs that link the extension object.
#include "Designer.h"

extern "C" const CDesignerPart* LumifrostDesignerPart();

const CDesignerPart* DesignerPart() {
    return LumifrostDesignerPart();
}
