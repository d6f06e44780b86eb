/*
 * Maps analogue signal source names to comparator registers through fixed tables, one per family,
 * searched row by row for an exact, case-sensitive name.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/counter_code_maps.h"

namespace param_update_channels {

const SignalLevelRegisters* SignalLevelRegisterTable::find(const std::string& name) const
{
    for (size_t i = 0; i < count_; ++i)
        if (name == rows_[i].name)
            return &rows_[i];
    return nullptr;
}

namespace {
// Input_AI3 and Input_AI7 share one register pair, Input_AI4 and Input_AI8 the other, so levels
// written for one source also apply to its partner.
constexpr SignalLevelRegisters kLevels73xxMulti[] = {
    {"Input_AI3", 0x4b0, 0x4b4},
    {"Input_AI7", 0x4b0, 0x4b4},
    {"Input_AI4", 0x4c0, 0x4c4},
    {"Input_AI8", 0x4c0, 0x4c4},
};
constexpr SignalLevelRegisters kLevels86xxLvAcc[] = {
    {"Input_AI1", 0x4b0, 0x4b4},
};
} // namespace

const SignalLevelRegisterTable& signalLevelRegisters73xxMulti()
{
    // The table keeps a pointer to the rows, not a copy, so the array behind it must have static
    // storage.
    static const SignalLevelRegisterTable table(kLevels73xxMulti);
    return table;
}

const SignalLevelRegisterTable& signalLevelRegisters86xxLvAcc()
{
    static const SignalLevelRegisterTable table(kLevels86xxLvAcc);
    return table;
}

} // namespace param_update_channels
