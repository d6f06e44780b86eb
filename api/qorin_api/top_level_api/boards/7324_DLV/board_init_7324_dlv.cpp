/*
 * Brings a 7324 board to its starting state in a fixed order: expander, temperature sensor, LED. A
 * failed step is merged into the result and later steps still run, except for the pulse.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/board_init_7324_dlv.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/temperature_chips.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

namespace boards_7324_dlv {

using i2c_transfer::logResultCode;

namespace {
constexpr int kExpander = 0x44;
constexpr uint32_t kExpanderChannel = 0x10000;
constexpr uint32_t kPulseImage = 0x10FFFF;
constexpr uint8_t kTemperatureSensor = 0x90;
constexpr uint32_t kSensorChannel = 0x20000;
constexpr uint32_t kSensorConfiguration = 0x60A0; // continuous, 4 Hz, 12 bits, comparator
constexpr int kLedState = 2;
} // namespace

int32_t initQorin_7324_Family(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    int32_t result = 0;
    // Returns the step's own code, not the merged one, so the condition below judges the direction
    // write alone.
    const auto fold = [&](int32_t step) {
        logResultCode(qorinTraceScope, step);
        result = combineResult(result, step);
        return step;
    };
    if (fold(Set_TCA6424_Direction(boardno, kExpander, kExpanderChannel, 0)) <= 0) {
        // Outputs 0-15 and 20 go high and then low again. Both images hold the LED outputs 22 and
        // 23 low, so the LED state is set after the pulse.
        fold(Set_TCA6424_Data(boardno, kExpander, kExpanderChannel, kPulseImage));
        configurableSleep(10);
        fold(Set_TCA6424_Data(boardno, kExpander, kExpanderChannel, 0));
        configurableSleep(10);
    }
    fold(InitTMP112(boardno, kTemperatureSensor, kSensorChannel, kSensorConfiguration));
    fold(CmdIDLEDBoard_On(boardno, 0, kLedState));
    return result;
}

} // namespace boards_7324_dlv
