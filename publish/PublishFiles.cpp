// Publish-folder rules and the publish-time copy of media and web files.

#include "publish/PublishCopy.h"
#include "publish/PublishPaths.h"
#include "publish/Publishing.h"

CString PublishRoot(const CPublishSetup& setup, LPCWSTR folder) {
    return setup.rootFolder.IsEmpty() ? CString(folder) : setup.rootFolder;
}

// The two texts are joined as they stand, so baseFolder must bring its own trailing separator:
// with sub-folder "media", "C:\site\" creates C:\site\media.
CString PrepareMediaFolder(const CPublishSetup& setup, LPCWSTR baseFolder, LPCWSTR path) {
    const CString sub = PublishSubFolder(setup.publishFolders, CString(path));
    CreateFolderPath(CString(baseFolder) + sub);
    return sub.IsEmpty() ? CString() : sub + u"\\";
}

int PublishFiles(const CPlayerSettings& settings, const CPublishSetup& setup, LPCWSTR folder,
                 CCopyReport& report) {
    // Clears what an earlier publish left in a reused report, so its lines are not shown again.
    report = CCopyReport();
    CopyPublishedFiles(settings.tracks, setup, PublishRoot(setup, folder), CString(folder), report);
    return 1;
}
