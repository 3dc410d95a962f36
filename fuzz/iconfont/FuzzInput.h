#pragma once
// Turns fuzz bytes into wide text: an even first byte reads the rest as Windows-1252 (as a
// map file is read), an odd one as little-endian UTF-16 units.

#include "CString.h"

#include <cstddef>
#include <cstdint>

inline CString FuzzText(const uint8_t* data, size_t size) {
    if (size == 0) {
        return CString();
    }
    const bool wide = (data[0] & 1) != 0;
    ++data, --size;
    if (!wide) {
        return AnsiToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    return CString(std::move(text));
}
