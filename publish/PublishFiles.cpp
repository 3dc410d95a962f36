// Publish-folder rules and the publish-time copy of media and web files.

#include "KyvaneExtension.h"
#include "publish/CopyPlan.h"
#include "publish/PublishPaths.h"
#include "web/Formatters.h"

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
    const CString publishFolder(folder);
    const CString root = GetPublishRoot(folder);
    const fs::path rootPath = ToFileSystemPath(root);

    CCopyPlan plan;
    auto planMedia = [&](const CString& path) {
        const CString fileName = FileNameOfPath(path);
        const CString sub = GetPublishSubFolder(path);
        const CString subPart = sub.IsEmpty() ? CString() : sub + u"\\";
        const fs::path target = ToFileSystemPath(root + subPart + fileName);
        // Nothing is written outside the publish root, whatever the names say.
        if (!IsPlainFileName(fileName) || !IsBelowFolder(rootPath, target)) {
            return;
        }
        PrepareImagesFolder(root, path);
        plan.Add(ToFileSystemPath(path), target);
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
    plan.Run(CopyFileAtomically);

    const fs::path publishPath = ToFileSystemPath(publishFolder);
    auto writeWebFile = [&](const char16_t* probe, const char16_t* name, const char16_t* type) {
        const CString sub = GetPublishSubFolder(probe);
        if (!IsBelowFolder(publishPath, ToFileSystemPath(publishFolder + sub + u"/" + name))) {
            return;
        }
        const CString target = publishFolder + PrepareImagesFolder(folder, probe);
        WriteResourceFile(name, type, target);
    };
    writeWebFile(u"x.js", u"lumifrost-player.min.js", u"JS");
    writeWebFile(u"x.css", u"lumifrost-player.css", u"CSS");
    return 1;
}
