/*
 * Implements the framework's wide string on one std::u16string, along with its conversions to and
 * from UTF-8 and Windows-1252 and a printf-style formatter. Lengths and indexes count UTF-16 code
 * units, so a character outside the basic plane takes two. Editing methods change m_text in place,
 * while the slicing methods clamp their ranges and return new strings. Code that writes through
 * GetBuffer must call ReleaseBuffer afterwards to settle the length. FormatList walks the format
 * once, drawing typed arguments from left to right, and replaces the text only when the whole
 * result is built.
 */
#include "CString.h"

#include "BasicExceptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes, which
// MultiByteToWideChar maps to the same code point.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Byte 0x80 becomes U+20AC through the table, while 0x81 has a zero entry and stays U+0081. Bytes
// outside 0x80..0x9F already equal their code points.
char16_t AnsiChar(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) {
        char16_t c = kCp1252High[b - 0x80];
        return c ? c : static_cast<char16_t>(b);
    }
    return static_cast<char16_t>(b);
}

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }
char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// A null set contains nothing. The set's terminator is not compared, so a zero unit inside a text
// never counts as a member.
bool Contains(const char16_t* chars, char16_t c) {
    for (; chars && *chars; ++chars) {
        if (*chars == c) {
            return true;
        }
    }
    return false;
}

// The cast to unsigned char keeps a byte of 0x80 or above from being sign-extended into a wide
// unit.
void AppendAscii(std::u16string& out, const char* s) {
    for (; *s; ++s) {
        out.push_back(static_cast<unsigned char>(*s));
    }
}

// A width of -1, meaning none given, yields a negative pad and adds nothing. Padding on the right
// uses spaces whatever fill is, since trailing zeros would change a number.
void Pad(std::u16string& out, const std::u16string& body, int width, bool left, char16_t fill = u' ') {
    int pad = width - static_cast<int>(body.size());
    if (!left && pad > 0) {
        out.append(static_cast<size_t>(pad), fill);
    }
    out += body;
    if (left && pad > 0) {
        out.append(static_cast<size_t>(pad), u' ');
    }
}

} // namespace

// A pointer that is really a small resource id must not be read as text, so it leaves the string
// empty, as null does.
CString::CString(const char16_t* s) {
    if (s && !IS_INTRESOURCE(s)) {
        m_text = s;
    }
}

// Copies exactly length units, so s needs no terminator and zeros inside the range are kept.
CString::CString(const char16_t* s, int length) {
    if (s && length > 0) {
        m_text.assign(s, static_cast<size_t>(length));
    }
}

CString::CString(char16_t ch, int repeat) {
    if (repeat > 0) {
        m_text.assign(static_cast<size_t>(repeat), ch);
    }
}

CString::CString(const char* ansi) {
    if (ansi) {
        *this = AnsiToWide(ansi);
    }
}

// Picks a sequence length from the lead byte, joins the payload bits, then checks the continuation
// bytes. E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC. A stray or cut-off lead byte keeps
// the defaults: U+FFFD and one byte consumed.
CString CString::FromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
        }
        bool ok = true;
        // The branches above already proved that i + len - 1 is inside s, so these reads stay in
        // bounds.
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
            }
        }
        // Consuming one byte lets decoding resume at the next: C3 41 yields U+FFFD and then the
        // letter A, which would otherwise be swallowed.
        if (!ok) {
            cp = 0xFFFD;
            len = 1;
        }
        // Split into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D give D83D and
        // whose low ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return CString(std::move(out));
}

// Joins surrogate pairs before encoding, so such a character takes one four-byte sequence instead
// of two three-byte ones.
std::string CString::ToUtf8() const {
    std::string out;
    out.reserve(m_text.size());
    for (size_t i = 0; i < m_text.size(); ++i) {
        char32_t cp = m_text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < m_text.size() && m_text[i + 1] >= 0xDC00 &&
            m_text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment skips the
            // low half, already used here.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// An index equal to the length also throws, so the terminator cannot be read this way.
char16_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        AfxThrowInvalidArgException();
    }
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char16_t ch) {
    if (index < 0 || index >= GetLength()) {
        AfxThrowInvalidArgException();
    }
    m_text[static_cast<size_t>(index)] = ch;
}

// Null and resource ids empty the string, in line with the constructor.
CString& CString::operator=(const char16_t* s) {
    m_text = (s && !IS_INTRESOURCE(s)) ? s : u"";
    return *this;
}

CString& CString::operator+=(const CString& s) {
    m_text += s.m_text;
    return *this;
}

// Null appends nothing, which lets the operator+ overloads below accept a null operand.
CString& CString::operator+=(const char16_t* s) {
    if (s) {
        m_text += s;
    }
    return *this;
}

CString& CString::operator+=(char16_t ch) {
    m_text.push_back(ch);
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, const char16_t* b) {
    CString r(a);
    r += b;
    return r;
}
// Building r through the constructor makes a null left operand count as empty.
CString operator+(const char16_t* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char16_t b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(char16_t a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// Null compares equal to an empty string, as in Compare.
bool operator==(const CString& a, const char16_t* b) { return a.m_text == (b ? b : u""); }

// Orders by code unit value and reduces the library's result to -1, 0 or 1, so callers may test
// for those exact values.
int CString::Compare(const char16_t* s) const {
    int r = m_text.compare(s ? s : u"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folds two copies and leaves both operands alone. Only A to Z fold, so accented letters that
// differ in case stay different.
int CString::CompareNoCase(const char16_t* s) const {
    CString a(*this), b(s);
    a.MakeLower();
    b.MakeLower();
    return a.Compare(b);
}

// A negative count gives an empty string and one past the end gives the whole text.
CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// first is clamped before count, so the upper bound GetLength() - first cannot be negative. Mid(3,
// 10) on "hello" reduces count to 2 and returns "lo".
CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// A start equal to the length is valid and simply finds nothing; a start outside 0..length returns
// -1 without searching.
int CString::Find(char16_t ch, int start) const {
    if (start < 0 || start > GetLength()) {
        return -1;
    }
    auto pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// An empty sub is found at start itself, even when start equals the length.
int CString::Find(const char16_t* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) {
        return -1;
    }
    auto pos = m_text.find(sub, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    auto pos = m_text.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char16_t* chars) const {
    for (size_t i = 0; i < m_text.size(); ++i) {
        if (Contains(chars, m_text[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CString& CString::MakeLower() {
    for (auto& c : m_text) {
        c = LowerAscii(c);
    }
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : m_text) {
        c = UpperAscii(c);
    }
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
    int n = 0;
    for (auto& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    }
    return n;
}

// Scans the old text and resumes after each match, so inserted text is not searched again:
// replacing "aa" with "a" in "aaaa" gives "aa" and returns 2. An empty oldText is refused because
// it would match without advancing.
int CString::Replace(const char16_t* oldText, const char16_t* newText) {
    if (!oldText || !*oldText) {
        return 0;
    }
    std::u16string_view from(oldText);
    std::u16string_view to(newText ? newText : u"");
    std::u16string out;
    int n = 0;
    size_t i = 0;
    while (true) {
        size_t pos = m_text.find(from, i);
        if (pos == std::u16string::npos) {
            break;
        }
        out.append(m_text, i, pos - i);
        out += to;
        i = pos + from.size();
        ++n;
    }
    // The views may point into m_text, which therefore stays unchanged until the loop has ended.
    // Without a match the text is left as it was.
    if (n) {
        out.append(m_text, i, std::u16string::npos);
        m_text = std::move(out);
    }
    return n;
}

int CString::Remove(char16_t ch) {
    auto before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

// Out-of-range positions are clamped, so a negative index prepends and a large one appends.
// Returns the new length, not the position.
int CString::Insert(int index, const char16_t* s) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), s ? s : u"");
    return GetLength();
}

int CString::Insert(int index, char16_t ch) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(m_text.begin() + index, ch);
    return GetLength();
}

// A bad index or count changes nothing. A count running past the end is cut by erase, so only the
// tail goes.
int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0) {
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

// Cutting the right end first leaves fewer units for TrimLeft to move down.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(const char16_t* chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_text.size() && IsSpace(m_text[i])) {
        ++i;
    }
    // One erase after the scan moves the remaining text once instead of once per trimmed unit.
    m_text.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char16_t* chars) {
    size_t i = 0;
    while (i < m_text.size() && Contains(chars, m_text[i])) {
        ++i;
    }
    m_text.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && IsSpace(m_text.back())) {
        m_text.pop_back();
    }
    return *this;
}

CString& CString::TrimRight(const char16_t* chars) {
    while (!m_text.empty() && Contains(chars, m_text.back())) {
        m_text.pop_back();
    }
    return *this;
}

// start is the caller's cursor and begins at 0. With "a,,b" and a comma, the calls return "a" with
// start 2, then "b" with start 5, then an empty string with start -1. Runs of separators are
// skipped, so no empty tokens come out; loops should test start for the end.
CString CString::Tokenize(const char16_t* separators, int& start) const {
    if (start < 0) {
        return CString();
    }
    int i = start;
    while (i < GetLength() && Contains(separators, m_text[static_cast<size_t>(i)])) {
        ++i;
    }
    if (i >= GetLength()) {
        start = -1;
        return CString();
    }
    int j = i;
    while (j < GetLength() && !Contains(separators, m_text[static_cast<size_t>(j)])) {
        ++j;
    }
    // Steps over the separator. After the last token this may lie past the end, which the next
    // call turns into -1.
    start = j + 1;
    return Mid(i, j - i);
}

// Growing fills the new units with zeros and raises the length at once, so GetLength covers the
// padding until ReleaseBuffer trims it. The pointer is valid only until the string is next resized
// or reassigned.
char16_t* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) {
        m_text.resize(static_cast<size_t>(minLength));
    }
    return m_text.data();
}

char16_t* CString::GetBufferSetLength(int length) {
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return m_text.data();
}

// A negative length cuts at the first zero, or keeps everything if there is none. A length beyond
// the current one is ignored, since it would claim units that were not written.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        auto pos = m_text.find(u'\0');
        if (pos != std::u16string::npos) {
            m_text.resize(pos);
        }
    } else if (newLength <= GetLength()) {
        m_text.resize(static_cast<size_t>(newLength));
    }
}

// Rebuilds each conversion as a narrow spec for snprintf, but handles text and characters itself
// because they are UTF-16. Arguments may point into this string's own buffer, as in
// s.Format(u"%s!", s), so m_text must not change before the end.
void CString::FormatList(const char16_t* format, const std::vector<FormatArg>& args) {
    std::u16string out;
    size_t next = 0;
    // Running out of arguments yields null, which the conversions turn into zero or empty text
    // instead of reading past the list.
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    // Doubles lose their fraction and text counts as 0, so a mismatched argument still has a
    // defined value.
    auto asLong = [](const FormatArg* a) -> long long {
        if (!a) {
            return 0;
        }
        if (auto p = std::get_if<long long>(a)) {
            return *p;
        }
        if (auto p = std::get_if<unsigned long long>(a)) {
            return static_cast<long long>(*p);
        }
        if (auto p = std::get_if<double>(a)) {
            return static_cast<long long>(*p);
        }
        return 0;
    };
    for (const char16_t* p = format ? format : u""; *p; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.push_back(u'%');
            continue;
        }
        std::string spec = "%";
        bool left = false;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            left |= (*p == u'-');
            spec.push_back(static_cast<char>(*p++));
        }
        int width = -1;
        if (*p == u'*') {
            // The star takes its argument before the value does, so the order is width, precision,
            // value.
            width = static_cast<int>(asLong(take()));
            spec += std::to_string(width);
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                // The first digit replaces the -1 marker: for "12", width goes from -1 to 1 and
                // then to 12.
                width = (width < 0 ? 0 : width * 10) + (*p - u'0');
                spec.push_back(static_cast<char>(*p++));
            }
        }
        int precision = -1;
        if (*p == u'.') {
            spec.push_back('.');
            ++p;
            // A point without digits means precision 0, which differs from the -1 that stands for
            // no precision.
            precision = 0;
            if (*p == u'*') {
                precision = static_cast<int>(asLong(take()));
                spec += std::to_string(precision);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    precision = precision * 10 + (*p - u'0');
                    spec.push_back(static_cast<char>(*p++));
                }
            }
        }
        // Length modifiers only matter for the C library; our arguments are 64-bit already.
        while (*p == u'l' || *p == u'h' || *p == u'I' || *p == u'6' || *p == u'4' || *p == u'z' || *p == u'j' ||
               *p == u'L' || *p == u'q' || *p == u't') {
            ++p;
        }
        char16_t conv = *p;
        // The format ended inside a conversion. Leaving the loop here matters, because its
        // increment would step past the terminator.
        if (!conv) {
            break;
        }
        char buf[512];
        switch (conv) {
        case u'd':
        case u'i': {
            // The modifier in the format was dropped and the value is a long long, so "%05d"
            // becomes "%05lld".
            spec += "lld";
            std::snprintf(buf, sizeof buf, spec.c_str(), asLong(take()));
            AppendAscii(out, buf);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            spec += "ll";
            spec.push_back(static_cast<char>(conv));
            const FormatArg* a = take();
            unsigned long long v = 0;
            if (a) {
                if (auto q = std::get_if<unsigned long long>(a)) {
                    v = *q;
                } else {
                    // A negative int prints as its 32-bit pattern, as on Windows.
                    long long s = asLong(a);
                    // For %x, -1 prints as ffffffff, while -5000000000 is below the 32-bit range
                    // and keeps its full 64-bit pattern.
                    v = (s < 0 && s >= INT32_MIN) ? static_cast<unsigned long long>(static_cast<uint32_t>(s))
                                                  : static_cast<unsigned long long>(s);
                }
            }
            std::snprintf(buf, sizeof buf, spec.c_str(), v);
            AppendAscii(out, buf);
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            spec.push_back(static_cast<char>(conv));
            const FormatArg* a = take();
            double v = 0;
            if (a) {
                if (auto q = std::get_if<double>(a)) {
                    v = *q;
                } else {
                    // An integer passed to a floating conversion is converted by value, so 3 under
                    // %.1f prints 3.0.
                    v = static_cast<double>(asLong(a));
                }
            }
            std::snprintf(buf, sizeof buf, spec.c_str(), v);
            AppendAscii(out, buf);
            break;
        }
        case u'c':
        case u'C': {
            std::u16string body(1, static_cast<char16_t>(asLong(take())));
            Pad(out, body, width, left);
            break;
        }
        case u's':
        case u'S': {
            const FormatArg* a = take();
            std::u16string body;
            if (a) {
                if (auto q = std::get_if<const char16_t*>(a)) {
                    // Null prints a marker instead of being dereferenced; a missing argument
                    // leaves body empty.
                    body = *q ? *q : u"(null)";
                } else if (auto r = std::get_if<const char*>(a)) {
                    body = *r ? AnsiToWide(*r).Str() : u"(null)";
                }
            }
            // Precision cuts before the width pads: "%6.3s" with "abcdef" gives three spaces and
            // "abc".
            if (precision >= 0 && static_cast<int>(body.size()) > precision) {
                body.resize(static_cast<size_t>(precision));
            }
            Pad(out, body, width, left);
            break;
        }
        case u'p': {
            std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(asLong(take())));
            AppendAscii(out, buf);
            break;
        }
        default:
            // An unknown conversion prints its letter without the percent sign and takes no value
            // argument.
            out.push_back(conv);
            break;
        }
    }
    m_text = std::move(out);
}

int WideLength(const char16_t* s) {
    if (!s) {
        return 0;
    }
    int n = 0;
    while (s[n]) {
        ++n;
    }
    return n;
}

// With max 4, "hello" is stored as "hel" and a zero. A null src writes an empty string, and a max
// of 0 or less leaves dest untouched.
char16_t* lstrcpynW(char16_t* dest, const char16_t* src, int max) {
    if (!dest || max <= 0) {
        return dest;
    }
    int i = 0;
    if (src) {
        for (; i < max - 1 && src[i]; ++i) {
            dest[i] = src[i];
        }
    }
    dest[i] = 0;
    return dest;
}

// Two 32-bit factors always fit the 64-bit product. The result -1 also reports a quotient outside
// the int range, so it cannot be told apart from a true -1.
int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    long long product = static_cast<long long>(a) * b;
    long long q = product / c;
    long long r = product % c;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c))) {
        // The direction comes from the operands because q may be 0 and carry no sign: -1 * 1 / 2
        // has q = 0 and must round to -1. Likewise 7 * 1 / 2 goes from 3 to 4.
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    if (q > INT32_MAX || q < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(q);
}

// Each byte gives exactly one unit, so the length carries over and zero bytes are kept.
CString AnsiToWide(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        out.push_back(AnsiChar(static_cast<unsigned char>(c)));
    }
    return CString(std::move(out));
}

// Reverses AnsiToWide by searching the table, since only 0x80..0x9F differ from their code points.
// Each unit yields one byte, so a surrogate pair becomes two question marks.
std::string WideToAnsi(const CString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (char16_t c : text.Str()) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            char16_t m = kCp1252High[static_cast<size_t>(i)];
            // An undefined slot matches its own code, so U+0081 returns to 0x81. U+0080 finds no
            // match, because that slot holds U+20AC, and becomes '?'.
            if ((m && m == c) || (!m && c == 0x80 + i)) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}
