#pragma once

// printf-style texts of the template language (unit formulas, link messages), cut to 1,023
// characters.

#include <string>

namespace teds::tdl {

std::string boundedFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace teds::tdl
