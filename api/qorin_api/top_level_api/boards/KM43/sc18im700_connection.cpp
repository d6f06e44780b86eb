/*
 * Turns 1-Wire operations into UART messages for the box's bridge. Each operation builds a message
 * with buildBridgeMessage, hands it to send and, where an answer is due, takes one byte from the
 * same UART access. Answers carry no tag, so every requested byte has to be read before the next
 * request, or replies would be matched to the wrong command. A sensor line is chosen with
 * selectSensorChannel before the reset, byte and detect calls, which name no line themselves.
 */
#include "qorin_api/top_level_api/boards/KM43/sc18im700_connection.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace teds {
namespace {

constexpr uint8_t kStart = 'S';
constexpr uint8_t kStop = 'P';
constexpr uint8_t kWriteRegisters = 'W';
constexpr uint8_t kWritePort = 'O';
constexpr uint32_t kSettleUs = 1000;

constexpr uint8_t kOneWireReset = 0xB4;
constexpr uint8_t kOneWireReadByte = 0x96;
constexpr uint8_t kOneWireWriteByte = 0xA5;
constexpr uint8_t kSetReadPointer = 0xE1;
constexpr uint8_t kStatusRegister = 0xF0;
// Same value as kSetReadPointer but another role: here it is the register argument, so fetching a
// data byte sends 0xE1 twice, first as command and then as register.
constexpr uint8_t kReadDataRegister = 0xE1;
constexpr uint8_t kWriteConfiguration = 0xD2;
constexpr uint8_t kChannelSelect = 0xC3;

constexpr uint8_t kBusy = 0x01;
constexpr uint8_t kPresence = 0x02;
constexpr uint8_t kShort = 0x04;

constexpr uint8_t kFirstMaster = 0x30;
constexpr uint8_t kSecondMaster = 0x32;

// These four messages are for the bridge itself: they start with 'W' or 'O' instead of 'S' and
// carry no I2C address.
const std::vector<uint8_t> kClockLow = {kWriteRegisters, 0x07, 0x05, kStop};
const std::vector<uint8_t> kClockHigh = {kWriteRegisters, 0x08, 0x05, kStop};
const std::vector<uint8_t> kPortConfiguration = {kWriteRegisters, 0x02, 0xAA, kStop};
const std::vector<uint8_t> kPortValue = {kWritePort, 0x0F, kStop};

} // namespace

// The channel is not range-checked: a negative one falls to the first master, and 8 or more to the
// second.
SC18IM700Connection::SC18IM700Connection(int board, int channel)
    : uart_(std::make_shared<uart::ScopedUartAccess>(board)), master_(channel < 8 ? kFirstMaster : kSecondMaster)
{
}

SC18IM700Connection::~SC18IM700Connection() = default;

std::vector<uint8_t> SC18IM700Connection::buildBridgeMessage(int kind, uint8_t command, uint8_t data,
                                                             bool readBack) const
{
    // The I2C read address is the write address with its lowest bit set, 0x31 for the master at
    // 0x30.
    const auto read = static_cast<uint8_t>(master_ + 1);
    std::vector<uint8_t> message;
    switch (kind) {
    case kReadOne: return {kStart, read, 0x01, kStop};
    case kCommand: message = {kStart, master_, 0x01, command}; break;
    case kCommandData: message = {kStart, master_, 0x02, command, data}; break;
    default: return {};
    }
    // The second 'S' comes without a stop before it, so the read follows the command in one
    // transfer. Command 0xE1 with data 0xF0 on the second master becomes S 32 02 E1 F0 S 33 01 P.
    if (readBack)
        message.insert(message.end(), {kStart, read, 0x01});
    message.push_back(kStop);
    return message;
}

int SC18IM700Connection::send(const std::vector<uint8_t>& message)
{
    return uart_->write(message, kSettleUs);
}

// A status read that times out is no idle master: it ends the polling as a failure.
int32_t SC18IM700Connection::pollWhileBusy()
{
    // The poll sets no read pointer, so it reads whichever register the preceding command left
    // selected.
    const std::vector<uint8_t> poll = buildBridgeMessage(kReadOne, 0, 0, false);
    uint8_t status = 0;
    for (int n = 0; n < kBusyPolls; ++n) {
        const bool sent = send(poll) == 0;
        if (sent) {
            const auto [read, byte] = uart_->readByte();
            if (read != 0)
                return ERR_SET_VALUE;
            status = byte;
        }
        // After a failed send, status still holds its previous value. On the first poll that is 0,
        // so the loop ends with ERR_SET_VALUE; after a busy answer it is still busy, and the
        // failed send merely uses up one poll.
        if ((status & kBusy) == 0)
            return sent ? 0 : static_cast<int32_t>(ERR_SET_VALUE);
    }
    return ERR_SET_VALUE;
}

int32_t SC18IM700Connection::resetLine()
{
    if (send(buildBridgeMessage(kCommand, kOneWireReset, 0, false)) != 0)
        return ERROR_TEDS_NOT_FOUND;
    return pollWhileBusy();
}

int32_t SC18IM700Connection::checkLine()
{
    return pollWhileBusy();
}

int32_t SC18IM700Connection::readByte(uint8_t& out)
{
    QORIN_TRACE_SCOPE(4, "void");
    // The master first fetches the byte from the line into its data register; only the second
    // message moves that byte over the bridge to the UART.
    if (const int sent = send(buildBridgeMessage(kCommand, kOneWireReadByte, 0, false)); sent != 0) {
        QORIN_LOG_DEBUG("UART write error WIRE_READ_BYTE");
        return sent;
    }
    if (const int sent = send(buildBridgeMessage(kCommandData, kSetReadPointer, kReadDataRegister, true)); sent != 0) {
        QORIN_LOG_DEBUG("UART write error SET_READ_POINTER");
        return sent;
    }
    const auto [read, byte] = uart_->readByte();
    if (read != 0) {
        QORIN_LOG_DEBUG("UART read error");
        return read;
    }
    // Written only on success, so a caller's variable keeps its old value after any error.
    out = byte;
    return 0;
}

// A return of 0 means the UART took the message; the master's busy bit is not polled here.
int32_t SC18IM700Connection::writeByte(uint8_t value)
{
    QORIN_TRACE_SCOPE(4, "void");
    if (send(buildBridgeMessage(kCommandData, kOneWireWriteByte, value, false)) != 0) {
        QORIN_LOG_ITEM(4, uni::log::RecordLevel::debug, "UART write error",
                       uni::log::uintItem(" uint32 data = 0x%08.8X,", value));
        return ERROR_TEDS_COMMUNICATION;
    }
    return 0;
}

int32_t SC18IM700Connection::readBit(uint8_t&)
{
    return ERROR_TEDS_COMMUNICATION;
}

int32_t SC18IM700Connection::writeBit(uint32_t)
{
    return ERROR_TEDS_COMMUNICATION;
}

int32_t SC18IM700Connection::triplet(uint32_t, uint8_t&)
{
    return ERROR_TEDS_COMMUNICATION;
}

int32_t SC18IM700Connection::writeConfig(uint8_t configuration)
{
    if (const int sent = send(buildBridgeMessage(kCommandData, kWriteConfiguration, configuration, true)); sent != 0)
        return sent;
    const auto [read, byte] = uart_->readByte();
    if (read != 0)
        return read;
    // The answer holds the low four bits only: writing 0xA5 must give 0x05. The clock registers
    // are left alone unless this matches.
    if (byte != (configuration & 0x0F))
        return ERROR_TEDS_COMMUNICATION;
    if (const int sent = send(kClockLow); sent != 0)
        return sent;
    return send(kClockHigh);
}

// Starts no reset itself, so its answer is only as recent as the last resetLine. Errors come back
// as 0, which here does not mean success.
int SC18IM700Connection::detect1WNodeDevice()
{
    QORIN_TRACE_SCOPE(4, "void");
    if (send(buildBridgeMessage(kCommandData, kSetReadPointer, kStatusRegister, true)) != 0) {
        QORIN_LOG_DEBUG("TEDS communication error (write)");
        return 0;
    }
    const auto [read, status] = uart_->readByte();
    if (read != 0) {
        QORIN_LOG_DEBUG("TEDS communication error (read)");
        return 0;
    }
    // Tested before presence because a status of 0x06 has both bits set and must count as a short.
    if ((status & kShort) != 0) {
        QORIN_LOG_DEBUG("Short detected");
        return 3;
    }
    if ((status & kPresence) != 0) {
        QORIN_LOG_DEBUG("Device detected");
        return 2;
    }
    QORIN_LOG_DEBUG("No device detected");
    return 1;
}

int32_t SC18IM700Connection::selectSensorChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, "void");
    const uint8_t code = OW_ChannelSelectCode(channel);
    // A byte left over from an earlier exchange would be taken for the answer to this select.
    uart_->flushRx();
    if (send(buildBridgeMessage(kCommandData, kChannelSelect, code, true)) != 0)
        return ERROR_TEDS_NOT_FOUND;
    const auto [read, answer] = uart_->readByte();
    if (read != 0)
        return read;
    QORIN_LOG_ITEM(4, uni::log::RecordLevel::debug, "Select channel response",
                   uni::log::uintItem(" uint32 result.data_byte = 0x%08.8X,", answer));
    // The low three bits of the code are the line on its master. Channel 12 has code 0xB4, so
    // index 4 and the expected answer 0x9C.
    if (answer != kSelectReadBack[code & 0x07])
        return ERR_AI_CHANNEL_NOT_VALID;
    if (send(kPortConfiguration) != 0)
        return ERROR_TEDS_COMMUNICATION;
    return send(kPortValue);
}

} // namespace teds
