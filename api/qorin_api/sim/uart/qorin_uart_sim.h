#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qorin_api_sim::uart {
class KM43Device;
}

namespace sim {

class QorinBarSim;
class QorinBoardSim;

// What the device layer configures of a UART channel: CNF word (CNF1 low, CNF2 high byte),
// CNF3, the listen-only flag (0 or 1) and the sync counter setting, stored as given.
struct UartChannelSettings {
    uint16_t cnfWord = 0;
    uint8_t cnf3 = 0;
    uint8_t listenOnly = 0;
    uint32_t syncCounter = 0;
};
static_assert(sizeof(UartChannelSettings) == 8);

struct UartChannelRecord {
    UartChannelSettings settings;
    bool started = false;
};

// The board UART of a simulated board: ten channel records on every board and, on
// TAT_7324_DLV boards with a known connection box, the box behind the BAR 2 transmit,
// receive and status registers. Unlocked: the box guards itself.
class QorinUARTSim : public IfQorinSim {
public:
    static constexpr int channelCount = 10;
    static constexpr uint32_t receiveRegister = 0xC4;
    static constexpr uint32_t transmitRegister = 0x144;
    static constexpr uint32_t statusRegister = 0x148;
    static constexpr uint32_t noData = 0x20000000;
    static constexpr uint32_t statusValue = 0x60;

    QorinUARTSim();
    QorinUARTSim(const QorinUARTSim&) = delete;
    QorinUARTSim& operator=(const QorinUARTSim&) = delete;
    ~QorinUARTSim() override;

    void set(QorinBoardSim* board) { board_ = board; }
    // False for a channel outside 0 to 9.
    bool configure(int channel, const UartChannelRecord& record);
    bool getConfig(int channel, UartChannelRecord& record) const;
    bool startChannel(int channel);
    bool stopChannel(int channel);
    // The box's answer; 512 without a box.
    uint32_t writeByte(uint8_t byte);
    // 512 with a byte delivered; 513 without a box.
    uint32_t readByte(uint8_t& byte);
    std::shared_ptr<qorin_api_sim::uart::KM43Device> getDevice() const { return device_; }
    // Attaches the box that the board's ConnectorBlock names, once.
    void attachDevice();
    // At every opening of the board: hooks the BAR 2 UART registers of TAT_7324_DLV boards.
    void reset();

    uint32_t onRegisterRead(QorinBarSim& bars, uint32_t bar, uint32_t offset);
    void onTransmitWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);

private:
    static bool isChannel(int channel) { return channel >= 0 && channel < channelCount; }
    void installReadHandler(QorinBarSim& bars, uint32_t offset);

    QorinBoardSim* board_ = nullptr;
    std::array<UartChannelRecord, channelCount> channels_ {};
    std::shared_ptr<qorin_api_sim::uart::KM43Device> device_;
    const void* transmitObserverOwner_ = nullptr;
};

} // namespace sim
