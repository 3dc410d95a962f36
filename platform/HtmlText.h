#pragma once
// UTF-8 text for HTML that the host and the publisher write around the module's markup.

#include "Types.h"

#include <string>
#include <string_view>

// & < > " as character references, so the text is safe in element content and in a quoted
// attribute value.
LUMIFROST_API std::string EscapeHtml(std::string_view text);
