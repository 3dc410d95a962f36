#include "ModuleLoader.h"

#include "HostError.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>

namespace {

const CPlayerModule::CMemberSymbol kMemberSymbols[] = {
    {"SetDefaults", "_ZN16CKyvaneExtension11SetDefaultsEv"},
    {"ApplyPreset", "_ZN16CKyvaneExtension11ApplyPresetEi"},
    {"StoreBreakpointData", "_ZN16CKyvaneExtension19StoreBreakpointDataEv"},
    {"GetPublishRoot", "_ZN16CKyvaneExtension14GetPublishRootEPKDs"},
    {"GetPublishSubFolder", "_ZN16CKyvaneExtension19GetPublishSubFolderEPKDs"},
    {"GetSharedFolder", "_ZN16CKyvaneExtension15GetSharedFolderEv"},
    {"GetFamilyName", "_ZN16CKyvaneExtension13GetFamilyNameEPKDs"},
    {"GetFontAwesomeFileName", "_ZN16CKyvaneExtension22GetFontAwesomeFileNameEv"},
    {"GetIconFontFileName", "_ZN16CKyvaneExtension19GetIconFontFileNameEPKDs"},
    {"GetIconFontGlyph", "_ZN16CKyvaneExtension16GetIconFontGlyphEPKDsS1_"},
    {"GetIconFontMap", "_ZN16CKyvaneExtension14GetIconFontMapEPKDsR12CStringArray"},
    {"GetIconSVG", "_ZN16CKyvaneExtension10GetIconSVGEPKDs"},
    {"OpenHelpFile", "_ZN16CKyvaneExtension12OpenHelpFileEv"},
};

const char* SymbolOf(const char* member) {
    for (const auto& entry : kMemberSymbols) {
        if (std::strcmp(entry.member, member) == 0) {
            return entry.symbol;
        }
    }
    return nullptr;
}

// Calls a missing member would make: the module was built without it.
template <typename Member> void Require(Member member, const char* name, const std::string& path) {
    if (!member) {
        throw CHostError(path + ": the module has no CKyvaneExtension::" + name);
    }
}

std::string g_modulePath;

} // namespace

void CExtensionDeleter::operator()(CKyvaneExtension* object) const {
    if (module) {
        module->DeleteObject(object);
    }
}

CPlayerModule::CPlayerModule(const std::string& path) : m_path(path) {
    // RTLD_LOCAL: the module's symbols stay out of the process's global scope, as for any plug-in.
    // A bare file name would make dlopen search the library path instead of the named file.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        throw CHostError("cannot load the player module " + path + ": " +
                         (reason ? reason : "unknown error"));
    }
    m_getToolbarBitmap = reinterpret_cast<HBITMAP (*)()>(Symbol("GetToolbarBitmap"));
    m_getToolbarText = reinterpret_cast<int (*)(LPWSTR, UINT)>(Symbol("GetToolbarText"));
    m_createExtensionObject = reinterpret_cast<CKyvaneExtension* (*)()>(Symbol("CreateExtensionObject"));
    m_deleteExtensionObject = reinterpret_cast<void (*)(CKyvaneExtension*)>(Symbol("DeleteExtensionObject"));
    m_getDescription = reinterpret_cast<int (*)(LPWSTR, UINT)>(Symbol("GetDescription"));
    if (!m_getToolbarBitmap || !m_getToolbarText || !m_createExtensionObject || !m_deleteExtensionObject ||
        !m_getDescription) {
        dlclose(m_handle);
        throw CHostError(path + ": not a player module (its exported functions are missing)");
    }

    m_setDefaults = ResolveMember<decltype(m_setDefaults)>("SetDefaults");
    m_applyPreset = ResolveMember<decltype(m_applyPreset)>("ApplyPreset");
    m_storeBreakpointData = ResolveMember<decltype(m_storeBreakpointData)>("StoreBreakpointData");
    m_getPublishRoot = ResolveMember<decltype(m_getPublishRoot)>("GetPublishRoot");
    m_getPublishSubFolder = ResolveMember<decltype(m_getPublishSubFolder)>("GetPublishSubFolder");
    m_getSharedFolder = ResolveMember<decltype(m_getSharedFolder)>("GetSharedFolder");
    m_getFamilyName = ResolveMember<decltype(m_getFamilyName)>("GetFamilyName");
    m_getFontAwesomeFileName = ResolveMember<decltype(m_getFontAwesomeFileName)>("GetFontAwesomeFileName");
    m_getIconFontFileName = ResolveMember<decltype(m_getIconFontFileName)>("GetIconFontFileName");
    m_getIconFontGlyph = ResolveMember<decltype(m_getIconFontGlyph)>("GetIconFontGlyph");
    m_getIconFontMap = ResolveMember<decltype(m_getIconFontMap)>("GetIconFontMap");
    m_getIconSVG = ResolveMember<decltype(m_getIconSVG)>("GetIconSVG");
    m_openHelpFile = ResolveMember<decltype(m_openHelpFile)>("OpenHelpFile");
}

CPlayerModule::~CPlayerModule() {
    // The module stays mapped: objects of the framework it registered (the resource chain)
    // may outlive this loader until the process ends.
}

void* CPlayerModule::Symbol(const char* name) const {
    return dlsym(m_handle, name);
}

// A pointer to a non-virtual member function in the Itanium C++ ABI is the function's address
// and a this-adjustment of zero; building one from the symbol's address calls the member with
// the object and its arguments exactly as the compiler would.
template <typename Member> Member CPlayerModule::ResolveMember(const char* member) const {
    struct Representation {
        void* function;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation), "unexpected member-pointer layout");
    void* address = Symbol(SymbolOf(member));
    if (!address) {
        return nullptr;
    }
    Representation raw{address, 0};
    Member result;
    std::memcpy(&result, &raw, sizeof result);
    return result;
}

const CPlayerModule::CMemberSymbol* CPlayerModule::MemberSymbols(int& count) {
    count = static_cast<int>(std::size(kMemberSymbols));
    return kMemberSymbols;
}

CString CPlayerModule::GetToolbarText() const {
    char16_t buffer[256] = {};
    int length = m_getToolbarText(buffer, 256);
    return CString(buffer, std::min(length, 255));
}

CString CPlayerModule::GetDescription() const {
    char16_t buffer[1024] = {};
    int length = m_getDescription(buffer, 1024);
    return CString(buffer, std::min(length, 1023));
}

CExtensionPtr CPlayerModule::CreateObject() const {
    CKyvaneExtension* object = m_createExtensionObject();
    if (!object) {
        throw CHostError(m_path + ": the module could not create a player object");
    }
    return CExtensionPtr(object, CExtensionDeleter{this});
}

#define LUMIFROST_CALL(member, name, ...)                                                                    \
    Require(member, name, m_path);                                                                           \
    return (object.*member)(__VA_ARGS__)

void CPlayerModule::SetDefaults(CKyvaneExtension& object) const {
    LUMIFROST_CALL(m_setDefaults, "SetDefaults");
}
void CPlayerModule::ApplyPreset(CKyvaneExtension& object, int presetIndex) const {
    LUMIFROST_CALL(m_applyPreset, "ApplyPreset", presetIndex);
}
void CPlayerModule::StoreBreakpointData(CKyvaneExtension& object) const {
    LUMIFROST_CALL(m_storeBreakpointData, "StoreBreakpointData");
}
CString CPlayerModule::GetPublishRoot(CKyvaneExtension& object, LPCWSTR folder) const {
    LUMIFROST_CALL(m_getPublishRoot, "GetPublishRoot", folder);
}
CString CPlayerModule::GetPublishSubFolder(CKyvaneExtension& object, LPCWSTR path) const {
    LUMIFROST_CALL(m_getPublishSubFolder, "GetPublishSubFolder", path);
}
CString CPlayerModule::GetSharedFolder(CKyvaneExtension& object) const {
    LUMIFROST_CALL(m_getSharedFolder, "GetSharedFolder");
}
CString CPlayerModule::GetFamilyName(CKyvaneExtension& object, LPCWSTR iconFontName) const {
    LUMIFROST_CALL(m_getFamilyName, "GetFamilyName", iconFontName);
}
CString CPlayerModule::GetFontAwesomeFileName(CKyvaneExtension& object) const {
    LUMIFROST_CALL(m_getFontAwesomeFileName, "GetFontAwesomeFileName");
}
CString CPlayerModule::GetIconFontFileName(CKyvaneExtension& object, LPCWSTR iconFontName) const {
    LUMIFROST_CALL(m_getIconFontFileName, "GetIconFontFileName", iconFontName);
}
CString CPlayerModule::GetIconFontGlyph(CKyvaneExtension& object, LPCWSTR iconFontName,
                                        LPCWSTR glyphName) const {
    LUMIFROST_CALL(m_getIconFontGlyph, "GetIconFontGlyph", iconFontName, glyphName);
}
void CPlayerModule::GetIconFontMap(CKyvaneExtension& object, LPCWSTR iconFontName, CStringArray& map) const {
    LUMIFROST_CALL(m_getIconFontMap, "GetIconFontMap", iconFontName, map);
}
CString CPlayerModule::GetIconSVG(CKyvaneExtension& object, LPCWSTR glyphName) const {
    LUMIFROST_CALL(m_getIconSVG, "GetIconSVG", glyphName);
}
void CPlayerModule::OpenHelpFile(CKyvaneExtension& object) const {
    LUMIFROST_CALL(m_openHelpFile, "OpenHelpFile");
}

#undef LUMIFROST_CALL

void SetModulePath(const std::string& path) {
    g_modulePath = path;
}

std::string ModulePath() {
    if (!g_modulePath.empty()) {
        return g_modulePath;
    }
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return kModuleFileName;
    }
    return (self.parent_path() / kModuleFileName).string();
}

const CPlayerModule& PlayerModule() {
    static CPlayerModule module(ModulePath());
    return module;
}
