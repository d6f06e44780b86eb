/*
 * Connects the initialisation sequences to the library's drivers through one replaceable object.
 * initSteps returns the installed IfInitSteps, which is LibraryInitSteps unless setInitSteps has
 * put another in its place; its methods forward to the I2C, register, parameter and command
 * functions. The installed pointer is atomic, but the object behind it is not owned here, so a
 * replacement must outlive every sequence that may still use it.
 */
#include "qorin_api/top_level_api/init/init_steps.h"

#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/potentiometers.h"
#include "qorin_api/top_level_api/i2c/spi_engine.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <atomic>

namespace board_init {
namespace {

// Holds no state, so one instance serves all boards. Results pass through unchanged except in
// setCanChannelCount.
class LibraryInitSteps final : public IfInitSteps {
public:
    // Steps without a word parameter, such as writeReg8 and the AD5627R calls, depend on the
    // latest selection made here; the expander and DAC7678 steps bring their own word.
    int32_t selectI2CChannel(int board, uint32_t word) override { return I2C_SetChnClkSource(board, word); }
    int32_t writeReg8(int board, int address, int reg, int value) override
    {
        return I2C_WriteReg8B(board, address, reg, value);
    }
    int32_t initPCA9554(int board, int index, uint32_t word, int config, int polarity) override
    {
        return InitPCA9554(board, index, word, config, polarity);
    }
    int32_t setPCA9554(int board, int index, uint32_t word, int reg, int data) override
    {
        return SetPCA9554(board, index, word, reg, data);
    }
    int32_t initPCA9535(int board, int index, uint32_t word, int config, int polarity) override
    {
        return InitPCA9535(board, index, word, config, polarity);
    }
    int32_t getPCA9535Input(int board, int index, uint32_t word, uint16_t* value) override
    {
        return GetPCA9535InputPort(board, index, word, value);
    }
    int32_t setPCA9535Output(int board, int index, uint32_t word, int value) override
    {
        return SetPCA9535OutputPort(board, index, word, value);
    }
    int32_t setAD5245(int board, int index, int value) override { return I2C_SetAD5245(board, index, value); }
    int32_t setTCA6424Direction(int board, int address, uint32_t word, uint32_t value) override
    {
        return Set_TCA6424_Direction(board, address, word, value);
    }
    int32_t setTCA6424Data(int board, int address, uint32_t word, uint32_t value) override
    {
        return Set_TCA6424_Data(board, address, word, value);
    }
    int32_t powerDAC7678(int board, int index, uint32_t word, uint32_t dac, uint32_t state) override
    {
        return PowerUpDownDAC7678(board, index, word, dac, state);
    }
    int32_t internalRefDAC7678(int board, int index, uint32_t word, bool on) override
    {
        return SetIntRefDAC7678(board, index, word, on);
    }
    int32_t powerAD5627R(int board, int address, int dac, bool up) override
    {
        return I2C_PowerUpDownAD5627R(board, address, dac, up);
    }
    int32_t internalRefAD5627R(int board, int address, bool on) override
    {
        return I2C_SetIntRefAD5627R(board, address, on);
    }
    int32_t shiftRegInit(int board, int channel, int bits) override { return ShiftReg_Init(board, channel, bits); }
    int32_t shiftRegWrite(int board, int channel, int data, bool setBit5) override
    {
        return ShiftReg_Write(board, channel, data, setBit5);
    }
    // Gives no result, so a sequence has nothing to fold for this step.
    void acqClkWriteResetBit(int board) override { AcqClkWriteResetBit(board); }
    // Answers a bool, not a result code. It must not be folded like the other steps: true would
    // become 1, and positive codes count as errors.
    bool registerWrite(int board, uint32_t bar, uint32_t offset, uint32_t value) override
    {
        return BoardRegisterWrite(board, bar, offset, value);
    }
    int32_t registerWriteBits(int board, uint32_t bar, uint32_t offset, uint32_t mask, const char* pattern,
                              int delayMs) override
    {
        return BoardRegisterWriteBitPattern(board, bar, offset, mask, pattern, delayMs);
    }
    void sleepMs(uint32_t milliseconds) override { configurableSleep(milliseconds); }
    // The middle argument is fixed at 0. The sequences pass kAllChannels as the channel to cover
    // the whole board in one call.
    int32_t updateResCMR(int board, int channel) override { return CmdUpdateResCMR(board, 0, channel); }
    int32_t updateCTrimm(int board, int channel) override { return CmdUpdateCTRIMM(board, 0, channel); }
    // The text and the code come back separately; initQorin_7368dACC parses the text before it
    // takes the code into account.
    int32_t readXmlText(const std::string& target, const std::string& item, std::string& text) override
    {
        return InternalGetParamXML_str(target, item, text);
    }
    int32_t idLedOn(int board) override { return CmdIDLEDBoard_On(board, 0, 0); }
    // A board without a CAN backend has no CAN channels to count.
    int32_t setCanChannelCount(int board, int count) override
    {
        const int32_t result = InternalSetCANChannelCount(board, count);
        // Only this one code becomes 0; every other code, warnings included, reaches the caller.
        return result == ERR_FUNCTION_NOT_VALID_FOR_BOARD ? 0 : result;
    }
    int32_t selectUartBackend(int board) override { return InternalSelectDmaUartBackend(board); }
    uint32_t setRamPartition(int board, int fpga, uint32_t start, uint32_t end) override
    {
        // The driver takes a device handle, so the board number is translated here. start is
        // narrowed to int and has to stay at or below 0x7FFFFFFF to keep its value, while end is
        // passed on unsigned.
        return DevSetRamPartition(qorin::cmd::deviceHandleOf(board), fpga, static_cast<int>(start), end);
    }
};

LibraryInitSteps library;
// Starts at the library object, and setInitSteps never stores null, so initSteps can dereference
// it without a check.
std::atomic<IfInitSteps*> installed {&library};

} // namespace

IfInitSteps& initSteps()
{
    // The acquire load pairs with the exchange in setInitSteps: a thread that sees a new pointer
    // also sees the object as it was when installed. Helpers such as frontEndBlock call initSteps
    // again for each write, so a swap during a running sequence can split its steps between two
    // objects.
    return *installed.load(std::memory_order_acquire);
}

IfInitSteps* setInitSteps(IfInitSteps* steps)
{
    // Null puts the library object back. The previous pointer is returned, not deleted, so a
    // caller can keep it and pass it in again to restore the earlier state.
    return installed.exchange(steps != nullptr ? steps : &library, std::memory_order_acq_rel);
}

} // namespace board_init
