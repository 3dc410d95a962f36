#include "KyvaneExtension.h"

CString CKyvaneExtension::GetHtml(LPCWSTR) { return CString(); }
