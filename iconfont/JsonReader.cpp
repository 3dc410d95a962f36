// The JSON reader: a lenient tokenizer that records where every value starts and ends,
// then a tree builder that turns the tokens into elements; well-formed text is first tried
// by a direct reader that builds the same elements in one pass. All of them are iterative,
// so nesting depth is bounded by memory only.

#include "iconfont/JsonReader.h"
#include "iconfont/JsonToken.h"
#include "iconfont/XmlDocument.h"

#include "Exceptions.h"
#include "FileFind.h"
#include "SafeFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsEscapeLetter(char16_t c) {
    return c == u'"' || c == u'/' || c == u'\\' || c == u'b' || c == u'f' || c == u'n' || c == u'r' ||
           c == u't';
}

bool EndsPrimitive(char16_t c) {
    return c == u'\t' || c == u'\r' || c == u'\n' || c == u' ' || c == u',' || c == u']' || c == u'}';
}

// The token lists of one thread, kept from one parse to the next: a large map's lists are
// megabytes, and memory fetched fresh from the system is paid for page by page every time.
// Lists that grew past kKeptTokens are given back after the parse.
struct CJsonScratch {
    static constexpr size_t kKeptTokens = size_t(1) << 18;
    std::vector<CJsonToken> tokens;
    // Beside each token, what only the reader itself needs.
    struct CLinks {
        // Shortcut up the parent chain past tokens that are already closed. Closed tokens
        // never reopen, so skipping them finds the same token as following every parent
        // link, without walking the whole chain again at every closing bracket.
        int32_t jump;
        // Objects: items of their members' array values beyond one each, as the tree gives
        // every such item an element of its own; lets the builder size children once.
        int32_t extraChildren;
    };
    std::vector<CLinks> links;
    std::vector<int32_t> visited;
    // The direct reader's open objects and arrays.
    struct CFrame {
        CXmlElement* element;     // where members or items go
        const char16_t* itemName; // arrays: every item's name, trimmed, in the text (or a constant)
        size_t itemLength;
        bool isObject;
    };
    std::vector<CFrame> frames;

    static CJsonScratch& ForThisThread() {
        thread_local CJsonScratch scratch;
        return scratch;
    }
    // The lists keep their storage from the parse before; they grow as needed.
    void Start() {
        tokens.clear();
        links.clear();
        visited.clear();
        frames.clear();
    }
    void Finish() {
        if (tokens.capacity() > kKeptTokens || frames.capacity() > kKeptTokens) {
            *this = CJsonScratch();
        }
    }
};

class CJsonTokenizer {
public:
    CJsonTokenizer(const char16_t* text, int32_t length, CJsonScratch& scratch)
        : m_text(text), m_length(length), m_tokens(scratch.tokens), m_links(scratch.links),
          m_visited(scratch.visited) {}

    int Run();
    const std::vector<CJsonToken>& Tokens() const { return m_tokens; }

private:
    int32_t Add(int32_t type, int32_t start, int32_t end) {
        CJsonToken token;
        token.type = type;
        token.start = start;
        token.end = end;
        if (m_super != -1) {
            m_tokens[static_cast<size_t>(m_super)].size++;
            token.parent = m_super;
        }
        m_tokens.push_back(token);
        m_links.push_back({token.parent, 0});
        m_open += end == -1 ? 1 : 0;
        return static_cast<int32_t>(m_tokens.size()) - 1;
    }
    int Close(int32_t p, int32_t wanted);
    int String(int32_t& p);
    int Primitive(int32_t& p);

    const char16_t* m_text;
    int32_t m_length;
    std::vector<CJsonToken>& m_tokens;
    std::vector<CJsonScratch::CLinks>& m_links;
    std::vector<int32_t>& m_visited;
    int32_t m_super = -1;
    // Objects and arrays not closed yet: the others are closed when they are added.
    size_t m_open = 0;
};

int CJsonTokenizer::Run() {
    bool comment = false;
    for (int32_t p = 0; p < m_length; ++p) {
        const char16_t c = m_text[p];
        if (c == u' ') {
            continue; // the most common character outside strings, in or out of a comment
        }
        if (c == 0) {
            m_length = p;
            break;
        }
        if (comment) {
            if (c == u'\r' || c == u'\n') {
                comment = false;
            }
            continue;
        }
        int result = 0;
        switch (c) {
        case u'{':
        case u'[':
            m_super = Add(c == u'{' ? CJsonToken::Object : CJsonToken::Array, p, -1);
            break;
        case u'}':
        case u']':
            result = Close(p, c == u'}' ? CJsonToken::Object : CJsonToken::Array);
            break;
        case u'"':
            result = String(p);
            break;
        case u'\t':
        case u'\r':
        case u'\n':
        case u' ':
            break;
        case u':':
            m_super = static_cast<int32_t>(m_tokens.size()) - 1;
            break;
        case u',':
            if (m_super != -1) {
                const CJsonToken& s = m_tokens[static_cast<size_t>(m_super)];
                if (s.type != CJsonToken::Object && s.type != CJsonToken::Array) {
                    m_super = s.parent;
                }
            }
            break;
        case u'/':
            comment = true;
            break;
        default:
            result = Primitive(p);
            break;
        }
        if (result != 0) {
            return result;
        }
    }
    // Positions are 32-bit: a text that goes on past the last one is refused.
    if (m_length == INT32_MAX && m_text[INT32_MAX] != 0) {
        return CXmlDocument::JsonInvalid;
    }
    return m_open > 0 ? CXmlDocument::JsonIncomplete : CXmlDocument::JsonOk;
}

int CJsonTokenizer::Close(int32_t p, int32_t wanted) {
    if (m_tokens.empty()) {
        return CXmlDocument::JsonInvalid;
    }
    int32_t i = static_cast<int32_t>(m_tokens.size()) - 1;
    std::vector<int32_t>& visited = m_visited;
    visited.clear();
    int result = CXmlDocument::JsonOk;
    for (;;) {
        CJsonToken& token = m_tokens[static_cast<size_t>(i)];
        if (token.IsOpen()) {
            if (token.type != wanted) {
                result = CXmlDocument::JsonInvalid;
                break;
            }
            token.end = p + 1;
            --m_open;
            m_super = token.parent;
            if (token.type == CJsonToken::Array && token.size > 1 && token.parent != -1) {
                const CJsonToken& key = m_tokens[static_cast<size_t>(token.parent)];
                if (key.type == CJsonToken::String && key.parent != -1 &&
                    m_tokens[static_cast<size_t>(key.parent)].type == CJsonToken::Object) {
                    m_links[static_cast<size_t>(key.parent)].extraChildren += token.size - 1;
                }
            }
            break;
        }
        if (token.parent == -1) {
            if (token.type != wanted || m_super == -1) {
                result = CXmlDocument::JsonInvalid;
            }
            break;
        }
        visited.push_back(i);
        i = m_links[static_cast<size_t>(i)].jump;
    }
    // Every closed token passed on the way now leads straight to where the walk stopped.
    for (int32_t v : visited) {
        m_links[static_cast<size_t>(v)].jump = i;
    }
    return result;
}

int CJsonTokenizer::String(int32_t& p) {
    const int32_t start = p + 1;
    for (int32_t q = start; q < m_length; ++q) {
        // Ordinary characters in a tight loop: only a quote, a backslash or the end needs a look.
        // Letters lie above the backslash, so most characters take one comparison.
        while (q < m_length) {
            const char16_t c = m_text[q];
            if (c <= u'\\' && (c == u'"' || c == u'\\' || c == 0)) {
                break;
            }
            ++q;
        }
        if (q == m_length || m_text[q] == 0) {
            m_length = q;
            break;
        }
        const char16_t c = m_text[q];
        if (c == u'"') {
            Add(CJsonToken::String, start, q);
            p = q;
            return CXmlDocument::JsonOk;
        }
        if (c == u'\\' && q + 1 < m_length && m_text[q + 1] != 0) {
            ++q;
            const char16_t e = m_text[q];
            if (e == u'u') {
                for (int k = 0; k < 4 && q + 1 < m_length && m_text[q + 1] != 0; ++k) {
                    if (!IsHexDigit(m_text[q + 1])) {
                        return CXmlDocument::JsonInvalid;
                    }
                    ++q;
                }
            } else if (!IsEscapeLetter(e)) {
                return CXmlDocument::JsonInvalid;
            }
        }
    }
    // No closing quote: the scan is over and no token is added.
    p = m_length;
    return CXmlDocument::JsonOk;
}

int CJsonTokenizer::Primitive(int32_t& p) {
    int32_t q = p;
    for (; q < m_length && m_text[q] != 0 && !EndsPrimitive(m_text[q]); ++q) {
        if (m_text[q] < 0x20 || m_text[q] > 0x7E) {
            return CXmlDocument::JsonInvalid;
        }
    }
    Add(CJsonToken::Primitive, p, q);
    p = q - 1; // the loop goes on with the stop character
    return CXmlDocument::JsonOk;
}

// Maps as icon fonts ship them are well-formed JSON: they are read in one pass straight into
// elements, with no token list. At anything else (comments aside) the direct reader gives up
// and the token reader reads the text again from the start; it alone decides on lenient or
// broken text, so the tree is the same whichever reader built it.
class CJsonDirectReader {
public:
    CJsonDirectReader(const char16_t* text, std::vector<CJsonScratch::CFrame>& frames)
        : m_text(text), m_stack(frames) {}

    // False: given up, with part of a tree built under the root.
    bool Run(CXmlElement* root);

private:
    static bool IsBlank(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }
    // Blanks and comments, which the token reader skips alike wherever they are.
    static const char16_t* Skip(const char16_t* p) {
        for (;;) {
            while (IsBlank(*p)) {
                ++p;
            }
            if (*p != u'/') {
                return p;
            }
            while (*p != 0 && *p != u'\r' && *p != u'\n') {
                ++p;
            }
        }
    }
    // From the character after an opening quote to the closing one; null at what the token
    // reader fails on or the end of the text.
    static const char16_t* StringEnd(const char16_t* p);
    // A value that is no string, object or array; null where the token reader would fail.
    static const char16_t* PrimitiveEnd(const char16_t* p);

    const char16_t* m_text;
    std::vector<CJsonScratch::CFrame>& m_stack;
};

const char16_t* CJsonDirectReader::StringEnd(const char16_t* p) {
    for (;;) {
        char16_t c = *p;
        while (c > u'\\' || (c != u'"' && c != u'\\' && c != 0)) {
            c = *++p;
        }
        if (c == u'"') {
            return p;
        }
        if (c == 0) {
            return nullptr;
        }
        const char16_t e = p[1];
        if (e == u'u') {
            for (int k = 2; k < 6; ++k) {
                if (!IsHexDigit(p[k])) {
                    return nullptr; // a zero is no hex digit either
                }
            }
            p += 6;
        } else if (IsEscapeLetter(e)) {
            p += 2;
        } else {
            return nullptr;
        }
    }
}

const char16_t* CJsonDirectReader::PrimitiveEnd(const char16_t* p) {
    for (char16_t c = *p; c != 0 && !EndsPrimitive(c); c = *++p) {
        if (c < 0x20 || c > 0x7E) {
            return nullptr;
        }
    }
    return p;
}

bool CJsonDirectReader::Run(CXmlElement* root) {
    using CFrame = CJsonScratch::CFrame;
    const char16_t* p = Skip(m_text);
    if (*p == 0) {
        return false; // nothing but blanks: rare, and the token reader's business
    }
    CXmlElement* target = root;
    // The key of the member whose value is read next; null for an item or the top value.
    const char16_t* keyFirst = nullptr;
    const char16_t* keyLast = nullptr;
    for (;;) {
        // One value into the target; an object or array is opened and read on below.
        bool opened = false;
        const char16_t c = *p;
        if (c == u'{' || c == u'[') {
            CFrame frame{target, nullptr, 0, c == u'{'};
            if (!frame.isObject) {
                if (keyFirst) {
                    // Trimmed as CString::Trim does.
                    auto isSpace = [](char16_t s) { return s == u' ' || (s >= u'\t' && s <= u'\r'); };
                    while (keyLast > keyFirst && isSpace(keyLast[-1])) {
                        --keyLast;
                    }
                    while (keyFirst < keyLast && isSpace(*keyFirst)) {
                        ++keyFirst;
                    }
                    frame.itemName = keyFirst;
                    frame.itemLength = static_cast<size_t>(keyLast - keyFirst);
                } else {
                    frame.itemName = u"unknown";
                    frame.itemLength = 7;
                }
            }
            p = Skip(p + 1);
            if (*p == (frame.isObject ? u'}' : u']')) {
                ++p; // empty
            } else {
                m_stack.push_back(frame);
                opened = true;
            }
        } else if (c == u'"') {
            const char16_t* last = StringEnd(p + 1);
            if (!last) {
                return false;
            }
            target->value.Str().assign(p + 1, static_cast<size_t>(last - p - 1));
            p = last + 1;
        } else {
            if (c <= u' ' || c > 0x7E || c == u'}' || c == u']' || c == u':' || c == u',' || c == u'/') {
                return false;
            }
            const char16_t* last = PrimitiveEnd(p);
            if (!last) {
                return false;
            }
            target->value.Str().assign(p, static_cast<size_t>(last - p));
            p = last;
        }
        if (!opened) {
            // Closes what ends here, up to a comma before the next member or item.
            for (;;) {
                p = Skip(p);
                if (m_stack.empty()) {
                    // Positions are 32-bit in the token reader: it decides on longer text.
                    return *p == 0 && p - m_text <= INT32_MAX;
                }
                if (*p == u',') {
                    p = Skip(p + 1);
                    break;
                }
                if (*p != (m_stack.back().isObject ? u'}' : u']')) {
                    return false;
                }
                ++p;
                m_stack.pop_back();
            }
        }
        const CFrame& frame = m_stack.back();
        if (frame.isObject) {
            if (*p != u'"') {
                return false;
            }
            keyFirst = p + 1;
            keyLast = StringEnd(keyFirst);
            if (!keyLast) {
                return false;
            }
            p = Skip(keyLast + 1);
            if (*p != u':') {
                return false;
            }
            p = Skip(p + 1);
            if (*p == u'[') {
                target = frame.element; // the array's items are the members' elements
            } else {
                target = frame.element->AddChild();
                target->name.Str().assign(keyFirst, static_cast<size_t>(keyLast - keyFirst));
                keyFirst = nullptr;
            }
        } else {
            target = frame.element->AddChild();
            target->name.Str().assign(frame.itemName, frame.itemLength);
            keyFirst = nullptr;
        }
    }
}

// Builds the tree from the tokens in the order a recursive descent would, with an explicit
// stack of the containers being filled.
class CJsonTreeBuilder {
public:
    CJsonTreeBuilder(const char16_t* text, const std::vector<CJsonToken>& tokens,
                     const std::vector<CJsonScratch::CLinks>& links)
        : m_text(text), m_tokens(tokens), m_links(links) {}

    void Run(CXmlElement* root);

private:
    struct Frame {
        int32_t index;        // the container's token
        int32_t size;         // its members or items
        CXmlElement* element; // null: tokens are used up, nothing is built
        // Arrays: the name of every item, trimmed, in the text (or a constant).
        const char16_t* itemName = nullptr;
        size_t itemLength = 0;
        int32_t done = 0; // members or items finished
        int32_t used = 1; // tokens used, the container's own included
        int phase = 0;    // 0 next member, 1 key (or item) under way, 2 value under way
        bool valueIsArray = false;
        bool isObject = false;
        CXmlElement* member = nullptr;
    };

    const CJsonToken& At(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_tokens.size()) {
            AfxThrowInvalidArgException();
        }
        return m_tokens[static_cast<size_t>(index)];
    }
    CString Text(const CJsonToken& token) const {
        return CString(m_text + token.start, token.end - token.start);
    }
    // Into the element's own text, keeping no temporary.
    void SetText(CString& target, const CJsonToken& token) const {
        target.Str().assign(m_text + token.start, static_cast<size_t>(token.end - token.start));
    }
    // Tokens used by a string or primitive, or -1 when a container was pushed.
    int32_t Enter(int32_t index, CXmlElement* element);

    const char16_t* m_text;
    const std::vector<CJsonToken>& m_tokens;
    const std::vector<CJsonScratch::CLinks>& m_links;
    std::vector<Frame> m_stack;
};

int32_t CJsonTreeBuilder::Enter(int32_t index, CXmlElement* element) {
    if (static_cast<size_t>(index) >= m_tokens.size()) {
        return 0; // nothing remains
    }
    const CJsonToken& token = m_tokens[static_cast<size_t>(index)];
    switch (token.type) {
    case CJsonToken::Primitive:
        if (token.size == 0 && element) {
            SetText(element->value, token);
        }
        return 1;
    case CJsonToken::String:
        if (element) {
            SetText(token.size == 0 ? element->value : element->name, token);
        }
        return 1;
    case CJsonToken::Object:
    case CJsonToken::Array: {
        // Members and items become children of the element (a member's array items too).
        if (element) {
            auto& children = element->children;
            const size_t needed = children.size() + static_cast<size_t>(token.size) +
                                  static_cast<size_t>(m_links[static_cast<size_t>(index)].extraChildren);
            if (needed > children.capacity()) {
                children.reserve(std::max(needed, 2 * children.capacity()));
            }
        }
        Frame frame{index, token.size, element};
        frame.isObject = token.type == CJsonToken::Object;
        if (token.type == CJsonToken::Array) {
            if (token.parent != -1 && At(token.parent).type == CJsonToken::String) {
                const CJsonToken& key = At(token.parent);
                const char16_t* first = m_text + key.start;
                const char16_t* last = m_text + key.end;
                // Trimmed as CString::Trim does, without making a text for it.
                auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
                while (last > first && isSpace(last[-1])) {
                    --last;
                }
                while (first < last && isSpace(*first)) {
                    ++first;
                }
                frame.itemName = first;
                frame.itemLength = static_cast<size_t>(last - first);
            } else {
                frame.itemName = u"unknown";
                frame.itemLength = 7;
            }
        }
        m_stack.push_back(frame);
        return -1;
    }
    default:
        return 1;
    }
}

void CJsonTreeBuilder::Run(CXmlElement* root) {
    int32_t pending = Enter(0, root);
    while (!m_stack.empty()) {
        Frame& f = m_stack.back();
        if (pending >= 0) {
            f.used += pending;
            pending = -1;
            if (f.phase == 1 && f.isObject) {
                f.phase = 2;
                pending = Enter(f.index + f.used, f.valueIsArray ? f.element : f.member);
                continue; // f may be gone: Enter can grow the stack
            }
            f.phase = 0;
            f.done++;
        }
        if (f.done >= f.size) {
            pending = f.used;
            m_stack.pop_back();
            continue;
        }
        const int32_t k = f.index + f.used;
        f.phase = 1;
        if (f.isObject) {
            // A key must be followed by its value.
            f.valueIsArray = At(k + 1).type == CJsonToken::Array;
            // An array value adds its items to this element; its key names them.
            f.member = (f.valueIsArray || !f.element) ? nullptr : f.element->AddChild();
        } else {
            f.member = f.element ? f.element->AddChild() : nullptr;
            if (f.member) {
                f.member->name.Str().assign(f.itemName, f.itemLength);
            }
        }
        pending = Enter(k, f.member);
    }
}

} // namespace

namespace {

// Both readers keep their lists in the thread's scratch, given back when too large.
class CScratchUse {
public:
    CScratchUse() : m_scratch(CJsonScratch::ForThisThread()) { m_scratch.Start(); }
    CScratchUse(const CScratchUse&) = delete;
    CScratchUse& operator=(const CScratchUse&) = delete;
    ~CScratchUse() { m_scratch.Finish(); }
    CJsonScratch& operator*() const { return m_scratch; }

private:
    CJsonScratch& m_scratch;
};

int ReadWithTokens(CXmlDocument& document, LPCWSTR text, CJsonScratch& scratch) {
    document.Clear();
    // The text ends at its first zero, which the tokenizer finds as it goes: no walk of its own.
    CJsonTokenizer tokenizer(text, INT32_MAX, scratch);
    const int result = tokenizer.Run();
    if (result != CXmlDocument::JsonOk) {
        return result;
    }
    document.root.name = u"JSON";
    CJsonTreeBuilder(text, tokenizer.Tokens(), scratch.links).Run(&document.root);
    return CXmlDocument::JsonOk;
}

} // namespace

int CXmlDocument::ParseJson(LPCWSTR text) {
    try {
        Clear();
        if (!text) {
            text = u"";
        }
        const CScratchUse scratch;
        if (CJsonDirectReader(text, (*scratch).frames).Run(&root)) {
            root.name = u"JSON";
            return JsonOk;
        }
        return ReadWithTokens(*this, text, *scratch);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

int ParseJsonWithTokens(CXmlDocument& document, LPCWSTR text) {
    try {
        const CScratchUse scratch;
        return ReadWithTokens(document, text ? text : u"", *scratch);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

int CXmlDocument::LoadJsonFile(LPCWSTR path) try {
    const std::string name = FileSystemPath(path);
    // Only regular files, checked on the open file: a pipe or a device named like a map would
    // block or never end.
    std::vector<BYTE> read;
    if (!ReadRegularFile(name, read, kMaxProjectFileSize).empty()) {
        return JsonInvalid;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(read.data()), read.size());
    // The bytes are text up to their first zero, in the Western ANSI code page.
    const size_t zero = bytes.find('\0');
    const CString text = AnsiToWide(bytes.substr(0, zero));
    return ParseJson(text);
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}
