#pragma once

// The PCA9546 four-channel I2C multiplexer: its control register enables channels, and every
// byte not addressed to it goes on to the chips of the enabled channels.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>
#include <memory>
#include <vector>

namespace qorin_api_sim::pca9546 {

// Calls into its children while holding its own lock: lock order multiplexer, then child.
// A child never calls its parent.
class Device final : public ChipModel<std::mutex> {
public:
    static constexpr int kChannelCount = 4;

    explicit Device(uint8_t address);
    ~Device() override;

    // Writes the children of every channel below their "Channel" element.
    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Any address; the control register becomes 0, the children stay.
    bool setAddress(uint8_t address) override;
    // A forwarded byte or read answers the first refusal of a child, which ends the forwarding.
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override;
    // out must point to a byte.
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;
    // Its own address, or one a chip of an enabled channel answers.
    bool answersAddress(uint8_t address) const override;
    // Itself, or the first chip of an enabled channel that the address reaches.
    pugi::xml_node reachedToXml(uint8_t address, pugi::xml_node parent) const override;

    // Appends the child to the channel's list, also while the bus is in use. False, attaching
    // nothing, for a channel outside 0..3, no child, or the multiplexer itself.
    bool attachToChannel(int channel, std::shared_ptr<IfI2CDevice> child);

private:
    class State;
    class Idle;
    class Writing;
    class Reading;
    class Forwarding;

    bool isOwn(uint8_t byte) const { return busAddressOf(byte) == address_; }
    void forwardByte(uint8_t byte, bool start, bool stop);
    void forwardRead(uint8_t* out, bool start, bool stop);
    template <typename Call>
    void forward(Call call);

    uint8_t control_ = 0;
    std::unique_ptr<State> idle_;
    std::unique_ptr<State> writing_;
    std::unique_ptr<State> reading_;
    std::unique_ptr<State> forwarding_;
    State* current_;
    std::array<std::vector<std::shared_ptr<IfI2CDevice>>, kChannelCount> channels_;
};

} // namespace qorin_api_sim::pca9546
