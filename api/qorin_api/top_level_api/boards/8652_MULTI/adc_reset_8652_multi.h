#pragma once

// The ADC reset of the 8652 multi-input boards, run once by their initialisation after every
// channel's front end has been written: each channel's TCA6424 word (the record's
// m_ai_control_words) switched into the reset state, bits 5 and 31 of BAR 1 register 124 set
// and cleared, and each word put back with bit 20 set. The board variants differ in the reset
// state's bits and in the closing pause.

#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_tags.h"

#include <cstdint>

class IfADCReset {
public:
    virtual ~IfADCReset() = default;
    // Every expander write is attempted; a refused register access answers ERR_INTERNAL_ERROR
    // and still restores the channels.
    virtual int ADCReset(int boardno) = 0;
};

class ADCReset_8652_MULTI_common : public IfADCReset {
public:
    int ADCReset(int boardno) override;

protected:
    ADCReset_8652_MULTI_common(uint32_t resetToggle, uint32_t closingPauseMs)
        : resetToggle_(resetToggle), closingPauseMs_(closingPauseMs)
    {
    }

private:
    uint32_t resetToggle_;
    uint32_t closingPauseMs_;
};

class ADCReset_8652_MULTI_STD : public ADCReset_8652_MULTI_common, private virtual qorin8652_multi_std {
public:
    ADCReset_8652_MULTI_STD() : ADCReset_8652_MULTI_common(0x8400, 20) {}
};

class ADCReset_8652_MULTI_S1 : public ADCReset_8652_MULTI_common, private virtual qorin8652_multi_custa {
public:
    ADCReset_8652_MULTI_S1() : ADCReset_8652_MULTI_common(0xC08404, 0) {}
};
