/*
 * Reads and writes the ports of four kinds of I2C expanders and updates single channels' bit pairs
 * in them. The PCA setters select the clock word once and then write registers, whereas the PCA
 * getters hand the word to the read primitive. TCA6408 writes go through the board's access
 * object; the other TCA transfers are built from Steps and repeated by runAttempts. PCA functions
 * take the chip's hardware number, TCA functions its 8-bit bus address. The two channel-bit
 * functions sit on top of these: they read the output register, replace two bits and write it
 * back.
 */
#include "qorin_api/top_level_api/i2c/port_expanders.h"

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

namespace port_expanders_detail {

using i2c_transfer::AttemptRule;
using i2c_transfer::logResultCode;
using i2c_transfer::Steps;

// Bit 7 of the command makes the TCA6424 step to the next port after each byte. Without it the
// three data bytes of a transfer would all address port 0.
constexpr uint8_t kTca6424Data = 0x84;      // output port 0, auto-increment
constexpr uint8_t kTca6424Direction = 0x8C; // configuration port 0, auto-increment
constexpr uint8_t kTca6408Data = 1;
constexpr uint8_t kTca6408Direction = 3;
constexpr uint32_t kChannelBitsWord = 0x04000000;
// An 8-bit address like every dev_addr here: 7-bit 0x23 shifted left by one.
constexpr int kMultiChannelBitsAddress = 0x46;

// Numbers 0 to 7 give 0x70 to 0x7E, for example 3 gives 0x76. A larger number is not rejected: 8
// sets a bit the base already has and addresses chip 0.
int pca9554Address(int HWaddress)
{
    return (0x70 | HWaddress * 2) & 0xFF;
}

// Numbers 0 to 7 give 0x40 to 0x4E; from 8 on the result leaves this chip's address range.
int pca9535Address(int HWaddress)
{
    return (0x40 | HWaddress * 2) & 0xFF;
}

struct RegisterWrite {
    int reg;
    int value;
};

// The PCA setters: the selection (its failure logged and answered, nothing written), then
// every register write through the primitive of the chip's width, a failure folded in as
// ERR_SET_VALUE.
int32_t selectAndWrite(uni::log::TraceScopeBase& scope, int board, uint32_t i2cclk, int address, bool sixteenBits,
                       std::initializer_list<RegisterWrite> writes)
{
    // One selection serves the whole list, since the writes below are called without a clock word.
    const int32_t selected = I2C_SetChnClkSource(board, i2cclk);
    logResultCode(scope, selected);
    if (selected != 0)
        return selected;
    int32_t result = 0;
    for (const RegisterWrite& w : writes) {
        const int32_t written = sixteenBits ? I2C_WriteReg16B(board, address, w.reg, w.value & 0xFFFF)
                                            : I2C_WriteReg8B(board, address, w.reg, w.value & 0xFF);
        // A failed write does not stop the list, so a later register may be set although an
        // earlier one was not. The primitive's own code is replaced by ERR_SET_VALUE and does not
        // reach the caller.
        if (written != 0) {
            logResultCode(scope, ERR_SET_VALUE);
            result = combineResult(result, ERR_SET_VALUE);
        }
    }
    return result;
}

// Shifts the address to its 7-bit form, 0x40 to 0x20, because the access object expects that,
// while Steps is given the 8-bit one. No attempt loop is wrapped around the transfer here.
int32_t writeTca6408(int board, int dev_addr, uint32_t i2cclk, uint8_t reg, int value)
{
    const auto access = getBoardI2CAccess(board);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    return access->writeRegister(static_cast<uint8_t>((dev_addr >> 1) & 0xFF), i2cclk, reg,
                                 static_cast<uint8_t>(value & 0xFF));
}

int32_t writeTca6424(uni::log::TraceScopeBase& scope, int board, int dev_addr, uint32_t i2cclk, uint8_t command,
                     uint32_t value, const AttemptRule& rule)
{
    return i2c_transfer::runAttempts(scope, board, rule, [&] {
        // The clock word is part of the attempt, so a repetition selects again before it resends
        // the frame. Port 0 goes first: 0x123456 puts 0x56 on port 0, 0x34 on port 1 and 0x12 on
        // port 2; bits 24 to 31 have no port.
        return Steps(board)
            .selectUnlessZero(i2cclk)
            .frame({static_cast<uint32_t>(dev_addr), command, value, value >> 8, value >> 16})
            .result();
    });
}

// The three ports, each ORed into *data as it arrives.
int32_t readTca6424(uni::log::TraceScopeBase& scope, int board, int dev_addr, uint32_t i2cclk, uint8_t command,
                    uint32_t* data, const char* okText)
{
    if (data == nullptr)
        return ERR_PARAM_INVALID;
    return i2c_transfer::runAttempts(scope, board, {11, okText}, [&] {
        *data = 0;
        // Clearing *data in each attempt keeps bits of a broken attempt from being ORed into the
        // next. The second start, with bit 0 of the address set, turns the transfer round to
        // reading after the command byte has chosen the register.
        Steps steps(board);
        steps.selectUnlessZero(i2cclk)
            .start(static_cast<uint32_t>(dev_addr))
            .byte(command)
            .start(static_cast<uint32_t>(dev_addr) | 1);
        for (int port = 0; port < 3; ++port) {
            uint8_t byte = 0;
            if (port < 2)
                steps.read(&byte);
            else
                steps.readStop(&byte);
            // Ports that arrived before a failure remain in *data: if port 0 gave 0x56 and port 1
            // failed in the last attempt, the caller finds 0x56 next to the error code.
            if (steps.ok())
                *data |= static_cast<uint32_t>(byte) << (8 * port);
        }
        return steps.result();
    });
}

// The two-bit field of one flag pair: a flag of 1 clears its bit.
uint32_t channelField(int upperFlag, int lowerFlag)
{
    return (upperFlag != 1 ? 2u : 0u) + (lowerFlag != 1 ? 1u : 0u);
}

// The field must fit two bits, or it would spill into the neighbouring pair. Value 0xFF with field
// 1 at position 4 becomes 0xCF and then 0xDF.
uint32_t withField(uint32_t value, int position, uint32_t field)
{
    return (value & ~(3u << position)) | (field << position);
}

} // namespace port_expanders_detail

using namespace port_expanders_detail;

int32_t GetPCA9554(int nBoardNo, int HWaddress, uint32_t i2cclk, int RegAddress, uint8_t* data)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, uint32 i2cclk = 0x{:08X}, int RegAddress = {}, int data = {},",
                      nBoardNo, HWaddress, i2cclk, RegAddress, uni::log::pointee(data));
    QORIN_LOG_FUNC_CALL();
    // Any nonzero result of the primitive, negative ones included, is answered as ERR_GET_VALUE.
    if (I2C_ReadReg8B(nBoardNo, pca9554Address(HWaddress), RegAddress, data, i2cclk) == 0)
        return 0;
    logResultCode(qorinTraceScope, ERR_GET_VALUE);
    return ERR_GET_VALUE;
}

int32_t SetPCA9554(int nBoardNo, int HWaddress, uint32_t i2cclk, int RegAddress, int data)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, uint32 i2cclk = 0x{:08X}, int RegAddress = {}, int data = {},",
                      nBoardNo, HWaddress, i2cclk, RegAddress, data);
    QORIN_LOG_FUNC_CALL();
    return selectAndWrite(qorinTraceScope, nBoardNo, i2cclk, pca9554Address(HWaddress), false, {{RegAddress, data}});
}

int32_t InitPCA9554(int nBoardNo, int HWaddress, uint32_t i2cclk, int ConfRegVal, int PolInvertRegVal)
{
    QORIN_TRACE_SCOPE(3,
                      " int nBoardNo = {}, int HWaddress = {}, uint32 i2cclk = 0x{:08X}, int ConfRegVal = {}, "
                      "int PolInvertRegVal = {},",
                      nBoardNo, HWaddress, i2cclk, ConfRegVal, PolInvertRegVal);
    QORIN_LOG_FUNC_CALL();
    // Register 3 is the direction, where a one makes the pin an input, and register 2 the input
    // polarity. The output register is not touched, so pins turned into outputs drive whatever it
    // already holds.
    return selectAndWrite(qorinTraceScope, nBoardNo, i2cclk, pca9554Address(HWaddress), false,
                          {{3, ConfRegVal}, {2, PolInvertRegVal}});
}

// Reads the pin levels from register 0, not the output latch. A null pointer gives
// ERR_INTERNAL_ERROR here, unlike the TCA getters, which answer ERR_PARAM_INVALID.
int32_t GetPCA9535InputPort(int nBoardNo, int HWaddress, uint32_t i2cclk, uint16_t* data)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, uint32 i2cclk = 0x{:08X}, int* data =  (0x{}),",
                      nBoardNo, HWaddress, i2cclk, fmt::ptr(data));
    QORIN_LOG_FUNC_CALL();
    if (data == nullptr) {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    *data = 0;
    if (I2C_ReadReg16B(nBoardNo, pca9535Address(HWaddress), 0, data, i2cclk) == 0)
        return 0;
    // Kept: a failed read of this driver answers the write code.
    logResultCode(qorinTraceScope, ERR_SET_VALUE);
    return ERR_SET_VALUE;
}

int32_t SetPCA9535OutputPort(int nBoardNo, int HWaddress, uint32_t i2cclk, int data)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, uint32 i2cclk = 0x{:08X}, int data = {},", nBoardNo,
                      HWaddress, i2cclk, data);
    QORIN_LOG_FUNC_CALL();
    // Registers 2 and 3 are the output pair of the two ports, so one 16-bit write covers both;
    // bits above 15 are dropped.
    return selectAndWrite(qorinTraceScope, nBoardNo, i2cclk, pca9535Address(HWaddress), true, {{2, data}});
}

int32_t InitPCA9535(int nBoardNo, int HWaddress, uint32_t i2cclk, int ConfRegVal, int PolInversion)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, int ConfRegVal = {}, int PolInversion = {},", nBoardNo,
                      HWaddress, ConfRegVal, PolInversion);
    QORIN_LOG_FUNC_CALL();
    // Same order as for the PCA9554, direction first and polarity second, but on the 16-bit pairs
    // starting at 6 and 4.
    return selectAndWrite(qorinTraceScope, nBoardNo, i2cclk, pca9535Address(HWaddress), true,
                          {{6, ConfRegVal}, {4, PolInversion}});
}

int32_t Set_TCA6408_Direction(int nBoardNo, int dev_addr, uint32_t i2cclk, int value)
{
    return writeTca6408(nBoardNo, dev_addr, i2cclk, kTca6408Direction, value);
}

int32_t Set_TCA6408_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, int value)
{
    return writeTca6408(nBoardNo, dev_addr, i2cclk, kTca6408Data, value);
}

// Reads back register 1, the output latch, so the answer is what was last set and not the level on
// the pins. The byte is stored only after a complete transfer; after a failure *data is 0.
int32_t Get_TCA6408_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, uint64_t* data)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_addr = 0x{:08X},", nBoardNo, static_cast<uint32_t>(dev_addr));
    if (data == nullptr)
        return ERR_PARAM_INVALID;
    *data = 0;
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {11, "Get_TCA6408_Data ok after retries: "}, [&] {
        uint8_t byte = 0;
        const int32_t result = Steps(nBoardNo)
                                   .selectUnlessZero(i2cclk)
                                   .start(static_cast<uint32_t>(dev_addr))
                                   .byte(kTca6408Data)
                                   .start(static_cast<uint32_t>(dev_addr) | 1)
                                   .readStop(&byte)
                                   .result();
        if (result == 0)
            *data = byte;
        return result;
    });
}

int32_t Set_TCA6424_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t i2c_val)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_addr = 0x{:08X}, uint32 i2c_val = 0x{:08X},", nBoardNo,
                      static_cast<uint32_t>(dev_addr), i2c_val);
    return writeTca6424(qorinTraceScope, nBoardNo, dev_addr, i2cclk, kTca6424Data, i2c_val,
                        {11, "Set_TCA6424_Data ok after retires: "});
}

int32_t Set_TCA6424_Direction(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t i2c_val)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_addr = 0x{:08X}, uint32 i2c_val = 0x{:08X},", nBoardNo,
                      static_cast<uint32_t>(dev_addr), i2c_val);
    // The rule is not the data setter's: 10 attempts instead of 11, and a fourth field that the
    // other rules here leave at its default.
    return writeTca6424(qorinTraceScope, nBoardNo, dev_addr, i2cclk, kTca6424Direction, i2c_val,
                        {10, "Set_TCA6424_Direction ok after retires: ", 0, true});
}

int32_t Set_TCA6424_DataFwd(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t i2c_val)
{
    return Set_TCA6424_Data(nBoardNo, dev_addr, i2cclk, i2c_val);
}

// Delivers the output latch, not the pin levels, which is what makes it a sound base for changing
// single bits in Set_TCA6424_ChannelBits.
int32_t Get_TCA6424_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t* data)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_addr = 0x{:08X}, uint32 i2c_val = 0x{:08X},", nBoardNo,
                      static_cast<uint32_t>(dev_addr), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
    return readTca6424(qorinTraceScope, nBoardNo, dev_addr, i2cclk, kTca6424Data, data,
                       "Get_TCA6424_Data ok after retires: ");
}

int32_t Get_TCA6424_Direction(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t* data)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_addr = 0x{:08X}, uint32 i2c_val = 0x{:08X},", nBoardNo,
                      static_cast<uint32_t>(dev_addr), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
    return readTca6424(qorinTraceScope, nBoardNo, dev_addr, i2cclk, kTca6424Direction, data,
                       "Get_TCA6424_Direction ok after retires: ");
}

// Widens the three ports to 64 bits. The value is stored also when the read failed and may then
// hold just the ports that had arrived.
int32_t Get_TCA6424_Data24(int nBoardNo, int dev_addr, uint32_t i2cclk, uint64_t* data)
{
    if (data == nullptr)
        return ERR_PARAM_INVALID;
    uint32_t value = 0;
    const int32_t result = Get_TCA6424_Data(nBoardNo, dev_addr, i2cclk, &value);
    *data = value & 0xFFFFFFu;
    return result;
}

int32_t SetPCA9554ChannelBits(int nBoardNo, int channel, int flagA, int flagB)
{
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const bool fourChannels = record->m_channel_counts.ai == 4;
    // Boards with four inputs keep all pairs on expander 3, channel n at bit 2n. Otherwise even
    // channels sit on expander 0 and odd ones on expander 1: channel 5 is expander 1, bits 4 and
    // 5. Channels beyond 3 or 7 fail the check on the eight port bits.
    const int expander = fourChannels ? 3 : channel & 1;
    const int position = fourChannels ? 2 * channel : 2 * (channel >> 1);
    if (channel < 0 || position + 2 > 8)
        return ERR_INTERNAL_ERROR;
    uint8_t port = 0;
    if (const int32_t read = GetPCA9554(nBoardNo, expander, kChannelBitsWord, 1, &port); read > 0)
        return read;
    // Here flagA steers the upper bit of the pair. With port 0xFF, channel 5 of an eight-channel
    // board and flags A = 1, B = 0, the field is 1 and 0xDF is written.
    const uint32_t value = withField(port, position, channelField(flagA, flagB));
    const int32_t written = SetPCA9554(nBoardNo, expander, kChannelBitsWord, 1, static_cast<int>(value));
    // Only positive codes count as failures in both channel-bit functions, so a negative write
    // result is answered as 0.
    return written < 0 ? 0 : written;
}

int32_t Set_TCA6424_ChannelBits(int nBoardNo, int channel, int flagA, int flagB)
{
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const bool fourChannels = record->m_channel_counts.ai == 4;
    // With four inputs the pairs lie in port 2, from bit 16 on; otherwise eight channels fill
    // ports 0 and 1. The width rejects channels that would run past these ports.
    const int position = fourChannels ? 2 * channel + 16 : 2 * channel;
    const int width = fourChannels ? 24 : 16;
    if (channel < 0 || position + 2 > width)
        return ERR_INTERNAL_ERROR;
    uint32_t value = 0;
    if (const int32_t read = Get_TCA6424_Data(nBoardNo, kMultiChannelBitsAddress, kChannelBitsWord, &value); read > 0)
        return read;
    // The flags are swapped against SetPCA9554ChannelBits: flagA steers the lower bit, flagB the
    // upper. Ports without channel pairs are forced to ones on each write. On an eight-channel
    // board, channel 3 with A = 1 and B = 0 has field 2 at bit 6, so 0xFFFFFF becomes 0xFFFFBF.
    value = (withField(value, position, channelField(flagB, flagA)) & 0xFFFFFFu) | (fourChannels ? 0x00FFFFu : 0xFF0000u);
    const int32_t written = Set_TCA6424_Data(nBoardNo, kMultiChannelBitsAddress, kChannelBitsWord, value);
    return written < 0 ? 0 : written;
}
