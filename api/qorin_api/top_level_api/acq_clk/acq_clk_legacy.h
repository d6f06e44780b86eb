#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"

#include <cstdint>
#include <functional>

namespace acq_clk {

// The skipper register of the PLL-driven paths: 0xFC for the board types 2, 3, 4 and 16 to
// 19, 0x144 for every other.
uint32_t legacySkipperRegister(QorinBoardType type);

// The PLL-driven clock paths: program the PLL through the board's PLL backend, then the
// acquisition source divider (0x84), the ADC mode bits of 0x7C and the LR-clock skipper.
class AcqClkPathLegacyBase : public IfAcqClk {
public:
    explicit AcqClkPathLegacyBase(int boardNo) : boardNo_(boardNo) {}

    int calculateSamplingRate(double* reachedRate, float wantedRate) override;
    int updateClockPath() override;

    virtual int setAdcConMode(uint32_t adc_mode);
    virtual uint32_t getAdcConModeBits(int adcMode) = 0;
    virtual int setLRClockSkipper() = 0;

    // Bits 0-15 of 0x84: the PLL divider times "SampleRateDivider" on the board's own PLL
    // clock, "SampleRateDivider" alone with an external clock, 0 on the "EXT_CLK"/"EXT_TRG"
    // sources. A divider above 0xFFFF is refused (ERR_INTERNAL_ERROR), the register untouched.
    int setAcqSrcDiv(int boardno, int plldivider);

    int getBoardNo() const { return boardNo_; }

protected:
    // The base update followed by a second skipper run; the later error wins.
    int updateWithSecondSkipperRun();
    // The base ADC-mode write, then (unless it failed) the per-channel step.
    int setAdcConModeAndChannels(uint32_t adc_mode, const std::function<int()>& channels);
    // The skipper sequence on the board type's skipper register with the word made from the
    // overclock settings of the reached rate; nothing without a PLL backend.
    int runSkipperSequence(const std::function<uint32_t(const pll::OverClockSettings&)>& word);
    // The skipper word of the ratio paths: ((ratio / 2 - 1) << 24) | count on the PLL clock,
    // 0 otherwise; records the count in the clock chain.
    int writeRatioSkipper(uint32_t (*ratioOfMode)(int adcMode));

private:
    int boardNo_;
};

class AcqClkPathLegacyGen1 : public AcqClkPathLegacyBase {
public:
    using AcqClkPathLegacyBase::AcqClkPathLegacyBase;
    uint32_t getAdcConModeMask() override { return 0x0C; }
    uint32_t getAdcConModeBits(int adcMode) override;
    int setLRClockSkipper() override { return 0; }
};

// Gen1 whose ADC mode also reaches every analog channel through the shift register, with a
// skip count of its own.
class AcqClkPathLegacyGen1HV : public AcqClkPathLegacyGen1 {
public:
    using AcqClkPathLegacyGen1::AcqClkPathLegacyGen1;
    int setAdcConMode(uint32_t adc_mode) override;
    int setLRClockSkipper() override;
    // Bits 6-7 of every channel's control word: mode 0, 1 or 2; ERR_INTERNAL_ERROR otherwise.
    int setAdcModeSpi(uint32_t adc_mode);
};

class AcqClkPathLegacyGen2 : public AcqClkPathLegacyBase {
public:
    using AcqClkPathLegacyBase::AcqClkPathLegacyBase;
    uint32_t getAdcConModeMask() override { return 0x1C; }
    uint32_t getAdcConModeBits(int adcMode) override;
    int setLRClockSkipper() override { return 0; }
};

// Gen2 whose ADC mode also reaches every analog channel through the port expander.
class AcqClkPathLegacyGen2Multi : public AcqClkPathLegacyBase {
public:
    using AcqClkPathLegacyBase::AcqClkPathLegacyBase;
    int updateClockPath() override { return updateWithSecondSkipperRun(); }
    uint32_t getAdcConModeMask() override { return 0x0C; }
    int setAdcConMode(uint32_t adc_mode) override;
    uint32_t getAdcConModeBits(int adcMode) override;
    int setLRClockSkipper() override;
    // Bits 18-19 of every channel's control word: mode 0, 1 or 2; ERR_INTERNAL_ERROR otherwise,
    // ERR_INVALID_CHANNEL_NO at the first channel the expander cannot select (8 and above).
    int setAcdModeMux(uint32_t adc_mode);
};

class AcqClkPathLegacyGen2Skipper : public AcqClkPathLegacyBase {
public:
    using AcqClkPathLegacyBase::AcqClkPathLegacyBase;
    int updateClockPath() override { return updateWithSecondSkipperRun(); }
    uint32_t getAdcConModeMask() override { return 0x1C; }
    uint32_t getAdcConModeBits(int adcMode) override;
    int setLRClockSkipper() override;
};

} // namespace acq_clk
