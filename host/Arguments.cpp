/*
 * Sorts a command's arguments into positionals and option values in one pass, checking each option
 * against the specs the command supplies. The lookups then read the stored result, and bad usage
 * ends in a CUsageError. ParseInt stands apart and reports failure by its return value.
 */
#include "Arguments.h"

#include "HostError.h"

#include <charconv>

CArguments::CArguments(const std::vector<std::string>& args, const std::vector<COptionSpec>& specs) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and single-dash text such as "-5" count as positional.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            m_positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        if (size_t equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const COptionSpec* spec = nullptr;
        for (const COptionSpec& s : specs) {
            if (s.name == name) {
                spec = &s;
            }
        }
        if (!spec) {
            throw CUsageError("unknown option " + name);
        }
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                throw CUsageError("option " + name + " needs a value");
            }
            // The next argument is taken whatever it looks like, even "--" or another option's
            // name.
            value = args[++i];
        } else if (!spec->takesValue && inlineValue && !spec->valueOptional) {
            throw CUsageError("option " + name + " takes no value");
        }
        // A plain flag stores an empty string, so Has finds it and no stored list is ever empty,
        // which back() in Value relies on.
        m_values[name].push_back(value);
    }
}

void CArguments::RequirePositional(size_t min, size_t max) const {
    if (m_positional.size() < min) {
        throw CUsageError("missing arguments");
    }
    if (m_positional.size() > max) {
        throw CUsageError("unexpected argument \"" + m_positional[max] + "\"");
    }
}

std::string CArguments::Value(const std::string& name, const std::string& fallback) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second.back();
}

std::vector<std::string> CArguments::Values(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? std::vector<std::string>() : it->second;
}

bool ParseInt(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars reads a minus but no plus, so the plus is skipped here; "+-5" must be refused or
    // it would pass as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') {
            return false;
        }
    }
    if (first == last) {
        return false;
    }
    auto [end, error] = std::from_chars(first, last, value);
    // "12x" returns false but leaves 12 in value; an out-of-range number leaves value untouched.
    return error == std::errc() && end == last;
}
