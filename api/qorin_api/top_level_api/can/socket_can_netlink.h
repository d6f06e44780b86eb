#pragma once

#include "qorin_api/top_level_api/can/socket_can_link.h"

namespace can_socket_utils_proxy {

// The kernel's CAN interfaces over route netlink: libsocketcan for the link state, the
// controller modes, the nominal limits and the clock; requests of our own for the CAN FD bit
// timings and the data-phase limits. Each call opens its own socket; the library prints its
// diagnostics on standard error.
class KernelCanNetlink : public IfCanNetlink {
public:
    int start(const std::string& name) override;
    int stop(const std::string& name) override;
    int setControlMode(const std::string& name, uint32_t mask, uint32_t flags) override;
    int setFdBitTimings(const std::string& name, const SocketCanBitTiming& nominal,
                        const SocketCanBitTiming& data) override;
    int getBitTimingConst(const std::string& name, SocketCanBitTimingConst* limits) override;
    int getDataBitTimingConst(const std::string& name, SocketCanBitTimingConst* limits) override;
    int getClock(const std::string& name, can_clock* clock) override;
};

// The one the link control uses while no other is installed.
IfCanNetlink& kernelCanNetlink();

} // namespace can_socket_utils_proxy
