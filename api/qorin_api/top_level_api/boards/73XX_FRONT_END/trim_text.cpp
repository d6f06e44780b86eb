/*
 * Turns the text of an XML node into a trim value and a result code, checking syntax first, then
 * the 32-bit range, then the rule's limits.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/trim_text.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace front_end_73xx {

Trim readTrim(const pugi::xml_node& node, const TrimRule& rule)
{
    const std::string text = xpugi::getNodeText(node);
    if (text.empty())
        return {rule.empty, 0};
    std::string_view digits = text;
    // from_chars rejects a leading plus, so it is removed here; "+-5" keeps its plus and fails.
    if (digits.front() == '+' && digits.size() > 1 && digits[1] != '-')
        digits.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed, so "12a" fails, while an overlong number passes on to the
    // range check.
    if (end != digits.data() + digits.size() || (error != std::errc {} && error != std::errc::result_out_of_range))
        return {0, ERR_INVALID_VALUE};
    const bool beyond32 = error == std::errc::result_out_of_range || value > std::numeric_limits<int32_t>::max() ||
                          value < std::numeric_limits<int32_t>::min();
    if (beyond32 && !rule.clampBeyond32Bits)
        return {0, ERR_INVALID_VALUE};
    // from_chars leaves the value at 0 on overflow, so the sign picks the side: -1 ends at 0,
    // maximum + 1 at maximum. The sum is 64-bit and cannot overflow.
    if (error == std::errc::result_out_of_range)
        value = digits.front() == '-' ? -1 : int64_t {rule.maximum} + 1;
    if (value > rule.maximum)
        return {rule.maximum, rule.adjusted};
    if (value < 0)
        return {0, rule.adjusted};
    return {static_cast<int>(value), 0};
}

} // namespace front_end_73xx
