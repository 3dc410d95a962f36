#pragma once
// Writer of the generated stylesheet rules: selector lines, "{", declarations
// indented by three spaces, "}", every line ending with CR LF.

#include "CString.h"
#include "web/Formatters.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

class CCssWriter {
public:
    // Room for about this many characters from the start, so the text rarely grows.
    explicit CCssWriter(size_t expectedLength = 0) { m_text.Str().reserve(expectedLength); }
    // Opens a rule; every selector but the last carries its own trailing comma.
    void Rule(std::initializer_list<const char16_t*> selectors);
    void Rule(const char16_t* selector) { Rule({selector}); }
    void Rule(const char16_t* first, const char16_t* second) { Rule({first, second}); }
    // One declaration from its pieces, written straight onto the text.
    template <class... Pieces> void Line(const Pieces&... pieces) {
        std::u16string& text = m_text.Str();
        text.append(u"   ", 3);
        (Append(text, pieces), ...);
        text.append(u"\r\n", 2);
    }
    // "name: <value>px;"
    void Px(const char16_t* name, int value);
    void End();
    const CString& Text() const { return m_text; }
    // Hands the text over without a copy.
    CString Take() { return std::move(m_text); }

private:
    static void Append(std::u16string& text, const char16_t* piece) { text += piece; }
    static void Append(std::u16string& text, const CString& piece) { text += piece.Str(); }
    static void Append(std::u16string& text, int value) { AppendInt(text, value); }

    CString m_text;
};

// a + b held to the 32-bit range, so settings near the limits cannot overflow.
int AddSaturated(int a, int b);
// Width and height of the play button for a control size: 30 more, at least 36.
int PlayButtonSize(int controlSize);
