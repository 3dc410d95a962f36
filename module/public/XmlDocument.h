#pragma once
// The element tree of the module's JSON reader, as a host that calls the reader sees it.

#include "iconfont/XmlDocument.h"
