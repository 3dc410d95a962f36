/*
 * Appends rules piece by piece to one growing text, so each Rule needs its End before the next,
 * and works out sizes without overflow.
 */
#include "web/CssRules.h"

#include "web/Formatters.h"

#include <algorithm>
#include <cstdint>

void CCssWriter::Rule(std::initializer_list<const char16_t*> selectors) {
    for (const char16_t* selector : selectors) {
        m_text += selector;
        m_text += u"\r\n";
    }
    m_text += u"{\r\n";
}

void CCssWriter::Px(const char16_t* name, int value) {
    std::u16string& text = m_text.Str();
    text.append(u"   ", 3);
    text += name;
    text.append(u": ", 2);
    AppendInt(text, value);
    text.append(u"px;\r\n", 5);
}

void CCssWriter::End() {
    m_text += u"}\r\n";
}

int AddSaturated(int a, int b) {
    // The sum is taken in 64 bits and then clamped: INT32_MAX plus 30 stays INT32_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

int PlayButtonSize(int controlSize) {
    // The minimum takes effect below a control size of 6.
    return std::max(AddSaturated(controlSize, 30), 36);
}
