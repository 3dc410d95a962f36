#pragma once
// Wide text of the framework: UTF-16 code units over std::u16string.

#include "Types.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class LUMIFROST_API CString {
public:
    CString() = default;
    CString(const char16_t* s);
    CString(const char16_t* s, int length);
    CString(char16_t ch, int repeat = 1);
    CString(std::u16string s) : m_text(std::move(s)) {}
    CString(std::u16string_view s) : m_text(s) {}
    // 8-bit text is taken as Windows-1252, as the framework's ANSI conversion does.
    explicit CString(const char* ansi);

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char16_t* GetString() const { return m_text.c_str(); }
    operator const char16_t*() const { return m_text.c_str(); }
    const std::u16string& Str() const { return m_text; }
    std::u16string& Str() { return m_text; }

    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t ch);
    char16_t operator[](int index) const { return GetAt(index); }

    CString& operator=(const char16_t* s);
    CString& operator+=(const CString& s);
    CString& operator+=(const char16_t* s);
    CString& operator+=(char16_t ch);
    void Append(const char16_t* s, int length) { m_text.append(s, static_cast<size_t>(length)); }
    void AppendChar(char16_t ch) { m_text.push_back(ch); }

    friend LUMIFROST_API CString operator+(const CString& a, const CString& b);
    friend LUMIFROST_API CString operator+(const CString& a, const char16_t* b);
    friend LUMIFROST_API CString operator+(const char16_t* a, const CString& b);
    friend LUMIFROST_API CString operator+(const CString& a, char16_t b);
    friend LUMIFROST_API CString operator+(char16_t a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend LUMIFROST_API bool operator==(const CString& a, const char16_t* b);
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.m_text <=> b.m_text;
    }

    // Ordinal comparisons, as the framework's Compare/CompareNoCase on wide text.
    int Compare(const char16_t* s) const;
    int CompareNoCase(const char16_t* s) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* chars) const;

    // Letter case covers ASCII only, which is what file extensions and
    // addresses need and keeps results independent of any locale.
    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const char16_t* oldText, const char16_t* newText);
    int Remove(char16_t ch);
    int Insert(int index, const char16_t* s);
    int Insert(int index, char16_t ch);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(const char16_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(const char16_t* chars);
    CString& TrimRight();
    CString& TrimRight(const char16_t* chars);

    // Text up to the next separator, as CString::Tokenize; start is -1 once exhausted.
    CString Tokenize(const char16_t* separators, int& start) const;

    // Writable buffer with room for at least minLength characters plus a terminator.
    char16_t* GetBuffer(int minLength = 0);
    char16_t* GetBufferSetLength(int length);
    // Length -1: up to the first zero.
    void ReleaseBuffer(int newLength = -1);

    // printf-style formatting over UTF-16. Arguments are type-checked at run time:
    // %d %i %u %x %X %o %c take integers, %f %e %g take doubles, %s takes wide text.
    using FormatArg = std::variant<long long, unsigned long long, double, const char16_t*, const char*>;
    template <typename... Args> void Format(const char16_t* format, const Args&... args) {
        std::vector<FormatArg> list{ToFormatArg(args)...};
        FormatList(format, list);
    }
    template <typename... Args> void AppendFormat(const char16_t* format, const Args&... args) {
        CString more;
        more.Format(format, args...);
        *this += more;
    }
    void FormatList(const char16_t* format, const std::vector<FormatArg>& args);

private:
    static FormatArg ToFormatArg(const CString& s) { return s.GetString(); }
    static FormatArg ToFormatArg(const char16_t* s) { return s; }
    static FormatArg ToFormatArg(char16_t* s) { return static_cast<const char16_t*>(s); }
    static FormatArg ToFormatArg(const char* s) { return s; }
    static FormatArg ToFormatArg(char16_t c) { return static_cast<long long>(c); }
    static FormatArg ToFormatArg(char c) { return static_cast<long long>(static_cast<unsigned char>(c)); }
    static FormatArg ToFormatArg(bool v) { return static_cast<long long>(v); }
    static FormatArg ToFormatArg(float v) { return static_cast<double>(v); }
    static FormatArg ToFormatArg(double v) { return v; }
    template <typename T> static FormatArg ToFormatArg(const T& v) {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported Format argument");
        if constexpr (std::is_signed_v<T> || std::is_enum_v<T>) {
            return static_cast<long long>(v);
        } else {
            return static_cast<unsigned long long>(v);
        }
    }

    std::u16string m_text;
};

// Length of a zero-terminated wide text.
LUMIFROST_API int WideLength(const char16_t* s);

// Bounded copy: at most max-1 characters and a terminating zero; nothing when max is 0.
LUMIFROST_API char16_t* lstrcpynW(char16_t* dest, const char16_t* src, int max);

// (a * b) / c with a 64-bit product, rounded half away from zero; -1 when c is 0.
LUMIFROST_API int MulDiv(int a, int b, int c);

// Windows-1252 conversions for 8-bit archive texts and map files.
// Characters that code page 1252 cannot hold become '?'.
LUMIFROST_API CString AnsiToWide(std::string_view ansi);
LUMIFROST_API std::string WideToAnsi(const CString& text);
