#pragma once
// Path and file helpers of the publishing step. Paths are Windows-style texts
// from the host and the track list; both "\" and "/" separate folders.

#include "CString.h"
#include "web/MediaPlace.h"

#include <filesystem>

// Creates every folder along the path; failures are ignored.
void CreateFolderPath(const CString& path);
// Writes one of the module's embedded web files into the folder, under the
// resource name in lower case. Answers 0 when the file cannot be written, else 1
// (also when the resource is missing, in which case nothing is written).
int WriteResourceFile(LPCWSTR name, LPCWSTR type, const CString& folder);

// The file-system form of a path text: "\" becomes "/", the text UTF-8.
std::filesystem::path ToFileSystemPath(const CString& path);
// A file name that names a file in its folder: not empty, ".", or "..".
bool IsPlainFileName(const CString& name);
// True when target, taken lexically, lies strictly below folder.
bool IsBelowFolder(const std::filesystem::path& folder, const std::filesystem::path& target);

// Replaces target by a copy of source through a temporary file in target's
// folder, so target is either the old file or the whole new one.
bool CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);
// Replaces target by the bytes, in the same way.
bool WriteFileAtomically(const std::filesystem::path& target, const void* data, std::size_t size);
