/*
 * Turns stored channel numbers into getter text; plain, invalid and unit-converted values all go
 * through numberText, so they share one format.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_getter_rules.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <strings.h>

namespace ai_getter_rules {

std::string numberText(float value)
{
    return FormatAIPropValue(kAiKindAny, value);
}

std::string scalarText(const Scalar& value)
{
    return value.isValid() ? value.toString() : numberText(value.value);
}

bool isPropertyItself(const char* item, const char* name)
{
    // The null test comes first because strcasecmp needs two real strings; name is not tested, so
    // callers must pass a non-null one.
    return item != nullptr && ::strcasecmp(item, name) == 0;
}

int32_t unitRequest(uni::log::TraceScopeBase& qorinTraceScope, const char* name, const char* item,
                    const Scalar& value, std::string& sval)
{
    float converted = 0.0F;
    const int32_t result = parseAsUnitAnnotation(name, item, value, &converted);
    if (result != 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
        return result;
    }
    sval = numberText(converted);
    return 0;
}

bool holdsMarker(float value, uint32_t marker)
{
    // Because the fraction is dropped before comparing, a stored 2.9 matches marker 2.
    return aiValueCode(value) == marker;
}

} // namespace ai_getter_rules
