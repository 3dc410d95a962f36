/*
 * Writes files so that a name changes from old to new content in one step, and keeps the writes
 * inside an opened folder. CSafeFolder fills a temporary file beside the target, then renames it
 * at once or hands it to a CFileBatch, whose Commit flushes and renames all staged files together.
 * SaveFileKeeping builds on this for a path that may be a link, and CFileLock holds off other
 * lockers of that file. Functions that return a string report success as an empty one and failure
 * as a message.
 */
#include "SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr size_t kCopyBlock = 1 << 20;
constexpr int kTemporaryAttempts = 32;

// Inodes this process holds a CFileLock on, so a save under that lock does not wait for itself.
std::mutex g_heldMutex;
// Keyed by device and inode, since a path may name another file after a save. The entries count
// for the whole process, not for one thread.
std::set<std::pair<dev_t, ino_t>> g_held;

bool HeldHere(const struct stat& info) {
    std::lock_guard<std::mutex> guard(g_heldMutex);
    return g_held.count({info.st_dev, info.st_ino}) != 0;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// ".lf-" and twelve random letters or digits: short whatever the target's name.
std::string TemporaryName() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[12];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues after the bytes it already has.
    while (got < sizeof random) {
        ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Without the kernel's generator the name is still unique enough: O_EXCL decides.
            for (size_t i = got; i < sizeof random; ++i) {
                random[i] = static_cast<unsigned char>(std::rand());
            }
            break;
        }
        got += static_cast<size_t>(n);
    }
    std::string name = ".lf-";
    for (unsigned char c : random) {
        name += kAlphabet[c % (sizeof kAlphabet - 1)];
    }
    // Always 20 bytes long. A suffix added to the target's own name could pass the file system's
    // limit when that name is already near it.
    return name + ".tmp";
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a regular file";
    }
    return "is not a regular file";
}

// A write may take only part of the data, so it goes on from done until everything is out. On
// failure error holds the errno, always positive, which CopyAll relies on for its sign rule.
bool WriteAll(int fd, const BYTE* data, size_t size, int& error) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Copies the rest of `from` into `to`, in the kernel where it can. Fails with error > 0 for
// a write, < 0 (negated) for a read.
bool CopyAll(int from, int to, int& error) {
    for (;;) {
        // With null offsets the kernel advances both descriptors' own positions. If it gives up
        // midway, the buffered loop below therefore continues exactly where it stopped.
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kCopyBlock, 0);
        if (n == 0) {
            return true;
        }
        if (n > 0) {
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        // Not between these file systems (or not at all): copy through a buffer from here on.
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
            break;
        }
        error = errno; // the kernel does not tell which side failed; a full disk is the likely one
        return false;
    }
    std::vector<BYTE> buffer(kCopyBlock);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Negated so that Replace blames the source for this error and the target for a
            // positive one.
            error = -errno;
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(n), error)) {
            return false;
        }
    }
}

// The file a path finally names once every link is followed; the path itself when it is none.
std::string FinalTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char* real = ::realpath(current.c_str(), nullptr);
        if (real) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        // A link to a file not made yet: follow it by hand.
        char target[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) {
            return current;
        }
        target[n] = '\0';
        const size_t slash = current.rfind('/');
        // A relative link counts from the folder that holds it: /a/link pointing to ../b/new
        // becomes /a/../b/new.
        current = target[0] == '/' || slash == std::string::npos ? std::string(target)
                                                                 : current.substr(0, slash + 1) + target;
    }
    return current;
}

// "/x" gives "/" and "x", "/a/b" gives "/a" and "b", and a bare "x" gives "." and "x", so the
// folder can always be opened.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}
} // namespace

std::string ErrorText(int error) {
    // strerror_r: publishing copies on several threads, and strerror may share one buffer.
    char buffer[256];
    // This form of strerror_r returns a pointer to the text, which need not lie in buffer; hence
    // the return value is used and not the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

// The source is left with -1, so just one object closes the descriptor.
CSafeFolder::CSafeFolder(CSafeFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

CSafeFolder& CSafeFolder::operator=(CSafeFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

CSafeFolder::~CSafeFolder() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Closes the folder held before, even when the new one cannot be opened; m_path then already holds
// the new path, while m_fd stays -1.
std::string CSafeFolder::Open(const std::string& path) {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_path = path;
    if (path.empty()) {
        return "(no folder name): cannot open the folder";
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return path + ": cannot open the folder: " + ErrorText(errno);
    }
    m_fd = fd;
    return {};
}

// Opens the folder one component at a time, each relative to the descriptor of the one before and
// without following links, so the result stays below this folder even if a component is exchanged
// during the walk. sub changes only on success.
std::string CSafeFolder::OpenBelow(const std::string& relative, bool create, CSafeFolder& sub) const {
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end so that the last part is closed as well. Both slashes separate,
    // and empty and "." parts vanish: "a\\b//./c" gives a, b, c, and a leading slash has no
    // effect.
    for (size_t i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || relative[i] == '/' || relative[i] == '\\') {
            if (part == "..") {
                return Joined(m_path, relative) + ": the folder would lie outside " + m_path +
                       " (\"..\" is not allowed in a folder rule)";
            }
            if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += relative[i];
        }
    }
    // The walk closes each descriptor it leaves, so it starts from a duplicate and m_fd stays
    // open. With no parts, the duplicate itself becomes sub.
    int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return m_path + ": " + ErrorText(errno);
    }
    std::string path = m_path;
    for (const std::string& name : parts) {
        path = Joined(path, name);
        int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST is accepted because another thread or process may have made the folder since
            // the failed open; the second open then decides whether it is usable.
            if (::mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
                const int error = errno;
                ::close(fd);
                return path + ": cannot create the folder: " + ErrorText(error);
            }
            next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // Saved at once, because fstatat and close may overwrite errno.
            const int error = errno;
            struct stat info {};
            const bool link =
                ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
            ::close(fd);
            // Tested before ENOTDIR, since opening a link with O_DIRECTORY and O_NOFOLLOW can
            // report that same error.
            if (link) {
                return path + ": is a symbolic link; files are published only inside " + m_path;
            }
            if (error == ENOTDIR) {
                return path + ": is not a folder";
            }
            return path + ": cannot open the folder: " + ErrorText(error);
        }
        ::close(fd);
        fd = next;
    }
    // Assigning an empty folder first closes whatever sub held.
    sub = CSafeFolder();
    sub.m_fd = fd;
    sub.m_path = path;
    return {};
}

// Puts new content under name, taken from sourceFd when that is 0 or more and from data otherwise.
// The old file stays as it was until the rename. With a batch, success means only that the file is
// staged; the name changes in Commit.
std::string CSafeFolder::Replace(const std::string& name, int sourceFd, const std::string& sourcePath,
                                 const void* data, size_t size, CFileBatch* batch, size_t order) const {
    const std::string target = Joined(m_path, name);
    // The name must be a single component, because a slash or ".." would lead out of the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return target + ": not a file name";
    }
    const long nameMax = ::fpathconf(m_fd, _PC_NAME_MAX);
    if (nameMax > 0 && name.size() > static_cast<size_t>(nameMax)) {
        return target + ": the name is " + std::to_string(name.size()) + " bytes long, longer than the " +
               std::to_string(nameMax) + " this file system holds";
    }
    struct stat existing {};
    // The link itself is examined, not its target: a symbolic link under this name is replaced by
    // the rename, and the file it points to is left alone.
    const bool exists = ::fstatat(m_fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return target + ": is a folder, not a file";
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
        temporary = TemporaryName();
        // The temporary file lies in the target's folder, so the rename stays within one file
        // system. O_EXCL never opens an existing file; only a name clash leads to another attempt,
        // and other errors end at once.
        fd = ::openat(m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return target + ": cannot create a file in " + m_path + ": " + ErrorText(errno);
        }
    }
    if (fd < 0) {
        return target + ": cannot create a file in " + m_path + ": " + ErrorText(EEXIST);
    }
    // For failures while the temporary file is still open: closes and removes it. The error number
    // comes in by value, so the clean-up calls cannot change it.
    auto fail = [&](const std::string& what, int error) {
        ::close(fd);
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return what + ": " + ErrorText(error);
    };
    // A replaced regular file keeps its mode and, as far as we may, its owner.
    if (exists && S_ISREG(existing.st_mode)) {
        // Ownership goes first because changing it can clear the set-user-ID and set-group-ID
        // bits, which the fchmod below then restores. Without the right to give the file away, at
        // least the group is tried.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        }
        (void)::fchmod(fd, existing.st_mode & 07777);
    }
    int error = 0;
    if (sourceFd >= 0) {
        if (!CopyAll(sourceFd, fd, error)) {
            return error > 0 ? fail(target + ": cannot write", error)
                             : fail(sourcePath + ": cannot read", -error);
        }
    } else if (!WriteAll(fd, static_cast<const BYTE*>(data), size, error)) {
        return fail(target + ": cannot write", error);
    }
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file. A batch skips this here and flushes once for all its files.
    if (!batch && ::fsync(fd) != 0) {
        return fail(target + ": cannot sync", errno);
    }
    // Some file systems report a delayed write error only on close, so the temporary file is
    // dropped in that case too.
    if (::close(fd) != 0) {
        error = errno;
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return target + ": cannot write: " + ErrorText(error);
    }
    if (batch) {
        // From here on the batch owns the temporary file and renames or removes it.
        batch->Add(m_fd, temporary, name, target, order);
        return {};
    }
    if (::renameat(m_fd, temporary.c_str(), m_fd, name.c_str()) != 0) {
        error = errno;
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return target + ": cannot rename into place: " + ErrorText(error);
    }
    // The rename reaches the disk with the folder.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        return target + ": cannot sync the folder: " + ErrorText(errno);
    }
    return {};
}

std::string CSafeFolder::WriteFile(const std::string& name, const void* data, size_t size,
                                   CFileBatch* batch) const {
    return Replace(name, -1, {}, data, size, batch, kArrivalOrder);
}

std::string CSafeFolder::CopyFile(const std::string& source, const std::string& name, CFileBatch* batch,
                                  size_t order) const {
    std::string error;
    // The source is opened before anything is created, so a missing or unsuitable source leaves
    // the target folder untouched.
    const int fd = OpenRegularFile(source, error);
    if (fd < 0) {
        return error;
    }
    error = Replace(name, fd, source, nullptr, 0, batch, order);
    ::close(fd);
    return error;
}

CFileBatch::~CFileBatch() {
    // Removes what was staged but never committed. Commit empties m_staged, so after it only the
    // folder descriptors are left to close.
    for (const CStaged& staged : m_staged) {
        ::unlinkat(m_folders[staged.folder], staged.temporary.c_str(), 0);
    }
    for (int fd : m_folders) {
        ::close(fd);
    }
}

// Records a finished temporary file. The mutex lets several threads stage into one batch.
void CFileBatch::Add(int folderFd, const std::string& temporary, const std::string& name,
                     const std::string& target, size_t order) {
    struct stat info {};
    ::fstat(folderFd, &info);
    std::lock_guard<std::mutex> guard(m_mutex);
    size_t index = 0;
    // Folders are recognised by device and inode, so different descriptors of one folder share an
    // entry. m_folders, m_devices and m_inodes run in parallel.
    while (index < m_folders.size() && !(m_devices[index] == info.st_dev && m_inodes[index] == info.st_ino)) {
        ++index;
    }
    if (index == m_folders.size()) {
        // An own duplicate, so the batch can still reach the folder after the CSafeFolder is gone.
        m_folders.push_back(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
        m_devices.push_back(info.st_dev);
        m_inodes.push_back(info.st_ino);
    }
    m_staged.push_back({order, index, temporary, name, target});
}

// Gives all staged files their names in ascending order; a failure is noted and the rest go on. It
// does not take m_mutex, so every Add must have returned before. 500 files in 3 folders on one
// device cost one syncfs, 500 renames and at most 3 folder syncs.
std::vector<std::string> CFileBatch::Commit() {
    std::vector<std::string> errors;
    // The stable sort keeps files of equal order in the sequence they were added, so of two with
    // the same target the later one remains.
    std::stable_sort(m_staged.begin(), m_staged.end(),
                     [](const CStaged& a, const CStaged& b) { return a.order < b.order; });
    // One flush per file system for every staged file's data, before any takes its name.
    std::vector<std::pair<dev_t, int>> flushed; // device, errno (0 when it worked)
    for (size_t i = 0; i < m_folders.size(); ++i) {
        bool known = false;
        for (const auto& [device, error] : flushed) {
            known = known || device == m_devices[i];
        }
        if (!known) {
            flushed.push_back({m_devices[i], ::syncfs(m_folders[i]) == 0 ? 0 : errno});
        }
    }
    auto flushError = [&](size_t folder) {
        for (const auto& [device, error] : flushed) {
            if (device == m_devices[folder]) {
                return error;
            }
        }
        return 0;
    };
    std::vector<bool> renamed(m_folders.size(), false);
    for (const CStaged& staged : m_staged) {
        const int dir = m_folders[staged.folder];
        // When the flush of its device failed, a file's data may not be on disk, so the old file
        // keeps its name and the temporary one is removed.
        if (const int error = flushError(staged.folder); error != 0) {
            errors.push_back(staged.target + ": cannot sync: " + ErrorText(error));
            ::unlinkat(dir, staged.temporary.c_str(), 0);
        } else if (::renameat(dir, staged.temporary.c_str(), dir, staged.name.c_str()) != 0) {
            errors.push_back(staged.target + ": cannot rename into place: " + ErrorText(errno));
            ::unlinkat(dir, staged.temporary.c_str(), 0);
        } else {
            renamed[staged.folder] = true;
        }
    }
    // Every entry is now renamed or its removal tried, so the destructor must not touch these
    // names again.
    m_staged.clear();
    // The renames reach the disk with their folders, each synced once.
    for (size_t i = 0; i < m_folders.size(); ++i) {
        if (renamed[i] && ::fsync(m_folders[i]) != 0 && errno != EINVAL && errno != EROFS) {
            errors.push_back("a published folder: cannot sync: " + ErrorText(errno));
        }
    }
    return errors;
}

int OpenRegularFile(const std::string& path, std::string& error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error =
            path + (errno == ENOENT ? std::string(": no such file") : ": cannot open: " + ErrorText(errno));
        return -1;
    }
    // Checks the opened descriptor and not the path, so the file examined is the one the caller
    // reads. The final file may have been reached through a link.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = path + ": cannot read: " + ErrorText(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": " + KindOf(info.st_mode);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string ReadRegularFile(const std::string& path, std::vector<BYTE>& bytes, unsigned long long maxSize) {
    std::string error;
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) {
        return error;
    }
    struct stat info {};
    ::fstat(fd, &info);
    auto tooLarge = [&] {
        ::close(fd);
        return path + ": too large (more than " + std::to_string(maxSize) + " bytes)";
    };
    // The limit is inclusive: with maxSize 100, a file of 100 bytes passes and one of 101 is
    // refused before bytes is touched. A failure later in the loop can leave part of the content
    // in bytes.
    if (static_cast<unsigned long long>(info.st_size) > maxSize) {
        return tooLarge();
    }
    bytes.clear();
    bytes.reserve(static_cast<size_t>(info.st_size));
    BYTE buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int cause = errno;
            ::close(fd);
            return path + ": cannot read: " + ErrorText(cause);
        }
        if (got == 0) {
            break;
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<size_t>(got) > maxSize) {
            return tooLarge();
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return {};
}

// Saves through links to the final file, so the link itself survives. A file with several hard
// links is rewritten in place; otherwise WriteFile replaces it by a rename.
std::string SaveFileKeeping(const std::string& path, const void* data, size_t size) {
    std::string folderPath, name;
    SplitPath(FinalTarget(path), folderPath, name);
    CSafeFolder folder;
    if (std::string error = folder.Open(folderPath); !error.empty()) {
        return path + ": cannot save: " + error;
    }
    struct stat info {};
    if (::fstatat(folder.Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_nlink > 1) {
        // Renaming would part this name from its other links: rewrite the one file in place.
        const int fd = ::openat(folder.Descriptor(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return path + ": cannot save: " + ErrorText(errno);
        }
        // A flock belongs to one opening of the file, so this second descriptor would wait forever
        // for a CFileLock held by the same process.
        const bool lockHere = !HeldHere(info);
        while (lockHere && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        int error = 0;
        // Truncating after the write cuts off the old tail: 10 bytes over a file of 30 leave 10.
        // Each step runs only if the one before succeeded, and errno is stored before close can
        // change it.
        const bool ok = WriteAll(fd, static_cast<const BYTE*>(data), size, error) &&
                        (::ftruncate(fd, static_cast<off_t>(size)) == 0 || ((error = errno), false)) &&
                        (::fsync(fd) == 0 || ((error = errno), false));
        ::close(fd);
        return ok ? std::string() : path + ": cannot save: " + ErrorText(error);
    }
    std::string error = folder.WriteFile(name, data, size);
    return error.empty() ? error : path + ": cannot save: " + error;
}

CFileLock::~CFileLock() {
    Unlock();
}

// Waits until this process holds the file at path, releasing any earlier lock first. A missing
// file or one that is not regular returns success with no lock held, so an empty result does not
// prove that there is one.
std::string CFileLock::Lock(const std::string& path) {
    Unlock();
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return errno == ENOENT ? std::string() : path + ": cannot lock: " + ErrorText(errno);
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd); // the read that follows says what is wrong with it
            return {};
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd);
                return path + ": cannot lock: " + ErrorText(error);
            }
        }
        // A save may have renamed a new file over the one we waited for: lock that one instead.
        struct stat now {};
        // Example: the holder renames inode 11 over inode 10 and unlocks. The waiter then has the
        // lock on 10 while the path names 11, so it closes 10 and starts again with 11.
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino) {
            m_fd = fd;
            std::lock_guard<std::mutex> guard(g_heldMutex);
            g_held.insert({held.st_dev, held.st_ino});
            return {};
        }
        ::close(fd);
    }
}

void CFileLock::Unlock() {
    if (m_fd < 0) {
        return;
    }
    struct stat held {};
    // Asks the descriptor, because after a save the path may name another inode than the one
    // entered in g_held.
    if (::fstat(m_fd, &held) == 0) {
        std::lock_guard<std::mutex> guard(g_heldMutex);
        // Removed before close releases the lock; afterwards, another thread could already have
        // locked and entered the same inode, and its entry would be lost.
        g_held.erase({held.st_dev, held.st_ino});
    }
    ::close(m_fd);
    m_fd = -1;
}
