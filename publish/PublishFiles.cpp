// Publish-folder rules and the publish-time copy of media and web files.

#include "KyvaneExtension.h"
#include "publish/PublishCopy.h"
#include "publish/PublishPaths.h"
#include "web/Formatters.h"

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
    CCopyReport report;
    CopyPublishedFiles(
        tracks, [this](const CString& path) { return GetPublishSubFolder(path); }, GetPublishRoot(folder),
        CString(folder), report);
    copyFailures.RemoveAll();
    copyWarnings.RemoveAll();
    for (const CString& line : report.failures) {
        copyFailures.Add(line);
    }
    for (const CString& line : report.warnings) {
        copyWarnings.Add(line);
    }
    return 1;
}
