#pragma once
// The JSON reader's token pass and tree builder on their own, without the direct reader that
// CXmlDocument::ParseJson tries first: the two must build the same tree from any text.

#include "iconfont/XmlDocument.h"

// As CXmlDocument::ParseJson, with every text read through the token list.
int ParseJsonWithTokens(CXmlDocument& document, LPCWSTR text);
