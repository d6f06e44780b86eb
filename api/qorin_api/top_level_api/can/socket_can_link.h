#pragma once

#include <linux/can/netlink.h>

#include <cstdint>
#include <string>

// Link control of the compact system's SocketCAN interfaces, by interface name: up and down,
// the CAN FD bit timings, the controller modes, and the controller's limits and clock. Each
// operation chooses at call time by the device layer's backend mode: the kernel in mode 2, the
// board simulator's SocketCanSim in mode 0; in any other mode every operation answers -1.
// Results are 0 or more for success, negative for failure.
namespace can_socket_utils_proxy {

using SocketCanBitTiming = can_bittiming;
using SocketCanBitTimingConst = can_bittiming_const;

inline constexpr int kLinkUp = 1;
inline constexpr int kLinkDown = 2;

// Which simulated board answers in simulation: the board's own, or the simulator's extra board
// when the boards are real (where the simulator is never asked). Resolved at each call, so that
// a rebuilt simulator is never reached through a stale reference.
class SocketUtilProxy {
public:
    // Throws std::runtime_error "Singleton not instantiated" without the simulator.
    static SocketUtilProxy forBoard(int board);

    int simulatedBoard() const { return simulatedBoard_; }

private:
    explicit SocketUtilProxy(int simulatedBoard) : simulatedBoard_(simulatedBoard) {}

    int simulatedBoard_;
};

// "can" and the channel number; empty outside modes 0 and 2.
std::string interfaceName(int channel);
// kLinkUp or kLinkDown.
int setLinkState(const SocketUtilProxy& proxy, const std::string& name, int state);
// Both phases in one request, with CAN FD on.
int setBitTimings(const SocketUtilProxy& proxy, const std::string& name, const SocketCanBitTiming& nominal,
                  const SocketCanBitTiming& data);
int setLoopback(const SocketUtilProxy& proxy, const std::string& name, bool on);
int setListenOnly(const SocketUtilProxy& proxy, const std::string& name, bool on);
int setOneShot(const SocketUtilProxy& proxy, const std::string& name, bool on);
int getBitTimingConst(const SocketUtilProxy& proxy, const std::string& name, SocketCanBitTimingConst* limits);
int getDataBitTimingConst(const SocketUtilProxy& proxy, const std::string& name, SocketCanBitTimingConst* limits);
int getClock(const SocketUtilProxy& proxy, const std::string& name, uint32_t* hz);
// The boards are simulated: backend mode 0.
bool isSimulated();

// What mode 2 asks of the kernel; tests put their own in its place.
class IfCanNetlink {
public:
    virtual ~IfCanNetlink() = default;
    virtual int start(const std::string& name) = 0;
    virtual int stop(const std::string& name) = 0;
    virtual int setControlMode(const std::string& name, uint32_t mask, uint32_t flags) = 0;
    virtual int setFdBitTimings(const std::string& name, const SocketCanBitTiming& nominal,
                                const SocketCanBitTiming& data) = 0;
    virtual int getBitTimingConst(const std::string& name, SocketCanBitTimingConst* limits) = 0;
    virtual int getDataBitTimingConst(const std::string& name, SocketCanBitTimingConst* limits) = 0;
    virtual int getClock(const std::string& name, can_clock* clock) = 0;
};

// Installs the kernel side (nullptr: the real one) and answers the one before, null for the
// real one. The installed object must outlive its installation.
IfCanNetlink* setCanNetlink(IfCanNetlink* netlink);

} // namespace can_socket_utils_proxy
