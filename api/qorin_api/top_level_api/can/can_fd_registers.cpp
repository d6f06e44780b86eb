#include "qorin_api/top_level_api/can/can_fd_registers.h"

namespace can::qorin_can_fd {

namespace {
constexpr uint32_t kCoreBase = 0x7000;
constexpr uint32_t kCoreStride = 0x1000;
constexpr uint32_t kTransceiverBase = 0x6300;
constexpr uint32_t kTransceiverStride = 32;
constexpr uint32_t kBusFaultLow = 0x40AC;
constexpr uint32_t kBusFaultHigh = 0x40B0;

uint32_t low16(uint32_t word)
{
    return word & 0xFFFF;
}
} // namespace

uint32_t boardRegisterAddress(const RegisterReader& read, int channel, uint32_t offset, RegisterRegion region)
{
    const auto c = static_cast<uint32_t>(channel);
    switch (region) {
    case RegisterRegion::Core:
        return kCoreBase + kCoreStride * c + offset;
    case RegisterRegion::Transceiver:
        return kTransceiverBase + kTransceiverStride * c + offset;
    case RegisterRegion::Info:
        return kInfoBase + offset;
    case RegisterRegion::InfoDirectory:
        return kInfoBase + low16(read(kInfoBase));
    case RegisterRegion::ChannelInfoBlock: {
        const uint32_t directory = low16(read(kInfoBase));
        return kInfoBase + offset + low16(read(kInfoBase + directory + 4 * c));
    }
    case RegisterRegion::BusFault:
        return channel == 2 || channel == 3 ? kBusFaultHigh : kBusFaultLow;
    case RegisterRegion::Absolute:
        break;
    }
    return offset;
}

} // namespace can::qorin_can_fd
