/*
 * Frames an object's record with its id and bounds in a checksummed binary file, and takes that
 * frame apart again. EncodeProject and DecodeProject work purely in memory and must agree on every
 * offset; the functions after them connect them to the disk. Decoding checks from the outside in,
 * so each kind of damage gets its own message, and no CProject is built until the checksum
 * matches. The file helpers report failure as text, which becomes a CHostError here.
 */
#include "Project.h"

#include "HostError.h"
#include "SafeFile.h"

#include <array>
#include <cstring>
#include <filesystem>

namespace {

// A transfer that rewrites line ends alters the 0D 0A or the final 0A, so the damage already shows
// in the magic.
constexpr BYTE kMagic[8] = {0x89, 'L', 'F', 'P', 0x0D, 0x0A, 0x1A, 0x0A};
// 8 magic, 4 version, 4 id, 16 bounds and 8 record length.
constexpr size_t kHeaderSize = 40;
constexpr size_t kChecksumSize = 4;

// Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02 01.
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
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

ULONGLONG GetU64(const BYTE* p) {
    return ULONGLONG(GetU32(p)) | ULONGLONG(GetU32(p + 4)) << 32;
}

} // namespace

DWORD Crc32(const BYTE* data, size_t size) {
    // Built once, on the first call. Entry n is the remainder of the single byte n, so the loop
    // below can handle a whole byte at each step instead of eight bits.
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
    // The usual CRC-32 start value and final inversion: "123456789" gives CBF43926, and empty
    // input gives 0.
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
    // Negative ids and coordinates are stored as their 32-bit pattern, -1 as FF FF FF FF, and the
    // casts in DecodeProject restore the sign.
    PutU32(out, static_cast<DWORD>(project.id));
    PutU32(out, static_cast<DWORD>(project.bounds.left));
    PutU32(out, static_cast<DWORD>(project.bounds.top));
    PutU32(out, static_cast<DWORD>(project.bounds.right));
    PutU32(out, static_cast<DWORD>(project.bounds.bottom));
    PutU64(out, project.record.size());
    out.insert(out.end(), project.record.begin(), project.record.end());
    // The checksum is computed before its own bytes are appended, so it covers the magic, header
    // and record. A 100-byte record makes a 144-byte file.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

CProject DecodeProject(const std::vector<BYTE>& bytes, const std::string& path) {
    const size_t size = bytes.size();
    // Only the bytes present are compared, so a file cut off inside the magic is reported as
    // truncated, not foreign. The empty file is refused separately, since comparing zero bytes
    // would succeed.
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
    // Checked before the length and checksum, whose positions are those of this version.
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
    std::vector<BYTE> bytes;
    if (std::string error = ReadRegularFile(path, bytes, kMaxProjectFileSize); !error.empty()) {
        throw CHostError(error);
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
    const std::filesystem::path target(path);
    CSafeFolder folder;
    // A bare file name has no parent path, so the current folder is opened instead.
    std::string error = folder.Open(target.has_parent_path() ? target.parent_path().string() : ".");
    if (error.empty()) {
        error = folder.WriteFile(target.filename().string(), bytes.data(), bytes.size());
    }
    if (!error.empty()) {
        throw CHostError(error);
    }
}

CProject ReadProjectFile(const std::string& path) {
    return DecodeProject(ReadWholeFile(path), path);
}

void WriteProjectFile(const std::string& path, const CProject& project) {
    // Encoded completely in memory before the existing file is touched.
    const std::vector<BYTE> bytes = EncodeProject(project);
    if (std::string error = SaveFileKeeping(path, bytes.data(), bytes.size()); !error.empty()) {
        throw CHostError(error);
    }
}
