#pragma once
// The framework's exceptions that carry nothing but their kind, so that the strings and
// collections can throw them without the exceptions that hold file names (Exceptions.h).
// They are thrown by value and caught by reference.

#include "Types.h"

#include <exception>

class LUMIFROST_API CException : public std::exception {
public:
    const char* what() const noexcept override { return "framework exception"; }
};

class LUMIFROST_API CInvalidArgException : public CException {
public:
    const char* what() const noexcept override { return "invalid argument"; }
};

class LUMIFROST_API CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "out of memory"; }
};

[[noreturn]] LUMIFROST_API void AfxThrowInvalidArgException();
[[noreturn]] LUMIFROST_API void AfxThrowMemoryException();
