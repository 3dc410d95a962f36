#pragma once
// The player module as a host reaches it: loaded by file name with dlopen, the five exported
// functions found with dlsym, and the non-virtual members of CKyvaneExtension resolved by
// their mangled names. The host never links the module; virtual operations are called through
// the object's table, data members are read through the shared header.

#include "ExtensionMembers.h"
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
    HBITMAP GetToolbarBitmap() const { return m_GetToolbarBitmap(); }
    CString GetToolbarText() const;
    CString GetDescription() const;
    // A new object with the default settings; throws CHostError when the module answers null.
    CExtensionPtr CreateObject() const;
    void DeleteObject(CKyvaneExtension* object) const { m_DeleteExtensionObject(object); }

    // Non-virtual members of the extension object, one per row of the module's member table.
#define LUMIFROST_DECLARE(name, result, types, params, args, symbol) result name params const;
    LUMIFROST_EXTENSION_MEMBERS(LUMIFROST_DECLARE)
#undef LUMIFROST_DECLARE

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
#define LUMIFROST_FUNCTION(name, result, types) result(*m_##name) types = nullptr;
    LUMIFROST_EXPORTED_FUNCTIONS(LUMIFROST_FUNCTION)
#undef LUMIFROST_FUNCTION
#define LUMIFROST_MEMBER(name, result, types, params, args, symbol)                                          \
    result(CKyvaneExtension::*m_##name) types = nullptr;
    LUMIFROST_EXTENSION_MEMBERS(LUMIFROST_MEMBER)
#undef LUMIFROST_MEMBER
};

// The module file name the host looks for beside its own executable.
constexpr const char* kModuleFileName = "lumifrost-player.kvx64";

// Where the module is loaded from: the global option --module PATH, else the folder of the
// running executable (/proc/self/exe).
void SetModulePath(const std::string& path);
std::string ModulePath();
// The process's one loaded module, loaded on first use (throws CHostError when it cannot be).
const CPlayerModule& PlayerModule();
