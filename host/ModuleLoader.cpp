#include "ModuleLoader.h"

#include "HostError.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>

namespace {

const CPlayerModule::CMemberSymbol kMemberSymbols[] = {
#define LUMIFROST_SYMBOL(name, result, types, params, args, symbol) {#name, symbol},
    LUMIFROST_EXTENSION_MEMBERS(LUMIFROST_SYMBOL)
#undef LUMIFROST_SYMBOL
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
    bool complete = true;
#define LUMIFROST_FUNCTION(name, result, types)                                                              \
    m_##name = reinterpret_cast<result(*) types>(Symbol(#name));                                             \
    complete = complete && m_##name;
    LUMIFROST_EXPORTED_FUNCTIONS(LUMIFROST_FUNCTION)
#undef LUMIFROST_FUNCTION
    if (!complete) {
        dlclose(m_handle);
        throw CHostError(path + ": not a player module (its exported functions are missing)");
    }

#define LUMIFROST_RESOLVE(name, result, types, params, args, symbol)                                         \
    m_##name = ResolveMember<decltype(m_##name)>(#name);
    LUMIFROST_EXTENSION_MEMBERS(LUMIFROST_RESOLVE)
#undef LUMIFROST_RESOLVE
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
    int length = m_GetToolbarText(buffer, 256);
    return CString(buffer, std::min(length, 255));
}

CString CPlayerModule::GetDescription() const {
    char16_t buffer[1024] = {};
    int length = m_GetDescription(buffer, 1024);
    return CString(buffer, std::min(length, 1023));
}

CExtensionPtr CPlayerModule::CreateObject() const {
    CKyvaneExtension* object = m_CreateExtensionObject();
    if (!object) {
        throw CHostError(m_path + ": the module could not create a player object");
    }
    return CExtensionPtr(object, CExtensionDeleter{this});
}

#define LUMIFROST_CALL(name, result, types, params, args, symbol)                                            \
    result CPlayerModule::name params const {                                                                \
        Require(m_##name, #name, m_path);                                                                    \
        return (object.*m_##name) args;                                                                      \
    }
LUMIFROST_EXTENSION_MEMBERS(LUMIFROST_CALL)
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
