#pragma once

// The KM43D connection box on a board UART: the ASCII command parser and register file of its
// UART-to-I2C bridge, and the I2C bus behind it with two DS2482 bridges carrying ten DS2431
// TEDS chips and a 24LCxx EEPROM holding the box's identity. The command being collected is
// bounded by the longest command the bridge takes, the reply bytes by the board UART's receive
// FIFO of four of the longest replies one command makes, and the I2C children by their 7-bit
// addresses.

#include "qorin_api/sim/connection_box/uart_device.h"
#include "qorin_api/sim/i2c_devices/i2c_device.h"
#include "qorin_api/sim/one_wire/ow_device.h"
#include "qorin_api/sim/uart/uart_receive_fifo.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qorin_api_sim::uart {

constexpr std::array<uint8_t, 11> kKm43RegisterDefaults = {0xF0, 0x02, 0x55, 0x55, 0x00, 0x00,
                                                           0x26, 0x13, 0x13, 0x66, 0xF0};

using SystemClock = std::function<std::chrono::system_clock::time_point()>;

// Not thread-safe: the simulator calls a box from one thread at a time.
class KM43Device final : public IfUartDevice {
public:
    enum class Parser {
        Idle,
        PowerDownCommand,
        PoweredDown,
        WritePort,
        ReadPort,
        WriteRegisters,
        ReadRegisters,
        I2CCommand,
    };

    // The longest command the bridge takes, an I2C write of 255 bytes; a longer one is dropped.
    static constexpr std::size_t kLongestCommand = 259;
    // The longest reply one command makes: a register read naming as many registers as that
    // command holds between "R" and "P" (an I2C read gives at most 255 bytes).
    static constexpr std::size_t kLongestReply = kLongestCommand - 2;
    // The reply bytes the library has not read: a reply byte that finds them full is lost, the
    // older ones stay, and the command itself is carried out.
    static constexpr std::size_t kReplyFifoDepth = replyFifoDepth(kLongestReply);

    // Variant 0 "KM43D", 1 the second brand. The TEDS memories are encoded through the TEDS
    // parser manager's templates: "Singleton not instantiated" without the manager.
    explicit KM43Device(int32_t variant, SystemClock clock = std::chrono::system_clock::now);

    bool reset() override;
    // ApiFailed for a byte that starts no command, ApiPowerDown while powered down.
    _drv_return_code writeByte(uint8_t byte) override;
    _drv_return_code readByte(uint8_t* out) override;
    std::size_t queuedReplies() const { return replies_.size(); }

    uint8_t ioState() const { return registers_[kPortRegister]; }
    void setIoState(uint8_t value) { registers_[kPortRegister] = value; }
    const std::array<uint8_t, 11>& registers() const { return registers_; }
    Parser parserState() const { return parser_; }

    // Replaces any child at the address the child reports.
    void addChild(std::shared_ptr<IfI2CDevice> child);
    // Channels 0 to 15 on the bridges at 0x18 and 0x19; false, changing nothing, beyond them
    // or without the bridge.
    bool attachTedsChip(int channel, std::shared_ptr<IfOWDevice> device);
    std::shared_ptr<IfI2CDevice> child(uint8_t address) const;

    // One transfer to the child at the 7-bit address of the address byte; nothing without a
    // child.
    void i2cWrite(uint8_t addressByte, const uint8_t* data, std::size_t length);
    // 0xFF for every byte without a child.
    void i2cRead(uint8_t addressByte, uint8_t* buffer, std::size_t length);

private:
    static constexpr std::size_t kPortRegister = 4;

    void populate();
    void toIdle();
    _drv_return_code startCommand(uint8_t letter);
    void continueCommand(uint8_t byte);
    void finishCommand();
    void continueI2CCommand(uint8_t byte);

    int32_t variant_;
    SystemClock clock_;
    Parser parser_ = Parser::Idle;
    std::array<uint8_t, 11> registers_ = kKm43RegisterDefaults;
    std::vector<uint8_t> collected_;
    UartReceiveFifo replies_{kReplyFifoDepth};
    std::chrono::system_clock::time_point lastByte_;
    std::map<uint8_t, std::shared_ptr<IfI2CDevice>> children_;
};

} // namespace qorin_api_sim::uart
