#pragma once

// The simulator's view of a 1-Wire master: installs and looks up the chip of a channel.

#include "qorin_api/sim/one_wire/ow_device.h"

#include <memory>

class IfOWMaster {
public:
    virtual ~IfOWMaster() = default;

    // A device makes it the only one of the channel; an empty pointer empties the channel.
    virtual void setDevice(uint8_t channel, std::shared_ptr<IfOWDevice> device) = 0;
    // The first device of the channel; empty for an empty channel or one beyond the count.
    virtual std::shared_ptr<IfOWDevice> getDevice(uint8_t channel) const = 0;

protected:
    IfOWMaster() = default;
    IfOWMaster(const IfOWMaster&) = delete;
    IfOWMaster& operator=(const IfOWMaster&) = delete;
};
