/*
 * Gives each archive failure cause a fixed text, and throws archive and file exceptions by value
 * with their cause and file name.
 */
#include "Exceptions.h"

const char* CArchiveException::what() const noexcept {
    switch (m_cause) {
    case endOfFile:
        return "archive: unexpected end of data";
    case readOnly:
        return "archive: storing into a loading archive";
    case writeOnly:
        return "archive: loading from a storing archive";
    // These three share one text; m_cause still tells them apart.
    case badIndex:
    case badClass:
    case badSchema:
        return "archive: bad format";
    default:
        return "archive error";
    }
}

void AfxThrowArchiveException(int cause, LPCWSTR fileName) { throw CArchiveException(cause, CString(fileName)); }
void AfxThrowFileException(int cause, LPCWSTR fileName) { throw CFileException(cause, CString(fileName)); }
