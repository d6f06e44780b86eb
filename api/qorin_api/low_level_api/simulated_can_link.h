#pragma once

#include <linux/can/netlink.h>

#include <cstdint>

// The link control of a board's SocketCAN interfaces ("can" and the channel number) as the
// simulator keeps it in place of the kernel's: what netlink would set, by interface name.
class IfSimulatedCanLink {
public:
    virtual ~IfSimulatedCanLink() = default;

    // Each answers 0, or -1 for a null name or record; a name not seen before gets its entry.
    virtual int setIfState(const char* name, uint8_t state) = 0;
    virtual int setBitTimings(const char* name, const can_bittiming* nominal, const can_bittiming* data) = 0;
    virtual int setLoopBack(const char* name, bool on) = 0;
    virtual int setListenOnly(const char* name, bool on) = 0;
    virtual int setOneShotMode(const char* name, bool on) = 0;
    // The controller's limits and clock, whatever the name; the limits' name stays untouched.
    virtual int getBitTimingConst(const char* name, can_bittiming_const* limits) const = 0;
    virtual int getDataBitTimingConst(const char* name, can_bittiming_const* limits) const = 0;
    virtual int getClock(const char* name, can_clock* clock) const = 0;
};
