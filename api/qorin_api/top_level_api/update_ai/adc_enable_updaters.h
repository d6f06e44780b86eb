#pragma once

// The ADC-enable updaters: switch on the converters of the used AI channels (Used == 1) at the
// board's AI resolution. Answer 0, ERR_BOARD_NOT_FOUND when the board has no device record
// (nothing written), ERR_INTERNAL_ERROR when a register write is refused (logged; registers
// written before keep their value).

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>

// The ADC-enable mask: two bits per used channel k among the first 32: 24-bit samples bit 2k,
// 32-bit both, 16-bit bit 2k+1; other resolutions none.
uint64_t ComputeAdcEnableMask(const QorinDeviceRecord& record);

namespace paramupdateai {

// Bits 0-31 of ComputeAdcEnableMask to BAR 1 0x8C.
class UpdateAdcEnAvalonOneReg : public IfUpdateAdcEn {
public:
    explicit UpdateAdcEnAvalonOneReg(int boardNo) : boardNo_(boardNo) {}
    int updateAdcEn() override;

private:
    int boardNo_;
};

// Bits 0-31 to 0x8C, then bits 32-63 to 0x90; a refused first write leaves 0x90 alone.
class UpdateAdcEnAvalonTwoReg : public IfUpdateAdcEn {
public:
    explicit UpdateAdcEnAvalonTwoReg(int boardNo) : boardNo_(boardNo) {}
    int updateAdcEn() override;

private:
    int boardNo_;
};

// One bit per used channel into the low byte of 0x8C (read-modify-write, bits 8-31 kept).
class UpdateAdcEnCyclone3WithAi : public IfUpdateAdcEn {
public:
    explicit UpdateAdcEnCyclone3WithAi(int boardNo) : boardNo_(boardNo) {}
    int updateAdcEn() override;

private:
    int boardNo_;
};

// No register: only the board check.
class UpdateAdcEnNoneUpdater : public IfUpdateAdcEn {
public:
    explicit UpdateAdcEnNoneUpdater(int boardNo) : boardNo_(boardNo) {}
    int updateAdcEn() override;

private:
    int boardNo_;
};

// At resolution 16 channels 2k and 2k+1 share bit k (bits 0-3 only); otherwise channel i sets
// bit i.
uint32_t cyclone3EnablePattern(const QorinDeviceRecord& record);

} // namespace paramupdateai
