#include "Project.h"

#include "HostError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

constexpr BYTE kMagic[8] = {0x89, 'L', 'F', 'P', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kHeaderSize = 40;
constexpr size_t kChecksumSize = 4;

void PutU32(std::vector<BYTE>& out, DWORD value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
}

void PutU64(std::vector<BYTE>& out, ULONGLONG value) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
}

DWORD GetU32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

ULONGLONG GetU64(const BYTE* p) {
    return ULONGLONG(GetU32(p)) | ULONGLONG(GetU32(p + 4)) << 32;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

} // namespace

DWORD Crc32(const BYTE* data, size_t size) {
    static const std::array<DWORD, 256> table = [] {
        std::array<DWORD, 256> t{};
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    DWORD c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::vector<BYTE> EncodeProject(const CProject& project) {
    std::vector<BYTE> out(std::begin(kMagic), std::end(kMagic));
    out.reserve(kHeaderSize + project.record.size() + kChecksumSize);
    PutU32(out, kProjectFormatVersion);
    PutU32(out, static_cast<DWORD>(project.id));
    PutU32(out, static_cast<DWORD>(project.bounds.left));
    PutU32(out, static_cast<DWORD>(project.bounds.top));
    PutU32(out, static_cast<DWORD>(project.bounds.right));
    PutU32(out, static_cast<DWORD>(project.bounds.bottom));
    PutU64(out, project.record.size());
    out.insert(out.end(), project.record.begin(), project.record.end());
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

CProject DecodeProject(const std::vector<BYTE>& bytes, const std::string& path) {
    const size_t size = bytes.size();
    const size_t magicSeen = std::min(size, sizeof kMagic);
    if (size == 0 || std::memcmp(bytes.data(), kMagic, magicSeen) != 0) {
        throw CHostError(path + ": not a Lumifrost project file");
    }
    if (size < kHeaderSize) {
        throw CHostError(path + ": truncated project file (" + std::to_string(size) +
                         " bytes, the header alone is " + std::to_string(kHeaderSize) + ")");
    }
    const BYTE* p = bytes.data();
    DWORD version = GetU32(p + 8);
    if (version != kProjectFormatVersion) {
        throw CHostError(path + ": project format version " + std::to_string(version) +
                         " is not supported (this lumifrost reads version " +
                         std::to_string(kProjectFormatVersion) + ")");
    }
    ULONGLONG recordLength = GetU64(p + 32);
    // Compared without forming kHeaderSize + recordLength, which a hostile length could overflow.
    if (recordLength > size - kHeaderSize || size - kHeaderSize - recordLength < kChecksumSize) {
        throw CHostError(path + ": truncated project file (" + std::to_string(size) +
                         " bytes, the record needs " + std::to_string(recordLength) + ")");
    }
    const size_t checked = kHeaderSize + static_cast<size_t>(recordLength);
    if (size != checked + kChecksumSize) {
        throw CHostError(path + ": corrupted project file (" +
                         std::to_string(size - checked - kChecksumSize) +
                         " unexpected bytes after the record)");
    }
    if (GetU32(p + checked) != Crc32(p, checked)) {
        throw CHostError(path + ": corrupted project file (checksum mismatch)");
    }
    CProject project;
    project.id = static_cast<int>(GetU32(p + 12));
    project.bounds.left = static_cast<LONG>(GetU32(p + 16));
    project.bounds.top = static_cast<LONG>(GetU32(p + 20));
    project.bounds.right = static_cast<LONG>(GetU32(p + 24));
    project.bounds.bottom = static_cast<LONG>(GetU32(p + 28));
    project.record.assign(p + kHeaderSize, p + checked);
    return project;
}

std::vector<BYTE> ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT) {
            throw CHostError(path + ": no such file");
        }
        throw CHostError(path + ": cannot open: " + ErrnoText(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw CHostError(path + ": is a folder, not a file");
    }
    std::vector<BYTE> bytes;
    BYTE buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            ::close(fd);
            throw CHostError(path + ": cannot read: " + ErrnoText(error));
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(counter++) + ".tmp");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw CHostError(path + ": cannot save: " + ErrnoText(errno));
    }
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw CHostError(path + ": cannot save: " + ErrnoText(error));
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        done += static_cast<size_t>(wrote);
    }
    if (::fsync(fd) != 0) {
        fail(errno);
    }
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        throw CHostError(path + ": cannot save: " + ErrnoText(error));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        throw CHostError(path + ": cannot save: " + ErrnoText(error));
    }
    // The rename itself reaches the disk only with the folder.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

CProject ReadProjectFile(const std::string& path) {
    return DecodeProject(ReadWholeFile(path), path);
}

void WriteProjectFile(const std::string& path, const CProject& project) {
    WriteFileAtomically(path, EncodeProject(project));
}
