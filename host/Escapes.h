#pragma once
// Values as `get` prints them and `set` reads them: a backslash, line feed, carriage return and
// tab are written \\ \n \r \t, so every value stays on its one line and a printed value given
// back to `set` is the same text, byte for byte. Any other backslash stands for itself.

#include <string>
#include <vector>

std::string EscapeValue(const std::string& text);
std::string UnescapeValue(const std::string& text);
// The lines of a value that holds one entry a line (the track list): split at line feeds, a
// carriage return before one dropped, no line after a final line feed.
std::vector<std::string> ValueLines(const std::string& value);
