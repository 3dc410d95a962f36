// Every member of the extension object: each a few lines that hand the settings and the
// host's set-up to the subsystem that does the work.

#include "KyvaneExtension.h"

#include "Designer.h"
#include "ModuleState.h"
#include "Resources.h"
#include "iconfont/IconFonts.h"
#include "publish/Publishing.h"
#include "settings/SettingsRecord.h"
#include "web/WebOutput.h"

#include <algorithm>
#include <climits>

// Attach has to come before LoadLogo, which looks its bitmap up among the resources that attach
// registers.
CKyvaneExtension::CKyvaneExtension() {
    // Already done when the module was loaded; a program that links the object in does it here.
    LumifrostModuleAttach();
    // Set before SetDefaults, because that ends in StoreBreakpointData, which files the values
    // under the current index.
    breakpointIndex = -1;
    SetDefaults();
    LoadLogo();
}

CKyvaneExtension::~CKyvaneExtension() = default;

int CKyvaneExtension::GetVersion() {
    return 11;
}

void CKyvaneExtension::Move(const RECT* rect) {
    // A null rectangle leaves the earlier bounds in place.
    if (rect) {
        bounds = *rect;
    }
}

int CKyvaneExtension::UseDIV() {
    return 1;
}

// Only the height follows the cover. With layout 1 a coverSize of 300 gives 300 + 260 = 560, while
// 100 gives 360 and is raised to the least height of 420. With other layouts the same sizes give
// 460 and, from 260, the least height of 360.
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
// The resource lists passed in are left untouched, and the setters with empty bodies ignore their
// values.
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
    // The new rules replace the old ones instead of adding to them. They are copied in the case
    // given and stay so until LowerPublishRules runs.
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
    // Mode 1 is answered as 3; other values pass through unchanged.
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

// --- settings ---

void CKyvaneExtension::SetDefaults() {
    SetDefaultSettings(*this);
    // The defaults are also stored as the values of the current breakpoint, so the settings and
    // breakpointData agree after a reset.
    StoreBreakpointData();
}

void CKyvaneExtension::ApplyPreset(int presetIndex) {
    ApplyPresetColors(*this, presetIndex);
}

void CKyvaneExtension::StoreBreakpointData() {
    StoreBreakpointValues(*this, breakpointData, breakpointIndex);
}

void CKyvaneExtension::LoadBreakpointData(int index, int /*unused*/) {
    // The loaded index becomes the current one, so the next StoreBreakpointData writes to this
    // breakpoint. Nothing is stored here for the breakpoint being left; edits to it must be stored
    // before the switch.
    breakpointIndex = index;
    LoadBreakpointValues(*this, breakpointData, index);
}

void CKyvaneExtension::Serialize(CArchive& ar) {
    // The id and the breakpoint values are handed over separately from the settings, so that the
    // one call covers all three.
    SerializeSettings(ar, *this, id, breakpointData);
}

// --- web output ---

CPublishSetup CKyvaneExtension::PublishSetup() const {
    // Gathered anew for each call, so a folder or rule changed by a setter is seen by the next
    // operation. Where the rules must be in lower case, LowerPublishRules has to run before this.
    return {publishFolders, rootFolder, sharedFolder};
}

// Works in place, so the case the host gave is lost until SetPublishFolders is called again.
// Running it repeatedly changes nothing further, which lets each caller invoke it without
// checking.
void CKyvaneExtension::LowerPublishRules() {
    for (INT_PTR i = 0; i < publishFolders.GetSize(); ++i) {
        publishFolders.ElementAt(i).MakeLower();
    }
}

CString CKyvaneExtension::GetHtml(LPCWSTR) {
    return PlayerMarkup(*this, PublishSetup());
}

CString CKyvaneExtension::GetHeaderHtml() {
    LowerPublishRules();
    return PlayerHeadHtml(PublishSetup());
}

CString CKyvaneExtension::GetCSS() {
    return PlayerStylesheet(*this);
}

CString CKyvaneExtension::GetBreakPointCSS(int, int, int index, int) {
    // Of the four arguments only the third, the breakpoint index, is used. The values come from
    // breakpointData, with the current settings passed alongside.
    return PlayerBreakpointStylesheet(*this, breakpointData, index);
}

// --- publishing ---

CString CKyvaneExtension::GetPublishRoot(LPCWSTR folder) {
    return PublishRoot(PublishSetup(), folder);
}

CString CKyvaneExtension::GetSharedFolder() {
    return sharedFolder;
}

// The rules are kept in lower case once they have been consulted.
CString CKyvaneExtension::GetPublishSubFolder(LPCWSTR path) {
    LowerPublishRules();
    return PublishSubFolder(publishFolders, CString(path));
}

CString CKyvaneExtension::PrepareImagesFolder(LPCWSTR baseFolder, LPCWSTR path) {
    LowerPublishRules();
    return PrepareMediaFolder(PublishSetup(), baseFolder, path);
}

// Publishes into a local report, then replaces both message lists with its lines. The lists
// therefore describe the latest completed run only, and lines from an earlier run do not pile up.
// The second argument is ignored.
int CKyvaneExtension::CopyFiles(LPCWSTR folder, LPCWSTR) {
    LowerPublishRules();
    CCopyReport report;
    const int answer = PublishFiles(*this, PublishSetup(), folder, report);
    copyFailures.RemoveAll();
    copyWarnings.RemoveAll();
    for (const CString& line : report.failures) {
        copyFailures.Add(line);
    }
    for (const CString& line : report.warnings) {
        copyWarnings.Add(line);
    }
    return answer;
}

int CKyvaneExtension::GetAssetCount() {
    return AssetCount(tracks);
}

CString CKyvaneExtension::GetAssetFileName(int index) {
    // The leading :: is needed: the member of the same name hides the free function, and without
    // it the call would resolve to this method, which takes different arguments.
    return ::AssetFileName(tracks, index);
}

void CKyvaneExtension::SetAssetFileName(int index, LPCWSTR fileName) {
    ::SetAssetFileName(tracks, index, fileName);
}

// --- designer ---

void CKyvaneExtension::Draw(HDC hdc, const RECT* rect) {
    if (const CDesignerPart* designer = DesignerPart()) {
        designer->draw(*this, hdc, rect);
    }
}

void CKyvaneExtension::Properties(HWND parent) {
    const CDesignerPart* designer = DesignerPart();
    // The sheet edits this object directly and gets a callback for opening the manual. When there
    // is no designer part or edit answers false, neither the preset nor the breakpoint store below
    // is touched.
    if (!designer || !designer->edit(parent, *this, [this] { OpenHelpFile(); })) {
        return;
    }
    // The preset's colours go in before the store, so that the values kept for the current
    // breakpoint include them. In the other order the breakpoint would keep the colours from
    // before the preset.
    ApplyPreset(preset);
    StoreBreakpointData();
}

void CKyvaneExtension::OpenHelpFile() {
    // The module's own file, not the host's; the whole path, however long.
    if (const CDesignerPart* designer = DesignerPart()) {
        designer->openManual(GetModuleFileName(LumifrostModuleInstance()));
    }
}

// --- icon fonts ---

CIconFontLibrary CKyvaneExtension::IconFontLibrary() const {
    return {iconFontFolder, fontAwesomeFolder};
}

void CKyvaneExtension::GetIconFontMap(LPCWSTR iconFontName, CStringArray& map) {
    IconFontMap(IconFontLibrary(), iconFontName, map);
}

CString CKyvaneExtension::GetIconFontGlyph(LPCWSTR iconFontName, LPCWSTR glyphName) {
    // The cache is a member, so it lasts from one lookup to the next for the life of the object.
    return IconFontGlyph(IconFontLibrary(), glyphCache, iconFontName, glyphName);
}

CString CKyvaneExtension::GetFamilyName(LPCWSTR iconFontName) {
    return IconFamilyName(IconFontLibrary(), iconFontName);
}

CString CKyvaneExtension::GetIconFontFileName(LPCWSTR iconFontName) {
    return IconFontFileName(IconFontLibrary(), iconFontName);
}

CString CKyvaneExtension::GetFontAwesomeFileName() {
    return FontAwesomeFileName(IconFontLibrary());
}

CString CKyvaneExtension::GetIconSVG(LPCWSTR glyphName) {
    // The font is not an argument here: it is the iconFontFamily held by the object, unlike the
    // lookups above that take a font name.
    return IconSvg(IconFontLibrary(), iconFontFamily, glyphName);
}
