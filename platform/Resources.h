#pragma once
// Resources compiled into a module, and the framework's resource chain.
// A module registers its table when it is loaded; look-ups walk the chain of
// registered modules. Names and types are matched without regard to case;
// integer names (MAKEINTRESOURCE) match by number.

#include "CString.h"
#include "Types.h"

#include <cstddef>

// Standard resource types.
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_DIALOG MAKEINTRESOURCEW(5)

struct CResourceEntry {
    LPCWSTR type; // text, or MAKEINTRESOURCE
    LPCWSTR name; // text, or MAKEINTRESOURCE
    const unsigned char* data;
    std::size_t size;
};

struct CResourceInfo;
using HRSRC = CResourceInfo*;
using HGLOBAL = const void*;

// The module whose code contains address (dladdr's base); each shared object has one.
LUMIFROST_API HINSTANCE ModuleHandleFromAddress(const void* address);
// The module's file name, as GetModuleFileNameW; returns the length written.
LUMIFROST_API DWORD GetModuleFileNameW(HINSTANCE module, LPWSTR buffer, DWORD capacity);
LUMIFROST_API CString GetModuleFileName(HINSTANCE module);

// Registers (or replaces) the resource table of a module.
LUMIFROST_API void RegisterModuleResources(HINSTANCE module, const CResourceEntry* entries, std::size_t count);
LUMIFROST_API void UnregisterModuleResources(HINSTANCE module);

LUMIFROST_API HRSRC FindResourceW(HINSTANCE module, LPCWSTR name, LPCWSTR type);
LUMIFROST_API HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
LUMIFROST_API DWORD SizeofResource(HINSTANCE module, HRSRC resource);
LUMIFROST_API const void* LockResource(HGLOBAL loaded);

// Extension-module registration and the resource chain.
struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HINSTANCE hModule = nullptr;
    HINSTANCE hResource = nullptr;
};
LUMIFROST_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE module);
LUMIFROST_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

// Links a module's resources into the chain for as long as it lives; the
// framework owns it once created (the chain frees it when the module ends).
class LUMIFROST_API CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    ~CDynLinkLibrary();
    HINSTANCE m_hModule;
    HINSTANCE m_hResource;
};

// The first module on the chain that holds the named resource; null when none does.
LUMIFROST_API HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
