#include "KyvaneExtension.h"

CString CKyvaneExtension::GetBreakPointCSS(int, int, int, int) { return CString(); }
