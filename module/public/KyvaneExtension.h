#pragma once
// The extension object: one per player placed on a page. Its virtual operations,
// in declaration order, are the calling contract with the host. It holds the player
// settings as its base record, so they keep their member names.

#include "CString.h"
#include "Collections.h"
#include "ExtensionMembers.h"
#include "ImageList.h"
#include "Types.h"
#include "settings/PlayerSettings.h"

class CArchive;
struct CPublishSetup;
struct CIconFontLibrary;

class LUMIFROST_API CKyvaneExtension : public CPlayerSettings {
public:
    CKyvaneExtension();
    CKyvaneExtension(const CKyvaneExtension&) = delete;
    CKyvaneExtension& operator=(const CKyvaneExtension&) = delete;

    // --- virtual operations, in slot order ---
    virtual ~CKyvaneExtension();                                                        // 0
    virtual int GetVersion();                                                           // 1
    virtual void Draw(HDC hdc, const RECT* rect);                                       // 2
    virtual void Properties(HWND parent);                                               // 3
    virtual CString GetHtml(LPCWSTR hostText);                                          // 4
    virtual CString GetHeaderHtml();                                                    // 5
    virtual int CopyFiles(LPCWSTR folder, LPCWSTR unused);                              // 6
    virtual void Move(const RECT* rect);                                                // 7
    virtual void Serialize(CArchive& ar);                                               // 8
    virtual int UseDIV();                                                               // 9
    virtual void GetMinimumSize(int& width, int& height);                               // 10
    virtual CString GetBeginOfBodyHTML();                                               // 11
    virtual CString GetBkColor();                                                       // 12
    virtual CString GetBkImage();                                                       // 13
    virtual void IncludeFonts(CStringArray& fonts);                                     // 14
    virtual void IncludeResource(CStringArray& resources);                              // 15
    virtual void SetID(int newId);                                                      // 16
    virtual int GetURLCount();                                                          // 17
    virtual int IncludePngFix();                                                        // 18
    virtual CString GetEndOfBodyHTML();                                                 // 19
    virtual void SetSiteStructure(LPCWSTR structure);                                   // 20
    virtual CString GetFontLibrary();                                                   // 21
    virtual int GetAssetCount();                                                        // 22
    virtual CString GetAssetFileName(int index);                                        // 23
    virtual void SetAssetFileName(int index, LPCWSTR fileName);                         // 24
    virtual CString GetDocumentReadyScript();                                           // 25
    virtual void SetStyleSheet(LPCWSTR styleSheet);                                     // 26
    virtual CString GetTheme();                                                         // 27
    virtual void SetPublishFolders(const CStringArray& folders);                        // 28
    virtual void SetURL(int index, LPCWSTR url);                                        // 29
    virtual void SetRootFolder(LPCWSTR folder);                                         // 30
    virtual void SetSharedFolder(LPCWSTR folder);                                       // 31
    virtual CString GetStartofPageHTML();                                               // 32
    virtual CString GetUniqueName();                                                    // 33
    virtual CString GetCSS();                                                           // 34
    virtual void SetUniqueName(LPCWSTR name);                                           // 35
    virtual int GetDisplayMode();                                                       // 36
    virtual void LoadBreakpointData(int index, int unused);                             // 37
    virtual CString GetBreakPointCSS(int unused1, int unused2, int index, int unused4); // 38
    virtual void SetFontLibraryFolder(LPCWSTR iconFolder, LPCWSTR fontAwesomeFolder);   // 39
    virtual CString GetURL(int index);                                                  // 40

    // --- non-virtual members ---
    void SetDefaults();
    void ApplyPreset(int presetIndex);
    void StoreBreakpointData();
    CString GetPublishRoot(LPCWSTR folder);
    CString GetPublishSubFolder(LPCWSTR path);
    CString GetSharedFolder();
    CString PrepareImagesFolder(LPCWSTR baseFolder, LPCWSTR path);
    void LoadLogo();
    CString GetFamilyName(LPCWSTR iconFontName);
    CString GetFontAwesomeFileName();
    CString GetIconFontFileName(LPCWSTR iconFontName);
    CString GetIconFontGlyph(LPCWSTR iconFontName, LPCWSTR glyphName);
    void GetIconFontMap(LPCWSTR iconFontName, CStringArray& map);
    CString GetIconSVG(LPCWSTR glyphName);
    void OpenHelpFile();

    // --- members, in declaration order ---
    int logoWidth = 0;
    int logoHeight = 0;
    CImageList logoImages;
    RECT bounds{};
    int id = 0;

    // The player settings (fontName to visible, and iconFontFamily) come from CPlayerSettings.

    CStringArray publishFolders;
    CString rootFolder;
    CString sharedFolder;
    int breakpointIndex = -1;
    CMapStringToString breakpointData{10};
    CString iconFontFolder;
    CString fontAwesomeFolder;
    CMapStringToString glyphCache{10};
    // What the last CopyFiles could not do ("FILE: reason", one line each) and what it did
    // differently from the names given (a media file renamed so it does not replace the page).
    // CopyFiles answers 1 all the same, as hosts expect; a host that cares reads these.
    CStringArray copyFailures;
    CStringArray copyWarnings;

protected:
    void SetFont(LOGFONTW font);

private:
    CPublishSetup PublishSetup() const;
    CIconFontLibrary IconFontLibrary() const;
    void LowerPublishRules();
};

// Exported C functions, found by the host with dlsym.
extern "C" {
#define LUMIFROST_EXPORT(name, result, types) LUMIFROST_API result name types;
LUMIFROST_EXPORTED_FUNCTIONS(LUMIFROST_EXPORT)
#undef LUMIFROST_EXPORT
}
