// The publish-time copy of media and web files, through the file seam: every folder opened
// once below the site, every file staged under a temporary name and put in place together.

#include "publish/PublishCopy.h"

#include "SafeFile.h"
#include "publish/CopyPlan.h"
#include "publish/PublishPaths.h"
#include "settings/PlayerSettings.h"
#include "web/MediaPlace.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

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
    std::mutex openedMutex; // the media copies run in several threads
    auto folderBelowFor = [&](const CSafeFolder& base, const std::string& sub,
                              std::vector<std::string>& failures) -> const CSafeFolder* {
        if (!base.IsOpen()) {
            return nullptr; // already reported
        }
        std::lock_guard<std::mutex> guard(openedMutex);
        auto [it, fresh] = opened.try_emplace(base.Path() + "\n" + sub);
        if (fresh) {
            it->second.error = base.OpenBelow(sub, true, it->second.folder);
        }
        if (!it->second.error.empty()) {
            failures.push_back(it->second.error);
            return nullptr;
        }
        return &it->second.folder;
    };
    auto folderBelow = [&](const CSafeFolder& base, const std::string& sub) -> const CSafeFolder* {
        std::vector<std::string> failures;
        const CSafeFolder* folder = folderBelowFor(base, sub, failures);
        for (const std::string& error : failures) {
            fail(error);
        }
        return folder;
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
    // The copies run a few at a time, as the kernel copies each file's bytes on the thread
    // that asked. Each target keeps what it reports, and stages its file under its place in
    // the plan; both are taken in the plan's order, so the result is that of copying in turn.
    std::vector<std::vector<std::string>> failures(plan.TargetCount());
    const unsigned workers = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    plan.RunInParallel(workers, [&](size_t index, const fs::path& source, const fs::path& target) {
        // A missing source or one that is no file is the host's to warn about; a later
        // track's missing file leaves the earlier copy, as copying in order would.
        struct stat info {};
        if (::stat(source.c_str(), &info) != 0 ? errno == ENOENT || errno == ENOTDIR
                                               : !S_ISREG(info.st_mode)) {
            return false;
        }
        const CSafeFolder* into =
            folderBelowFor(rootFolderHandle, target.parent_path().string(), failures[index]);
        if (!into) {
            return true; // no other source reaches a folder that is refused
        }
        if (std::string error = into->CopyFile(source.string(), target.filename().string(), &batch, index);
            !error.empty()) {
            failures[index].push_back(error);
            return false;
        }
        return true;
    });
    for (const std::vector<std::string>& lines : failures) {
        for (const std::string& error : lines) {
            fail(error);
        }
    }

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
    // All of them, though a page may never ask for those the script loads when it needs them
    // (durations, waveform, media session, rare states): another visit or another page may.
    for (std::u16string_view file : kPlayerScriptFiles) {
        writeWebFile(u"x.js", file.data(), u"JS");
    }
    writeWebFile(u"x.css", u"lumifrost-player.css", u"CSS");
    for (const std::string& error : batch.Commit()) {
        fail(error);
    }
}
