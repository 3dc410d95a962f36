#pragma once
// One token of the JSON reader's first pass: where a value or key starts and ends in
// the text, and which token contains it.

#include <cstdint>

// Final, so that the virtual destructor is known to do nothing and a list of tokens is let
// go of without a call per token.
class CJsonToken final {
public:
    enum Type : int32_t { None = 0, Object = 1, Array = 2, String = 3, Primitive = 4 };

    CJsonToken() = default;
    CJsonToken(const CJsonToken&) = default;
    CJsonToken& operator=(const CJsonToken&) = default;
    virtual ~CJsonToken() = default;

    bool IsOpen() const { return start != -1 && end == -1; }

    int32_t type = None;
    int32_t start = -1;  // first character; for a string, the one after the opening quote
    int32_t end = -1;    // one past the last character; for a string, the closing quote
    int32_t size = 0;    // direct children; 1 for a key that has its value
    int32_t parent = -1; // containing token, -1 at top level
};
