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
// The bytes of one of the module's embedded web files; false when it is missing.
bool LoadWebFile(LPCWSTR name, LPCWSTR type, const void*& bytes, std::size_t& size);

// The file-system form of a path text: "\" becomes "/", the text UTF-8.
std::filesystem::path ToFileSystemPath(const CString& path);
// A file name that names a file in its folder: not empty, ".", or "..".
bool IsPlainFileName(const CString& name);
// True when target, taken lexically, lies strictly below folder.
bool IsBelowFolder(const std::filesystem::path& folder, const std::filesystem::path& target);
