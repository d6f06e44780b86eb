#pragma once

// The counter input codes of the standard board families, and the comparator register tables
// of the families whose counter inputs compare analogue signals in the FPGA.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace param_update_cnt {

// Keys CntUpdate_Base, _DI, _STD, _CNT and _DACC.
class ChannelUpdateCntStd : public IfChannelUpdateCnt {
public:
    SourceCodeMap getSourceCodeMap(int channel) override;
    InversionCodeMap getInversionCodeMap() override;
};

// Every input selects code 0.
class ChannelUpdateCntNone : public IfChannelUpdateCnt {
public:
    SourceCodeMap getSourceCodeMap(int) override { return {}; }
    InversionCodeMap getInversionCodeMap() override { return {}; }
};

// The 86XX LV ACC family's counter 0 ("CntUpdate_86XX_LV_ACC"): the AI1 comparator, the
// acquisition clock and 50 MHz; no other counter routes a source. Kept here until the family's
// folder (top_level_api/boards/) takes it.
class ChannelUpdateCnt_86XX_LV_ACC : public IfChannelUpdateCnt {
public:
    SourceCodeMap getSourceCodeMap(int channel) override;
    InversionCodeMap getInversionCodeMap() override;
};

// The chassis controller's counters ("CntUpdate_CC2"): AUX, the acquisition clock, 50 MHz and
// the digital inputs DI1-DI8, the same on every counter. Kept here until the family's folder
// (top_level_api/boards/) takes it.
class ChannelUpdateCntCC2 : public IfChannelUpdateCnt {
public:
    SourceCodeMap getSourceCodeMap(int channel) override;
    InversionCodeMap getInversionCodeMap() override;
};

// The counter backend of a "Updater/CntUpdateType" text (case ignored) for the board: the
// standard maps for the keys above, the empty maps for "CntUpdate_NONE", the 86XX LV ACC and
// chassis controller maps, the 7324 dLV and 73XX multi-input families' classes from the
// board-family registry; empty for other texts.
std::shared_ptr<IfChannelUpdateCnt> createChannelUpdateCnt(const std::string& updateType, int board);

} // namespace param_update_cnt

namespace param_update_channels {

// Comparator registers (BAR 1) of a named analogue signal source.
struct SignalLevelRegisters {
    const char* name;
    uint32_t threshold;
    uint32_t retrigger;
};

class SignalLevelRegisterTable {
public:
    static constexpr uint32_t kAbsent = 0xffff;

    template <size_t N>
    constexpr explicit SignalLevelRegisterTable(const SignalLevelRegisters (&rows)[N]) : rows_(rows), count_(N)
    {
    }
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    uint32_t thresholdRegister(const std::string& name) const
    {
        const SignalLevelRegisters* row = find(name);
        return row != nullptr ? row->threshold : kAbsent;
    }
    uint32_t retriggerRegister(const std::string& name) const
    {
        const SignalLevelRegisters* row = find(name);
        return row != nullptr ? row->retrigger : kAbsent;
    }
    size_t size() const { return count_; }

private:
    const SignalLevelRegisters* find(const std::string& name) const;

    const SignalLevelRegisters* rows_;
    size_t count_;
};

// 73xx MULTI family ("CntUpdate_73xx_MULTI") and 86XX LV ACC family ("CntUpdate_86XX_LV_ACC").
const SignalLevelRegisterTable& signalLevelRegisters73xxMulti();
const SignalLevelRegisterTable& signalLevelRegisters86xxLvAcc();

} // namespace param_update_channels
