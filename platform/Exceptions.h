#pragma once
// The framework's exceptions: those that hold the name of the file they are about, and with
// them the plain ones (BasicExceptions.h). They are thrown by value and caught by reference.

#include "BasicExceptions.h"
#include "CString.h"

class LUMIFROST_API CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    const char* what() const noexcept override;

    int m_cause;
    CString m_strFileName;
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
[[noreturn]] LUMIFROST_API void AfxThrowFileException(int cause, LPCWSTR fileName = nullptr);
