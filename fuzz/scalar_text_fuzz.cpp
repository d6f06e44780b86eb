// Values with units as property texts: single values, ranges and unit annotations.

#include "fuzz_target.h"

#include "qorin_api/units/scalar_text.h"
#include "qorin_api/units/unit_registry.h"

#include <cmath>

namespace fuzz_scalar_text {

uint32_t specialSymbols(const char* text, uint32_t context)
{
    static const UnitRegistry registry = [] {
        UnitRegistry symbols;
        symbols.insert(SYMBOL_AUTO, "Auto");
        symbols.insert(SYMBOL_OFF, "Off");
        symbols.insert(SYMBOL_PARAM_NOT_USED, "PARAM_NOT_USED");
        return symbols;
    }();
    return static_cast<uint32_t>(registry.codeFromName(text, static_cast<int32_t>(context)));
}

// A printed value reads back as itself: "%G" keeps six digits, which a float carries unchanged.
void checkPrintedValue(const Scalar& value)
{
    if (!value.isValid() || !std::isfinite(value.value))
        return;
    const std::string printed = formatScalar(value);
    const Scalar again = parseScalar(printed.c_str(), nullptr);
    FUZZ_CHECK(again.unit == value.unit);
    FUZZ_CHECK(formatScalar(again) == printed);
}

} // namespace fuzz_scalar_text

QN_FUZZ_TARGET(scalar_text)
{
    using namespace fuzz_scalar_text;
    if (size == 0)
        return 0;
    // The first byte chooses whether symbols are known; the rest is the text, up to a NUL.
    const fpFloatStringLookup lookup = (data[0] & 1) != 0 ? specialSymbols : nullptr;
    const std::string text(fuzz::textOf(data + 1, size - 1));

    Scalar value;
    if (parseScalarText(&value, text.c_str(), lookup) == &value)
        checkPrintedValue(value);
    else
        FUZZ_CHECK(value.value == 0.0f && value.unit == UNIT_INVALID);

    float number = 0.0f;
    parseFloatText(&number, text.c_str(), lookup);

    Scalar low;
    Scalar high;
    if (parseScalarRangeText(&low, &high, text, lookup) == &low) {
        FUZZ_CHECK(!(high < low));
        formatScalarRange(low, high);
    } else {
        FUZZ_CHECK(low.unit == UNIT_INVALID && high.unit == UNIT_INVALID);
    }

    float lowNumber = 0.0f;
    float highNumber = 0.0f;
    if (parseFloatRangeText(&lowNumber, &highNumber, text.c_str(), lookup) == &lowNumber)
        FUZZ_CHECK(!(highNumber < lowNumber));

    float converted = 0.0f;
    parseAsUnitAnnotation("Value", text.c_str(), Scalar {1.5f, value.unit}, &converted);
    return 0;
}
