#pragma once
// Command-line arguments of one command: options ("--name VALUE", "--name=VALUE", or a flag
// "--name") and positional arguments, in any order; "--" ends the options.

#include <map>
#include <string>
#include <vector>

struct COptionSpec {
    std::string name; // with the dashes: "--id"
    bool takesValue = false;
    // A flag that may also be given a value with "=": "--normalize" or "--normalize=-14".
    bool valueOptional = false;
};

class CArguments {
public:
    // Throws CUsageError for an unknown option or an option without its value.
    CArguments(const std::vector<std::string>& args, const std::vector<COptionSpec>& specs);

    const std::vector<std::string>& Positional() const { return m_positional; }
    // Throws CUsageError unless there are between min and max positional arguments.
    void RequirePositional(size_t min, size_t max) const;

    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    // The last value given, or the fallback.
    std::string Value(const std::string& name, const std::string& fallback = std::string()) const;
    // Every value in order, for repeatable options.
    std::vector<std::string> Values(const std::string& name) const;

private:
    std::vector<std::string> m_positional;
    std::map<std::string, std::vector<std::string>> m_values;
};

// A whole decimal 32-bit integer with an optional sign; false for anything else.
bool ParseInt(const std::string& text, int& value);
