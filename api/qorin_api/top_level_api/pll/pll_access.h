#pragma once

// The sample-clock PLL of a board, chosen by "BoardSetup/BaseBoard/Devices/PLL" of its property
// document: a CY22150 clock generator on the board's I2C bus (channel 8, address 0xD2) whose
// divider settings are searched for a wanted rate, or a fixed / FPGA-owned PLL that does
// nothing. "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pll {

// One CY22150 divider setting: PllClk = 12.8 MHz * P / Q / PDiv.
struct PllValues {
    uint32_t P = 0;    // feedback multiplier, 8..1023
    uint32_t Q = 0;    // reference divider, 2..129
    uint32_t PDiv = 0; // post divider, 4..127
    double PllClk = 0.0;
};

// The setting whose output (at least the wanted n * factor * WantedSR, 10 MHz or more, VCO
// 100-400 MHz) is nearest above it, searching the acquisition source divider n from 2048 down
// to 2; ties go to the first in search order. *pDivider is written only when a setting is
// found; with none, P, Q and PDiv stay 0 and the rates are not numbers. ERR_PARAM_INVALID
// without pDivider; otherwise 0. The other outputs may be null.
int calcPLL(double* pRealSamplerate, uint32_t factor, PllValues* pPLLValues, uint32_t* pDivider, float WantedSR);

struct RegisterByte {
    uint8_t reg;
    uint8_t value;
    bool operator==(const RegisterByte&) const = default;
};
// The nine register writes of a setting, in write order. P above 1023 has no charge-pump
// setting: the caller refuses it.
std::array<RegisterByte, 9> calcRegisters_CY22150(const PllValues& values);
// Each pair up to 10 tries (channel selection, then the three bytes); a pair that never
// succeeds does not stop the others. 0, or ERR_SET_VALUE when any pair failed.
int setRegisters_CY22150(int board_no, const std::array<RegisterByte, 9>& image);

class PLL_CY22150_Device : public IfPLLAccess {
public:
    explicit PLL_CY22150_Device(int boardNo) : m_board_no(boardNo) {}
    int calcSampleRate(double* reachedRate, int acqOverClock, int* pllDivider, float wantedRate) override;
    // Programs the setting for the board's ADC rate at `rate` (oversampling included): records
    // the oversampling factor in rate entry 0, the reached rate of stream 0 and the setting in
    // the clock chain, also when the chip then refuses it. ERR_INTERNAL_ERROR, with nothing
    // but the factor recorded and nothing written, when no setting reaches the rate.
    int setSampleRate(int* pllDivider, float rate) override;
    // "ADCMode", "AcqOverClock" and "PLLOverClock" of the "ADCFeatures" band of the rate;
    // {ERR_INTERNAL_ERROR, 0, 0, 0} when one is missing.
    OverClockSettings getOverClockSettings(float rate) override;

private:
    int m_board_no;
};

// A PLL that is fixed or belongs to the FPGA: 0 and nothing written.
class PLL_NONE_Device : public IfPLLAccess {
public:
    explicit PLL_NONE_Device(int boardNo) : boardNo_(boardNo) {}
    int calcSampleRate(double*, int, int*, float) override { return 0; }
    int setSampleRate(int*, float) override { return 0; }
    OverClockSettings getOverClockSettings(float) override { return {}; }
    int getBoardNo() const { return boardNo_; }

private:
    int boardNo_;
};

} // namespace pll

// "PLL_CY22150", "PLL_FPGA" or "PLL_NONE" (trimmed, letter case ignored); empty for any other
// text or a missing element.
std::shared_ptr<pll::IfPLLAccess> createPLLAccess(int board);
