#pragma once
// The framework's exceptions. They are thrown by value and caught by reference.

#include "CString.h"

#include <exception>

class LUMIFROST_API CException : public std::exception {
public:
    const char* what() const noexcept override { return "framework exception"; }
};

class LUMIFROST_API CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    const char* what() const noexcept override;

    int m_cause;
    CString m_strFileName;
};

class LUMIFROST_API CInvalidArgException : public CException {
public:
    const char* what() const noexcept override { return "invalid argument"; }
};

class LUMIFROST_API CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "out of memory"; }
};

class LUMIFROST_API CFileException : public CException {
public:
    enum { none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
           removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull,
           endOfFile };

    explicit CFileException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    const char* what() const noexcept override { return "file error"; }

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] LUMIFROST_API void AfxThrowArchiveException(int cause, LPCWSTR fileName = nullptr);
[[noreturn]] LUMIFROST_API void AfxThrowInvalidArgException();
[[noreturn]] LUMIFROST_API void AfxThrowMemoryException();
[[noreturn]] LUMIFROST_API void AfxThrowFileException(int cause, LPCWSTR fileName = nullptr);
