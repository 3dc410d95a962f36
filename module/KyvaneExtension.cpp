#include "KyvaneExtension.h"

#include <algorithm>
#include <climits>

CKyvaneExtension::CKyvaneExtension() {
    breakpointIndex = -1;
    SetDefaults();
    LoadLogo();
}

CKyvaneExtension::~CKyvaneExtension() = default;

int CKyvaneExtension::GetVersion() {
    return 11;
}

void CKyvaneExtension::Move(const RECT* rect) {
    if (rect) {
        bounds = *rect;
    }
}

int CKyvaneExtension::UseDIV() {
    return 1;
}

void CKyvaneExtension::GetMinimumSize(int& width, int& height) {
    // In 64 bits: a made-up cover size near the int limit must not wrap round.
    auto tall = [this](long long extra, long long least) {
        return static_cast<int>(std::clamp<long long>(coverSize + extra, least, INT_MAX));
    };
    if (layout == 1) {
        width = 360;
        height = tall(260, 420);
    } else {
        width = 640;
        height = tall(160, 360);
    }
}

CString CKyvaneExtension::GetBeginOfBodyHTML() {
    return CString();
}
CString CKyvaneExtension::GetBkColor() {
    return CString();
}
CString CKyvaneExtension::GetBkImage() {
    return CString();
}
void CKyvaneExtension::IncludeFonts(CStringArray&) {}
void CKyvaneExtension::IncludeResource(CStringArray&) {}
void CKyvaneExtension::SetID(int newId) {
    id = newId;
}
int CKyvaneExtension::GetURLCount() {
    return 0;
}
int CKyvaneExtension::IncludePngFix() {
    return 0;
}
CString CKyvaneExtension::GetEndOfBodyHTML() {
    return CString();
}
void CKyvaneExtension::SetSiteStructure(LPCWSTR) {}
CString CKyvaneExtension::GetFontLibrary() {
    return CString();
}
CString CKyvaneExtension::GetDocumentReadyScript() {
    return CString();
}
void CKyvaneExtension::SetStyleSheet(LPCWSTR) {}
CString CKyvaneExtension::GetTheme() {
    return CString();
}

void CKyvaneExtension::SetPublishFolders(const CStringArray& folders) {
    publishFolders.RemoveAll();
    for (const CString& rule : folders) {
        publishFolders.Add(rule);
    }
}

void CKyvaneExtension::SetURL(int, LPCWSTR) {}
void CKyvaneExtension::SetRootFolder(LPCWSTR folder) {
    rootFolder = folder;
}
void CKyvaneExtension::SetSharedFolder(LPCWSTR folder) {
    sharedFolder = folder;
}
CString CKyvaneExtension::GetStartofPageHTML() {
    return CString();
}
CString CKyvaneExtension::GetUniqueName() {
    return CString();
}
void CKyvaneExtension::SetUniqueName(LPCWSTR) {}

int CKyvaneExtension::GetDisplayMode() {
    return displayMode == 1 ? 3 : displayMode;
}

void CKyvaneExtension::SetFontLibraryFolder(LPCWSTR iconFolder, LPCWSTR awesomeFolder) {
    iconFontFolder = iconFolder;
    fontAwesomeFolder = awesomeFolder;
}

CString CKyvaneExtension::GetURL(int) {
    return CString();
}

void CKyvaneExtension::SetFont(LOGFONTW) {}
