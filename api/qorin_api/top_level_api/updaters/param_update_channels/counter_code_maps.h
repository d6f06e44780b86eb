#pragma once

// The comparator register tables of the families whose counter inputs compare analogue signals
// in the FPGA.

#include <cstdint>
#include <string>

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
