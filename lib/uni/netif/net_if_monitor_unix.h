#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "uni/netif/net_if_monitor.h"
#include "uni/uni_thread/thread.h"

namespace uni::impl {

// Walks the netlink messages of one received buffer and reports each address message that
// carries a local address (IFA_LOCAL): RTM_NEWADDR as ADD, RTM_DELADDR as DELETE, with the
// message's interface index. A malformed or truncated message ends the walk.
template <typename Notify>
void walkAddressMessages(const uint8_t* data, size_t size, Notify&& notify);

// The receive loop of NetIfMonitor on its own "netif_monitor" thread.
class NetIfMonitorUnix : public Thread {
public:
    NetIfMonitorUnix(NetIfMonitor& owner, NetlinkSocketOpener opener);
    ~NetIfMonitorUnix() override;

    bool openSocket();
    void closeSocket();

protected:
    void run() override;
    void onStopRequest() override;

private:
    // Waits up to the poll interval for a stop request alone.
    void pause() const;

    NetIfMonitor* owner_;
    NetlinkSocketOpener opener_;
    int socket_ = -1;
    int wake_ = -1; // eventfd that cuts the wait short on a stop request
    std::atomic<bool> quit_{false};
    std::vector<uint8_t> buffer_;
};

namespace detail {

inline uint32_t readU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint16_t readU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline size_t align4(size_t n)
{
    return (n + 3) & ~size_t{3};
}

} // namespace detail

template <typename Notify>
void walkAddressMessages(const uint8_t* data, size_t size, Notify&& notify)
{
    constexpr size_t kHeader = 16;          // nlmsghdr
    constexpr size_t kAddressHeader = 8;    // ifaddrmsg
    constexpr uint16_t kDone = 3;           // NLMSG_DONE
    constexpr uint16_t kNewAddress = 20;    // RTM_NEWADDR
    constexpr uint16_t kDeleteAddress = 21; // RTM_DELADDR
    constexpr uint16_t kLocal = 2;          // IFA_LOCAL

    size_t remaining = size;
    const uint8_t* message = data;
    while (remaining >= kHeader) {
        const uint32_t length = detail::readU32(message);
        const uint16_t type = detail::readU16(message + 4);
        if (length < kHeader || length > remaining || type == kDone)
            return;
        if ((type == kNewAddress || type == kDeleteAddress) && length >= kHeader + kAddressHeader) {
            const uint32_t index = detail::readU32(message + kHeader + 4);
            const uint8_t* attribute = message + kHeader + kAddressHeader;
            size_t left = length - kHeader - kAddressHeader;
            while (left > 3) {
                const uint16_t attributeLength = detail::readU16(attribute);
                if (attributeLength < 4 || attributeLength > left)
                    break;
                if (detail::readU16(attribute + 2) == kLocal) {
                    notify(index, type == kNewAddress ? NetIfEvent::Add : NetIfEvent::Delete);
                    break;
                }
                const size_t step = detail::align4(attributeLength);
                if (step >= left)
                    break;
                attribute += step;
                left -= step;
            }
        }
        const size_t step = detail::align4(length);
        if (step >= remaining)
            return;
        message += step;
        remaining -= step;
    }
}

} // namespace uni::impl
