/*
 * Turns a gain and an offset into the raw words of the FPGA's linear scaling and writes such words
 * to a channel's registers. The gain path asks whether the board's firmware has an exponent field,
 * then either splits the gain into mantissa and exponent or clips it to the mantissa alone.
 * Conversion and writing are separate calls, so the caller carries the finished words from one to
 * the other and decides what a range error means.
 */
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>

namespace cal {
namespace cal_registers_detail {

constexpr uint32_t kBar1 = 1;
// Mantissa of gain 1 (0x7FFFF). The full 24 bits therefore reach a gain just over 32, the limit
// without the exponent field.
constexpr float kUnitGainMantissa = 524287.0F;
constexpr uint32_t kMantissaMax = 0xFFFFFF;
constexpr int kExponentMax = 15;

struct ExponentRow {
    const char* internalName;
    uint32_t minimumRevision;
};

constexpr ExponentRow kExponentRows[] = {
    {"qorin-8652-v", 0x1009},   {"qorin-8652-dstg", 0x1118}, {"qorin-8652-dacc", 0x1117},
    {"qorin-8610-dstg", 0x1118}, {"qorin-5138-lv", 0x17},    {"qorin-5138-acc", 0x17},
    {"qorin-5109-lv", 0xA0C},   {"qorin-8652-multi", 0x29},
};

} // namespace cal_registers_detail

using namespace cal_registers_detail;

uint32_t floatToReg24(float value)
{
    if (std::isnan(value))
        return 0;
    // The clamps below act before the cast, because converting an infinite or too large value to
    // an integer is undefined.
    const double counts = std::trunc(static_cast<double>(value));
    if (value >= 0.0F)
        return counts >= 0x7FFFFF ? 0x7FFFFFU : static_cast<uint32_t>(counts);
    const double magnitude = -counts;
    if (magnitude >= 0x7FFFFF)
        return 0x800000U;
    // -100.9 has magnitude 100 and gives 0xFFFF9B; -0.2 has magnitude 0 and gives 0xFFFFFF, while
    // -0.0 took the branch above and gives 0.
    return 0xFFFFFFU - static_cast<uint32_t>(magnitude);
}

bool supportsGainExponent(std::string_view internalName, uint32_t firmwareRevision)
{
    for (const ExponentRow& row : kExponentRows)
        if (boost::algorithm::iequals(internalName, row.internalName))
            return firmwareRevision >= row.minimumRevision;
    // Only the boards in the table depend on the revision; every other name counts as having the
    // field.
    return true;
}

bool supportsGainExponent(int board)
{
    const QorinBoard* b = QorinBoardMgr::instance()->getBoard(board);
    const QorinDeviceRecord* record = b->getDeviceRecord();
    // Without a record the revision counts as the highest possible, so it meets each minimum in
    // the table.
    return supportsGainExponent(b->getInternalName(), record != nullptr ? record->BoardFWRevision : UINT32_MAX);
}

int determineGainRegisterVal(bool exponentField, float desiredGain, uint32_t* gain_register_value)
{
    if (gain_register_value == nullptr)
        return ERR_INTERNAL_ERROR;
    int result = 0;
    uint32_t k = 0;
    float gain = desiredGain;
    if (exponentField) {
        // Halving below 30 keeps the mantissa inside 24 bits: 30 becomes 15 with k = 1 and
        // mantissa 15 * 524287 = 7864305. An infinite gain never gets below 30, so the limit on k
        // also ends the loop.
        while (gain >= 30.0F) {
            gain *= 0.5F;
            ++k;
            if (k == kExponentMax) {
                result = ERROR_AI_RANGE_NOT_VALID;
                break;
            }
        }
    }
    const float product = gain * kUnitGainMantissa;
    // NaN, zero and negative gains fail the comparison and give 0 without an error. 4294967040 is
    // the largest float below 2^32, which keeps the cast in range.
    uint32_t m = product > 0.0F ? static_cast<uint32_t>(std::min(product, 4294967040.0F)) : 0;
    if (m > kMantissaMax) {
        QORIN_LOG_DEBUG("need to limit gain. gain will be wrong");
        m = kMantissaMax;
        // The register then holds a smaller gain than asked for: say so.
        result = ERROR_AI_RANGE_NOT_VALID;
    }
    *gain_register_value = (k << 24) | m;
    return result;
}

int determineGainRegisterVal(int nBoardNo, float desiredGain, uint32_t* gain_register_value)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, float desiredGain = {:f}, uint32* gain_register_value = {},", nBoardNo,
                      desiredGain, uni::log::pointee(gain_register_value));
    if (gain_register_value == nullptr)
        return ERR_INTERNAL_ERROR;
    const int result = determineGainRegisterVal(supportsGainExponent(nBoardNo), desiredGain, gain_register_value);
    if (result != 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    return result;
}

int writeFPGAGainOffsetRegister(int board_no, int chn_no, uint32_t gain_register_value, uint32_t offset_register_value)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int static_cast<int>(chn_no) = {},", board_no, chn_no);
    const uint32_t offsetAddress = 0x100 + 8 * static_cast<uint32_t>(chn_no);
    const uint32_t gainAddress = offsetAddress + 4;
    QORIN_LOG_DEBUG("Gain:  uint32 dwAddrGain = 0x{:08X}, uint32 gain_register_value = 0x{:08X},", gainAddress,
                    gain_register_value);
    QORIN_LOG_DEBUG("Offset:  uint32 dwAddrOffset = 0x{:08X}, uint32 offset_register_value = 0x{:08X},",
                    offsetAddress, offset_register_value);
    // When the offset write fails, the new gain is already in its register and stays there.
    if (!BoardRegisterWrite(board_no, kBar1, gainAddress, gain_register_value) ||
        !BoardRegisterWrite(board_no, kBar1, offsetAddress, offset_register_value)) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace cal
