#pragma once

#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/model/iir_stage_tables.h"

#include <array>
#include <cstdint>
#include <span>

// The coefficient registers of the boards' digital filters in BAR 1 (byte offsets).
namespace sim::filter_maps {

// FIR coefficient memory of TAT_86XX_LV_ACC boards.
namespace fir {
constexpr uint32_t windowFirst = 0x700;
constexpr uint32_t windowLast = 0x77C;
constexpr uint32_t pageRegister = 0x780;
constexpr uint32_t selectRegister = 0x784;
constexpr uint32_t strobeRegister = 0x788;
constexpr uint32_t enableRegister = 0x78C;
constexpr uint32_t skipRegisterBase = 0x790;
constexpr uint32_t pageWords = 32;
constexpr uint32_t channelCount = 6;
constexpr uint32_t stageCount = 3;
constexpr uint32_t stageEntries = 128;
} // namespace fir

// One IIR address register with the data registers it captures.
struct IirAddressRegister {
    uint32_t address;
    std::span<const uint32_t> dataRegisters;
    uint32_t wordsPerDataRegister;
    uint32_t extraRegister; // 0: none
};

// How register 0x248, the IIR information word, answers.
enum class IirInfoWord { Untouched, Fixed, FromFeatureBits };

struct IirLayout {
    std::span<const IirAddressRegister> addressRegisters;
    IirInfoWord infoWord;
};

constexpr uint32_t iirInfoRegister = 0x248;
constexpr uint32_t iirInfoFull = 0x01010005;
constexpr uint32_t iirInfoReduced = 0x00010005;

namespace iir_detail {
inline constexpr std::array<uint32_t, 4> blocks8652V {0x20C, 0x21C, 0x22C, 0x23C};
inline constexpr std::array<uint32_t, 4> blocksBasic {0x200, 0x210, 0x220, 0x230};
// The blocks the library programs on the 73XX boards.
inline constexpr std::array<uint32_t, 5> blocksWide = IirStageTable5;
inline constexpr std::array<uint32_t, 8> blocksHigh = IirStageTable8;

inline constexpr std::array<IirAddressRegister, 1> layout8652V {{{0x2F0, blocks8652V, 4, 0x24C}}};
inline constexpr std::array<IirAddressRegister, 2> layoutAcc {
    {{0x2F0, blocksWide, 4, 0x240}, {0x2F4, blocksHigh, 8, 0}}};
inline constexpr std::array<IirAddressRegister, 2> layoutMultiWide {
    {{0x2F0, blocksWide, 4, 0x240}, {0x2F4, blocksWide, 4, 0x240}}};
inline constexpr std::array<IirAddressRegister, 2> layoutMultiBasic {
    {{0x2F0, blocksBasic, 4, 0x240}, {0x2F4, blocksBasic, 4, 0x240}}};
inline constexpr std::array<IirAddressRegister, 1> layoutBasic {{{0x2F0, blocksBasic, 4, 0x240}}};
} // namespace iir_detail

// The IIR registers of a board type; TAT_73XX_MULTI boards choose by their feature bits.
constexpr IirLayout iirLayoutFor(QorinBoardType type, int32_t featureBits)
{
    using namespace iir_detail;
    switch (type) {
    case TAT_8652_V:
        return {layout8652V, IirInfoWord::Untouched};
    case TAT_7324_DLV:
        return {layoutMultiBasic, IirInfoWord::Untouched}; // low-pass and high-pass
    case TAT_73XX_ACC:
    case TAT_86XX_LV_ACC:
        return {layoutAcc, IirInfoWord::Fixed};
    case TAT_73XX_MULTI:
        if ((featureBits & 0x600) == 0x600)
            return {layoutAcc, IirInfoWord::FromFeatureBits};
        if ((featureBits & 0x600) == 0x200)
            return {layoutMultiWide, IirInfoWord::FromFeatureBits};
        return {layoutMultiBasic, IirInfoWord::Untouched};
    default:
        return {layoutBasic, IirInfoWord::Untouched};
    }
}

// The information word of a TAT_73XX_MULTI board with those feature bits.
constexpr uint32_t iirInfoFromFeatureBits(int32_t featureBits)
{
    if ((featureBits & 0x600) == 0x600)
        return iirInfoFull;
    return (featureBits & 0x200) != 0 ? iirInfoReduced : 0;
}

// Words one capture through the address register records: every data word and the extra register.
constexpr uint32_t iirCaptureWords(const IirAddressRegister& address)
{
    return static_cast<uint32_t>(address.dataRegisters.size()) * address.wordsPerDataRegister
           + (address.extraRegister != 0 ? 1 : 0);
}

} // namespace sim::filter_maps
