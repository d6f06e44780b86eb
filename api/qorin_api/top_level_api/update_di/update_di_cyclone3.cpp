/*
 * Turns the digital line settings in a board's device record into writes to the BAR 1 line
 * registers. updateHardware runs three steps over the same record; a failing step does not stop
 * the later ones, and their results are merged into one. The bus-enable step also leaves its
 * result in the record's m_di_bus, which getChannelConfig reads to count enabled buses, so that
 * count is only as fresh as the last bus-enable step.
 */
#include "qorin_api/top_level_api/update_di/update_di_cyclone3.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <array>

namespace paramupdatedi {
namespace {

constexpr uint32_t kBar = 1;
constexpr uint32_t kBusEnable = 0x40A0;
constexpr uint32_t kFilters = 0x4080;
constexpr uint32_t kOutputsLow = 0x40A4;
constexpr uint32_t kOutputsHigh = 0x40A8;
constexpr int kLines = 64;
constexpr int kFiltersPerRegister = 10;
constexpr uint32_t kExpanderChannel = 0x8000000;

// The lines the hardware reports, never past the channel records.
int lineCount(const QorinDeviceRecord& record)
{
    // A negative count becomes 0, and the ceiling of 64 keeps i / 32 at 0 or 1, the two bus
    // entries and mask words that the steps index.
    return std::clamp(record.m_channel_counts.dioFeatures, 0, std::min(kLines, kDiChannelBlocks));
}

int failedWrite()
{
    QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
    return ERR_INTERNAL_ERROR;
}

int writeOrFail(int board, uint32_t offset, uint32_t value)
{
    return BoardRegisterWrite(board, kBar, offset, value) ? ERR_NONE : failedWrite();
}

} // namespace

int UpdateDI_Cyclone3::updateDio_bus_en(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    QorinDeviceRecord& record = diRecordOf(board);
    record.m_di_bus = {};
    for (int i = 0; i < lineCount(record); ++i)
        record.m_di_bus[static_cast<size_t>(i / 32)].enabled |= record.m_di_channels[static_cast<size_t>(i)].used;
    const uint32_t value = (record.m_di_bus[1].enabled & 1U) << 1 | (record.m_di_bus[0].enabled & 1U);
    return writeOrFail(board, kBusEnable, value);
}

int UpdateDI_Cyclone3::updateDio_filter_set(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    const QorinDeviceRecord& record = diRecordOf(board);
    int result = ERR_NONE;
    uint32_t offset = kFilters;
    uint32_t accumulator = 0;
    // Ten 3-bit codes share a register: channel 12 goes to 0x4084 at bit 6, so code 5 adds 0x140.
    // The step to the next register comes before the unused check, so the offset advances even
    // when the first channel of a group has no filter.
    for (int i = 0; i < diChannelCount(record); ++i) {
        const int position = 3 * (i % kFiltersPerRegister);
        if (position == 0 && i != 0) {
            offset += 4;
            accumulator = 0;
        }
        const float filter = record.m_di_channels[static_cast<size_t>(i)].Filter;
        if (filter == static_cast<float>(kParamNotUsed))
            continue;
        _sValNode node;
        const int found = GetXMLNodeEqual(board, filter, "Variable/DIOLPFlt", &node);
        if (found == ERR_NONE && node.ID >= 0 && node.ID <= 7) {
            accumulator |= static_cast<uint32_t>(node.ID) << position;
        } else {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            result = combineResult(result, ERR_INTERNAL_ERROR);
        }
        // Written after each channel that has a filter, so the last write of a group carries all
        // its codes. A channel whose lookup failed keeps code 0 while the others are still
        // programmed.
        if (!BoardRegisterWrite(board, kBar, offset, accumulator))
            result = combineResult(result, failedWrite());
    }
    return result;
}

int UpdateDI_Cyclone3::updateDio_bus_con1_2(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    const QorinDeviceRecord& record = diRecordOf(board);
    if (lineCount(record) == 0)
        return ERR_NONE;
    std::array<uint32_t, 2> masks {};
    for (int i = 0; i < lineCount(record); ++i)
        if (isDiOutput(record.m_di_channels[static_cast<size_t>(i)]))
            masks[static_cast<size_t>(i / 32)] |= 1U << (i % 32);
    int result = writeOrFail(board, kOutputsLow, masks[0]);
    result = combineResult(result, writeOrFail(board, kOutputsHigh, masks[1]));
    if (record.m_discrete_output_indicator != 0) {
        const int selected = I2C_SetChnClkSource(board, kExpanderChannel);
        QN_CMD_LOG_RESULT(selected);
        // The expander's outputs are active low.
        const int written = SetPCA9554(board, 0, kExpanderChannel, 1, static_cast<int>(~masks[0] & 0xFF));
        QN_CMD_LOG_RESULT(written);
        result = combineResult(combineResult(result, selected), written);
    }
    return result;
}

int UpdateDI_Cyclone3::updateHardware(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    int result = ERR_NONE;
    for (int (*step)(int) : {&updateDio_bus_en, &updateDio_filter_set, &updateDio_bus_con1_2}) {
        const int stepResult = step(board);
        QN_CMD_LOG_RESULT(stepResult);
        result = combineResult(result, stepResult);
    }
    return result;
}

BOARD_CHANNEL_CONFIG UpdateDI_Cyclone3::getChannelConfig(int board)
{
    const QorinDeviceRecord& record = diRecordOf(board);
    const uint32_t buses = (record.m_di_bus[0].enabled == 1 ? 1U : 0U) + (record.m_di_bus[1].enabled == 1 ? 1U : 0U);
    return {buses, 4};
}

} // namespace paramupdatedi
