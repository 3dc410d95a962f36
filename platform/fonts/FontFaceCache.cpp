// Faces of the font files opened last, so that a caller who builds a collection per call
// (the glyph outlines do) does not open and parse the same font every time.

#include "GdiPlusObjects.h"

#include <sys/stat.h>

#include <algorithm>
#include <list>

namespace {

// A file counts as the same while its identity, size and modification time are; a replaced
// or rewritten file is opened afresh. Per thread, because a face's glyph slot is not safe to
// share between threads.
class CFaceCache {
public:
    using Faces = std::vector<std::shared_ptr<CFontFace>>;

    const Faces* Find(const std::string& fileName, const struct stat& info) {
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->fileName == fileName && Same(entry->info, info)) {
                m_entries.splice(m_entries.begin(), m_entries, entry);
                return &m_entries.front().faces;
            }
        }
        return nullptr;
    }
    void Put(const std::string& fileName, const struct stat& info, const Faces& faces) {
        m_entries.remove_if([&](const Entry& e) { return e.fileName == fileName; });
        m_entries.push_front(Entry{fileName, info, faces});
        if (m_entries.size() > kCapacity) {
            m_entries.pop_back();
        }
    }

private:
    static constexpr size_t kCapacity = 8;
    struct Entry {
        std::string fileName;
        struct stat info;
        Faces faces;
    };
    static bool Same(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }
    std::list<Entry> m_entries;
};

} // namespace

std::vector<std::shared_ptr<CFontFace>> CachedFontFaces(const std::string& fileName) {
    thread_local CFaceCache cache;
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return OpenFontFaces(fileName);
    }
    if (const CFaceCache::Faces* faces = cache.Find(fileName, info)) {
        return *faces;
    }
    auto faces = OpenFontFaces(fileName);
    if (!faces.empty()) {
        cache.Put(fileName, info, faces);
    }
    return faces;
}
