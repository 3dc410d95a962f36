#include "KyvaneExtension.h"

CString CKyvaneExtension::GetFamilyName(LPCWSTR name) { return CString(name); }
CString CKyvaneExtension::GetFontAwesomeFileName() { return fontAwesomeFolder + u"fontawesome-webfont.ttf"; }
CString CKyvaneExtension::GetIconFontFileName(LPCWSTR) { return CString(); }
CString CKyvaneExtension::GetIconFontGlyph(LPCWSTR, LPCWSTR) { return CString(); }
void CKyvaneExtension::GetIconFontMap(LPCWSTR, CStringArray&) {}
