#include "qorin_api/top_level_api/can/socket_can_link.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/simulated_can_link.h"
#include "qorin_api/top_level_api/can/socket_can_netlink.h"

#include <atomic>
#include <memory>

namespace can_socket_utils_proxy {

namespace {

constexpr int kRefused = -1;

std::atomic<IfCanNetlink*> installedNetlink {nullptr};

IfCanNetlink& netlink()
{
    IfCanNetlink* installed = installedNetlink.load();
    return installed != nullptr ? *installed : kernelCanNetlink();
}

std::shared_ptr<IfSimulatedCanLink> simulatedLink(int board)
{
    return deviceBackend(DEV_BACKEND_SIMULATOR).simulatedCanLink(board);
}

// The operation of the mode: `kernel` on the kernel side, `simulated` on the link the simulator
// keeps for the board (-1 without one), -1 in any other mode.
template <class Kernel, class Simulated>
int dispatch(const SocketUtilProxy& proxy, Kernel kernel, Simulated simulated)
{
    switch (DevGetBackendMode()) {
    case DEV_BACKEND_TIRVO:
        return kernel(netlink());
    case DEV_BACKEND_SIMULATOR: {
        const std::shared_ptr<IfSimulatedCanLink> can = simulatedLink(proxy.simulatedBoard());
        return can != nullptr ? simulated(*can) : kRefused;
    }
    default:
        return kRefused;
    }
}

int setMode(const SocketUtilProxy& proxy, const std::string& name, uint32_t mode, bool on,
            int (IfSimulatedCanLink::*simulated)(const char*, bool))
{
    return dispatch(
        proxy, [&](IfCanNetlink& kernel) { return kernel.setControlMode(name, mode, on ? mode : 0); },
        [&](IfSimulatedCanLink& can) { return (can.*simulated)(name.c_str(), on); });
}

} // namespace

SocketUtilProxy SocketUtilProxy::forBoard(int board)
{
    const int simulated = isSimulated() ? board : kVirtualBoardNo;
    // Without the simulator this throws, in every mode.
    simulatedLink(simulated);
    return SocketUtilProxy(simulated);
}

std::string interfaceName(int channel)
{
    const int mode = DevGetBackendMode();
    if (mode != DEV_BACKEND_TIRVO && mode != DEV_BACKEND_SIMULATOR)
        return {};
    return "can" + std::to_string(channel);
}

int setLinkState(const SocketUtilProxy& proxy, const std::string& name, int state)
{
    return dispatch(
        proxy,
        [&](IfCanNetlink& kernel) {
            if (state == kLinkUp)
                return kernel.start(name);
            return state == kLinkDown ? kernel.stop(name) : kRefused;
        },
        [&](IfSimulatedCanLink& can) { return can.setIfState(name.c_str(), static_cast<uint8_t>(state)); });
}

int setBitTimings(const SocketUtilProxy& proxy, const std::string& name, const SocketCanBitTiming& nominal,
                  const SocketCanBitTiming& data)
{
    return dispatch(
        proxy, [&](IfCanNetlink& kernel) { return kernel.setFdBitTimings(name, nominal, data); },
        [&](IfSimulatedCanLink& can) {
            can.setBitTimings(name.c_str(), &nominal, &data);
            return 0;
        });
}

int setLoopback(const SocketUtilProxy& proxy, const std::string& name, bool on)
{
    return setMode(proxy, name, CAN_CTRLMODE_LOOPBACK, on, &IfSimulatedCanLink::setLoopBack);
}

int setListenOnly(const SocketUtilProxy& proxy, const std::string& name, bool on)
{
    return setMode(proxy, name, CAN_CTRLMODE_LISTENONLY, on, &IfSimulatedCanLink::setListenOnly);
}

int setOneShot(const SocketUtilProxy& proxy, const std::string& name, bool on)
{
    return setMode(proxy, name, CAN_CTRLMODE_ONE_SHOT, on, &IfSimulatedCanLink::setOneShotMode);
}

int getBitTimingConst(const SocketUtilProxy& proxy, const std::string& name, SocketCanBitTimingConst* limits)
{
    return dispatch(
        proxy, [&](IfCanNetlink& kernel) { return kernel.getBitTimingConst(name, limits); },
        [&](IfSimulatedCanLink& can) { return can.getBitTimingConst(name.c_str(), limits); });
}

int getDataBitTimingConst(const SocketUtilProxy& proxy, const std::string& name, SocketCanBitTimingConst* limits)
{
    return dispatch(
        proxy, [&](IfCanNetlink& kernel) { return kernel.getDataBitTimingConst(name, limits); },
        [&](IfSimulatedCanLink& can) { return can.getDataBitTimingConst(name.c_str(), limits); });
}

int getClock(const SocketUtilProxy& proxy, const std::string& name, uint32_t* hz)
{
    can_clock clock {};
    const int result = dispatch(
        proxy, [&](IfCanNetlink& kernel) { return kernel.getClock(name, &clock); },
        [&](IfSimulatedCanLink& can) { return can.getClock(name.c_str(), &clock); });
    if (result >= 0 && hz != nullptr)
        *hz = clock.freq;
    return result;
}

bool isSimulated()
{
    return DevGetBackendMode() == DEV_BACKEND_SIMULATOR;
}

IfCanNetlink* setCanNetlink(IfCanNetlink* netlink)
{
    return installedNetlink.exchange(netlink);
}

} // namespace can_socket_utils_proxy
