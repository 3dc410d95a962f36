#pragma once
// Project files of `lumifrost`: our own framing around one player object's archive record.
//
//   offset  size  content
//   0       8     magic 89 'L' 'F' 'P' 0D 0A 1A 0A
//   8       4     format version (1)
//   12      4     the object's id
//   16      16    bounds: left, top, right, bottom
//   32      8     record length n
//   40      n     the object's archive record, exactly as Serialize writes it
//   40+n    4     CRC-32 of every byte before it
//
// Numbers are little-endian. Saving is atomic: a temporary file beside the target is written,
// flushed and synced, then renamed over it, so a crash leaves the previous project whole. A
// project reached through a link is saved at the link's target; its mode and owner stay, and
// one with several hard links is rewritten in place. Files above 64 MB and anything but a
// regular file are refused unread.

#include "Types.h"

#include <string>
#include <vector>

struct CProject {
    int id = 0;
    RECT bounds{};
    std::vector<BYTE> record;
};

constexpr UINT kProjectFormatVersion = 1;

// Throws CHostError "FILE: what is wrong" for a missing, unreadable, foreign, truncated or
// corrupted file. The record itself is not interpreted here.
CProject ReadProjectFile(const std::string& path);
// Throws CHostError when the file cannot be written; the previous file is then unchanged.
void WriteProjectFile(const std::string& path, const CProject& project);

// The framing alone, for tests and for other tools.
std::vector<BYTE> EncodeProject(const CProject& project);
// Throws CHostError naming `path` (used only in the message).
CProject DecodeProject(const std::vector<BYTE>& bytes, const std::string& path);

// Whole files. Throw CHostError naming the file.
std::vector<BYTE> ReadWholeFile(const std::string& path);
void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes);

// CRC-32 (the polynomial of zip and PNG).
DWORD Crc32(const BYTE* data, size_t size);
