#pragma once
// Files of the framework: CFile over a POSIX descriptor, CMemFile over a growing byte buffer.
// Errors raise CFileException by value.

#include "CString.h"
#include "Exceptions.h"
#include "Types.h"

#include <vector>

class LUMIFROST_API CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens or raises CFileException.
    CFile(LPCWSTR fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Both "\" and "/" separate folders. Sharing flags have no meaning here and are ignored.
    virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Returns the bytes read; fewer than asked only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    // Raises CFileException(badSeek) when the file has no length (a pipe or a device).
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    virtual void Close();
    // Closes without raising.
    virtual void Abort();

    // A file in memory lends an archive its bytes from the position to the end and moves the
    // position past them, so the archive reads them in place; the archive seeks back over
    // what it leaves unread. The bytes stay valid until the file is next written or closed.
    // Other files lend nothing and answer false.
    virtual bool LendForReading(const BYTE*& data, size_t& size);
    // The same for writing: size bytes at the position, which moves past them, for the caller
    // to fill at once. Null from files that lend nothing.
    virtual BYTE* LendForWriting(size_t size);

    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int error) const;

    CString m_path;
};

// A file in memory. Reading starts at the beginning; writing past the end grows it.
class LUMIFROST_API CMemFile : public CFile {
public:
    CMemFile() = default;
    // Starts with a copy of the given bytes.
    CMemFile(const void* data, size_t size);
    ~CMemFile() override = default;

    BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    bool LendForReading(const BYTE*& data, size_t& size) override;
    BYTE* LendForWriting(size_t size) override;

    const std::vector<BYTE>& GetData() const { return m_data; }
    // Hands over the bytes and leaves the file empty.
    std::vector<BYTE> Detach();

private:
    std::vector<BYTE> m_data;
    size_t m_position = 0;
};
