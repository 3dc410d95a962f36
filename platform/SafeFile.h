#pragma once
// The one place where files are created, written, synced and renamed.
//
// A new file is made under a short random name with O_CREAT | O_EXCL | O_NOFOLLOW in a folder
// held open by descriptor, written, synced and renamed over its final name, so a planted link
// is never followed and a reader sees the old file or the whole new one. Folders below an
// opened one are walked a component at a time with O_NOFOLLOW: no link and no ".." leads out.
// Every function answers an empty text when it worked, else one line "FILE: reason".

#include "Types.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Larger projects, records and maps than this are refused before they are read.
constexpr unsigned long long kMaxProjectFileSize = 64ull << 20;

class CFileBatch;

class LUMIFROST_API CSafeFolder {
public:
    CSafeFolder() = default;
    CSafeFolder(const CSafeFolder&) = delete;
    CSafeFolder& operator=(const CSafeFolder&) = delete;
    CSafeFolder(CSafeFolder&& other) noexcept;
    CSafeFolder& operator=(CSafeFolder&& other) noexcept;
    ~CSafeFolder();

    // Opens an existing folder named by the user; links along `path` are theirs and followed.
    std::string Open(const std::string& path);
    // Opens the folder `relative` ("a/b"; "\" separates too) below this one into `sub`, creating
    // missing folders when `create`. A ".." anywhere, or a component that is a link or no
    // folder, is refused before anything is created.
    std::string OpenBelow(const std::string& relative, bool create, CSafeFolder& sub) const;

    // Replaces the file `name` in this folder by the bytes. With a batch the new file waits
    // under its temporary name for the batch's Commit.
    std::string WriteFile(const std::string& name, const void* data, size_t size,
                          CFileBatch* batch = nullptr) const;
    // Replaces the file `name` in this folder by a copy of the regular file `source`. Copies
    // into one batch may run on several threads; `order` then says where the file goes among
    // the batch's files (see CFileBatch).
    std::string CopyFile(const std::string& source, const std::string& name, CFileBatch* batch = nullptr,
                         size_t order = kArrivalOrder) const;
    static constexpr size_t kArrivalOrder = static_cast<size_t>(-1);

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }

private:
    std::string Replace(const std::string& name, int sourceFd, const std::string& sourcePath,
                        const void* data, size_t size, CFileBatch* batch, size_t order) const;

    int m_fd = -1;
    std::string m_path;
};

// Many new files put in place together: their data is flushed with one sync of each file
// system instead of one per file, then each is renamed over its name, then every folder is
// synced once. Until Commit the old files stay as they were; what is not committed is removed.
// Files may be added from several threads at once; Commit takes them by their order, those
// of the same order as they came, so what it reports does not depend on which thread was first.
class LUMIFROST_API CFileBatch {
public:
    CFileBatch() = default;
    CFileBatch(const CFileBatch&) = delete;
    CFileBatch& operator=(const CFileBatch&) = delete;
    ~CFileBatch();
    // One line "FILE: reason" for each file that could not be put in place.
    std::vector<std::string> Commit();

private:
    friend class CSafeFolder;
    void Add(int folderFd, const std::string& temporary, const std::string& name, const std::string& target,
             size_t order);

    struct CStaged {
        size_t order;
        size_t folder;
        std::string temporary;
        std::string name;
        std::string target;
    };
    std::vector<int> m_folders; // our own descriptors, one per folder
    std::vector<unsigned long> m_devices;
    std::vector<unsigned long> m_inodes;
    std::vector<CStaged> m_staged;
    std::mutex m_mutex; // guards the lists while files are added
};

// Reads a whole regular file of at most maxSize bytes. Devices, FIFOs, folders and sockets are
// refused without blocking (the file is opened O_NONBLOCK and checked with fstat).
LUMIFROST_API std::string ReadRegularFile(const std::string& path, std::vector<BYTE>& bytes,
                                          unsigned long long maxSize);
// Opens a regular file for reading the same way; answers the descriptor or -1 with `error` set.
LUMIFROST_API int OpenRegularFile(const std::string& path, std::string& error);

// Replaces a file and keeps it the same file to its user: a link is followed and its target
// written; an existing file keeps its mode and, where allowed, its owner; a file with several
// hard links is rewritten in place (under an exclusive lock) so every link sees the change.
// A file that does not exist yet is created through a temporary name like any other.
LUMIFROST_API std::string SaveFileKeeping(const std::string& path, const void* data, size_t size);

// An exclusive advisory lock on an existing file for a read-modify-write. The lock holds on the
// file that the path names when it is granted, also when a save renamed a new one in meanwhile.
class LUMIFROST_API CFileLock {
public:
    CFileLock() = default;
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    ~CFileLock();
    // Waits for the lock. A missing file is no error (there is nothing to guard yet).
    std::string Lock(const std::string& path);
    void Unlock();

private:
    int m_fd = -1;
};

// The text of an errno value.
LUMIFROST_API std::string ErrorText(int error);
