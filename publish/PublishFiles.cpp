#include "KyvaneExtension.h"

int CKyvaneExtension::CopyFiles(LPCWSTR, LPCWSTR) { return 1; }
CString CKyvaneExtension::GetPublishRoot(LPCWSTR folder) { return rootFolder.IsEmpty() ? CString(folder) : rootFolder; }
CString CKyvaneExtension::GetPublishSubFolder(LPCWSTR) { return CString(); }
CString CKyvaneExtension::GetSharedFolder() { return sharedFolder; }
CString CKyvaneExtension::PrepareImagesFolder(LPCWSTR, LPCWSTR) { return CString(); }
