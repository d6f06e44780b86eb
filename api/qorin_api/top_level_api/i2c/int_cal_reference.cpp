/*
 * Switches a board's internal calibration reference by writing one byte to a port expander.
 * ParamUpdateIntCal finds the routine by the board's internal name; the routine reads the
 * reference value and mode from the device record, has intCalOutputByte combine them, and writes
 * the result. The record therefore has to hold the wanted setting before the call.
 */
#include "qorin_api/top_level_api/i2c/int_cal_reference.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <string>
#include <string_view>
#include <strings.h>

namespace int_cal_detail {

constexpr unsigned kHighestBoardNumber = 128;
constexpr int kExpander = 1;
constexpr uint32_t kChannelWord = 0x4000000;
constexpr int kOutputPortRegister = 1;

// Indexed by value - 1 and confined to the low three bits, while the mode entries below leave
// those bits clear, so the two can be ORed without overlap.
constexpr std::array<uint8_t, 8> kValueBits = {6, 7, 0, 1, 2, 3, 4, 5};
constexpr std::array<uint8_t, 9> kModeBits = {0xC0, 0xE0, 0xD0, 0xC8, 0xE8, 0xD8, 0xB8, 0xF8, 0x00};

using Routine = int (*)(int);

// A null routine marks a known board whose name is recognised but which is answered like an
// unknown one.
struct RoutineRow {
    std::string_view prefix;
    Routine routine; // null: the board has no reference to switch
};

// Searched in order; the "-OEM" row stays behind the shorter name that already matches it.
constexpr std::array<RoutineRow, 6> kIntCalRoutineTable = {{
    {"VELIK ACC-", &_ParamUpdateIntCal_Qorin_dACC},
    {"VELIK STG-", nullptr},
    {"QORIN-8652-dACC", &_ParamUpdateIntCal_Qorin_dACC},
    {"QORIN-8652-dSTG", &_ParamUpdateIntCal_Qorin_dACC},
    {"QORIN-8610-dSTG", &_ParamUpdateIntCal_Qorin_dACC},
    {"QORIN-8610-dSTG-OEM", &_ParamUpdateIntCal_Qorin_dACC},
}};

// Matches the start of the name without regard to case, and the first hit wins:
// "qorin-8610-dstg-oem" stops at the shorter "QORIN-8610-dSTG" row. A row with a different routine
// has to stand before any shorter prefix of its name.
const RoutineRow* findRow(const std::string& internalName)
{
    for (const RoutineRow& row : kIntCalRoutineTable)
        if (internalName.size() >= row.prefix.size() &&
            ::strncasecmp(internalName.c_str(), row.prefix.data(), row.prefix.size()) == 0)
            return &row;
    return nullptr;
}

} // namespace int_cal_detail

bool intCalOutputByte(int32_t refValue, int32_t refMode, uint8_t& byte)
{
    using namespace int_cal_detail;
    if (refValue < 1 || refValue > 8 || refMode < 1 || refMode > 9)
        return false;
    // Value 1 with mode 2 gives 6 | 0xE0 = 0xE6. On a refused pair byte keeps its old content.
    byte = static_cast<uint8_t>(kValueBits[static_cast<size_t>(refValue - 1)] | kModeBits[static_cast<size_t>(refMode - 1)]);
    return true;
}

int ParamUpdateIntCal(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    // The cast turns a negative number into a huge one, so a single comparison refuses it; 0 to
    // 128 pass.
    if (static_cast<unsigned>(nBoardNo) > int_cal_detail::kHighestBoardNumber)
        return ERR_BOARD_NOT_FOUND;
    const std::string name = QorinBoardMgr::instance()->getBoardChecked(nBoardNo)->getInternalName();
    const int_cal_detail::RoutineRow* row = int_cal_detail::findRow(name);
    if (row == nullptr || row->routine == nullptr) {
        logNonZero(qorinTraceScope, ERR_BOARD_TYPE_NOT_VALID);
        return ERR_BOARD_TYPE_NOT_VALID;
    }
    const int result = row->routine(nBoardNo);
    logNonZero(qorinTraceScope, result);
    return result;
}

int _ParamUpdateIntCal_Qorin_dACC(int nBoardNo)
{
    using namespace int_cal_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    // Repeated because this routine can also be called directly, without the dispatcher's test.
    if (static_cast<unsigned>(nBoardNo) > kHighestBoardNumber)
        return ERR_BOARD_NOT_FOUND;
    (void)InitPCA9554(nBoardNo, kExpander, kChannelWord, 0, 0);
    const QorinDeviceRecord* found = deviceRecord(nBoardNo);
    if (found == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const QorinDeviceRecord& record = *found;
    uint8_t byte = 0;
    if (!intCalOutputByte(record.m_int_ref_val, record.m_int_ref_mode, byte)) {
        // The value is tested first, so its error is the one answered when both settings are out
        // of range.
        const int invalid = record.m_int_ref_val < 1 || record.m_int_ref_val > 8 ? ERROR_INTCAL_REF_VAL_NOT_VALID
                                                                                 : ERROR_INTCAL_REF_MODE_NOT_VALID;
        logNonZero(qorinTraceScope, invalid);
        return invalid;
    }
    QORIN_LOG_DEBUG(" uint32 dwI2CVal = 0x{:08X},", byte);
    // A failed selection is logged but does not stop the write, which is handed the channel word
    // itself.
    const int selected = I2C_SetChnClkSource(nBoardNo, kChannelWord);
    logNonZero(qorinTraceScope, selected);
    const int written = SetPCA9554(nBoardNo, kExpander, kChannelWord, kOutputPortRegister, byte);
    if (written != 0) {
        logNonZero(qorinTraceScope, written);
        return written;
    }
    // The write's error takes precedence; after a successful write the caller still learns of a
    // failed selection here.
    return selected;
}
