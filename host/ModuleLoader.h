#pragma once
// The player module as a host reaches it: loaded by file name with dlopen, the five exported
// functions found with dlsym, and the non-virtual members of CKyvaneExtension resolved by
// their mangled names. The host never links the module; virtual operations are called through
// the object's table, data members are read through the shared header.

#include "KyvaneExtension.h"

#include <memory>
#include <string>

class CPlayerModule;

// Deletes through the module's DeleteExtensionObject, never with the host's allocator.
struct CExtensionDeleter {
    const CPlayerModule* module = nullptr;
    void operator()(CKyvaneExtension* object) const;
};
using CExtensionPtr = std::unique_ptr<CKyvaneExtension, CExtensionDeleter>;

class CPlayerModule {
public:
    // Loads the module or throws CHostError naming the file and the loader's reason.
    explicit CPlayerModule(const std::string& path);
    CPlayerModule(const CPlayerModule&) = delete;
    CPlayerModule& operator=(const CPlayerModule&) = delete;
    ~CPlayerModule();

    const std::string& Path() const { return m_path; }

    // The five exported functions.
    HBITMAP GetToolbarBitmap() const { return m_getToolbarBitmap(); }
    CString GetToolbarText() const;
    CString GetDescription() const;
    // A new object with the default settings; throws CHostError when the module answers null.
    CExtensionPtr CreateObject() const;
    void DeleteObject(CKyvaneExtension* object) const { m_deleteExtensionObject(object); }

    // Non-virtual members of the extension object.
    void SetDefaults(CKyvaneExtension& object) const;
    void ApplyPreset(CKyvaneExtension& object, int presetIndex) const;
    void StoreBreakpointData(CKyvaneExtension& object) const;
    CString GetPublishRoot(CKyvaneExtension& object, LPCWSTR folder) const;
    CString GetPublishSubFolder(CKyvaneExtension& object, LPCWSTR path) const;
    CString GetSharedFolder(CKyvaneExtension& object) const;
    CString GetFamilyName(CKyvaneExtension& object, LPCWSTR iconFontName) const;
    CString GetFontAwesomeFileName(CKyvaneExtension& object) const;
    CString GetIconFontFileName(CKyvaneExtension& object, LPCWSTR iconFontName) const;
    CString GetIconFontGlyph(CKyvaneExtension& object, LPCWSTR iconFontName, LPCWSTR glyphName) const;
    void GetIconFontMap(CKyvaneExtension& object, LPCWSTR iconFontName, CStringArray& map) const;
    CString GetIconSVG(CKyvaneExtension& object, LPCWSTR glyphName) const;
    void OpenHelpFile(CKyvaneExtension& object) const;

    // The mangled names looked up, for tests and diagnostics.
    struct CMemberSymbol {
        const char* member;
        const char* symbol;
    };
    static const CMemberSymbol* MemberSymbols(int& count);

private:
    void* Symbol(const char* name) const;
    template <typename Member> Member ResolveMember(const char* symbol) const;

    std::string m_path;
    void* m_handle = nullptr;
    HBITMAP (*m_getToolbarBitmap)() = nullptr;
    int (*m_getToolbarText)(LPWSTR, UINT) = nullptr;
    CKyvaneExtension* (*m_createExtensionObject)() = nullptr;
    void (*m_deleteExtensionObject)(CKyvaneExtension*) = nullptr;
    int (*m_getDescription)(LPWSTR, UINT) = nullptr;

    void (CKyvaneExtension::*m_setDefaults)() = nullptr;
    void (CKyvaneExtension::*m_applyPreset)(int) = nullptr;
    void (CKyvaneExtension::*m_storeBreakpointData)() = nullptr;
    CString (CKyvaneExtension::*m_getPublishRoot)(LPCWSTR) = nullptr;
    CString (CKyvaneExtension::*m_getPublishSubFolder)(LPCWSTR) = nullptr;
    CString (CKyvaneExtension::*m_getSharedFolder)() = nullptr;
    CString (CKyvaneExtension::*m_getFamilyName)(LPCWSTR) = nullptr;
    CString (CKyvaneExtension::*m_getFontAwesomeFileName)() = nullptr;
    CString (CKyvaneExtension::*m_getIconFontFileName)(LPCWSTR) = nullptr;
    CString (CKyvaneExtension::*m_getIconFontGlyph)(LPCWSTR, LPCWSTR) = nullptr;
    void (CKyvaneExtension::*m_getIconFontMap)(LPCWSTR, CStringArray&) = nullptr;
    CString (CKyvaneExtension::*m_getIconSVG)(LPCWSTR) = nullptr;
    void (CKyvaneExtension::*m_openHelpFile)() = nullptr;
};

// The module file name the host looks for beside its own executable.
constexpr const char* kModuleFileName = "lumifrost-player.kvx64";

// Where the module is loaded from: the global option --module PATH, else the folder of the
// running executable (/proc/self/exe).
void SetModulePath(const std::string& path);
std::string ModulePath();
// The process's one loaded module, loaded on first use (throws CHostError when it cannot be).
const CPlayerModule& PlayerModule();
