#pragma once
// The analysis cache: one small text file per audio file, keyed by the file's absolute path,
// size and modification time, so that publishing again reads no audio file for analysis.
// A damaged or foreign cache file is ignored (and replaced), never trusted.

#include "AudioAnalysis.h"

#include <cstdint>
#include <string>
#include <vector>

struct CFileIdentity {
    std::string path; // absolute
    uint64_t size = 0;
    int64_t mtimeNs = 0;
};

// False when the path names no regular file.
bool IdentifyFile(const std::string& path, CFileIdentity& identity);

// What the cache holds for one file: its facts, or why it could not be analysed.
struct CCachedFacts {
    bool failed = false;
    std::string error;
    CAudioAnalysis analysis;
};

class CFactsCache {
public:
    // An empty folder keeps nothing.
    explicit CFactsCache(std::string folder) : m_folder(std::move(folder)) {}
    const std::string& Folder() const { return m_folder; }
    bool Enabled() const { return !m_folder.empty(); }

    // True when an intact entry for exactly this path, size and time exists.
    bool Lookup(const CFileIdentity& identity, CCachedFacts& facts) const;
    // False with the reason when the entry cannot be written.
    bool Store(const CFileIdentity& identity, const CCachedFacts& facts, std::string& error) const;

    // The entry's file, for tests that damage it.
    std::string EntryPath(const std::string& path) const;

private:
    std::string m_folder;
};

// Writes the file through a fresh temporary name in its folder and renames it into place,
// so a reader sees the old file or the whole new one. No fsync: an entry torn by a crash
// fails its check and is analysed again.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error);

std::string EncodeBase64(const std::vector<uint8_t>& bytes);
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);
