/*
 * Converts values to single-line text and back, and splits multi-line values. EscapeValue doubles
 * each backslash, which is what lets UnescapeValue tell a written \n from a real backslash
 * followed by n. ValueLines does no unescaping, so it works on the real text of a value. The
 * functions share no state.
 */
#include "Escapes.h"

std::string EscapeValue(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeValue(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            // For \q this emits the backslash and skips the extra step below, so q is handled in
            // the next round.
            out += '\\';
            continue; // the next character is read on its own
        }
        ++i;
    }
    return out;
}

std::vector<std::string> ValueLines(const std::string& value) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < value.size()) {
        const size_t end = value.find('\n', start);
        std::string line = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        // Text after the last line feed is the final line. Blank lines in between are kept: "a",
        // two line feeds and "b" give three lines.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}
