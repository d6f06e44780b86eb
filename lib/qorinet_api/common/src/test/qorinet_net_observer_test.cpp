#include "qorinet_api/common/src/qorinet_net_observer.h"

#include "testing/capturing_log_backend.h"
#include "testing/fake_net_if_provider.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace qorinet_net_observer_test {

using qn_testing::FakeNetIfProvider;
using namespace qorinet_api;
using uni::IpAddressPair;
using uni::IpAddressPairVec;

constexpr uint32_t kLo = 1;
constexpr uint32_t kEth0 = 2;
constexpr uint32_t kEth1 = 3;

class NetInterfaceObserverTest : public ::testing::Test {
protected:
    NetInterfaceObserverTest()
    {
        provider->addInterface("lo", kLo, FakeNetIfProvider::kLoopback)
            .addAddress(FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
        auto& eth0 = provider->addInterface("eth0", kEth0, FakeNetIfProvider::kBroadcast);
        eth0.addAddress(FakeNetIfProvider::ipv6("fe80::1"));
        eth0.addAddress(FakeNetIfProvider::ipv4("192.168.1.10", "255.255.255.0"));
    }

    std::vector<std::string> lines() const { return log.messages("qnnetobs"); }

    std::shared_ptr<FakeNetIfProvider> provider = std::make_shared<FakeNetIfProvider>();
    qn_testing::CapturingLogBackend log;
};

const IpAddressPair kLoopback("127.0.0.1", std::string("255.0.0.0"));
const IpAddressPair kEth0Address("192.168.1.10", std::string("255.255.255.0"));

TEST_F(NetInterfaceObserverTest, FreshObserverKnowsEveryIpv4AddressInInterfaceOrder)
{
    NetInterfaceObserver observer(provider);
    EXPECT_EQ(observer.knownAddresses(), (IpAddressPairVec {kLoopback, kEth0Address}));
}

TEST_F(NetInterfaceObserverTest, ConfiguredModeKnowsOnlyExactlyMatchingPairs)
{
    NetInterfaceObserver observer(provider);
    observer.configure({kEth0Address}, NetInterfaceObserver::kConfiguredOnly);
    EXPECT_EQ(observer.knownAddresses(), IpAddressPairVec {kEth0Address});

    observer.configure({IpAddressPair("192.168.1.10", std::string("255.255.0.0"))}, NetInterfaceObserver::kConfiguredOnly);
    EXPECT_TRUE(observer.knownAddresses().empty());
}

TEST_F(NetInterfaceObserverTest, DeleteReports)
{
    NetInterfaceObserver observer(provider);
    EXPECT_EQ(observer.classify(99, 2), IGNORE_ITF);
    EXPECT_EQ(lines(), std::vector<std::string> {"NetInterfaceAction::IGNORE_ITF"});

    // Two addresses on one interface: the deleted one goes, the other stays served.
    const IpAddressPair second("10.0.0.1", std::string("255.0.0.0"));
    provider->interface(kEth0).addAddress(FakeNetIfProvider::ipv4("10.0.0.1", "255.0.0.0"));
    observer.refresh();
    provider->removeAddress(kEth0, "10.0.0.1");
    log.clear();
    EXPECT_EQ(observer.classify(kEth0, 2), REMOVAL);
    EXPECT_EQ(lines(), std::vector<std::string> {"NetInterfaceAction::REMOVAL"});
    EXPECT_EQ(observer.removedAddresses(), IpAddressPairVec {second});
    EXPECT_EQ(observer.knownAddresses(), (IpAddressPairVec {kLoopback, kEth0Address}));

    // A deletion of an address that was never served removes nothing.
    log.clear();
    EXPECT_EQ(observer.classify(kEth0, 2), IGNORE_ITF);
    EXPECT_EQ(lines(), std::vector<std::string> {"NetInterfaceAction::IGNORE_ITF"});
    EXPECT_TRUE(observer.removedAddresses().empty());
    EXPECT_EQ(observer.knownAddresses(), (IpAddressPairVec {kLoopback, kEth0Address}));

    // The same address with another mask is another pair: the served one is gone.
    provider->removeAddress(kEth0, "192.168.1.10");
    provider->interface(kEth0).addAddress(FakeNetIfProvider::ipv4("192.168.1.10", "255.255.0.0"));
    EXPECT_EQ(observer.classify(kEth0, 2), REMOVAL);
    EXPECT_EQ(observer.removedAddresses(), IpAddressPairVec {kEth0Address});
    EXPECT_EQ(observer.knownAddresses(), IpAddressPairVec {kLoopback});
}

TEST_F(NetInterfaceObserverTest, AnInterfaceThatIsGoneTakesAllItsAddresses)
{
    const IpAddressPair second("10.0.0.1", std::string("255.0.0.0"));
    provider->interface(kEth0).addAddress(FakeNetIfProvider::ipv4("10.0.0.1", "255.0.0.0"));
    NetInterfaceObserver observer(provider);
    provider->removeInterface(kEth0);
    EXPECT_EQ(observer.classify(kEth0, 2), REMOVAL);
    EXPECT_EQ(observer.removedAddresses(), (IpAddressPairVec {kEth0Address, second}));
    EXPECT_EQ(observer.knownAddresses(), IpAddressPairVec {kLoopback});

    // So does every address when the enumeration fails.
    provider->interfaces.clear();
    EXPECT_EQ(observer.classify(kLo, 2), REMOVAL);
    EXPECT_EQ(observer.removedAddresses(), IpAddressPairVec {kLoopback});
    EXPECT_TRUE(observer.knownAddresses().empty());
}

TEST_F(NetInterfaceObserverTest, ConfiguredModeDeletionKeepsTheOtherConfiguredPair)
{
    const IpAddressPair second("192.168.2.20", std::string("255.255.255.0"));
    provider->interface(kEth0).addAddress(FakeNetIfProvider::ipv4("192.168.2.20", "255.255.255.0"));
    NetInterfaceObserver observer(provider);
    observer.configure({kEth0Address, second}, NetInterfaceObserver::kConfiguredOnly);
    provider->removeAddress(kEth0, "192.168.1.10");
    EXPECT_EQ(observer.classify(kEth0, 2), REMOVAL);
    EXPECT_EQ(observer.removedAddresses(), IpAddressPairVec {kEth0Address});
    EXPECT_EQ(observer.knownAddresses(), IpAddressPairVec {second});
}

TEST_F(NetInterfaceObserverTest, AddReportsOnAKnownInterface)
{
    NetInterfaceObserver observer(provider);
    EXPECT_EQ(observer.classify(kEth0, 1), IGNORE_ITF);
    EXPECT_EQ(lines(), std::vector<std::string> {"NetInterfaceAction::UPDATE"});

    const IpAddressPair second("192.168.2.20", std::string("255.255.255.0"));
    provider->interface(kEth0).addAddress(FakeNetIfProvider::ipv4("192.168.2.20", "255.255.255.0"));
    EXPECT_EQ(observer.classify(kEth0, 1), UPDATE);
    EXPECT_EQ(observer.addedAddresses(), (IpAddressPairVec {kEth0Address, second}));
    EXPECT_EQ(observer.removedAddresses(), IpAddressPairVec {kEth0Address});
    EXPECT_EQ(observer.knownAddresses(), (IpAddressPairVec {kLoopback, kEth0Address, second}));
}

TEST_F(NetInterfaceObserverTest, AddReportsOnNewInterfaces)
{
    NetInterfaceObserver observer(provider);
    provider->addInterface("eth1", kEth1, FakeNetIfProvider::kBroadcast);
    EXPECT_EQ(observer.classify(kEth1, 1), IGNORE_ITF);
    EXPECT_TRUE(lines().empty());

    provider->interface(kEth1).addAddress(FakeNetIfProvider::ipv4("172.16.0.1", ""));
    EXPECT_EQ(observer.classify(kEth1, 1), IGNORE_ITF);
    EXPECT_EQ(lines(), std::vector<std::string> {"NetInterfaceAction::IGNORE_ITF"});

    provider->interface(kEth1).addAddress(FakeNetIfProvider::ipv6("fe80::2"));
    provider->interface(kEth1).addAddress(FakeNetIfProvider::ipv4("172.16.0.2", "255.255.0.0"));
    log.clear();
    EXPECT_EQ(observer.classify(kEth1, 1), ADDITION);
    EXPECT_EQ(lines(), std::vector<std::string> {"NetInterfaceAction::ADDITION"});
    EXPECT_EQ(observer.addedAddresses(), IpAddressPairVec {IpAddressPair("172.16.0.2", std::string("255.255.0.0"))});
    EXPECT_TRUE(observer.removedAddresses().empty());

    // The lists describe the last report only; a refresh leaves them alone.
    observer.refresh();
    EXPECT_EQ(observer.addedAddresses().size(), 1u);
    EXPECT_EQ(observer.classify(99, 2), IGNORE_ITF);
    EXPECT_TRUE(observer.addedAddresses().empty());
}

TEST_F(NetInterfaceObserverTest, ConfiguredModeReportTakesEveryAddressOfTheInterface)
{
    NetInterfaceObserver observer(provider);
    observer.configure({kEth0Address}, NetInterfaceObserver::kConfiguredOnly);
    const IpAddressPair extra("192.168.9.9", std::string("255.255.255.0"));
    provider->interface(kEth0).addAddress(FakeNetIfProvider::ipv4("192.168.9.9", "255.255.255.0"));
    EXPECT_EQ(observer.classify(kEth0, 1), UPDATE);
    EXPECT_EQ(observer.addedAddresses(), (IpAddressPairVec {kEth0Address, extra}));
    EXPECT_EQ(observer.knownAddresses(), (IpAddressPairVec {kEth0Address, extra}));
    observer.refresh();
    EXPECT_EQ(observer.knownAddresses(), IpAddressPairVec {kEth0Address});

    // An interface without a configured address is not served, wherever it comes in the list.
    provider->addInterface("eth1", kEth1, FakeNetIfProvider::kBroadcast)
        .addAddress(FakeNetIfProvider::ipv4("10.1.1.1", "255.0.0.0"));
    EXPECT_EQ(observer.classify(kEth1, 1), IGNORE_ITF);
    EXPECT_EQ(observer.classify(kLo, 1), IGNORE_ITF);
}

TEST_F(NetInterfaceObserverTest, OtherModesKnowNothingAndIgnoreEveryReport)
{
    NetInterfaceObserver observer(provider);
    observer.configure({kEth0Address}, 7);
    EXPECT_TRUE(observer.knownAddresses().empty());
    for (int event : {0, 1, 2, 3}) {
        EXPECT_EQ(observer.classify(kEth0, event), IGNORE_ITF);
        EXPECT_EQ(observer.classify(kLo, event), IGNORE_ITF);
    }
    EXPECT_TRUE(observer.knownAddresses().empty());
}

bool writeProcFile(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    return !file.fail() || std::string(path) == "/proc/self/setgroups";
}

// Runs body in a child process inside a new user and network namespace; the child's exit code
// is body's. Skips where no namespace can be made.
int runInNetworkNamespace(int (*body)())
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            ::_exit(77);
        // Root inside the new namespace, so that the programs it starts keep their rights.
        if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

int addAndDeleteOnLoopback()
{
    const int run = std::system("ip link set lo up >/dev/null 2>&1");
    if (run != 0)
        return 77;
    const uint32_t lo = ::if_nametoindex("lo");
    NetInterfaceObserver observer(std::make_shared<UniNetIfProxy>());
    if (observer.knownAddresses() != IpAddressPairVec {kLoopback})
        return 1;
    if (std::system("ip addr add 10.9.8.7/24 dev lo") != 0)
        return 77;
    if (observer.classify(lo, 1) != UPDATE)
        return 2;
    if (observer.knownAddresses() != (IpAddressPairVec {kLoopback, IpAddressPair("10.9.8.7", std::string("255.255.255.0"))}))
        return 3;
    if (std::system("ip addr del 10.9.8.7/24 dev lo") != 0)
        return 77;
    // The loopback's own address stays: only the deleted one goes.
    if (observer.classify(lo, 2) != REMOVAL
        || observer.removedAddresses() != IpAddressPairVec {IpAddressPair("10.9.8.7", std::string("255.255.255.0"))})
        return 4;
    if (observer.knownAddresses() != IpAddressPairVec {kLoopback})
        return 5;
    return 0;
}

// The real enumeration in a throwaway namespace: the host's own interfaces are never touched.
TEST(NetInterfaceObserverNamespace, AddressAddedAndDeletedOnLoopback)
{
    if (::access("/usr/sbin/ip", X_OK) != 0 && ::access("/sbin/ip", X_OK) != 0)
        GTEST_SKIP() << "no ip program to change addresses with";
    const int result = runInNetworkNamespace(&addAndDeleteOnLoopback);
    if (result == 77)
        GTEST_SKIP() << "no unprivileged network namespace on this host";
    EXPECT_EQ(result, 0);
}

} // namespace qorinet_net_observer_test
