// The publish-time copy of media and web files, through the file seam: every folder opened
// once below the site, every file staged under a temporary name and put in place together.

#include "publish/PublishCopy.h"

#include "SafeFile.h"
#include "publish/CopyPlan.h"
#include "publish/PublishPaths.h"
#include "settings/PlayerSettings.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

void CopyPublishedFiles(const CStringArray& tracks, const CPublishSetup& setup, const CString& root,
                        const CString& folder, CCopyReport& report) {
    auto fail = [&report](const std::string& error) {
        const CString line = CString::FromUtf8(error);
        for (const CString& known : report.failures) {
            if (known == line) {
                return;
            }
        }
        report.failures.push_back(line);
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
        const CMediaPlace place = PlaceOfMedia(setup, path);
        const CString& published = place.fileName;
        if (published != fileName) {
            report.warnings.push_back(u"\"" + path + u"\" is published as \"" + published +
                                      u"\" so that it does not replace "
                                      u"the page's own \"" +
                                      fileName + u"\"");
        }
        plan.Add(ToFileSystemPath(path), fs::path(SubFolderPath(place.subFolder)) / published.ToUtf8());
    };
    for (const CString& line : tracks) {
        const CTrackEntry entry = CTrackEntry::Parse(line);
        if (!IsWebAddress(entry.url)) {
            planMedia(entry.url);
        }
        if (!entry.cover.IsEmpty() && !IsWebAddress(entry.cover)) {
            planMedia(entry.cover);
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

    const CString& publishFolder = folder;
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
        const CSafeFolder* into =
            folderBelow(publishFolderHandle, SubFolderPath(PublishSubFolder(setup.publishFolders, probe)));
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
    // The script loads it from beside itself, only for tracks whose length the page lacks.
    writeWebFile(u"x.js", u"lumifrost-player-durations.min.js", u"JS");
    writeWebFile(u"x.css", u"lumifrost-player.css", u"CSS");
    for (const std::string& error : batch.Commit()) {
        fail(error);
    }
}
