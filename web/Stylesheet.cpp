#include "KyvaneExtension.h"

CString CKyvaneExtension::GetCSS() { return CString(); }
