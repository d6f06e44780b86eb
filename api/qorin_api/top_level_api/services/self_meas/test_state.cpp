#include "qorin_api/top_level_api/services/self_meas/test_state.h"

#include <array>

namespace {

struct StateTexts {
    const char* result;
    const char* name;
};

// The enumerator text of 2 keeps its trailing "y": result documents and logs carry it.
constexpr std::array<StateTexts, 12> kStateTexts {{
    {"", "eTR_Empty"},
    {"Pending", "eTR_Pending"},
    {"InProgress", "eTR_InProgressy"},
    {"Running", "eTR_Running"},
    {"True", "eTR_Success"},
    {"NA", "eTR_TestNA"},
    {"OverLimit", "eTR_OverLimit"},
    {"Overload", "eTR_Overload"},
    {"HardwareError", "eTR_MeasError"},
    {"HardwareError", "eTR_HardwareError"},
    {"SetupError", "eTR_SetupError"},
    {"False", "eTR_Failure"},
}};

const StateTexts* textsOf(int32_t state)
{
    const auto index = static_cast<uint32_t>(state);
    return index < kStateTexts.size() ? &kStateTexts[index] : nullptr;
}

} // namespace

std::string TestStateToString(int32_t state)
{
    const StateTexts* texts = textsOf(state);
    return texts != nullptr ? texts->result : "Unknown TestState: " + std::to_string(state);
}

std::string TestStateName(int32_t state)
{
    const StateTexts* texts = textsOf(state);
    return texts != nullptr ? texts->name : "Unknwon TestState: " + std::to_string(state);
}
