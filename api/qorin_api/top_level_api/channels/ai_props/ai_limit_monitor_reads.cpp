#include "qorin_api/top_level_api/channels/ai_props/ai_limit_monitor_reads.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/limit_monitor.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <cstdint>
#include <optional>

namespace ai_limit_monitor_reads {

constexpr int32_t kSelectionFailed = 12121212;
constexpr uint8_t kResultRegister = 0;
constexpr uint8_t kConfigurationRegister = 2;
constexpr uint8_t kConfigurationLowBits = 0x0C;
constexpr uint32_t kSettleMs = 25;
constexpr uint32_t kRestoreMs = 10;

// One input of a converter: its address byte (write form) and input number 1 to 4.
struct MonitorInput {
    uint8_t address;
    int input;

    uint8_t configuration() const { return static_cast<uint8_t>((0x10 << (input - 1)) | kConfigurationLowBits); }
    uint8_t lowLimitRegister() const { return limitMonitorLowRegister(input); }
};

// Makes every transfer whatever the one before answered; keeps the last positive code.
class Transfers {
public:
    Transfers(uni::log::TraceScopeBase& scope, int board) : scope_(scope), board_(board) {}

    void start(int byte) { note(KaloI2C_WriteStartNoStop(board_, byte)); }
    void byte(int byte) { note(KaloI2C_WriteNoStartNoStop(board_, byte)); }
    void stop(int byte) { note(KaloI2C_WriteNoStartStop(board_, byte)); }
    int read() { return readWith(&KaloI2C_ReadNoStartNoStop); }
    int readStop() { return readWith(&KaloI2C_ReadNoStartStop); }

    int32_t result() const { return result_; }

private:
    int readWith(int (*reader)(int, int*))
    {
        int value = 0;
        note(reader(board_, &value));
        return value;
    }
    void note(int32_t code)
    {
        i2c_transfer::logResultCode(scope_, code);
        if (code > 0)
            result_ = code;
    }

    uni::log::TraceScopeBase& scope_;
    int board_;
    int32_t result_ = 0;
};

// The selection of the channel pair's bus, then the input; nullopt with the code in *refused.
std::optional<MonitorInput> selectInput(int nBoardNo, int nChannelNo, int ePolarity, int32_t* refused)
{
    if (static_cast<unsigned>(nBoardNo) > 128) {
        *refused = ERR_BOARD_NOT_FOUND;
        return std::nullopt;
    }
    const uint32_t word = nChannelNo < 4 ? 0x10000u : 0x100000u;
    if (I2C_SetChnClkSource(nBoardNo, word) != 0) {
        *refused = kSelectionFailed;
        return std::nullopt;
    }
    const std::optional<LimitMonitorInputs> inputs = limitMonitorInputs(nChannelNo);
    if (!inputs) {
        *refused = ERR_INTERNAL_ERROR;
        return std::nullopt;
    }
    return MonitorInput {inputs->converter, ePolarity == 1 ? inputs->positiveInput : inputs->negativeInput};
}

// Register pointer to `reg`, then the two bytes of a 12-bit register.
int readRegister12(Transfers& bus, const MonitorInput& in, uint8_t reg)
{
    bus.start(in.address);
    bus.stop(reg);
    bus.start(in.address | 1);
    const int high = bus.read();
    const int low = bus.read();
    return ((high << 8) | (low & 0xFF)) & 0xFFF;
}

} // namespace ai_limit_monitor_reads

int ReadLimitMonitorLimit(int nBoardNo, int nChannelNo, int ePolarity, int* LimLow, int* LimHigh)
{
    using namespace ai_limit_monitor_reads;
    QORIN_AI_TRACE(listG, 4, nBoardNo, nChannelNo, ePolarity, LimLow, LimHigh);
    int32_t refused = 0;
    const std::optional<MonitorInput> in = selectInput(nBoardNo, nChannelNo, ePolarity, &refused);
    if (!in) {
        i2c_transfer::logResultCode(qorinTraceScope, refused);
        return refused;
    }
    Transfers bus(qorinTraceScope, nBoardNo);
    const int low = readRegister12(bus, *in, in->lowLimitRegister());
    const int high = readRegister12(bus, *in, static_cast<uint8_t>(in->lowLimitRegister() + 1));
    if (LimLow != nullptr)
        *LimLow = low;
    if (LimHigh != nullptr)
        *LimHigh = high;
    return bus.result();
}

int ReadLimitMonitorADC(int nBoardNo, int nChannelNo, int ePolarity, int* RawADC)
{
    using namespace ai_limit_monitor_reads;
    QORIN_AI_TRACE(listF, 4, nBoardNo, nChannelNo, ePolarity, RawADC);
    int32_t refused = 0;
    const std::optional<MonitorInput> in = selectInput(nBoardNo, nChannelNo, ePolarity, &refused);
    if (!in) {
        i2c_transfer::logResultCode(qorinTraceScope, refused);
        return refused;
    }
    Transfers bus(qorinTraceScope, nBoardNo);
    bus.start(in->address);
    bus.stop(kConfigurationRegister);
    bus.start(in->address | 1);
    const int saved = bus.readStop();

    bus.start(in->address);
    bus.byte(kConfigurationRegister);
    bus.stop(in->configuration());
    configurableSleep(kSettleMs);

    bus.start(in->address);
    bus.stop(kResultRegister);
    bus.start(in->address | 1);
    const int high = bus.read();
    const int low = bus.readStop();
    const int raw = ((high & 0x0F) << 8) | (low & 0xFF);
    configurableSleep(kRestoreMs);

    bus.start(in->address);
    bus.byte(kConfigurationRegister);
    bus.stop(saved);
    if (RawADC != nullptr)
        *RawADC = raw;
    return bus.result();
}
