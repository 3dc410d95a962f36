#include "KyvaneExtension.h"

CString CKyvaneExtension::GetIconSVG(LPCWSTR) { return CString(); }
