#pragma once
// File search of the framework over std::filesystem. "\" and "/" both separate folders;
// the name part may hold the wildcards "*" and "?", matched without regard to ASCII case
// as the Windows file system does. Matches come in ascending order of name.

#include "CString.h"
#include "Types.h"

#include <string>
#include <vector>

// A path as the file system takes it: UTF-8, with every "\" turned into "/".
LUMIFROST_API std::string FileSystemPath(const CString& path);

class LUMIFROST_API CFileFind {
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    virtual ~CFileFind() = default;

    // Starts a search; true when something matches. No match is current until FindNextFile.
    BOOL FindFile(LPCWSTR pattern = nullptr, DWORD unused = 0);
    // Makes the next match current; false when that match is the last one.
    BOOL FindNextFile();
    void Close();

    // Full path: the search folder made absolute, a "/" and the name.
    CString GetFilePath() const;
    CString GetFileName() const;
    // The search folder, absolute and ending with "/".
    CString GetRoot() const { return m_root; }
    BOOL IsDirectory() const;
    BOOL IsDots() const;

private:
    struct Match {
        CString name;
        bool directory = false;
    };
    CString m_root;
    std::vector<Match> m_matches;
    size_t m_next = 0;
    const Match* m_current = nullptr;
};
