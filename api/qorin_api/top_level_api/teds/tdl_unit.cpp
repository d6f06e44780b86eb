/*
 * Turns the numbers of a unit statement into readable formula text. The exponents become a product
 * of base units, the kind wraps that product in a ratio or logarithm, and scale and offset are
 * added around it when they change the value. The shared formatter used here also writes the link
 * messages of templates.
 */
#include "qorin_api/top_level_api/teds/tdl_unit.h"

#include "qorin_api/top_level_api/teds/tdl_format.h"

#include <cstdarg>
#include <cstdio>

namespace teds::tdl {

// The result holds at most 1023 characters; vsnprintf cuts longer text and still terminates it. A
// formatting error gives an empty string.
std::string boundedFormat(const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return length < 0 ? std::string() : std::string(buffer);
}

namespace {

// The order must match the exponents array, which is read with the same index.
constexpr const char* kBaseUnitSymbols[9] = {"rad", "ster", "m", "kg", "s", "A", "K", "mol", "cd"};

// Zero exponents are left out and an exponent of 1 is not written: m 1 and s -2 give "m*s-2". All
// zeros give an empty string.
std::string baseUnitProduct(const std::array<int32_t, 9>& exponents)
{
    std::string product;
    for (std::size_t i = 0; i < exponents.size(); ++i) {
        if (exponents[i] == 0)
            continue;
        if (!product.empty())
            product += '*';
        product += exponents[i] == 1 ? std::string(kBaseUnitSymbols[i])
                                     : boundedFormat("%s%d", kBaseUnitSymbols[i], exponents[i]);
    }
    return product;
}

} // namespace

std::string unitFormulaText(const UnitNumbers& numbers)
{
    const std::string p = baseUnitProduct(numbers.exponents);
    std::string base;
    switch (numbers.kind) {
    case 0:
        base = boundedFormat("(%s)", p.c_str());
        break;
    case 1:
        base = boundedFormat("(%s)/(%s)", p.c_str(), p.c_str());
        break;
    case 2:
    case 5:
        base = "TODO";
        break;
    case 3:
        base = boundedFormat("log10((%s)/(%s))", p.c_str(), p.c_str());
        break;
    case 4:
        // Returns at once, so scale and offset do not appear in the text.
        return "No Unit";
    case 6:
        base = boundedFormat("1/(log10((%s)/(%s)))", p.c_str(), p.c_str());
        break;
    case 7:
        return "Invalid";
    default:
        break;
    }
    // A NaN differs from every number, 0 and 1 included.
    const bool offset = !(numbers.offset == 0.0);
    const bool scale = !(numbers.scale == 1.0);
    // The offset is added before scaling, hence the parentheses: for metres, scale 2 and offset 1
    // give "2.000000 * ((m) + 1.000000)".
    if (offset && scale)
        return boundedFormat("%f * (%s + %f)", numbers.scale, base.c_str(), numbers.offset);
    if (offset)
        return boundedFormat("%s + %f", base.c_str(), numbers.offset);
    if (scale)
        return boundedFormat("%f * %s", numbers.scale, base.c_str());
    return base;
}

UnitDescriptor makeUnitDescriptor(const UnitNumbers& numbers)
{
    return {unitFormulaText(numbers), numbers.kind, numbers.exponents, numbers.scale, numbers.offset};
}

namespace nodes {

// The prefix is ignored, so the line is not indented even inside an array or select case.
void PhysicalUnit::print(std::ostream& out, const std::string&) const
{
    out << "Unit '" << name_ << "'" << std::endl;
}

} // namespace nodes
} // namespace teds::tdl
