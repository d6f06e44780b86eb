#include "uni/netif/net_if_monitor.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "uni/netif/net_if_monitor_unix.h"

namespace uni {
// Readable names in failure messages.
void PrintTo(NetIfEvent event, std::ostream* out)
{
    *out << netIfEventName(event);
}
} // namespace uni

namespace net_if_monitor_test {

namespace {

using uni::NetIfEvent;
using Event = std::pair<uint32_t, NetIfEvent>;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kNewLink = 16;
constexpr uint16_t kNewAddress = 20;
constexpr uint16_t kDeleteAddress = 21;
constexpr uint16_t kDone = 3;
constexpr uint16_t kIfaAddress = 1;
constexpr uint16_t kIfaLocal = 2;
constexpr uint16_t kIfaCacheInfo = 6;

void put16(Bytes& b, uint16_t v)
{
    b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2);
}

void put32(Bytes& b, uint32_t v)
{
    b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
}

void pad4(Bytes& b)
{
    b.resize((b.size() + 3) & ~size_t{3});
}

// One routing attribute: header, payload of the given size, padding.
Bytes attribute(uint16_t type, size_t payload)
{
    Bytes b;
    put16(b, static_cast<uint16_t>(4 + payload));
    put16(b, type);
    b.resize(b.size() + payload, 0x5a);
    pad4(b);
    return b;
}

// A netlink message with the given body; the length field counts header and body.
Bytes message(uint16_t type, const Bytes& body)
{
    Bytes b;
    put32(b, static_cast<uint32_t>(16 + body.size()));
    put16(b, type);
    put16(b, 0);  // flags
    put32(b, 1);  // sequence
    put32(b, 0);  // port id
    b.insert(b.end(), body.begin(), body.end());
    pad4(b);
    return b;
}

// An address message: ifaddrmsg followed by the attributes.
Bytes addressMessage(uint16_t type, uint32_t index, const std::vector<Bytes>& attributes)
{
    Bytes body = {AF_INET, 24, 0, 0};
    put32(body, index);
    for (const Bytes& a : attributes)
        body.insert(body.end(), a.begin(), a.end());
    return message(type, body);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<Event> walk(const Bytes& bytes)
{
    std::vector<Event> events;
    // An exact-size copy, so that reading past the end is caught.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    uni::impl::walkAddressMessages(exact.get(), bytes.size(),
                                   [&](uint32_t index, NetIfEvent event) { events.emplace_back(index, event); });
    return events;
}

TEST(NetIfEventNames, Table)
{
    EXPECT_STREQ(uni::netIfEventName(NetIfEvent::Init), "INIT");
    EXPECT_STREQ(uni::netIfEventName(NetIfEvent::Add), "ADD");
    EXPECT_STREQ(uni::netIfEventName(NetIfEvent::Delete), "DELETE");
    EXPECT_STREQ(uni::netIfEventName(NetIfEvent::ParamChange), "PARAM_CHANGE");
    EXPECT_STREQ(uni::netIfEventName(static_cast<NetIfEvent>(7)), "UNKNOWN");
    EXPECT_STREQ(uni::netIfEventName(static_cast<NetIfEvent>(-1)), "UNKNOWN");
    EXPECT_EQ(uni::netIfEventFromName("INIT"), NetIfEvent::Init);
    EXPECT_EQ(uni::netIfEventFromName("ADD"), NetIfEvent::Add);
    EXPECT_EQ(uni::netIfEventFromName("DELETE"), NetIfEvent::Delete);
    for (const char* other : {"PARAM_CHANGE", "add", "ADD ", "", "UNKNOWN"})
        EXPECT_EQ(uni::netIfEventFromName(other), NetIfEvent::ParamChange) << other;
}

TEST(NetlinkMessageWalk, Cases)
{
    const Bytes local = attribute(kIfaLocal, 4);
    const Bytes add1 = addressMessage(kNewAddress, 1, {local});
    const Bytes add2 = addressMessage(kNewAddress, 2, {local});
    Bytes badAttribute = addressMessage(kNewAddress, 3, {attribute(kIfaAddress, 4), local});
    badAttribute[24] = 2; // the first attribute claims 2 bytes
    Bytes longAttribute = addressMessage(kNewAddress, 3, {local});
    longAttribute[24] = 100;
    Bytes oddLink = message(kNewLink, Bytes(2, 0));
    ASSERT_EQ(oddLink.size(), 20u); // length field 18, padded to 20
    Bytes shortLength = add1;
    shortLength[0] = 8;
    Bytes shortAddress = message(kNewAddress, Bytes(4, 0)); // no room for the address header

    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"added", addressMessage(kNewAddress, 3, {attribute(kIfaAddress, 4), local}), {{3, NetIfEvent::Add}}},
        {"removed", addressMessage(kDeleteAddress, 5, {local}), {{5, NetIfEvent::Delete}}},
        {"several, in buffer order",
         concat({add1, message(kNewLink, Bytes(16, 0)), addressMessage(kDeleteAddress, 2, {local}), add2}),
         {{1, NetIfEvent::Add}, {2, NetIfEvent::Delete}, {2, NetIfEvent::Add}}},
        {"IPv6: no local address", addressMessage(kNewAddress, 4, {attribute(kIfaAddress, 16), attribute(kIfaCacheInfo, 16)}), {}},
        {"link message", message(kNewLink, Bytes(32, 0)), {}},
        {"done ends the walk", concat({add1, message(kDone, Bytes(4, 0)), add2}), {{1, NetIfEvent::Add}}},
        {"truncated message ends the walk", concat({add1, Bytes(add2.begin(), add2.begin() + 20)}), {{1, NetIfEvent::Add}}},
        {"length below a header ends the walk", concat({shortLength, add2}), {}},
        {"attribute below 4 bytes", badAttribute, {}},
        {"attribute beyond the message", longAttribute, {}},
        {"one notification per message", addressMessage(kNewAddress, 6, {local, local}), {{6, NetIfEvent::Add}}},
        {"attributes step by their aligned length",
         addressMessage(kNewAddress, 7, {attribute(8, 1), attribute(8, 6), local}), {{7, NetIfEvent::Add}}},
        {"messages step by their aligned length", concat({oddLink, add2}), {{2, NetIfEvent::Add}}},
        {"address message without room for its header", concat({shortAddress, add2}), {{2, NetIfEvent::Add}}},
        {"less than a header", Bytes(add1.begin(), add1.begin() + 15), {}},
        {"empty", Bytes(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.bytes), c.events) << c.name;
}

// Records the events and the name of the thread they arrive on.
class Recorder : public uni::IfNetIfNotifications {
public:
    void onNetIfEvent(uint32_t index, NetIfEvent event) override
    {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        const std::lock_guard lock(mutex_);
        events_.emplace_back(index, event);
        thread_ = name;
        changed_.notify_all();
    }
    // Waits until n events arrived; the limit only guards against a hang.
    std::vector<Event> waitFor(size_t n)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return events_.size() >= n; });
        return events_;
    }
    std::string thread()
    {
        const std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    std::string thread_;
};

// Hands the monitor one end of a datagram socket pair; the test writes to the other.
class SocketPairOpener {
public:
    ~SocketPairOpener()
    {
        for (int fd : peers_)
            ::close(fd);
    }
    uni::NetlinkSocketOpener opener()
    {
        return [this]() {
            ++opened;
            if (fail)
                return -1;
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds) != 0)
                return -1;
            peers_.push_back(fds[1]);
            return fds[0];
        };
    }
    void send(const Bytes& bytes) const
    {
        ASSERT_EQ(::send(peers_.back(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }

    int opened = 0;
    bool fail = false;

private:
    std::vector<int> peers_;
};

TEST(NetIfMonitor, DeliversEventsOnItsThread)
{
    SocketPairOpener sockets;
    auto recorder = std::make_shared<Recorder>();
    uni::NetIfMonitor monitor(sockets.opener());
    monitor.setObserver(recorder);
    EXPECT_FALSE(monitor.isRunning());
    monitor.start();
    ASSERT_TRUE(monitor.isRunning());
    const Bytes local = attribute(kIfaLocal, 4);
    sockets.send(concat({addressMessage(kNewAddress, 2, {local}), addressMessage(kDeleteAddress, 3, {local})}));
    sockets.send(Bytes(8, 0)); // shorter than a header: ignored
    sockets.send(addressMessage(kNewAddress, 4, {local}));
    EXPECT_EQ(recorder->waitFor(3),
              (std::vector<Event>{{2, NetIfEvent::Add}, {3, NetIfEvent::Delete}, {4, NetIfEvent::Add}}));
    EXPECT_EQ(recorder->thread(), "netif_monitor");
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
}

TEST(NetIfMonitor, StartAndStopAreIdempotent)
{
    SocketPairOpener sockets;
    {
        uni::NetIfMonitor monitor(sockets.opener());
        monitor.stop();
        monitor.start();
        monitor.start();
        EXPECT_EQ(sockets.opened, 1);
        EXPECT_TRUE(monitor.isRunning());
        monitor.stop();
        monitor.stop();
        EXPECT_FALSE(monitor.isRunning());

        // Started again, it reports again.
        auto recorder = std::make_shared<Recorder>();
        monitor.setObserver(recorder);
        monitor.start();
        EXPECT_EQ(sockets.opened, 2);
        sockets.send(addressMessage(kNewAddress, 9, {attribute(kIfaLocal, 4)}));
        EXPECT_EQ(recorder->waitFor(1), (std::vector<Event>{{9, NetIfEvent::Add}}));
        // Left running: the destructor stops it.
    }
    EXPECT_EQ(sockets.opened, 2);
}

TEST(NetIfMonitor, FailedOpenLeavesItStopped)
{
    SocketPairOpener sockets;
    sockets.fail = true;
    uni::NetIfMonitor monitor(sockets.opener());
    monitor.start();
    EXPECT_FALSE(monitor.isRunning());
    monitor.stop();
    uni::NetIfMonitor without{uni::NetlinkSocketOpener()};
    without.start();
    EXPECT_FALSE(without.isRunning());
}

TEST(NetIfMonitor, ObserverGoneDropsEvents)
{
    SocketPairOpener sockets;
    uni::NetIfMonitor monitor(sockets.opener());
    monitor.notify(1, NetIfEvent::Add); // no observer at all
    auto recorder = std::make_shared<Recorder>();
    monitor.setObserver(recorder);
    monitor.notify(1, NetIfEvent::Add);
    EXPECT_EQ(recorder->waitFor(1), (std::vector<Event>{{1, NetIfEvent::Add}}));

    monitor.start();
    recorder.reset();
    monitor.notify(2, NetIfEvent::Delete);
    sockets.send(addressMessage(kNewAddress, 3, {attribute(kIfaLocal, 4)}));
    monitor.stop();
}

TEST(NetIfMonitor, OpensARoutingSocket)
{
    const int fd = uni::openNetlinkSocket();
    if (fd < 0)
        GTEST_SKIP() << "no routing netlink socket here: " << std::strerror(errno);
    ::close(fd);
    uni::NetIfMonitor monitor;
    monitor.start();
    EXPECT_TRUE(monitor.isRunning());
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
}

constexpr const char* kInNamespace = "QN_NETIF_MONITOR_IN_NETNS";
constexpr int kNoNamespace = 77;

int ioctlOn(const char* name, unsigned long request, ifreq& request_data)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    std::strncpy(request_data.ifr_name, name, IFNAMSIZ - 1);
    const int result = ::ioctl(fd, request, &request_data);
    ::close(fd);
    return result;
}

bool setUp(const char* name, bool up)
{
    ifreq flags{};
    if (ioctlOn(name, SIOCGIFFLAGS, flags) != 0)
        return false;
    flags.ifr_flags = static_cast<short>(up ? flags.ifr_flags | IFF_UP : flags.ifr_flags & ~IFF_UP);
    return ioctlOn(name, SIOCSIFFLAGS, flags) == 0;
}

// Adds and removes an address in a network namespace of its own: nothing on the host changes.
TEST(NetIfMonitorLive, ReportsAddressesAddedAndRemoved)
{
    if (std::getenv(kInNamespace) == nullptr) {
        // Run this test again, alone, in a child process with a private network namespace.
        const std::string exe = "/proc/self/exe";
        const std::string filter = "--gtest_filter=NetIfMonitorLive.ReportsAddressesAddedAndRemoved";
        std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        std::string marker = std::string(kInNamespace) + "=1";
        std::vector<char*> envp;
        for (char** e = environ; *e != nullptr; ++e)
            envp.push_back(*e);
        envp.push_back(marker.data());
        envp.push_back(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::unshare(CLONE_NEWNET) != 0)
                ::_exit(kNoNamespace);
            ::execve(exe.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNoNamespace)
            GTEST_SKIP() << "this machine gives no private network namespace (unshare needs CAP_SYS_ADMIN): "
                            "the live interface monitor is not tested";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the test failed inside its network namespace (output above)";
        return;
    }

    ASSERT_TRUE(setUp("lo", true)) << std::strerror(errno);
    const uint32_t lo = if_nametoindex("lo");
    ASSERT_NE(lo, 0u);
    auto recorder = std::make_shared<Recorder>();
    uni::NetIfMonitor monitor;
    monitor.setObserver(recorder);
    monitor.start();
    ASSERT_TRUE(monitor.isRunning());

    ifreq alias{};
    auto* address = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
    address->sin_family = AF_INET;
    ASSERT_EQ(inet_pton(AF_INET, "10.201.7.3", &address->sin_addr), 1);
    ASSERT_EQ(ioctlOn("lo:7", SIOCSIFADDR, alias), 0) << std::strerror(errno);
    EXPECT_EQ(recorder->waitFor(1), (std::vector<Event>{{lo, NetIfEvent::Add}}));

    ASSERT_TRUE(setUp("lo:7", false)) << std::strerror(errno);
    EXPECT_EQ(recorder->waitFor(2), (std::vector<Event>{{lo, NetIfEvent::Add}, {lo, NetIfEvent::Delete}}));
    monitor.stop();
}

} // namespace

} // namespace net_if_monitor_test
