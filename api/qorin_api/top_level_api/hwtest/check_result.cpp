/*
 * Turns a result code into its text by using the code as a table index.
 */
#include "qorin_api/top_level_api/hwtest/check_result.h"

#include <array>

std::string CheckResultToString(int32_t result)
{
    static constexpr std::array<const char*, 11> kTexts = {
        "OverLimit", "UnknownText", "Undone", "True", "False", "SetupError",
        "HardwareError", "NA", "eTR_Success", "eTR_Failure", "Timeout",
    };
    // The unsigned cast turns -1 into 4294967295, so the one comparison below rejects negative and
    // too large values alike.
    const auto index = static_cast<uint32_t>(result);
    return index < kTexts.size() ? kTexts[index] : "UnknownText";
}
