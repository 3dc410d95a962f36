#pragma once
// Origins of the web-font service that the page head links. A host that serves
// the fonts itself replaces these lines.

constexpr const char16_t* kFontStylesheetOrigin = u"https://fonts.googleapis.com";
constexpr const char16_t* kFontFileOrigin = u"https://fonts.gstatic.com";
