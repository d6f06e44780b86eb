/*
 * Carries out small I2C reads and writes either on Linux bus nodes or on the simulator, chosen by
 * the backend mode at each call. Every transfer takes the bus hold, selects the bus and then runs
 * one of the two forms. On the Linux path the selection leaves the descriptor in current_, which
 * the transfer uses right after; the simulator path spells the transfer out as single bytes.
 * Descriptors stay open in a map until the object is destroyed.
 */
#include "qorin_api/top_level_api/boards/PELTRA/i2c_access_tirvo.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/tirvo/tirvo_i2c.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <string>

namespace i2c {
namespace {

using i2c_transfer::logResultCode;

// Result for a bus that can't be opened or selected; it differs from the code for a byte that
// fails later.
constexpr int32_t kBusRefused = 12121212;

// One byte form of the simulated bus.
struct SimByte {
    // Decides which fields count: data and start serve a write, out serves a read, and stop serves
    // both.
    bool read;
    bool start;
    bool stop;
    uint8_t data;      // written
    uint8_t* out;      // read
};

// Gives null for a board without a device record.
void* deviceHandle(int board)
{
    const QorinDeviceRecord* record = deviceRecord(board);
    return record != nullptr ? record->DrvHandle : nullptr;
}

// The simulator's byte sequence; each byte must be acknowledged, there are no retries.
int32_t simulatedTransfer(uni::log::TraceScopeBase& scope, int board, std::initializer_list<SimByte> bytes)
{
    void* handle = deviceHandle(board);
    // Stops at the first byte that isn't acknowledged, so the remaining bytes, including the one
    // that carries the stop, aren't sent.
    for (const SimByte& b : bytes) {
        const uint32_t status = b.read ? DevReadByteI2C(handle, b.out, false, b.stop)
                                       : DevWriteByteI2C(handle, b.data, b.start, b.stop);
        if (status != ApiSuccess) {
            logResultCode(scope, ERR_SET_VALUE);
            return ERR_SET_VALUE;
        }
    }
    return 0;
}

SimByte writeWithStart(uint8_t data)
{
    return {false, true, false, data, nullptr};
}
SimByte write(uint8_t data)
{
    return {false, false, false, data, nullptr};
}
SimByte writeWithStop(uint8_t data)
{
    return {false, false, true, data, nullptr};
}
SimByte read(uint8_t* out, bool stop)
{
    return {true, false, stop, 0, out};
}

// The 7-bit address moves up one place and the low bit, 0, means write: 0x42 becomes 0x84.
uint8_t writeForm(uint8_t dev_addr)
{
    return static_cast<uint8_t>(dev_addr * 2);
}

// The same address with the low bit set for reading: 0x42 becomes 0x85.
uint8_t readForm(uint8_t dev_addr)
{
    return static_cast<uint8_t>(dev_addr * 2 + 1);
}

} // namespace

I2CAccessTirvo::~I2CAccessTirvo()
{
    // Failed opens are kept in the map as negative values and have nothing to close.
    for (const auto& [bus, descriptor] : descriptors_)
        if (descriptor >= 0)
            TirvoI2cClose(descriptor);
}

int32_t I2CAccessTirvo::selectBus(uni::log::TraceScopeBase& scope, uint32_t clk)
{
    const int32_t result = openBus(clk);
    logResultCode(scope, result);
    return result;
}

int32_t I2CAccessTirvo::openBus(uint32_t clk)
{
    // The mode is asked for here and again in each transfer method, so both must see the same
    // backend during one call.
    switch (DevGetBackendMode()) {
    case DEV_BACKEND_SIMULATOR:
        return DevSelectI2C(deviceHandle(boardNo_), static_cast<int>(clk)) == ApiSuccess ? 0 : kBusRefused;
    case DEV_BACKEND_TIRVO: {
        // A failed open is stored like a good one, so a bus that was missing on first use isn't
        // tried again during this object's life.
        auto found = descriptors_.find(clk);
        if (found == descriptors_.end())
            found = descriptors_.emplace(clk, TirvoI2cOpen(("/dev/i2c-" + std::to_string(clk)).c_str())).first;
        // Set on each selection, also when the bus was already open, because the previous call may
        // have used another bus.
        current_ = found->second;
        return current_ >= 0 ? 0 : kBusRefused;
    }
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int32_t I2CAccessTirvo::readCommandWord(uint8_t dev_addr, uint32_t clk, uint8_t command, int16_t* word)
{
    QN_I2C_ACCESS_TRACE_COMMAND(dev_addr, clk, command);
    // Lives until the method returns, so the selection and the transfer that relies on current_
    // fall under one hold.
    const i2c_transfer::BusHold hold(boardNo_);
    int32_t result = selectBus(qorinTraceScope, clk);
    uint8_t high = 0;
    uint8_t low = 0;
    if (result == 0 && DevGetBackendMode() == DEV_BACKEND_TIRVO) {
        uint16_t lowFirst = 0;
        result = read_word_data(dev_addr, current_, command, &lowFirst);
        // The word read puts the first byte from the wire in the low half, while the device sends
        // its high byte first. Bytes 0x12, 0x34 arrive as 0x3412 and become high 0x12, low 0x34.
        high = static_cast<uint8_t>(lowFirst);
        low = static_cast<uint8_t>(lowFirst >> 8);
    } else if (result == 0) {
        // The command goes out as a transfer of its own, ended by a stop; a second start then
        // reads the two bytes, high one first.
        result = simulatedTransfer(qorinTraceScope, boardNo_, {writeWithStart(writeForm(dev_addr)), writeWithStop(command),
                                              writeWithStart(readForm(dev_addr)), read(&high, false), read(&low, true)});
    }
    // The caller's word is left alone on failure. The sign comes from the top bit: bytes 0xFF,
    // 0x80 give -128.
    if (result == 0 && word != nullptr)
        *word = static_cast<int16_t>(high << 8 | low);
    return result;
}

// Sends no command byte, so the device answers from whatever position it currently holds.
int32_t I2CAccessTirvo::readByte(uint8_t dev_addr, uint32_t clk, uint8_t* byte)
{
    QN_I2C_ACCESS_TRACE(dev_addr, clk);
    const i2c_transfer::BusHold hold(boardNo_);
    int32_t result = selectBus(qorinTraceScope, clk);
    uint8_t value = 0;
    if (result == 0 && DevGetBackendMode() == DEV_BACKEND_TIRVO)
        result = read_byte_data(dev_addr, current_, &value);
    else if (result == 0)
        result = simulatedTransfer(qorinTraceScope, boardNo_, {writeWithStart(readForm(dev_addr)), read(&value, true)});
    if (result == 0 && byte != nullptr)
        *byte = value;
    return result;
}

int32_t I2CAccessTirvo::writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts)
{
    QN_I2C_ACCESS_TRACE_COMMAND(dev_addr, clk, byte);
    // Stays 0 when the bus selection fails, which tells the caller that no transfer was tried.
    int made = 0;
    const i2c_transfer::BusHold hold(boardNo_);
    int32_t result = selectBus(qorinTraceScope, clk);
    if (result == 0 && DevGetBackendMode() == DEV_BACKEND_TIRVO) {
        result = write_byte(dev_addr, current_, byte, &made);
    } else if (result == 0) {
        // Set whatever the outcome: the simulator path makes one attempt and doesn't retry.
        made = 1;
        result = simulatedTransfer(qorinTraceScope, boardNo_, {writeWithStart(writeForm(dev_addr)), writeWithStop(byte)});
    }
    // Reached after success and failure alike, so the count is reported in both cases.
    if (attempts != nullptr)
        *attempts = made;
    return result;
}

int32_t I2CAccessTirvo::writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t byte_value,
                                         int32_t* attempts)
{
    QN_I2C_ACCESS_TRACE_COMMAND_BYTE(dev_addr, clk, command, byte_value);
    int made = 0;
    const i2c_transfer::BusHold hold(boardNo_);
    int32_t result = selectBus(qorinTraceScope, clk);
    if (result == 0 && DevGetBackendMode() == DEV_BACKEND_TIRVO) {
        result = write_command_byte(dev_addr, current_, command, byte_value, &made);
    } else if (result == 0) {
        made = 1;
        // Address, command and value form one transfer: a single start at the front and the stop
        // on the last byte.
        result = simulatedTransfer(qorinTraceScope, boardNo_,
                                   {writeWithStart(writeForm(dev_addr)), write(command), writeWithStop(byte_value)});
    }
    if (attempts != nullptr)
        *attempts = made;
    return result;
}

} // namespace i2c
