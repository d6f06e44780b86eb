#pragma once

// The I2C master of one simulated board. Every chip filed on the selected bus sees every byte
// and decides from the address byte whether it is addressed; the master keeps the chips by
// bus, paces the accesses like the real bus, reports an address no chip acknowledges, and
// keeps the table of simulated 1-Wire channels (the channels of the DS2482 bridges). No lock of its own: each chip model guards
// its own state; two threads that interleave transactions on one board are not kept apart.

#include "qorin_api/sim/i2c_devices/i2c_device.h"
#include "qorin_api/sim/if_qorin_sim.h"
#include "qorin_api/sim/one_wire/ow_device.h"
#include "qorin_api/sim/one_wire/ow_master.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qorin_api_sim::pca9546 {
class Device;
}
namespace qorin_api_sim::ds2482 {
class Device;
}

namespace sim {

class QorinBarSim;

class QorinI2CSim : public IfQorinSim {
public:
    static constexpr uint32_t noSelection = 0xFFFFFFFF;
    static constexpr uint32_t ctrlRegister = 0x50;
    static constexpr uint32_t wbRegister = 0x54;
    // Least time between two chip accesses while the speed limit applies.
    static constexpr int64_t minSpacingUs = 120;

    // Nanoseconds of a steady clock.
    using SteadyClock = std::function<int64_t()>;
    // Places an SNX adapter's memory on an analog channel of the board (the simulated system's
    // setOneWireDevice with board number, channel, adapter name).
    using AdapterPlacer = std::function<void(int board, int channel, const std::string& name)>;
    using DeviceList = std::vector<std::shared_ptr<IfI2CDevice>>;
    using OneWireDeviceList = std::vector<std::shared_ptr<IfOWDevice>>;
    using Mux = std::shared_ptr<qorin_api_sim::pca9546::Device>;

    struct OneWireChannel {
        std::shared_ptr<IfOWMaster> bridge;
        uint32_t bridgeChannel = 0;
    };

    QorinI2CSim();

    // Binds the master to its board simulation: watches the I2C control register (BAR 1 0x50)
    // and I2C_WB_REG (BAR 1 0x54), empties both tables and installs the chips every board has.
    // A template so that this target need not link the board simulation it is part of.
    template <class Board>
    void attachBoard(Board* board)
    {
        board->bars().addObserver(1, ctrlRegister, this, &QorinI2CSim::onCtrlRegChanged);
        board->bars().addObserver(1, wbRegister, this, &QorinI2CSim::onWBRegChanged);
        bind(static_cast<int>(board->boardNumber()), [board](int n, int channel, const std::string& name) {
            board->system()->setOneWireDevice(n, channel, name);
        });
    }
    // The same without register banks: board number and adapter placement only.
    void bind(int boardNumber, AdapterPlacer placeAdapter);

    // The chips of the board type; at every open of the board. Replaces the chips and 1-Wire
    // channels it installs by fresh ones; the common chips keep their state. Raises
    // std::runtime_error "I2C setup error" for more than 8 per-channel buses.
    void installBoardDevices();

    // Answers 512; refused (logged) while a transaction is active.
    uint32_t i2cClockSelect(uint32_t chan_sel, uint32_t clock_400_kHz);
    void i2cTransactionStart(uint64_t owner);
    // 513 for start with stop (no chip sees the byte); 790 for an address byte no chip of
    // the bus acknowledges, which ends the transaction; else 512.
    uint32_t i2cWriteByte(bool bstart, bool bstop, uint8_t data, uint64_t owner);
    // 513 for a start; 0 from a bus without chips; else 512.
    uint32_t i2cReadByte(bool bstart, bool bstop, uint8_t* data);

    void onCtrlRegChanged(QorinBarSim& bank, uint32_t barIndex, uint32_t offset, uint32_t data);
    void onWBRegChanged(QorinBarSim& bank, uint32_t barIndex, uint32_t offset, uint32_t data);

    // A chip with address 0 is not filed; one with the address of a chip on the same bus
    // replaces it; others go behind the chips of the bus.
    void addDevice(uint32_t bus, std::shared_ptr<IfI2CDevice> device);
    void removeDevice(uint32_t bus, uint8_t address);
    // The chips of the bus a selection word selects, in table order.
    DeviceList devicesOnBus(uint32_t selection) const;
    DeviceList selectedDevices() const { return devicesOnBus(selection_); }

    void setOneWireChannel(int32_t channel, std::shared_ptr<IfOWMaster> bridge, uint32_t bridgeChannel);
    // An empty bridge and 0 for a channel not in the table.
    OneWireChannel findOneWireChannel(uint32_t channel) const;

    uint32_t selection() const { return selection_; }
    bool transactionActive() const { return transactionActive_; }
    uint64_t transactionOwner() const { return transactionOwner_; }
    int64_t lastAccess() const { return lastAccess_; }
    // Tests pace against their own clock; the steady clock by default.
    void setSteadyClock(SteadyClock clock);

    // Installers of the chip population. Addresses are 7-bit unless named 8-bit (the write
    // form: the 7-bit address shifted left by one).
    void installCommonDevices();
    void installLM73(uint8_t address, uint32_t bus);
    void installPCA9554(uint8_t address, uint32_t bus);
    void installAD5627R(uint8_t address, uint32_t bus);
    void installTCA6424(uint8_t address, uint32_t bus);
    void installTCA6408(uint8_t address8, uint32_t bus);
    void installTPL0401(uint8_t address, uint32_t bus);
    Mux installPCA9546(uint32_t bus, uint8_t address8);
    // One chip on each listed multiplexer channel (an empty list: all four).
    void installTCA6408s(const Mux& mux, uint8_t muxAddress8, uint8_t address8, const std::vector<int>& channels);
    void installTCA6424s(const Mux& mux, uint8_t muxAddress8, uint8_t address8, const std::vector<int>& channels);
    void installMCP4725s(const Mux& mux, uint8_t muxAddress8, uint8_t address8, const std::vector<int>& channels);
    void installTPL0401s(const Mux& mux, uint8_t muxAddress8, uint8_t address8, const std::vector<int>& channels);
    void installAD5667s(const Mux& mux, uint8_t muxAddress8, uint8_t address8, bool flag,
                        const std::vector<int>& channels);
    void installAK4452s(const Mux& mux, uint8_t muxAddress8);
    void installTCA6424PerChannel(int count);
    void installTPL0401PerChannel(int count);
    std::shared_ptr<qorin_api_sim::ds2482::Device> installDS2482(const std::vector<int32_t>& ids, uint8_t address,
                                                                 uint32_t bus, uint8_t channelCount,
                                                                 const std::vector<OneWireDeviceList>& lists);
    void installDS2482sBehindMux(const Mux& mux, uint8_t muxAddress8, uint8_t bridgeAddress8, int32_t first);
    void installDS2482sByLayout(const Mux& mux, uint32_t busWord, uint8_t muxAddress8, int layout,
                                uint8_t bridgeAddress8);

private:
    using ChipFactory = std::function<std::shared_ptr<IfI2CDevice>()>;
    class Population;

    template <class Chip, class Argument>
    void installChip(uint32_t bus, uint8_t address, Argument argument);
    uint32_t busKey(uint32_t selection) const;
    // Whether chip accesses keep the real bus's spacing.
    static bool speedLimited();
    // Until the spacing since the last paced chip access has passed.
    void waitForSpacing() const;
    using DeviceTable = std::multimap<uint32_t, std::shared_ptr<IfI2CDevice>>;
    // Each chip of the selected bus, paced as the speed limit asks; the bus's entries.
    template <class Access>
    std::pair<DeviceTable::const_iterator, DeviceTable::const_iterator> accessSelectedChips(Access access);
    void installBehindMux(const Mux& mux, uint8_t muxAddress8, uint8_t address8, const std::vector<int>& channels,
                          const ChipFactory& factory);
    void installPerChannel(int count, const ChipFactory& factory);
    // Four one-channel bridges, one on each multiplexer channel k, serving oneWireChannelOf(k).
    void installBridgesBehindMux(const Mux& mux, uint8_t muxAddress8, uint8_t bridgeAddress8,
                                 const std::function<int32_t(int)>& oneWireChannelOf);

    int boardNumber_ = -1;
    AdapterPlacer placeAdapter_;
    uint32_t selection_ = noSelection;
    bool transactionActive_ = false;
    uint64_t transactionOwner_ = 0;
    SteadyClock clock_;
    int64_t lastAccess_ = 0;
    DeviceTable devices_;
    std::map<int32_t, OneWireChannel> oneWireChannels_;
};

} // namespace sim
