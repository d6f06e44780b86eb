#pragma once

#include <string>

namespace uni {

// A blank in the classic locale's sense: space, tab, line feed, carriage return, vertical tab
// or form feed, whatever locale the process runs in.
bool isBlank(char c);

// The text without its leading and trailing blanks.
std::string trimmed(const std::string& text);

} // namespace uni
