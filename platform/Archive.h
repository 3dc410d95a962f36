#pragma once
// The framework's archive: a buffered, one-direction stream of the framework's binary forms
// over a CFile (a CMemFile for a byte buffer). Numbers are little-endian; texts carry the
// framework's length prefix; element counts its count encoding. Records written by the
// Windows framework load here and the other way round.
//
// Loading never reads past the data: a short read raises CArchiveException(endOfFile), and a
// text or count that cannot fit in what is left raises it before anything is allocated.

#include "CString.h"
#include "Exceptions.h"
#include "File.h"
#include "Types.h"

#include <type_traits>
#include <vector>

class LUMIFROST_API CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Flushes a storing archive that was not closed; errors are swallowed here, so call
    // Close to see them.
    ~CArchive();

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return (m_mode & load) == 0; }
    CFile* GetFile() const { return m_file; }

    // Writes buffered bytes through to the file (storing only).
    void Flush();
    // Flushes and detaches from the file; the file stays open.
    void Close();
    // Detaches without flushing or raising.
    void Abort();

    // Raw bytes. Read returns fewer than asked only at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Element counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD, else 0xFFFFFFFF and a ULONGLONG.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    // Bytes left to load, when the file can tell (memory and regular files can; pipes cannot).
    bool GetRemainingLength(ULONGLONG& bytes);
    // Raises endOfFile unless at least count items of itemSize bytes can still follow.
    // Does nothing when the remaining length is unknown.
    void RequireRemaining(ULONGLONG count, ULONGLONG itemSize);

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(int value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(LONGLONG value);
    CArchive& operator<<(ULONGLONG value);
    // Any other number (char, bool, short, long long, float, an enum) would silently change
    // width on the way to one of the above; the caller names the stored width instead.
    template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) CArchive& operator<<(T value) = delete;

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(int& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(LONGLONG& value);
    CArchive& operator>>(ULONGLONG& value);

    // Wide texts are written as UTF-16LE with the wide tag; 8-bit texts in a loaded
    // record are Windows-1252. The target is assigned only after the whole text is read.
    friend LUMIFROST_API CArchive& operator<<(CArchive& ar, const CString& text);
    friend LUMIFROST_API CArchive& operator>>(CArchive& ar, CString& text);

private:
    friend class CStringArray;
    // Loads count wide texts that all lie in the buffer into items, in place of what items held:
    // every allocation comes before the first text changes, and texts already there keep their
    // storage. Answers false, having read nothing, when not all of them are there.
    bool LoadTextsInPlace(std::vector<CString>& items, DWORD_PTR count);
    // Stores the texts in one piece of the file when it lends one; answers false, having
    // stored nothing, when it does not.
    bool StoreTextsInPlace(const std::vector<CString>& items);
    void CheckStoring();
    void CheckLoading();
    void ReadExact(void* buffer, size_t count);
    void WriteBytes(const void* buffer, size_t count);
    template <typename T> void Put(T value);
    template <typename T> T Get();
    void ReadText(CString& text, ULONGLONG length, int charSize);
    ULONGLONG ReadTextLength(int& charSize);

    CFile* m_file;
    UINT m_mode;
    std::vector<BYTE> m_buffer;
    const BYTE* m_in = nullptr; // the bytes being loaded: m_buffer's, or those the file lent
    size_t m_current = 0;       // next byte to read, or next free byte when storing
    size_t m_end = 0;           // end of the valid bytes when loading
};

// The framework's text length prefix. With unicode set, the tag byte 0xFF and the word
// 0xFFFE come first. Then a length below 0xFF as a byte; else 0xFF and a WORD below 0xFFFE;
// else WORD 0xFFFF and a DWORD below 0xFFFFFFFF; else DWORD 0xFFFFFFFF and a ULONGLONG.
LUMIFROST_API void AfxWriteStringLength(CArchive& ar, ULONGLONG length, BOOL unicode);
// Reads either form; charSize becomes 2 for a wide text and 1 for an 8-bit one.
LUMIFROST_API ULONGLONG AfxReadStringLength(CArchive& ar, int& charSize);
