#include "KyvaneExtension.h"

int CKyvaneExtension::GetAssetCount() { return 0; }
CString CKyvaneExtension::GetAssetFileName(int) { return CString(); }
void CKyvaneExtension::SetAssetFileName(int, LPCWSTR) {}
