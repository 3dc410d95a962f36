/*
 * Runs a file search in one go: FindFile splits the pattern into folder and name part, reads the
 * folder, and stores the matching names sorted. FindNextFile then only steps through that stored
 * list, so later changes in the folder do not show. The accessors describe the match m_current
 * points to, and give empty or FALSE results when there is none. Close resets all of it, and each
 * new search starts with it.
 */
#include "FileFind.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

// "*" any run of characters, "?" one character; iterative with one back-track point.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
    // starP remembers the latest star in the pattern, starN the place in the name where the text
    // after that star is tried.
    size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            // On a mismatch the star takes one more character. For "aab" against "*ab", the try at
            // 0 fails on the second "a", and the retry at 1 succeeds.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run; anything else left means the name was too short.
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

bool LessNoCase(const CString& a, const CString& b) {
    const std::u16string& x = a.Str();
    const std::u16string& y = b.Str();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char16_t l, char16_t r) { return UpperAscii(l) < UpperAscii(r); });
}

} // namespace

std::string FileSystemPath(const CString& path) {
    CString copy(path);
    copy.Replace(u'\\', u'/');
    return copy.ToUtf8();
}

BOOL CFileFind::FindFile(LPCWSTR pattern, DWORD) {
    Close();
    CString full(pattern && *pattern ? pattern : u"*.*");
    full.Replace(u'\\', u'/');
    // "logs\*.txt" splits into "logs/" and "*.txt". Without a slash the result is -1, so the whole
    // text becomes the name part.
    const int slash = full.ReverseFind(u'/');
    const CString folder = slash >= 0 ? full.Left(slash + 1) : CString();
    const CString namePattern = full.Mid(slash + 1);

    std::error_code error;
    fs::path dir = fs::path(folder.IsEmpty() ? std::string(".") : folder.ToUtf8());
    dir = fs::absolute(dir, error).lexically_normal();
    if (error) {
        return FALSE;
    }
    m_root = CString::FromUtf8(dir.generic_string());
    if (m_root.IsEmpty() || m_root[m_root.GetLength() - 1] != u'/') {
        m_root += u'/';
    }
    // A pattern that ends in a slash finds nothing, but the root is already set and GetRoot can be
    // used.
    if (namePattern.IsEmpty()) {
        return FALSE;
    }
    // As on Windows, "*.*" also matches names without a dot.
    const std::u16string_view wanted = namePattern == u"*.*" ? std::u16string_view(u"*") : namePattern.Str();
    // The directory iterator leaves out the dot entries, so they are added by hand.
    if (Matches(u".", wanted)) {
        m_matches.push_back({u".", true});
        m_matches.push_back({u"..", true});
    }
    fs::directory_iterator it(dir, error), end;
    for (; !error && it != end; it.increment(error)) {
        const CString name = CString::FromUtf8(it->path().filename().string());
        if (Matches(name.Str(), wanted)) {
            std::error_code typeError;
            // An entry whose type cannot be read is listed as a non-directory and does not stop
            // the search.
            m_matches.push_back({name, it->is_directory(typeError)});
        }
    }
    std::stable_sort(m_matches.begin(), m_matches.end(),
                     [](const Match& a, const Match& b) { return LessNoCase(a.name, b.name); });
    return m_matches.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_next >= m_matches.size()) {
        m_current = nullptr;
        return FALSE;
    }
    // With three matches the calls give TRUE, TRUE, FALSE, and the third match is still current
    // after that FALSE. Loops must handle it before they stop; a fourth call clears it.
    m_current = &m_matches[m_next++];
    return m_next < m_matches.size() ? TRUE : FALSE;
}

void CFileFind::Close() {
    m_root.Empty();
    m_matches.clear();
    m_next = 0;
    m_current = nullptr;
}

CString CFileFind::GetFilePath() const {
    return m_current ? m_root + m_current->name : CString();
}
CString CFileFind::GetFileName() const {
    return m_current ? m_current->name : CString();
}
BOOL CFileFind::IsDirectory() const {
    return m_current && m_current->directory ? TRUE : FALSE;
}
BOOL CFileFind::IsDots() const {
    return m_current && (m_current->name == u"." || m_current->name == u"..") ? TRUE : FALSE;
}
