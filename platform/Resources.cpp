/*
 * Finds resources that modules registered from memory, either in one given module or along a chain
 * of linked modules. RegisterModuleResources fills a module's table, FindResourceW yields a record
 * from it, and LoadResource and SizeofResource read that record. The chain is separate:
 * AfxInitExtensionModule fills the state, CDynLinkLibrary links its handle, and
 * AfxFindResourceHandle walks the links. Tables and chain share one lock.
 */
#include "Resources.h"

#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

struct CResourceInfo {
    const unsigned char* data;
    std::size_t size;
};

namespace {

struct Table {
    std::vector<CResourceEntry> entries;
    // One stable record per entry, handed out as HRSRC.
    std::vector<CResourceInfo> infos;
};

struct Registry {
    std::mutex lock;
    // Keyed by module handle. Map nodes do not move when other modules come or go, so a record's
    // address lasts until its own module is registered again or unregistered.
    std::map<HINSTANCE, Table> tables;
    std::vector<HINSTANCE> chain; // most recently linked first, as the framework's list
};

Registry& TheRegistry() {
    static Registry* r = new Registry(); // never destroyed: modules unload after static teardown
    return *r;
}

// Folds ASCII letters only; other characters must match exactly.
char16_t Upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

// Integer names are small numbers stored in the pointer, so they are compared as values and must
// not be dereferenced; an integer never equals a text. For texts the loop stops at the first
// terminator, so "AB" and "ABC" differ in the final comparison.
bool SameName(LPCWSTR a, LPCWSTR b) {
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) {
        return a == b;
    }
    // A name of the form "#123" stands for the integer 123, as on Windows.
    for (; *a && *b; ++a, ++b) {
        if (Upper(*a) != Upper(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// Turns a text such as "#123" into the integer name 123, building 1, 12, 123. Text with a
// non-digit, or a number above 65535 such as "#70000", stays a text name. Checking the value
// before each multiplication keeps a long run of digits from overflowing.
LPCWSTR Normalise(LPCWSTR name, std::u16string& storage) {
    if (!name || IS_INTRESOURCE(name) || name[0] != u'#') {
        return name;
    }
    unsigned value = 0;
    for (const char16_t* p = name + 1; *p; ++p) {
        if (*p < u'0' || *p > u'9' || value > 0xFFFF) {
            return name;
        }
        value = value * 10 + static_cast<unsigned>(*p - u'0');
    }
    storage.clear();
    return value <= 0xFFFF ? MAKEINTRESOURCEW(static_cast<WORD>(value)) : name;
}

// The caller must hold the registry lock. Only the requested name and type are normalised; entries
// are compared as registered, and the first match wins. entries and infos run in parallel, so
// index i serves both.
HRSRC FindIn(Table& t, LPCWSTR name, LPCWSTR type) {
    std::u16string s1, s2;
    name = Normalise(name, s1);
    type = Normalise(type, s2);
    for (std::size_t i = 0; i < t.entries.size(); ++i) {
        if (SameName(t.entries[i].name, name) && SameName(t.entries[i].type, type)) {
            return &t.infos[i];
        }
    }
    return nullptr;
}

} // namespace

HINSTANCE ModuleHandleFromAddress(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fbase) {
        return nullptr;
    }
    return static_cast<HINSTANCE>(info.dli_fbase);
}

CString GetModuleFileName(HINSTANCE module) {
    // The kernel's map of this process names the file behind an address with an
    // absolute path, whatever name the loader was given.
    if (!module) {
        return CString();
    }
    auto address = reinterpret_cast<std::uintptr_t>(module);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // The handle is the module's load address, so the mapping that contains it (from inclusive, to
    // exclusive) belongs to the module's file. A mapping without a path gives an empty name.
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) != 2 || address < from ||
            address >= to) {
            continue;
        }
        auto slash = line.find('/');
        if (slash == std::string::npos) {
            return CString();
        }
        std::string path = line.substr(slash);
        const std::string deleted = " (deleted)";
        // The kernel adds this suffix when the file was unlinked while still mapped; it is not
        // part of the name.
        if (path.size() > deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
            path.resize(path.size() - deleted.size());
        }
        return CString::FromUtf8(path);
    }
    return CString();
}

DWORD GetModuleFileNameW(HINSTANCE module, LPWSTR buffer, DWORD capacity) {
    CString name = GetModuleFileName(module);
    if (!buffer || capacity == 0) {
        return 0;
    }
    // The terminator counts towards the capacity: a 10-character name in a buffer of 10 is cut to
    // 9 characters, and 10 is returned.
    lstrcpynW(buffer, name, static_cast<int>(std::min<DWORD>(capacity, 0x7FFFFFFF)));
    // A cut name returns the capacity, as on Windows.
    return std::min<DWORD>(static_cast<DWORD>(name.GetLength()), capacity);
}

void RegisterModuleResources(HINSTANCE module, const CResourceEntry* entries, std::size_t count) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    Table& t = r.tables[module];
    // Copies the entries but not what they point to, so names, types and data must outlive the
    // registration. Rebuilding infos invalidates every HRSRC handed out for this module before.
    t.entries.assign(entries, entries + count);
    t.infos.clear();
    for (const CResourceEntry& e : t.entries) {
        t.infos.push_back(CResourceInfo{e.data, e.size});
    }
}

void UnregisterModuleResources(HINSTANCE module) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.tables.erase(module);
}

HRSRC FindResourceW(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        return nullptr;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.tables.find(module);
    return it == r.tables.end() ? nullptr : FindIn(it->second, name, type);
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    // Reads the record without the lock, so the module must still be registered. The result points
    // straight at the registered bytes.
    return resource ? resource->data : nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    return resource ? static_cast<DWORD>(resource->size) : 0;
}

const void* LockResource(HGLOBAL loaded) {
    return loaded;
}

// Fills the state only. It must run before a CDynLinkLibrary is built from that state, which
// copies both handles.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE module) {
    if (!module) {
        return FALSE;
    }
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
    if (!state.bInitialized) {
        return;
    }
    Registry& r = TheRegistry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto& c = r.chain;
        // Takes the module off the chain but leaves its table registered;
        // UnregisterModuleResources removes that.
        c.erase(std::remove(c.begin(), c.end(), state.hResource), c.end());
    }
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto& c = r.chain;
    // Removing before inserting keeps each handle on the chain once: linking A again on the chain
    // C, B, A gives A, C, B.
    c.erase(std::remove(c.begin(), c.end(), m_hResource), c.end());
    c.insert(c.begin(), m_hResource);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto& c = r.chain;
    c.erase(std::remove(c.begin(), c.end(), m_hResource), c.end());
}

HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (HINSTANCE module : r.chain) {
        auto it = r.tables.find(module);
        // Calls FindIn directly because FindResourceW would take the same non-recursive lock
        // again. Linked modules without a table are passed over.
        if (it != r.tables.end() && FindIn(it->second, name, type)) {
            return module;
        }
    }
    return nullptr;
}
