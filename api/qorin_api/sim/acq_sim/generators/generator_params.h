#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text parameters of the sample generators: upper-case keys matched without regard to
// case, numbers as text.
namespace acq_sim::params {

// Same length and equal after upper-casing each character ("C" locale).
bool keyMatches(std::string_view key, std::string_view fixed);
// The whole text as a double or a 32-bit signed integer; boost::bad_lexical_cast otherwise.
double parseDouble(const std::string& text);
int32_t parseInt32(const std::string& text);
// 17 significant digits ("nan", "inf", "-inf" for those).
std::string formatDouble(double value);

} // namespace acq_sim::params
