/*
 * Turns the text written to a check property into a call on the engine object that runs the check.
 * Offset tests read the text as the cancel word or a duration; hardware checks look it up in a
 * table of test names. The text is judged before the engine object is needed, so a bad text is
 * reported as such even when that object is absent.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_check_requests.h"

#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <boost/algorithm/string/predicate.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace ai_check_requests {

constexpr int32_t kMilliseconds = 0x00071003;

// Only the first six characters count, in any case, so "Cancel" and "CANCELLED" both match.
bool isCancelWord(const std::string& value)
{
    return value.size() >= 6 && boost::iequals(std::string_view(value).substr(0, 6), "cancel");
}

// Whole milliseconds toward zero; nullopt for a text without a time unit or out of int32.
std::optional<int32_t> durationMs(const std::string& value)
{
    const Scalar parsed = parseScalar(value.c_str(), nullptr);
    if (!parsed.isValid())
        return std::nullopt;
    const Scalar ms = parsed.convertTo(kMilliseconds);
    if (!ms.isValid() || !std::isfinite(ms.value))
        return std::nullopt;
    const double truncated = std::trunc(static_cast<double>(ms.value));
    // Checked before the cast, which is undefined outside int32. Double holds both limits exactly,
    // while float would round 2147483647 up to 2147483648 and let that value through. A duration
    // of 2.7 ms ends as 2.
    if (truncated < std::numeric_limits<int32_t>::min() || truncated > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(truncated);
}

struct SelfTestTypeName {
    std::string_view name;
    int32_t type;
    bool rangeCheck; // accepted by "hardwarecheckrange" as well
};

constexpr std::array<SelfTestTypeName, 5> SelfTestTypeNames {{
    {"", 1, true},
    {"standardtest", 1, false},
    {"factorytest", 2, true},
    {"excitationtest", 3, false},
    {"hsmulti_iepe_test", 4, false},
}};

std::optional<int32_t> selfTestType(const std::string& value, bool rangeCheck)
{
    // The plain check takes each row, the range check only the marked ones: "excitationtest" gives
    // 3 for the plain check and no type for the range check.
    for (const SelfTestTypeName& entry : SelfTestTypeNames)
        if ((entry.rangeCheck || !rangeCheck) && boost::iequals(value, entry.name))
            return entry.type;
    return std::nullopt;
}

} // namespace ai_check_requests

int32_t RequestOffsetTest(BalanceCheckKind kind, int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_check_requests;
    IfBalanceChecks* checks = balanceChecks();
    if (isCancelWord(value)) {
        // cancelBalanceChecks takes no board, so a narrower target is refused instead of stopping
        // tests elsewhere.
        if (nBoardNo != TARGET_BOARD_ALL)
            return ERR_NOT_SUPPORTED_FUNCTION;
        return checks != nullptr ? checks->cancelBalanceChecks() : ERR_INTERNAL_ERROR;
    }
    const std::optional<int32_t> ms = durationMs(value);
    if (!ms)
        return ERR_INVALID_VALUE;
    return checks != nullptr ? checks->performBalanceCheck(nBoardNo, nChannelNo, *ms, kind) : ERR_INTERNAL_ERROR;
}

int32_t RequestAiHardwareCheck(AiHardwareCheck check, int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_check_requests;
    const bool rangeCheck = check == AiHardwareCheck::Range;
    const std::optional<int32_t> type = selfTestType(value, rangeCheck);
    if (!type)
        return ERR_PARAM_INVALID;
    IfAiSelfTests* selfTests = aiSelfTests();
    if (selfTests == nullptr)
        return ERR_INTERNAL_ERROR;
    return rangeCheck ? selfTests->performHWCheckRangeAI(nBoardNo, nChannelNo, *type)
                      : selfTests->performHWCheckAI(nBoardNo, nChannelNo, *type);
}
