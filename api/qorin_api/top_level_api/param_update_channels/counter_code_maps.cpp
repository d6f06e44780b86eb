#include "qorin_api/top_level_api/param_update_channels/counter_code_maps.h"

#include "qorin_api/low_level_api/device_table.h"

#include <boost/algorithm/string/predicate.hpp>


namespace param_update_cnt {

SourceCodeMap ChannelUpdateCntStd::getSourceCodeMap(int)
{
    return {
        {12, {0x40, true}},
        {240, {0x00, true}},
        {static_cast<uint32_t>(kParamNotUsed), {0x40, true}},
        {10, {10, false}}, // AUX
        {14, {14, false}}, // ACQ_CLK
        {26, {19, false}}, // 40MHz
        {20, {0, false}},  // Input_A
        {21, {1, false}},  // Input_B
        {22, {2, false}},  // Input_Z
    };
}

InversionCodeMap ChannelUpdateCntStd::getInversionCodeMap()
{
    return {{0, 0x80}, {1, 0xC0}, {static_cast<uint32_t>(kParamNotUsed), 0xC0}};
}

std::shared_ptr<IfChannelUpdateCnt> createChannelUpdateCnt(const std::string& updateType)
{
    static constexpr const char* kStandard[] = {"CntUpdate_Base", "CntUpdate_DI", "CntUpdate_STD", "CntUpdate_CNT",
                                                "CntUpdate_DACC"};
    for (const char* key : kStandard)
        if (boost::algorithm::iequals(updateType, key))
            return std::make_shared<ChannelUpdateCntStd>();
    if (boost::algorithm::iequals(updateType, "CntUpdate_NONE"))
        return std::make_shared<ChannelUpdateCntNone>();
    return nullptr;
}

} // namespace param_update_cnt

namespace param_update_channels {

const SignalLevelRegisters* SignalLevelRegisterTable::find(const std::string& name) const
{
    for (size_t i = 0; i < count_; ++i)
        if (name == rows_[i].name)
            return &rows_[i];
    return nullptr;
}

namespace {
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
    static const SignalLevelRegisterTable table(kLevels73xxMulti);
    return table;
}

const SignalLevelRegisterTable& signalLevelRegisters86xxLvAcc()
{
    static const SignalLevelRegisterTable table(kLevels86xxLvAcc);
    return table;
}

} // namespace param_update_channels
