/*
 * Supplies the tables that turn a counter's source and inversion settings into register codes, and
 * the comparator registers of named analogue inputs. A factory picks the counter backend from the
 * updater text, either from the classes here or by class name from the board-family registry. Each
 * source entry holds a code and a flag saying whether that code is already the complete selector
 * or still takes the inversion bits.
 */
#include "qorin_api/top_level_api/param_update_channels/counter_code_maps.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"
#include "qorin_api/top_level_api/boards/counter_input_codes.h"

#include <boost/algorithm/string/predicate.hpp>

#include <utility>

namespace param_update_cnt {

// Entries marked true are used as they are, while the others are combined with the inversion bits.
// Source 26 has code 19, which is 0x13; with the bits 0x80 of inversion 0 the selector becomes
// 0x93.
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
    return counterInversionCodes();
}

SourceCodeMap ChannelUpdateCnt_86XX_LV_ACC::getSourceCodeMap(int channel)
{
    // The empty map drops the constant sources too: source 12 gives 0x40 on counter 0 but 0 on
    // counter 1.
    if (channel != 0)
        return {};
    SourceCodeMap sources = counterConstantSources();
    sources.insert({
        {14, {0x0E, false}}, // ACQ_CLK
        {31, {0x13, false}}, // 50MHz
        {43, {0x00, false}}, // Input_AI1
    });
    return sources;
}

InversionCodeMap ChannelUpdateCnt_86XX_LV_ACC::getInversionCodeMap()
{
    return counterInversionCodes();
}

SourceCodeMap ChannelUpdateCntCC2::getSourceCodeMap(int)
{
    SourceCodeMap sources = counterConstantSources();
    sources.insert({
        {10, {0x0A, false}}, // AUX
        {14, {0x0E, false}}, // ACQ_CLK
        {31, {0x13, false}}, // 50MHz
    });
    // Sources 32 to 39 map to codes 0 to 7, so source 36 is DI5 with code 4. Source 40 has no
    // entry.
    for (uint32_t input = 0; input < 8; ++input)
        sources.insert({32 + input, {static_cast<uint8_t>(input), false}}); // DI1 .. DI8
    return sources;
}

InversionCodeMap ChannelUpdateCntCC2::getInversionCodeMap()
{
    return counterInversionCodes();
}

std::shared_ptr<IfChannelUpdateCnt> createChannelUpdateCnt(const std::string& updateType, int board)
{
    static constexpr const char* kStandard[] = {"CntUpdate_Base", "CntUpdate_DI", "CntUpdate_STD", "CntUpdate_CNT",
                                                "CntUpdate_DACC"};
    // The whole text must match apart from case; a mere beginning such as "CntUpdate_7324" falls
    // through to the null result.
    for (const char* key : kStandard)
        if (boost::algorithm::iequals(updateType, key))
            return std::make_shared<ChannelUpdateCntStd>();
    // An object with empty maps, not null, so a caller can tell a board set to no sources from an
    // unknown text.
    if (boost::algorithm::iequals(updateType, "CntUpdate_NONE"))
        return std::make_shared<ChannelUpdateCntNone>();
    if (boost::algorithm::iequals(updateType, "CntUpdate_86XX_LV_ACC"))
        return std::make_shared<ChannelUpdateCnt_86XX_LV_ACC>();
    if (boost::algorithm::iequals(updateType, "CntUpdate_CC2"))
        return std::make_shared<ChannelUpdateCntCC2>();
    static constexpr std::pair<const char*, const char*> kFamilyClasses[] = {
        {"CntUpdate_7324_DLV", "ChannelUpdateCnt7324dLV"},
        {"CntUpdate_73xx_MULTI", "ChannelUpdateCntHSMulti"},
    };
    // These classes are requested by name, with the board number passed on, so the result depends
    // on what the registry holds.
    for (const auto& [key, className] : kFamilyClasses)
        if (boost::algorithm::iequals(updateType, key))
            return board_plugins::makeStrategy(&board_plugins::BoardFamily::cntUpdaters, className, board);
    return nullptr;
}

} // namespace param_update_cnt

namespace param_update_channels {

// Compares names exactly, with case, unlike the updater texts above; null tells the callers to
// answer kAbsent.
const SignalLevelRegisters* SignalLevelRegisterTable::find(const std::string& name) const
{
    for (size_t i = 0; i < count_; ++i)
        if (name == rows_[i].name)
            return &rows_[i];
    return nullptr;
}

namespace {
// Two inputs share each register pair: a level written for Input_AI3 lands in the same registers
// as one for Input_AI7.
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
    // The table keeps a pointer to the rows, not a copy, which is why the rows are constants with
    // static lifetime.
    static const SignalLevelRegisterTable table(kLevels73xxMulti);
    return table;
}

const SignalLevelRegisterTable& signalLevelRegisters86xxLvAcc()
{
    static const SignalLevelRegisterTable table(kLevels86xxLvAcc);
    return table;
}

} // namespace param_update_channels
