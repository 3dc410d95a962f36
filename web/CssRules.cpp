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

void CCssWriter::Line(const CString& declaration) {
    m_text += u"   ";
    m_text += declaration;
    m_text += u"\r\n";
}

void CCssWriter::Px(const char16_t* name, int value) {
    Line(CString(name) + u": " + FormatInt(value) + u"px;");
}

void CCssWriter::End() {
    m_text += u"}\r\n";
}

int AddSaturated(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

int PlayButtonSize(int controlSize) {
    return std::max(AddSaturated(controlSize, 30), 36);
}
