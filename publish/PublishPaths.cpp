#include "publish/PublishPaths.h"

#include "Resources.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool IsSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

// A name beside target that no published file uses and no other publish in
// this or another process picks at the same time.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = ".~" + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                       std::to_string(counter++) + ".tmp";
    return target.parent_path() / name;
}

bool RenameOver(const fs::path& temporary, const fs::path& target) {
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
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

int WriteResourceFile(LPCWSTR name, LPCWSTR type, const CString& folder) {
    // The files are resources of the image this code is linked into: the module.
    HINSTANCE module = ModuleHandleFromAddress(reinterpret_cast<const void*>(&WriteResourceFile));
    HRSRC resource = FindResourceW(module, name, type);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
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
    const fs::path target = ToFileSystemPath(base + u"/" + fileName);
    return WriteFileAtomically(target, bytes, SizeofResource(module, resource)) ? 1 : 0;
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

bool CopyFileAtomically(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        return false;
    }
    const fs::path temporary = TemporaryBeside(target);
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temporary, ec);
        return false;
    }
    return RenameOver(temporary, target);
}

bool WriteFileAtomically(const fs::path& target, const void* data, std::size_t size) {
    const fs::path temporary = TemporaryBeside(target);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (out.fail()) {
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    return RenameOver(temporary, target);
}
