// Publish-folder rules and the publish-time copy of media and web files.

#include "publish/CopyPlan.h"
#include "publish/PublishPaths.h"
#include "publish/Publishing.h"

namespace fs = std::filesystem;

CString PublishRoot(const CPublishSetup& setup, LPCWSTR folder) {
    return setup.rootFolder.IsEmpty() ? CString(folder) : setup.rootFolder;
}

CString PrepareMediaFolder(const CPublishSetup& setup, LPCWSTR baseFolder, LPCWSTR path) {
    const CString sub = PublishSubFolder(setup.publishFolders, CString(path));
    CreateFolderPath(CString(baseFolder) + sub);
    return sub.IsEmpty() ? CString() : sub + u"\\";
}

int PublishFiles(const CPlayerSettings& settings, const CPublishSetup& setup, LPCWSTR folder) {
    const CString publishFolder(folder);
    const CString root = PublishRoot(setup, folder);
    const fs::path rootPath = ToFileSystemPath(root);

    CCopyPlan plan;
    auto planMedia = [&](const CString& path) {
        const CMediaPlace place = PlaceOfMedia(setup, path);
        const CString& fileName = place.fileName;
        const CString subPart = place.subFolder.IsEmpty() ? CString() : place.subFolder + u"\\";
        const fs::path target = ToFileSystemPath(root + subPart + fileName);
        // Nothing is written outside the publish root, whatever the names say.
        if (!IsPlainFileName(fileName) || !IsBelowFolder(rootPath, target)) {
            return;
        }
        PrepareMediaFolder(setup, root, path);
        plan.Add(ToFileSystemPath(path), target);
    };
    for (const CString& line : settings.tracks) {
        const CTrackEntry entry = CTrackEntry::Parse(line);
        if (!IsWebAddress(entry.url)) {
            planMedia(entry.url);
        }
        if (!entry.cover.IsEmpty() && !IsWebAddress(entry.cover)) {
            planMedia(entry.cover);
        }
    }
    plan.Run(CopyFileAtomically);

    const fs::path publishPath = ToFileSystemPath(publishFolder);
    auto writeWebFile = [&](const char16_t* probe, const char16_t* name, const char16_t* type) {
        const CString sub = PublishSubFolder(setup.publishFolders, probe);
        if (!IsBelowFolder(publishPath, ToFileSystemPath(publishFolder + sub + u"/" + name))) {
            return;
        }
        const CString target = publishFolder + PrepareMediaFolder(setup, folder, probe);
        WriteResourceFile(name, type, target);
    };
    writeWebFile(u"x.js", u"lumifrost-player.min.js", u"JS");
    writeWebFile(u"x.css", u"lumifrost-player.css", u"CSS");
    return 1;
}
