#include "publish/PublishPaths.h"

#include "Resources.h"
#include "SafeFile.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {
bool IsSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

} // namespace

void CreateFolderPath(const CString& path) {
    const std::u16string& s = path.Str();
    std::error_code ec;
    for (size_t i = 1; i < s.size(); ++i) {
        if (IsSeparator(s[i])) {
            fs::create_directory(ToFileSystemPath(CString(s.substr(0, i))), ec);
        }
    }
    fs::create_directory(ToFileSystemPath(path), ec);
}

bool LoadWebFile(LPCWSTR name, LPCWSTR type, const void*& bytes, std::size_t& size) {
    // The files are resources of the image this code is linked into: the module.
    HINSTANCE module = ModuleHandleFromAddress(reinterpret_cast<const void*>(&LoadWebFile));
    HRSRC resource = FindResourceW(module, name, type);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    bytes = loaded ? LockResource(loaded) : nullptr;
    size = bytes ? SizeofResource(module, resource) : 0;
    return bytes != nullptr;
}

int WriteResourceFile(LPCWSTR name, LPCWSTR type, const CString& folder) {
    const void* bytes = nullptr;
    std::size_t size = 0;
    if (!LoadWebFile(name, type, bytes, size)) {
        return 1;
    }
    // Only the file name is lower-cased: the host's folder may hold capitals on a
    // file system that tells them apart.
    CString fileName(name);
    fileName.MakeLower();
    if (!IsPlainFileName(fileName) || fileName.FindOneOf(u"\\/") >= 0) {
        return 0;
    }
    CString base = folder;
    base.TrimRight(u"\\/");
    if (base.IsEmpty()) {
        return 0; // a folder text without a name is not the file-system root
    }
    CSafeFolder target;
    if (!target.Open(ToFileSystemPath(base).string()).empty()) {
        return 0;
    }
    return target.WriteFile(fileName.ToUtf8(), bytes, size).empty() ? 1 : 0;
}

fs::path ToFileSystemPath(const CString& path) {
    CString text = path;
    text.Replace(u'\\', u'/');
    return fs::path(text.ToUtf8());
}

bool IsPlainFileName(const CString& name) {
    return !name.IsEmpty() && name != CString(u".") && name != CString(u"..");
}

bool IsBelowFolder(const fs::path& folder, const fs::path& target) {
    fs::path base = folder.lexically_normal();
    const fs::path inner = target.lexically_normal();
    if (base == ".") {
        base.clear(); // "./" names the working folder, whose files normalise to bare names
    }
    if (base.is_absolute() != inner.is_absolute()) {
        return false; // an empty folder is the working folder, not the file-system root
    }
    auto b = base.begin();
    auto t = inner.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty() && std::next(b) == base.end()) {
            break; // the empty last element of a folder written with a trailing "/"
        }
        if (t == inner.end() || *b != *t) {
            return false;
        }
    }
    // Something must remain, and it may not climb back out.
    if (t == inner.end() || t->empty()) {
        return false;
    }
    return *t != ".." && *t != ".";
}
