#pragma once

// The one 1-Wire line of a bridge that a board's select lines switch to one of its channel
// connectors: only the chip on the connector selected at the moment is on the line. The
// selection is asked at every reset, byte and bit, so a switch between two transfers takes
// effect at once.

#include "qorin_api/sim/one_wire/ow_device.h"
#include "qorin_api/sim/one_wire/ow_master.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qorin_api_sim::onewire {

// Seen from the bridge a chip on its line; seen from the simulator a master whose channels are
// the connectors. Lock order: the bridge, this line, the select lines' chips.
class SwitchedLine final : public IfOWDevice, public IfOWMaster {
public:
    // The connector on the line; a number outside the connectors for none.
    using Selector = std::function<int()>;

    SwitchedLine(uint8_t connectors, Selector selector);

    void setDevice(uint8_t connector, std::shared_ptr<IfOWDevice> device) override;
    std::shared_ptr<IfOWDevice> getDevice(uint8_t connector) const override;

    // No presence, and reads all ones, while no chip is on the line.
    bool reset() override;
    _drv_return_code writeByte(uint8_t byte) override;
    _drv_return_code readByte(uint8_t* out) override;
    _drv_return_code readBit(uint8_t* out) override;
    _drv_return_code writeBit(uint8_t bit) override;

private:
    std::shared_ptr<IfOWDevice> selected() const;

    const Selector selector_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<IfOWDevice>> connectors_;
};

} // namespace qorin_api_sim::onewire
