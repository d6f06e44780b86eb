#include "qorin_api/sim/acq_sim/generators/generator_params.h"

#include <boost/lexical_cast.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace acq_sim::params {

bool keyMatches(std::string_view key, std::string_view fixed)
{
    if (key.size() != fixed.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(key[i])) != std::toupper(static_cast<unsigned char>(fixed[i])))
            return false;
    }
    return true;
}

double parseDouble(const std::string& text)
{
    return boost::lexical_cast<double>(text);
}

int32_t parseInt32(const std::string& text)
{
    return boost::lexical_cast<int32_t>(text);
}

std::string formatDouble(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", 17, value);
    return text;
}

} // namespace acq_sim::params
