/*
 * Implements files over a POSIX descriptor and files held in a byte vector behind the same virtual
 * calls. Descriptor failures pass through CauseOfErrno, which turns errno into a framework cause;
 * Open reports it through its result and error argument, other calls throw it with the path. The
 * memory file keeps its own position, which may lie past the end until a write fills the gap.
 * Besides copying reads and writes, it can lend a caller its buffer directly, which the descriptor
 * file declines.
 */
#include "File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int CauseOfErrno(int error) {
    switch (error) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
        return CFileException::diskFull;
    case ESPIPE:
    case EINVAL:
        return CFileException::badSeek;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

std::string FileSystemPath(const CString& name) {
    std::string path = name.ToUtf8();
    // Replacing bytes after the conversion cannot split a character, since UTF-8 uses ASCII byte
    // values only for ASCII characters.
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}
} // namespace

CFile::CFile(LPCWSTR fileName, UINT openFlags) {
    CFileException error;
    // During construction this call reaches CFile's own Open, even when a derived class overrides
    // it.
    if (!Open(fileName, openFlags, &error)) {
        throw error;
    }
}

// A failing close goes unreported here, as a destructor must not throw. Call Close first where
// that error matters.
CFile::~CFile() {
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
    }
}

void CFile::ThrowErrno(int error) const {
    throw CFileException(CauseOfErrno(error), m_path);
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
    if (m_hFile != hFileNull) {
        Abort();
    }
    // Set before the attempt, so the path names the requested file even when opening fails.
    m_path = CString(fileName);
    int flags = O_CLOEXEC;
    // The low two bits choose the access; 0 and the unused value 3 both open for reading.
    switch (openFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    // modeCreate | modeWrite empties an existing file; adding modeNoTruncate keeps its bytes.
    // Without modeCreate, modeNoTruncate has no effect.
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) {
            flags |= O_TRUNC;
        }
    }
    int fd = ::open(FileSystemPath(m_path).c_str(), flags, 0666);
    if (fd < 0) {
        if (error) {
            error->m_cause = CauseOfErrno(errno);
            error->m_strFileName = m_path;
        }
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    // One read may deliver less than asked, for example 60 of 100 bytes from a pipe, so the loop
    // goes on until the count is met or read gives 0, the end of the data.
    while (done < count) {
        ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    const BYTE* in = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    // A write may also take only part of the bytes. When a later round fails, the bytes already
    // taken stay in the file although the call throws.
    while (done < count) {
        ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
    // Seeking by 0 from the current place reports the position without moving it.
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0) {
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    struct stat st;
    if (::fstat(m_hFile, &st) != 0) {
        ThrowErrno(errno);
    }
    // st_size is a byte length only for regular files, so other kinds are refused instead of
    // reporting a misleading number.
    if (!S_ISREG(st.st_mode)) {
        throw CFileException(CFileException::badSeek, m_path);
    }
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) {
        ThrowErrno(errno);
    }
}

void CFile::Flush() {
    // Descriptors that cannot be synced answer EINVAL or EROFS; that counts as nothing to flush.
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) {
        ThrowErrno(errno);
    }
}

void CFile::Close() {
    if (m_hFile == hFileNull) {
        return;
    }
    int fd = m_hFile;
    // Cleared before closing, so that if the close fails and throws, the destructor does not close
    // the number again, which might by then belong to another file.
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR) {
        ThrowErrno(errno);
    }
}

void CFile::Abort() {
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

CString CFile::GetFileName() const {
    const std::u16string& s = m_path.Str();
    size_t cut = s.find_last_of(u"\\/");
    return cut == std::u16string::npos ? m_path : CString(s.substr(cut + 1));
}

CMemFile::CMemFile(const void* data, size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_data.assign(bytes, bytes + size);
}

bool CFile::LendForReading(const BYTE*&, size_t&) {
    return false;
}

bool CMemFile::LendForReading(const BYTE*& data, size_t& size) {
    // A position past the end lends zero bytes and stays put. With 10 bytes, position 4 lends 6
    // and moves to 10, while position 15 lends none and remains 15.
    const size_t from = std::min(m_position, m_data.size());
    data = m_data.data() + from;
    size = m_data.size() - from;
    m_position = std::max(m_position, m_data.size());
    return true;
}

BYTE* CFile::LendForWriting(size_t) {
    return nullptr;
}

BYTE* CMemFile::LendForWriting(size_t size) {
    try {
        const size_t end = m_position + size;
        // Growth leaves a quarter spare: a first piece of 8000 bytes reserves 10000, a first piece
        // of 100 reserves 4096.
        if (end > m_data.capacity()) {
            // Room for what usually follows a large piece, so that it does not copy it again.
            m_data.reserve(std::max({end + end / 4, 2 * m_data.capacity(), size_t(4096)}));
        }
        if (end > m_data.size()) {
            m_data.resize(end);
        }
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
    // Taken only after the resize, which may move the buffer. A later growth makes the window
    // invalid.
    BYTE* window = m_data.data() + m_position;
    m_position += size;
    return window;
}

// There is no file to open by name, so this fails and leaves the bytes and position as they are.
BOOL CMemFile::Open(LPCWSTR, UINT, CFileException* error) {
    if (error) {
        error->m_cause = CFileException::genericException;
    }
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    if (m_position >= m_data.size()) {
        return 0;
    }
    size_t n = std::min<size_t>(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0) {
        return;
    }
    const BYTE* in = static_cast<const BYTE*>(buffer);
    try {
        const size_t end = m_position + count;
        // Doubling keeps a record written in many small pieces at a few reallocations.
        if (end > m_data.capacity()) {
            m_data.reserve(std::max({end, 2 * m_data.capacity(), size_t(4096)}));
        }
        if (m_position > m_data.size()) {
            m_data.resize(m_position); // a seek past the end leaves zeros in between
        }
        // Splits the piece at the old end: with 10 bytes held, 5 written at position 8 overwrite 2
        // and append 3. The padding above keeps this subtraction from going below zero.
        const size_t overwrite = std::min<size_t>(count, m_data.size() - m_position);
        if (overwrite > 0) {
            std::memcpy(m_data.data() + m_position, in, overwrite);
        }
        // Appended without zero-filling first.
        m_data.insert(m_data.end(), in + overwrite, in + count);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
    // Moved last, so a failed allocation leaves the position where it was.
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    LONGLONG base = from == current ? static_cast<LONGLONG>(m_position)
                    : from == end   ? static_cast<LONGLONG>(m_data.size())
                                    : 0;
    // Checked before the position changes: from base 10, an offset of -10 reaches 0 and -11 raises
    // badSeek. Going past the end is allowed and does not grow the data.
    if (offset < 0 ? base < -offset : offset > INT64_MAX - base) {
        throw CFileException(CFileException::badSeek, m_path);
    }
    m_position = static_cast<size_t>(base + offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG newLength) {
    try {
        m_data.resize(static_cast<size_t>(newLength));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
    // Shrinking pulls the position back to the new end, unlike the descriptor file, where
    // ftruncate leaves it alone.
    if (m_position > m_data.size()) {
        m_position = m_data.size();
    }
}

// Closing discards the contents, so take them with Detach or copy GetData beforehand.
void CMemFile::Close() {
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
}

std::vector<BYTE> CMemFile::Detach() {
    std::vector<BYTE> out = std::move(m_data);
    m_data.clear();
    m_position = 0;
    return out;
}
