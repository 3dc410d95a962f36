// Faces of the font files opened last, so that a caller who builds a collection per call
// (the glyph outlines do) does not open and parse the same font every time.

#include "GdiPlusObjects.h"
#include "ReadyRing.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <list>

namespace {

// Bumped in a forked child: an inotify descriptor it inherited is shared with the parent,
// which would read the events meant for the child.
std::atomic<unsigned> g_forks{0};

void CountFork() {
    g_forks.fetch_add(1, std::memory_order_relaxed);
}

// Local file systems, where every change reaches inotify; on others (network, FUSE) a change
// made elsewhere does not, and the file is checked with stat on every call.
bool Notifies(const std::string& fileName) {
    struct statfs fs {};
    if (::statfs(fileName.c_str(), &fs) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case SQUASHFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A file counts as the same while nothing has changed it or any name on its way: an open
// entry is told by inotify of a write, a truncation, a change of its attributes or link
// count, and of every directory entry created, removed or renamed under a name its path
// (links followed) passes through. Without inotify, or on a file system that does not tell
// it of every change, the file's identity, size and modification time are compared on each
// call. A replaced or rewritten file is opened afresh. Per thread, because a face's glyph
// slot is not safe to share between threads.
class CFaceCache {
public:
    using Faces = std::vector<std::shared_ptr<CFontFace>>;

    ~CFaceCache() { CloseNotifier(); }

    Faces Get(const std::string& fileName) {
        Refresh();
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->fileName != fileName) {
                continue;
            }
            if (!entry->watched) {
                struct stat info {};
                if (::stat(fileName.c_str(), &info) != 0 || !Same(entry->info, info)) {
                    m_entries.erase(entry);
                    break;
                }
            }
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return m_entries.front().faces;
        }
        Entry fresh;
        fresh.fileName = fileName;
        // Watched before it is read, so that a change while it is opened is not missed.
        fresh.watched = Watch(fresh);
        if (::stat(fileName.c_str(), &fresh.info) != 0 || !S_ISREG(fresh.info.st_mode)) {
            return OpenFontFaces(fileName);
        }
        fresh.faces = OpenFontFaces(fileName);
        if (!fresh.faces.empty()) {
            m_entries.remove_if([&](const Entry& e) { return e.fileName == fileName; });
            m_entries.push_front(std::move(fresh));
            if (m_entries.size() > kCapacity) {
                m_entries.pop_back();
            }
            return m_entries.front().faces;
        }
        return {};
    }

    // Whether the faces are those the cache holds for the file now.
    bool Current(const std::string& fileName, const CFontFace* first) {
        Refresh();
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->fileName != fileName) {
                continue;
            }
            if (entry->faces.empty() || entry->faces.front().get() != first) {
                return false;
            }
            if (!entry->watched) {
                struct stat info {};
                if (::stat(fileName.c_str(), &info) != 0 || !Same(entry->info, info)) {
                    m_entries.erase(entry);
                    return false;
                }
            }
            return true;
        }
        return false;
    }

private:
    static constexpr size_t kCapacity = 8;
    // A watched inode, and the name under it that matters (empty: the file itself).
    struct Watched {
        int wd;
        std::string name;
    };
    struct Entry {
        std::string fileName;
        struct stat info {};
        Faces faces;
        bool watched = false;
        std::vector<Watched> watches;
    };

    static bool Same(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    void CloseNotifier() {
        // The ring first: its poll holds the notifier open.
        m_ring.Close();
        if (m_poller >= 0) {
            ::close(m_poller);
            m_poller = -1;
        }
        if (m_notifier >= 0) {
            ::close(m_notifier);
            m_notifier = -1;
        }
    }

    bool Notifier() {
        const unsigned forks = g_forks.load(std::memory_order_relaxed);
        if (forks != m_forks) {
            // In a child: the entries' watches belong to the parent's descriptor.
            m_forks = forks;
            CloseNotifier();
            m_entries.clear();
            m_failed = false;
        }
        if (m_notifier < 0 && !m_failed) {
            static const int registered = pthread_atfork(nullptr, nullptr, &CountFork);
            (void)registered;
            m_notifier = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            m_failed = m_notifier < 0; // out of instances: stat it is
            if (m_notifier >= 0 && !m_ring.Open(m_notifier)) {
                OpenPoller();
            }
        }
        return m_notifier >= 0;
    }

    // Without the ring the notifier is asked with no wait whether it has anything to read:
    // the kernel marks it ready before the change that queued the event returns, and the
    // question is the cheapest call that gets that answer. Without it, ioctl.
    void OpenPoller() {
        m_poller = ::epoll_create1(EPOLL_CLOEXEC);
        struct epoll_event ready {};
        ready.events = EPOLLIN;
        if (m_poller >= 0 && ::epoll_ctl(m_poller, EPOLL_CTL_ADD, m_notifier, &ready) != 0) {
            ::close(m_poller);
            m_poller = -1;
        }
    }

    // Adds the watches of every directory entry the path passes through, following links as
    // the kernel does, and of the file at its end. False when any of them cannot be set.
    bool Watch(Entry& entry) {
        if (!Notifier() || !Notifies(entry.fileName)) {
            return false;
        }
        // A relative name means another file once the working folder changes: stat it is.
        const std::string& path = entry.fileName;
        if (path.empty() || path.front() != '/') {
            return false;
        }
        constexpr uint32_t kDirectory =
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        constexpr uint32_t kFile = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
        std::vector<std::string> resolved; // the directories walked so far
        std::vector<std::string> rest;     // what is still to walk, last part first
        auto split = [&rest](const std::string& p) {
            std::vector<std::string> parts;
            size_t start = 0;
            while (start <= p.size()) {
                const size_t end = std::min(p.find('/', start), p.size());
                if (end > start) {
                    parts.push_back(p.substr(start, end - start));
                }
                start = end + 1;
            }
            rest.insert(rest.end(), parts.rbegin(), parts.rend());
        };
        split(path);
        auto join = [&resolved]() {
            std::string p;
            for (const std::string& part : resolved) {
                p += "/" + part;
            }
            return p.empty() ? std::string("/") : p;
        };
        int links = 0;
        while (!rest.empty()) {
            const std::string part = rest.back();
            rest.pop_back();
            if (part == ".") {
                continue;
            }
            if (part == "..") {
                if (!resolved.empty()) {
                    resolved.pop_back();
                }
                continue;
            }
            const std::string directory = join();
            const int wd = ::inotify_add_watch(m_notifier, directory.c_str(), kDirectory | IN_MASK_ADD);
            if (wd < 0) {
                return false;
            }
            entry.watches.push_back({wd, part});
            const std::string next = directory == "/" ? "/" + part : directory + "/" + part;
            struct stat info {};
            if (::lstat(next.c_str(), &info) != 0) {
                return false;
            }
            if (S_ISLNK(info.st_mode)) {
                if (++links > 40) {
                    return false;
                }
                char target[PATH_MAX];
                const ssize_t n = ::readlink(next.c_str(), target, sizeof target - 1);
                if (n <= 0) {
                    return false;
                }
                target[n] = '\0';
                if (target[0] == '/') {
                    resolved.clear();
                }
                split(target);
                continue;
            }
            resolved.push_back(part);
        }
        const int wd = ::inotify_add_watch(m_notifier, join().c_str(), kFile | IN_MASK_ADD);
        if (wd < 0) {
            return false;
        }
        entry.watches.push_back({wd, std::string()});
        return true;
    }

    // Reads what inotify has told since the last call and drops the entries it concerns.
    void Refresh() {
        if (g_forks.load(std::memory_order_relaxed) != m_forks) {
            Notifier();
        }
        if (m_notifier < 0) {
            return;
        }
        // Each question costs less than a read that finds nothing. The kernel queues an
        // event before the change that caused it returns, so a change made before this call
        // is always seen here.
        if (m_ring.IsOpen()) {
            if (!m_ring.Pending()) {
                return;
            }
            if (!m_ring.Settle()) {
                m_ring.Close();
                OpenPoller();
            }
        } else if (m_poller >= 0) {
            struct epoll_event ready {};
            if (::epoll_wait(m_poller, &ready, 1, 0) == 0) {
                return;
            }
        } else {
            int queued = 0;
            if (::ioctl(m_notifier, FIONREAD, &queued) == 0 && queued == 0) {
                return;
            }
        }
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_notifier, buffer, sizeof buffer);
            if (n <= 0) {
                return; // EAGAIN: nothing changed
            }
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    // Events were lost: nothing is known to be unchanged.
                    m_entries.clear();
                    CloseNotifier();
                    return;
                }
                const bool self = (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
                const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                m_entries.remove_if([&](const Entry& e) {
                    return std::any_of(e.watches.begin(), e.watches.end(), [&](const Watched& w) {
                        return w.wd == event->wd && (self || w.name.empty() || w.name == name);
                    });
                });
            }
        }
    }

    std::list<Entry> m_entries;
    int m_notifier = -1;
    CReadyRing m_ring; // of the notifier alone
    int m_poller = -1; // an epoll set of the notifier alone
    bool m_failed = false;
    unsigned m_forks = 0;
};

CFaceCache& FaceCache() {
    thread_local CFaceCache cache;
    return cache;
}

} // namespace

std::vector<std::shared_ptr<CFontFace>> CachedFontFaces(const std::string& fileName) {
    return FaceCache().Get(fileName);
}

bool CachedFontFacesCurrent(const std::string& fileName, const CFontFace* first) {
    return FaceCache().Current(fileName, first);
}
