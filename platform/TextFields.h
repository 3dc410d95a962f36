#pragma once
// Text helpers of the "|"-joined records and the decimal numbers they hold.

#include "CString.h"

LUMIFROST_API CString FormatInt(int value);
LUMIFROST_API CString ExtractField(const CString& text, int index, char16_t separator);
// C-style decimal conversion: leading blanks, an optional sign, digits up to the
// first other character; no digits gives 0. Out-of-range values saturate, as strtol does.
LUMIFROST_API int ParseLeadingInt(const CString& text);
