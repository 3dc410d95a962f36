#include "KyvaneExtension.h"

CString CKyvaneExtension::GetHeaderHtml() { return CString(); }
