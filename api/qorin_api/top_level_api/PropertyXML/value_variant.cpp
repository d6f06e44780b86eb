#include "qorin_api/top_level_api/PropertyXML/value_variant.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

uint32_t ValueVariant::getDW() const
{
    switch (kind_) {
    case DW:
        return std::get<uint32_t>(value_);
    case F: {
        const float f = std::get<float>(value_);
        // Out of the int32 range (and NaN) the truncation answers the int32 minimum's bits.
        if (!(f > -2147483649.0f && f < 2147483648.0f))
            return 0x80000000u;
        return static_cast<uint32_t>(static_cast<int32_t>(f));
    }
    case Str:
        return static_cast<uint32_t>(std::strtol(std::get<std::string>(value_).c_str(), nullptr, 10));
    default:
        return 0;
    }
}

float ValueVariant::getF() const
{
    switch (kind_) {
    case F:
        return std::get<float>(value_);
    case DW:
        return static_cast<float>(std::get<uint32_t>(value_));
    case Str:
        return static_cast<float>(std::strtod(std::get<std::string>(value_).c_str(), nullptr));
    default:
        return 0.0f;
    }
}

namespace {

template <class T>
std::string streamed(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

::RationalScalar ValueVariant::getRationalScalar() const
{
    if (kind_ != RationalScalar)
        throw std::runtime_error("Not a rational scalar");
    return std::get<::RationalScalar>(value_);
}

std::string ValueVariant::toString() const
{
    struct Writer {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(uint32_t dw) const { return std::to_string(dw); }
        std::string operator()(float f) const { return boost::lexical_cast<std::string>(f); }
        std::string operator()(const ::Scalar& s) const { return streamed(s); }
        std::string operator()(const ::RationalScalar& r) const { return streamed(r); }
        std::string operator()(const ValueSpan& span) const
        {
            std::ostringstream out;
            if (std::fabs(span.low) == std::fabs(span.high))
                out << std::fabs(span.high);
            else
                out << span.low << ".." << span.high;
            return out.str();
        }
    };
    return std::visit(Writer {}, value_);
}
