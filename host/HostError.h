#pragma once
// Failures of a command. The dispatcher prints "lumifrost: MESSAGE" on standard error and
// exits with 1 (CHostError) or 2 (CUsageError, followed by the command's synopsis).

#include <stdexcept>
#include <string>

class CHostError : public std::runtime_error {
public:
    explicit CHostError(const std::string& message) : std::runtime_error(message) {}
};

class CUsageError : public std::runtime_error {
public:
    explicit CUsageError(const std::string& message) : std::runtime_error(message) {}
};
