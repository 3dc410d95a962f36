/*
 * Gives a test a private directory on disk. The constructor creates it, Write and MakeFolder fill
 * it through paths relative to it, and the destructor deletes it with everything inside.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with the fixture.

#include "CString.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class CTestFolder {
public:
    CTestFolder() {
        static int serial = 0;
        // The process id keeps test programs running at once apart, and the serial keeps folders
        // within one process apart.
        m_path = std::filesystem::temp_directory_path() /
                 ("lumifrost-iconfont-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTestFolder() {
        // With an error_code, a removal that fails is ignored instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as a host passes it: ending with a separator.
    CString Wide(const char16_t* separator = u"/") const {
        return CString::FromUtf8(m_path.string()) + separator;
    }

    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed when this statement ends, so the bytes are written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(m_path / relative);
    }

private:
    std::filesystem::path m_path;
};

inline std::string Utf8(const CString& s) {
    return s.ToUtf8();
}
