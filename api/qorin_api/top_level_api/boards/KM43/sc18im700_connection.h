#pragma once

// The 1-Wire master of one sensor channel of a KM43D connection box: each 1-Wire operation is
// a command of one of the box's two DS2482-800 masters, wrapped in the messages of the box's
// SC18IM700 UART-to-I2C bridge on the board's MCU UART.

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_connection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace uart {
class ScopedUartAccess;
}

namespace teds {

class SC18IM700Connection final : public IfTEDSHWConnection {
public:
    enum MessageKind : int { kReadOne = 0, kCommand = 1, kCommandData = 2 };

    // The expected answer of the channel select for channels 0 to 7 of a master.
    static constexpr std::array<uint8_t, 8> kSelectReadBack = {0xB8, 0xB1, 0xAA, 0xA3, 0x9C, 0x95, 0x8E, 0x87};
    // Busy polls of resetLine and checkLine.
    static constexpr int kBusyPolls = 101;

    // Channels 0 to 7 are on the master at 0x30, the others on the one at 0x32. Opens the UART
    // access for the connection's lifetime.
    SC18IM700Connection(int board, int channel);
    ~SC18IM700Connection() override;
    SC18IM700Connection(const SC18IM700Connection&) = delete;
    SC18IM700Connection& operator=(const SC18IM700Connection&) = delete;

    uint8_t masterAddress() const { return master_; }
    // A bridge message to this connection's master; empty for another kind. readBack adds a
    // repeated start reading one byte.
    std::vector<uint8_t> buildBridgeMessage(int kind, uint8_t command, uint8_t data, bool readBack) const;

    // 1-Wire reset, then the busy polling.
    int32_t resetLine() override;
    int32_t readByte(uint8_t& out) override;
    int32_t writeByte(uint8_t value) override;
    // Not supported by the box: ERROR_TEDS_COMMUNICATION without a transfer.
    int32_t readBit(uint8_t& out) override;
    int32_t writeBit(uint32_t bit) override;
    bool supportsTriplet() override { return false; }
    int32_t triplet(uint32_t direction, uint8_t& out) override;
    // The interface's configuration write: writeConfig.
    int32_t selectChannel(uint8_t configuration) override { return writeConfig(configuration); }
    // From the status of the last reset: 0 communication error, 1 none, 2 device, 3 short.
    int detect1WNodeDevice() override;
    // The busy polling alone.
    int32_t checkLine() override;

    // The master's configuration register (it answers the low four bits), then the bridge's
    // I2C clock periods.
    int32_t writeConfig(uint8_t configuration);
    // Selects the sensor line on the master and sets the bridge's GPIO port; 120012 when the
    // master answers another code, sending nothing more.
    int32_t selectSensorChannel(int channel);

private:
    int send(const std::vector<uint8_t>& message);
    int32_t pollWhileBusy();

    std::shared_ptr<uart::ScopedUartAccess> uart_;
    uint8_t master_;
};

} // namespace teds
