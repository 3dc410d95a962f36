/*
 * Moves numbers, counts and texts between memory and a CFile through a buffer, in little-endian
 * form whatever the machine. When storing, m_current marks the next free byte of m_buffer; when
 * loading, the unread bytes run from m_current to m_end in m_in, which points at m_buffer or at
 * memory the file lent. Numbers pass through Put and Get to WriteBytes and ReadExact, and texts
 * put a length prefix ahead of their units. Lists of texts have bulk paths that answer false when
 * the caller must go one text at a time. Stored bytes can stay in the buffer until Flush or Close.
 */
#include "Archive.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

// The archive has operators for int and DWORD but none of their own for LONG and UINT. Were these
// distinct types, storing one would pick the deleted template in the header.
static_assert(std::is_same_v<LONG, int>, "LONG shares the int operators");
static_assert(std::is_same_v<UINT, DWORD>, "UINT shares the DWORD operators");

namespace {
// Long texts are read in slices so that a source of unknown length can never make us
// allocate much more than it actually delivered.
constexpr size_t kTextSlice = size_t(1) << 20;
// CFile moves at most this much per call (its counts are UINT).
constexpr size_t kFileSlice = size_t(1) << 30;

[[noreturn]] void ThrowEndOfFile(CFile* file) {
    throw CArchiveException(CArchiveException::endOfFile, file ? file->GetFilePath() : CString());
}

// The text length prefix is made in one go, so a text costs two buffer copies, not six.
constexpr size_t kLongestLengthPrefix = 3 + 1 + 2 + 4 + 8;

// Returns the position after the last byte written, so calls can be chained. The WORD 0xFFFE comes
// out as FE FF.
template <typename T> BYTE* PutLittleEndian(BYTE* out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        *out++ = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
    }
    return out;
}

// out must have room for kLongestLengthPrefix bytes, 18 in the longest case. A wide text of 300
// units gives FF FE FF, then FF because 300 doesn't fit the byte form, then 2C 01: six bytes in
// all.
size_t StringLengthPrefix(BYTE* out, ULONGLONG length, BOOL unicode) {
    BYTE* p = out;
    if (unicode) {
        *p++ = 0xFF;
        p = PutLittleEndian<WORD>(p, 0xFFFE);
    }
    if (length < 0xFF) {
        *p++ = static_cast<BYTE>(length);
    } else {
        *p++ = 0xFF;
        // The limit is 0xFFFE, not 0xFFFF, because a reader that finds the word 0xFFFE after the
        // first 0xFF takes it for the wide tag. A length of 0xFFFE therefore goes out in the DWORD
        // form.
        if (length < 0xFFFE) {
            p = PutLittleEndian(p, static_cast<WORD>(length));
        } else {
            p = PutLittleEndian<WORD>(p, 0xFFFF);
            if (length < 0xFFFFFFFF) {
                p = PutLittleEndian(p, static_cast<DWORD>(length));
            } else {
                p = PutLittleEndian<DWORD>(p, 0xFFFFFFFF);
                p = PutLittleEndian(p, length);
            }
        }
    }
    return static_cast<size_t>(p - out);
}
} // namespace

// m_in is set from m_buffer, which works because the class declares m_buffer first. The buffer has
// at least 64 bytes, even for a zero or negative bufferSize.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file), m_mode(mode), m_buffer(static_cast<size_t>(std::max(bufferSize, 64))),
      m_in(m_buffer.data()) {
    if (!file) {
        AfxThrowInvalidArgException();
    }
}

CArchive::~CArchive() {
    // A closed or aborted archive has no file and needs nothing here. With bNoFlushOnDelete,
    // stored bytes still in the buffer are dropped, and a loading file isn't moved back to the
    // last byte consumed.
    if (m_file && !(m_mode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (...) {
            // A destructor must not raise; Close reports the same errors to callers who ask.
        }
    }
}

// Close and Abort clear m_file, so storing after either raises genericException; storing to a
// loading archive raises readOnly.
void CArchive::CheckStoring() {
    if (!m_file) {
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    if (IsLoading()) {
        throw CArchiveException(CArchiveException::readOnly, m_file->GetFilePath());
    }
}

void CArchive::CheckLoading() {
    if (!m_file) {
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    if (IsStoring()) {
        throw CArchiveException(CArchiveException::writeOnly, m_file->GetFilePath());
    }
}

void CArchive::Flush() {
    if (!m_file) {
        return;
    }
    if (IsStoring()) {
        if (m_current > 0) {
            m_file->Write(m_buffer.data(), static_cast<UINT>(m_current));
            // Cleared after the write, so if Write raises, the bytes stay buffered and a later
            // Flush tries them again.
            m_current = 0;
        }
        return;
    }
    // Give back what was buffered but not consumed, so the file stands right after the
    // last byte read. A file that cannot seek keeps its position.
    size_t unread = m_end - m_current;
    // With both at zero the next read goes to the file again. If 4096 bytes were buffered and 100
    // consumed, the file then moves back by 3996.
    m_current = m_end = 0;
    if (unread > 0) {
        try {
            m_file->Seek(-static_cast<LONGLONG>(unread), CFile::current);
        } catch (const CFileException&) {
        }
    }
}

void CArchive::Close() {
    // If Flush raises, m_file stays set and the archive is still attached.
    Flush();
    m_file = nullptr;
}

// Pending stored bytes are lost, and a loading file stays where buffering left it.
void CArchive::Abort() {
    m_file = nullptr;
    m_current = m_end = 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(buffer);
    // Buffered bytes go first, which keeps the order of the data and leaves the buffer empty
    // whenever the loop below runs.
    size_t done = std::min<size_t>(count, m_end - m_current);
    if (done > 0) {
        std::memcpy(out, m_in + m_current, done);
        m_current += done;
    }
    while (done < count) {
        size_t want = count - done;
        const BYTE* lent = nullptr;
        size_t lentSize = 0;
        // Lent bytes are read where they lie, without a copy into m_buffer, so that memory must
        // stay in place while the archive has unread bytes in it.
        if (m_file->LendForReading(lent, lentSize)) {
            m_in = lent;
            m_current = 0;
            m_end = lentSize;
        } else if (want >= m_buffer.size()) {
            // Requests at least as large as the buffer skip it and save a copy. With a 4096-byte
            // buffer holding 1000 bytes, a read of 6000 takes the last 5000 directly, while a read
            // of 5000 needs 4000 more and refills the buffer.
            UINT n = m_file->Read(out + done, static_cast<UINT>(want));
            done += n;
            if (n == 0) {
                break;
            }
            continue;
        } else {
            m_in = m_buffer.data();
            m_current = 0;
            m_end = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        }
        if (m_end == 0) {
            break;
        }
        size_t n = std::min(want, m_end);
        std::memcpy(out + done, m_in, n);
        m_current = n;
        done += n;
    }
    return static_cast<UINT>(done);
}

void CArchive::ReadExact(void* buffer, size_t count) {
    // Must come before the subtraction below: when storing, m_end is 0 and m_current may be above
    // it, so the unsigned difference would wrap to a huge count.
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(buffer);
    if (count <= m_end - m_current) {
        std::memcpy(out, m_in + m_current, count);
        m_current += count;
        return;
    }
    while (count > 0) {
        UINT slice = static_cast<UINT>(std::min(count, kFileSlice));
        // A short read raises after the bytes that were there have been consumed and copied out,
        // so callers fill a local first where the target must survive a failure.
        if (Read(out, slice) != slice) {
            ThrowEndOfFile(m_file);
        }
        out += slice;
        count -= slice;
    }
}

void CArchive::Write(const void* buffer, UINT count) {
    CheckStoring();
    WriteBytes(buffer, count);
}

// Callers check the direction first. With 4000 of 4096 bytes used, 96 more still fit, 97 cause a
// flush and are then buffered, and 5000 cause a flush and go straight to the file.
void CArchive::WriteBytes(const void* buffer, size_t count) {
    const BYTE* in = static_cast<const BYTE*>(buffer);
    if (count <= m_buffer.size() - m_current) {
        std::memcpy(m_buffer.data() + m_current, in, count);
        m_current += count;
        return;
    }
    // Earlier bytes must reach the file before these, or the record would be out of order.
    Flush();
    if (count < m_buffer.size()) {
        std::memcpy(m_buffer.data(), in, count);
        m_current = count;
        return;
    }
    while (count > 0) {
        UINT slice = static_cast<UINT>(std::min(count, kFileSlice));
        m_file->Write(in, slice);
        in += slice;
        count -= slice;
    }
}

template <typename T> void CArchive::Put(T value) {
    CheckStoring();
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) {
        // The unsigned type gives negative numbers their two's complement bytes: the int -2 is
        // stored as FE FF FF FF.
        bytes[i] = static_cast<BYTE>(static_cast<std::make_unsigned_t<T>>(value) >> (8 * i));
    }
    WriteBytes(bytes, sizeof(T));
}

template <typename T> T CArchive::Get() {
    BYTE bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    std::make_unsigned_t<T> value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Widening comes before the shift: a BYTE would be promoted to int, too narrow for the
        // shifts of 32 and more that a 64-bit value needs.
        value |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
    }
    return static_cast<T>(value);
}

CArchive& CArchive::operator<<(BYTE value) {
    return Put(value), *this;
}
CArchive& CArchive::operator<<(WORD value) {
    return Put(value), *this;
}
CArchive& CArchive::operator<<(int value) {
    return Put(value), *this;
}
CArchive& CArchive::operator<<(DWORD value) {
    return Put(value), *this;
}
CArchive& CArchive::operator<<(LONGLONG value) {
    return Put(value), *this;
}
CArchive& CArchive::operator<<(ULONGLONG value) {
    return Put(value), *this;
}

// In each of these operators Get finishes before the assignment, so a value keeps its old content
// when the data ends early.
CArchive& CArchive::operator>>(BYTE& value) {
    return value = Get<BYTE>(), *this;
}
CArchive& CArchive::operator>>(WORD& value) {
    return value = Get<WORD>(), *this;
}
CArchive& CArchive::operator>>(int& value) {
    return value = Get<int>(), *this;
}
CArchive& CArchive::operator>>(DWORD& value) {
    return value = Get<DWORD>(), *this;
}
CArchive& CArchive::operator>>(LONGLONG& value) {
    return value = Get<LONGLONG>(), *this;
}
CArchive& CArchive::operator>>(ULONGLONG& value) {
    return value = Get<ULONGLONG>(), *this;
}

// The largest value of each width is kept as the mark for the next one. A count of 70000 is stored
// as FF FF, then 70 11 01 00; 0xFFFF itself also needs the DWORD.
void CArchive::WriteCount(DWORD_PTR count) {
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (count < 0xFFFFFFFF) {
        *this << static_cast<DWORD>(count);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF);
    *this << static_cast<ULONGLONG>(count);
}

// The count is returned as the data states it, not compared with what is left, so check it with
// RequireRemaining before allocating from it.
DWORD_PTR CArchive::ReadCount() {
    WORD word = Get<WORD>();
    if (word != 0xFFFF) {
        return word;
    }
    DWORD dword = Get<DWORD>();
    if (dword != 0xFFFFFFFF) {
        return dword;
    }
    return Get<ULONGLONG>();
}

bool CArchive::GetRemainingLength(ULONGLONG& bytes) {
    CheckLoading();
    ULONGLONG buffered = m_end - m_current;
    try {
        ULONGLONG length = m_file->GetLength();
        ULONGLONG position = m_file->GetPosition();
        // The file's position already lies past the buffered bytes, so they are added back: length
        // 10000, position 4096 and 100 unread bytes give 6004. A position beyond the length counts
        // as nothing left instead of wrapping.
        bytes = buffered + (length > position ? length - position : 0);
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

// Divides instead of multiplying, since count times itemSize could overflow for a corrupt count.
// Ten items of 2 bytes with 19 bytes left raise, as 19 / 2 is 9. The buffered bytes are tried
// first, which spares asking the file.
void CArchive::RequireRemaining(ULONGLONG count, ULONGLONG itemSize) {
    if (itemSize == 0 || count <= (m_end - m_current) / itemSize) {
        return;
    }
    ULONGLONG remaining = 0;
    if (GetRemainingLength(remaining) && count > remaining / itemSize) {
        ThrowEndOfFile(m_file);
    }
}

void CArchive::ReadText(CString& text, ULONGLONG length, int charSize) {
    // Turns down an impossible length before memory is taken for it. When the file can't tell its
    // length, the slices below limit the allocation instead.
    RequireRemaining(length, static_cast<ULONGLONG>(charSize));
    if (length > static_cast<ULONGLONG>(std::numeric_limits<int>::max())) {
        AfxThrowMemoryException();
    }
    const size_t count = static_cast<size_t>(length);
    try {
        if (charSize == 2 && std::endian::native == std::endian::little &&
            count * sizeof(char16_t) <= m_end - m_current) {
            // Straight from the buffer into the text's own storage, aligned or not: a text
            // loaded again keeps its allocation. Resizing first changes nothing if it throws.
            std::u16string& units = text.Str();
            units.resize(count);
            std::memcpy(units.data(), m_in + m_current, count * sizeof(char16_t));
            m_current += count * sizeof(char16_t);
            return;
        }
        if (charSize == 1) {
            std::string bytes;
            for (size_t done = 0; done < count;) {
                size_t n = std::min(count - done, kTextSlice);
                bytes.resize(done + n);
                ReadExact(bytes.data() + done, n);
                done += n;
            }
            // The bytes are converted together once the last slice is in, so a read that fails
            // halfway leaves text as it was.
            text = AnsiToWide(bytes);
            return;
        }
        std::u16string units;
        for (size_t done = 0; done < count;) {
            size_t n = std::min(count - done, kTextSlice);
            units.resize(done + n);
            ReadExact(units.data() + done, n * sizeof(char16_t));
            done += n;
        }
        if constexpr (std::endian::native == std::endian::big) {
            for (char16_t& unit : units) {
                unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
            }
        }
        // Assigned last for the same reason: an exception in the loop leaves the old text.
        text = CString(std::move(units));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
}

namespace {
// The units and prefix bytes of a wide text whose prefix and units all lie in [p, p + avail).
// Texts of 2^32 units and more, and 8-bit texts, are left to the reading one at a time.
[[gnu::always_inline]] inline bool WideTextAt(const BYTE* p, size_t avail, size_t& units, size_t& prefix) {
    // The shortest wide prefix has four bytes: the tag FF FE FF and a length byte. On false, units
    // and prefix must not be used.
    if (avail < 4 || p[0] != 0xFF || p[1] != 0xFE || p[2] != 0xFF) {
        return false;
    }
    if (p[3] < 0xFF) {
        units = p[3];
        prefix = 4;
    } else if (avail < 6) {
        return false;
    } else if (const WORD word = static_cast<WORD>(p[4] | (p[5] << 8)); word < 0xFFFF) {
        units = word;
        prefix = 6;
    } else if (avail < 10) {
        return false;
    } else {
        const DWORD dword = static_cast<DWORD>(p[6]) | (static_cast<DWORD>(p[7]) << 8) |
                            (static_cast<DWORD>(p[8]) << 16) | (static_cast<DWORD>(p[9]) << 24);
        // Lengths above the int range are left to ReadText, which refuses them with a memory
        // exception.
        if (dword == 0xFFFFFFFF || dword > static_cast<DWORD>(std::numeric_limits<int>::max())) {
            return false;
        }
        units = dword;
        prefix = 10;
    }
    // Each branch has made sure that avail covers prefix, so the subtraction can't wrap. With 10
    // bytes and a 4-byte prefix, 3 units fit and 4 don't.
    return units <= (avail - prefix) / sizeof(char16_t);
}
} // namespace

// Works in two passes over the same bytes: the first checks each text and allocates, the second
// copies. The archive must be loading, as m_current and m_end are taken for the unread range.
bool CArchive::LoadTextsInPlace(std::vector<CString>& items, DWORD_PTR count) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    const BYTE* const begin = m_in + m_current;
    const size_t avail = m_end - m_current;
    // Every allocation first, while the texts are checked: the texts kept grow their storage
    // (their text unchanged), new ones are made aside. Should any of it throw or a text not be
    // there, items is as it was.
    const size_t kept = std::min<size_t>(items.size(), count);
    std::vector<CString> added;
    size_t units = 0;
    size_t prefix = 0;
    size_t at = 0;
    for (DWORD_PTR i = 0; i < count; ++i) {
        if (!WideTextAt(begin + at, avail - at, units, prefix)) {
            return false;
        }
        if (i < kept) {
            // Growing the capacity now means the resize in the second pass can't allocate.
            if (items[i].Str().capacity() < units) {
                items[i].Str().reserve(units);
            }
        } else {
            if (added.empty()) {
                // The count is not checked yet: past this the list grows with texts that are there.
                added.reserve(std::min<size_t>(count - kept, size_t(1) << 16));
            }
            std::u16string text(units, u'\0');
            std::memcpy(text.data(), begin + at + prefix, units * sizeof(char16_t));
            added.emplace_back(std::move(text));
        }
        at += prefix + units * sizeof(char16_t);
    }
    const size_t total = at;
    // The count is proven by now, since each text found took at least 4 bytes. This last
    // allocation also lets the push_back calls below run without growing the list.
    items.reserve(count);
    // Nothing below allocates or throws.
    at = 0;
    for (size_t i = 0; i < kept; ++i) {
        // The result needs no test, as the same bytes passed in the first pass.
        WideTextAt(begin + at, avail - at, units, prefix);
        std::u16string& text = items[i].Str();
        if (text.size() != units) {
            text.resize(units);
        }
        std::memcpy(text.data(), begin + at + prefix, units * sizeof(char16_t));
        at += prefix + units * sizeof(char16_t);
    }
    // Drops old texts beyond the new count. With 5 items and a count of 3, two are erased and
    // added is empty; with 2 items and a count of 5, nothing is erased and three are appended.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    for (CString& text : added) {
        items.push_back(std::move(text));
    }
    // The position moves here and not earlier, so a false answer leaves the texts to be read one
    // by one from the same place.
    m_current += total;
    return true;
}

bool CArchive::StoreTextsInPlace(const std::vector<CString>& items) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    CheckStoring();
    BYTE prefix[kLongestLengthPrefix];
    size_t total = 0;
    for (const CString& item : items) {
        const size_t units = item.Str().size();
        // The prefix is built just for its size. A text of 10 units takes 4 + 20 = 24 bytes, one
        // of 300 units 6 + 600 = 606.
        total += (units < 0xFF ? 4 : StringLengthPrefix(prefix, units, TRUE)) + units * sizeof(char16_t);
    }
    // Small lists are not worth a call to the file.
    if (total < m_buffer.size() - m_current) {
        return false;
    }
    // Bytes already pending belong before the lent piece. If the file then lends nothing, the
    // order still holds for a caller that stores the texts singly.
    Flush();
    BYTE* out = m_file->LendForWriting(total);
    if (!out) {
        return false;
    }
    // Must fill exactly the total bytes asked for, so the sizes here and in the measuring loop
    // have to change together.
    for (const CString& item : items) {
        const std::u16string& units = item.Str();
        if (units.size() < 0xFF) {
            out[0] = 0xFF;
            out[1] = 0xFE;
            out[2] = 0xFF;
            out[3] = static_cast<BYTE>(units.size());
            out += 4;
        } else {
            out += StringLengthPrefix(out, units.size(), TRUE);
        }
        std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
        out += units.size() * sizeof(char16_t);
    }
    return true;
}

CArchive& operator<<(CArchive& ar, const CString& text) {
    ar.CheckStoring();
    const std::u16string& units = text.Str();
    // On a little-endian machine the units in memory already have the stored form and go out in
    // one block; otherwise each is stored as a WORD to get its bytes in order.
    if constexpr (std::endian::native == std::endian::little) {
        BYTE prefix[kLongestLengthPrefix];
        ar.WriteBytes(prefix, StringLengthPrefix(prefix, units.size(), TRUE));
        ar.WriteBytes(units.data(), units.size() * sizeof(char16_t));
    } else {
        AfxWriteStringLength(ar, units.size(), TRUE);
        for (char16_t unit : units) {
            ar << static_cast<WORD>(unit);
        }
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& text) {
    int charSize = 1;
    ULONGLONG length = ar.ReadTextLength(charSize);
    ar.ReadText(text, length, charSize);
    return ar;
}

ULONGLONG CArchive::ReadTextLength(int& charSize) {
    CheckLoading();
    // The common case, a wide text shorter than 255 units with its prefix in the buffer,
    // without a call per byte.
    const BYTE* p = m_in + m_current;
    if (m_end - m_current >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0xFF && p[3] < 0xFF) {
        m_current += 4;
        charSize = 2;
        return p[3];
    }
    // Takes over for 8-bit texts, longer texts and a prefix split across two buffer fills. Nothing
    // has been consumed yet, so it starts at the first prefix byte.
    return AfxReadStringLength(*this, charSize);
}

void AfxWriteStringLength(CArchive& ar, ULONGLONG length, BOOL unicode) {
    BYTE prefix[kLongestLengthPrefix];
    ar.Write(prefix, static_cast<UINT>(StringLengthPrefix(prefix, length, unicode)));
}

// Reads the steps of StringLengthPrefix in reverse. FF 2C 01 is an 8-bit text of 300, while FF FE
// FF 05 is a wide one of 5. The length isn't checked against the data here; ReadText does that.
ULONGLONG AfxReadStringLength(CArchive& ar, int& charSize) {
    charSize = 1;
    BYTE byte = 0;
    WORD word = 0;
    ar >> byte;
    if (byte < 0xFF) {
        return byte;
    }
    ar >> word;
    // The word is the tag, not a length, so the length starts over with a fresh byte and, if that
    // is 0xFF, a fresh word. Both forms then share the wider steps below.
    if (word == 0xFFFE) {
        charSize = 2;
        ar >> byte;
        if (byte < 0xFF) {
            return byte;
        }
        ar >> word;
    }
    if (word < 0xFFFF) {
        return word;
    }
    DWORD dword = 0;
    ar >> dword;
    if (dword < 0xFFFFFFFF) {
        return dword;
    }
    ULONGLONG qword = 0;
    ar >> qword;
    return qword;
}
