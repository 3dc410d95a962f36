// Publish-folder rules and the publish-time copy of media and web files.

#include "KyvaneExtension.h"
#include "SafeFile.h"
#include "publish/CopyPlan.h"
#include "publish/PublishNames.h"
#include "publish/PublishPaths.h"
#include "web/Formatters.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

CString CKyvaneExtension::GetPublishRoot(LPCWSTR folder) {
    return rootFolder.IsEmpty() ? CString(folder) : rootFolder;
}

CString CKyvaneExtension::GetSharedFolder() {
    return sharedFolder;
}

CString CKyvaneExtension::GetPublishSubFolder(LPCWSTR path) {
    const CString fileName = FileNameOfPath(CString(path));
    const int dot = fileName.ReverseFind(u'.');
    if (dot < 0) {
        return CString();
    }
    CString extension = fileName.Mid(dot);
    extension.MakeLower();
    extension.Remove(u'.');

    CString result;
    for (INT_PTR i = 0; i < publishFolders.GetSize(); ++i) {
        CString& rule = publishFolders.ElementAt(i);
        rule.MakeLower();
        if (ExtractField(rule, 0, u'|') == extension) {
            result = ExtractField(rule, 1, u'|');
        }
    }
    return result;
}

CString CKyvaneExtension::PrepareImagesFolder(LPCWSTR baseFolder, LPCWSTR path) {
    const CString sub = GetPublishSubFolder(path);
    CreateFolderPath(CString(baseFolder) + sub);
    return sub.IsEmpty() ? CString() : sub + u"\\";
}

int CKyvaneExtension::CopyFiles(LPCWSTR folder, LPCWSTR) {
    copyFailures.RemoveAll();
    copyWarnings.RemoveAll();
    auto fail = [this](const std::string& error) {
        const CString line = CString::FromUtf8(error);
        for (const CString& known : copyFailures) {
            if (known == line) {
                return;
            }
        }
        copyFailures.Add(line);
    };

    // Each folder the files go to is opened once, below its base and never through a link.
    struct COpened {
        CSafeFolder folder;
        std::string error;
    };
    std::map<std::string, COpened> opened;
    auto folderBelow = [&](const CSafeFolder& base, const std::string& sub) -> const CSafeFolder* {
        if (!base.IsOpen()) {
            return nullptr; // already reported
        }
        auto [it, fresh] = opened.try_emplace(base.Path() + "\n" + sub);
        if (fresh) {
            it->second.error = base.OpenBelow(sub, true, it->second.folder);
        }
        if (!it->second.error.empty()) {
            fail(it->second.error);
            return nullptr;
        }
        return &it->second.folder;
    };

    const CString root = GetPublishRoot(folder);
    CSafeFolder rootFolderHandle;
    // The root and the folder are the host's own texts: made along their whole path if missing.
    if (!root.IsEmpty()) {
        CreateFolderPath(root);
    }
    if (std::string error = rootFolderHandle.Open(ToFileSystemPath(root).string()); !error.empty()) {
        fail(error);
    }
    // Every file waits under its temporary name until all are written: one flush for all of them.
    CFileBatch batch;
    CCopyPlan plan;
    auto planMedia = [&](const CString& path) {
        const CString fileName = FileNameOfPath(path);
        if (!IsPlainFileName(fileName)) {
            return; // no file to copy; the host warns about it
        }
        const CString published = PublishedFileName(*this, path);
        if (published != fileName) {
            copyWarnings.Add(u"\"" + path + u"\" is published as \"" + published +
                             u"\" so that it does not replace "
                             u"the page's own \"" +
                             fileName + u"\"");
        }
        plan.Add(ToFileSystemPath(path),
                 fs::path(SubFolderPath(GetPublishSubFolder(path))) / published.ToUtf8());
    };
    for (const CString& entry : tracks) {
        const CString url = ExtractField(entry, 0, u'|');
        const CString cover = ExtractField(entry, 3, u'|');
        if (!IsWebAddress(url)) {
            planMedia(url);
        }
        if (!cover.IsEmpty() && !IsWebAddress(cover)) {
            planMedia(cover);
        }
    }
    plan.Run([&](const fs::path& source, const fs::path& target) {
        // A missing source or one that is no file is the host's to warn about; a later
        // track's missing file leaves the earlier copy, as copying in order would.
        struct stat info {};
        if (::stat(source.c_str(), &info) != 0 ? errno == ENOENT || errno == ENOTDIR
                                               : !S_ISREG(info.st_mode)) {
            return false;
        }
        const CSafeFolder* into = folderBelow(rootFolderHandle, target.parent_path().string());
        if (!into) {
            return true; // no other source reaches a folder that is refused
        }
        if (std::string error = into->CopyFile(source.string(), target.filename().string(), &batch);
            !error.empty()) {
            fail(error);
            return false;
        }
        return true;
    });

    const CString publishFolder(folder);
    CSafeFolder publishFolderHandle;
    if (publishFolder == root) {
        publishFolderHandle = std::move(rootFolderHandle);
    } else {
        if (!publishFolder.IsEmpty()) {
            CreateFolderPath(publishFolder);
        }
        if (std::string error = publishFolderHandle.Open(ToFileSystemPath(publishFolder).string());
            !error.empty()) {
            fail(error);
        }
    }
    auto writeWebFile = [&](const char16_t* probe, const char16_t* name, const char16_t* type) {
        const void* bytes = nullptr;
        std::size_t size = 0;
        if (!LoadWebFile(name, type, bytes, size)) {
            return;
        }
        const CSafeFolder* into = folderBelow(publishFolderHandle, SubFolderPath(GetPublishSubFolder(probe)));
        if (!into) {
            return;
        }
        CString fileName(name);
        fileName.MakeLower();
        if (std::string error = into->WriteFile(fileName.ToUtf8(), bytes, size, &batch); !error.empty()) {
            fail(error);
        }
    };
    writeWebFile(u"x.js", u"lumifrost-player.min.js", u"JS");
    writeWebFile(u"x.css", u"lumifrost-player.css", u"CSS");
    for (const std::string& error : batch.Commit()) {
        fail(error);
    }
    return 1;
}
