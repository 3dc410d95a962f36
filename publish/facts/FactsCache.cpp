/*
 * Keeps analysis results on disk, one small text file per audio path, so that an unchanged file
 * need not be decoded again. Store writes the path, size and modification time from IdentifyFile,
 * then the facts, then a checksum line. Lookup gives the facts back only when the checksum, the
 * header and all three identity values match. Entries are put in place by a rename, so a reader
 * meets a whole old entry or a whole new one.
 */
#include "FactsCache.h"

#include "TrackFacts.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Bump when what the analysis measures changes, so old entries are not used.
const char* const kHeader = "lumifrost track facts 1";

// Both entry names and check lines come from this hash, so changing a constant orphans every entry
// already on disk. The unsigned char keeps bytes above 127 from being sign-extended into the upper
// bits.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// to_chars writes the shortest text that reads back as the same double, whatever the locale.
// Infinity is spelled out here because a silent file's loudness is "-inf".
std::string FormatDouble(double value) {
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

// The whole text must be the number: "12.5x" stops early and is refused. from_chars also accepts
// "inf" and "nan", which the last test turns away; only "-inf" has a meaning here.
bool ParseDouble(const std::string& text, double& value) {
    if (text == "-inf") {
        value = -std::numeric_limits<double>::infinity();
        return true;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

template <typename T> bool ParseInteger(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    // O_NONBLOCK and the check on the open file: a FIFO or device planted as an entry is
    // refused at once instead of blocking or being read forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > (1 << 20)) {
        ::close(fd); // no entry is this big
        return false;
    }
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(got));
        // The file may have grown since fstat, so the limit is applied again to what was really
        // read.
        if (bytes.size() > (1u << 20)) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

bool IdentifyFile(const std::string& path, CFileIdentity& identity) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    identity.path = path;
    identity.size = static_cast<uint64_t>(info.st_size);
    // Seconds and nanoseconds become one number, 5 s and 20 ns giving 5000000020, so two saves
    // within the same second can still differ.
    identity.mtimeNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

// A hash gives a short name of fixed length without slashes, whatever the path holds. Two paths
// with the same hash would share one entry; the path line inside tells them apart, and the later
// Store wins.
std::string CFactsCache::EntryPath(const std::string& path) const {
    return m_folder + "/tracks/" + Hex(Fnv1a(path)) + ".facts";
}

bool CFactsCache::Lookup(const CFileIdentity& identity, CCachedFacts& facts) const {
    std::string bytes;
    if (!Enabled() || !ReadWholeFile(EntryPath(identity.path), bytes)) {
        return false;
    }
    // The last line checks every byte before it.
    const size_t checkAt = bytes.rfind("check ");
    // The search runs from the end because a path or an error text may hold "check " as well. The
    // word must start a line, and the comparison runs to the end of the file, so extra bytes after
    // the checksum are a miss too.
    if (checkAt == std::string::npos || (checkAt > 0 && bytes[checkAt - 1] != '\n') ||
        bytes.compare(checkAt, std::string::npos, "check " + Hex(Fnv1a(bytes.substr(0, checkAt))) + "\n") !=
            0) {
        return false;
    }
    // Filled apart and moved out only at the end, so a miss leaves the caller's facts untouched.
    CCachedFacts read;
    bool header = false, path = false, size = false, time = false, duration = false;
    size_t at = 0;
    while (at < checkAt) {
        // This finds a line break each time, since the byte just before checkAt was checked to be
        // one.
        size_t end = bytes.find('\n', at);
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!header) {
            if (line != kHeader) {
                return false;
            }
            header = true;
            continue;
        }
        // Split at the first space only: "path /music/a b.mp3" keeps "/music/a b.mp3" whole.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        uint64_t number = 0;
        int64_t signedNumber = 0;
        if (key == "path") {
            path = value == identity.path;
        } else if (key == "size") {
            size = ParseInteger(value, number) && number == identity.size;
        } else if (key == "mtime") {
            time = ParseInteger(value, signedNumber) && signedNumber == identity.mtimeNs;
        } else if (key == "duration") {
            duration = ParseDouble(value, read.analysis.duration) && read.analysis.duration >= 0;
        } else if (key == "error") {
            read.failed = true;
            read.error = value;
        } else if (key == "loudness") {
            // A loudness that does not parse, like peaks of the wrong count below, only clears its
            // flag; the rest of the entry still counts.
            read.analysis.hasLoudness = ParseDouble(value, read.analysis.loudness);
        } else if (key == "peaks") {
            read.analysis.hasPeaks = DecodeBase64(value, read.analysis.peaks) &&
                                     read.analysis.peaks.size() == static_cast<size_t>(kPeakCount);
        } else {
            return false;
        }
    }
    // A remembered failure has no duration line, so either of the two completes an entry.
    if (!header || !path || !size || !time || !(duration || read.failed)) {
        return false;
    }
    facts = std::move(read);
    return true;
}

bool CFactsCache::Store(const CFileIdentity& identity, const CCachedFacts& facts, std::string& error) const {
    if (!Enabled() || identity.path.find('\n') != std::string::npos) {
        return true; // nothing to keep, or a name this format cannot hold
    }
    std::string text = std::string(kHeader) + "\n";
    text += "path " + identity.path + "\n";
    text += "size " + std::to_string(identity.size) + "\n";
    text += "mtime " + std::to_string(identity.mtimeNs) + "\n";
    if (facts.failed) {
        std::string reason = facts.error;
        // A line break in the reason would start a line with an unknown key, and Lookup would
        // refuse the entry.
        for (char& c : reason) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        text += "error " + reason + "\n";
    } else {
        text += "duration " + FormatDouble(facts.analysis.duration) + "\n";
        if (facts.analysis.hasLoudness) {
            text += "loudness " + FormatDouble(facts.analysis.loudness) + "\n";
        }
        if (facts.analysis.hasPeaks) {
            text += "peaks " + EncodeBase64(facts.analysis.peaks) + "\n";
        }
    }
    // Must stay the last line added, as it covers all the text before it.
    text += "check " + Hex(Fnv1a(text)) + "\n";
    std::error_code ec;
    // An error here is not looked at: without the folder, the write below fails and reports it.
    fs::create_directories(m_folder + "/tracks", ec);
    return WriteFileAtomic(EntryPath(identity.path), text, error);
}

std::string DefaultFactsCacheFolder() {
    // Relative values are to be ignored, as the XDG base directories say.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') {
        return std::string(xdg) + "/lumifrost";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.cache/lumifrost";
    }
    return std::string();
}

// Writes a temporary file beside the target and renames it over the target. Being in the same
// folder keeps both on one file system, which rename needs to replace the old file in one step. On
// failure the temporary file is removed and the old target stays.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error) {
    thread_local std::mt19937_64 random(std::random_device{}());
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = path + ".tmp-" + Hex(random());
        // O_EXCL refuses a name already in use, so two writers never share a temporary file; only
        // that refusal is worth another random name.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result is checked before the
    // old file is replaced.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read as four digits of 6 bits; missing bytes count as zero and
        // show as "=". The single byte 0x4D gives 19 and 16, so "TQ==".
        uint32_t chunk = bytes[i] << 16;
        if (i + 1 < bytes.size()) {
            chunk |= bytes[i + 1] << 8;
        }
        if (i + 2 < bytes.size()) {
            chunk |= bytes[i + 2];
        }
        text += kAlphabet[(chunk >> 18) & 63];
        text += kAlphabet[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return text;
}

// Strict reading: no spaces, no missing padding. On false, bytes may already hold the groups
// decoded so far.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 4 != 0) {
        return false;
    }
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t chunk = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // strchr would find the alphabet's closing zero for a zero byte, hence the test of c
            // first.
            const char* found = c ? std::strchr(kAlphabet, c) : nullptr;
            // "=" may stand only in the last two places of the last group, and no digit may follow
            // it: "TQ=A" is refused. The shift keeps the earlier digits in their places.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++pad;
                chunk <<= 6;
            } else if (found && pad == 0) {
                chunk = (chunk << 6) | static_cast<uint32_t>(found - kAlphabet);
            } else {
                return false;
            }
        }
        // "TQ==" makes chunk 0x4D0000 with pad 2, so only 0x4D is added.
        bytes.push_back((chunk >> 16) & 255);
        if (pad < 2) {
            bytes.push_back((chunk >> 8) & 255);
        }
        if (pad < 1) {
            bytes.push_back(chunk & 255);
        }
    }
    return true;
}
