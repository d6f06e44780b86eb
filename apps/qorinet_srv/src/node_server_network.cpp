// The node server's address settings: the wait for a usable address, the address display and
// the reset requests of the panel's reset button.
#include "qorinet_srv/src/node_server.h"

#include "qorinet_srv/src/qnsrv_logger.h"
#include "uni/stop_signals.h"

#include <fmt/format.h>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace qorinet_srv {

namespace node_network_detail {

// The kernel's scheduling attribute record (48 bytes).
struct SchedulingAttributes {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};
static_assert(sizeof(SchedulingAttributes) == 48);

void printRealtimeReport()
{
    SchedulingAttributes attributes {};
    attributes.size = sizeof attributes;
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0)
        attributes = SchedulingAttributes {};
    static const char* const policies[] = {"OTHER", "FIFO", "RR", "BATCH", "ISO", "IDLE", "DEADLINE"};
    printNodeLine("Realtime support enabled:");
    if (attributes.policy <= 6)
        printNodeLine(fmt::format(" - Schedule policy: {}, priority: {}", policies[attributes.policy], attributes.priority));
    else
        printNodeLine(fmt::format(" - Schedule priority: {}", attributes.priority));
    if (attributes.nice != 0)
        printNodeLine(fmt::format(" - Schedule nice: {}", attributes.nice));
    if (attributes.policy == 6)
        printNodeLine(fmt::format(" - Schedule runtime: {}, dealine: {}, period: {}", attributes.runtime, attributes.deadline,
                        attributes.period));
}

} // namespace node_network_detail

using namespace node_network_detail;

bool NodeServer::waitForAddress()
{
    const uint32_t start = host_.tickMs();
    const std::string asked = address;
    WatchdogKickSchedule schedule(start);
    logServerInfo(fmt::format("Network configuration: --ipv4 = {}  --ipv6 = {}", useIpv4 ? 1 : 0, useIpv6 ? 1 : 0));
    if (!address.empty())
        logServerInfo(fmt::format("Waiting for valid address  = {} ({}, {})", address, netmask, interfaceName));
    else
        logServerInfo(fmt::format("Waiting for valid address ...  ({})", interfaceName));

    // Before the panel link exists (daemon mode) nothing watches the node yet.
    WatchdogNone unwatched;
    IfWatchdog& dog = watchdog ? *watchdog : unwatched;
    int kicksLeft = 3;
    while ((address.empty() || netmask.empty()) && kicksLeft > 0 && uni::stopSignalReceived() == 0) {
        if (schedule.kickIfDue(dog, host_.tickMs()))
            --kicksLeft;
        if (ethConfig)
            ethConfig->getCurrentAddress(interfaceName, address, netmask, useIpv6 ? 1 : 0, hardwareAddress);
        if (!address.empty() && !netmask.empty())
            break;
        host_.sleepMs(500);
    }
    dog.kick();

    std::string holder = interfaceName;
    if ((address.empty() || netmask.empty()) && ethConfig) {
        std::string loopback = "lo";
        ethConfig->getCurrentAddress(loopback, address, netmask, 0, hardwareAddress);
        logServerInfo("IF(fallback)  = lo " + address);
        holder = loopback;
    }
    const bool interfaceDhcp = ethConfig && ethConfig->isDhcp(interfaceName);
    logServerInfo(networkSelection == AUTO ? "NET   = AUTO" : "NET   = SELECTED_IF");
    logServerInfo("IF    = " + interfaceName);
    logServerInfo("IP    = " + address);
    logServerInfo("MASK  = " + netmask);
    logServerInfo(fmt::format("DHCP = {}", interfaceDhcp ? 1 : 0));
    printNodeLine(fmt::format("  Delay [{}]: {} ms", interfaceName, static_cast<uint32_t>(host_.tickMs() - start)));
    // An address given without a netmask gives way to the interface's own: say which is used.
    if (!asked.empty() && asked != address) {
        const std::string used = fmt::format("  Address [{}]: {} is used, the address {} holds; {} (--addr, --debugsim) "
                                             "is kept only with --mask",
                                             interfaceName, address, holder, asked);
        printNodeLine(used);
        logServerInfo(used);
    }
    dhcp = interfaceDhcp;
    if (realtime)
        printRealtimeReport();
    return true;
}

void NodeServer::updateNetworkConfig()
{
    logServerInfo("updateNetworkConfig");
    dhcp = ethConfig && ethConfig->isDhcp(interfaceName);
    if (networkSelection != AUTO)
        logNetwork();
    if (server)
        server->setDhcp(dhcp);
}

NodeServer::AddressClasses NodeServer::classifyAddresses(const uni::IpAddressPairVec& addresses)
{
    AddressClasses classes;
    for (const auto& pair : addresses) {
        const std::string& text = pair.getAddress();
        if (text.rfind("127.0.0.1", 0) == 0)
            classes.loopback = pair;
        else if (text.rfind("169.254.", 0) == 0)
            classes.linkLocal = pair;
        else
            classes.main = pair;
    }
    return classes;
}

void NodeServer::showAddresses(const uni::IpAddressPairVec& addresses)
{
    const AddressClasses classes = classifyAddresses(addresses);
    auto netmaskOf = [](const uni::IpAddressPair& pair) {
        return pair.isEmpty() ? std::string() : pair.getNetmaskText();
    };
    logServerInfo("IP   (main) = " + classes.main.getAddress());
    logServerInfo("MASK (main) = " + netmaskOf(classes.main));
    logServerInfo("IP   (ll)   = " + classes.linkLocal.getAddress());
    logServerInfo("MASK (ll)   = " + netmaskOf(classes.linkLocal));
    logServerInfo("IP   (lo)   = " + classes.loopback.getAddress());
    logServerInfo("MASK (lo)   = " + netmaskOf(classes.loopback));
    if (!firmware)
        return;
    const uni::IpAddressPair& shown = classes.shown();
    firmware->setFrontPageAddress(shown.getAddress());
    firmware->setAddress(shown.getAddress());
    firmware->setNetmask(netmaskOf(shown));
    if (!classes.linkLocal.isEmpty())
        firmware->setLLAddress(classes.linkLocal.getAddress());
    firmware->showIPAddress();
}

void NodeServer::eventResetRequest(int32_t id)
{
    if (firmware) {
        firmware->disableDeviceResetButton();
        firmware->showConnectingInfo();
    }
    if (interfaceName.empty())
        interfaceName = kDefaultEthInterface;
    const bool toDhcp = id == GOV_EVENT_RESET_TO_DHCP;
    if (toDhcp) {
        printEvent("EVENT: RESET_REQUEST --> DHCP");
        address.clear();
        netmask.clear();
    } else {
        printEvent("EVENT: RESET_REQUEST --> DEFAULTIP");
        address = kDefaultEthAddress;
        netmask = kDefaultEthNetmask;
    }
    dhcp = toDhcp;
    const bool ok = ethConfig && ethConfig->applyIpSettings(interfaceName, address, netmask, toDhcp);
    if (ok) {
        printEvent("EVENT: RESET_REQUEST --> SUCCESS");
        ethConfig->getCurrentAddress(interfaceName, address, netmask, 0, hardwareAddress);
    } else {
        printEvent("EVENT: RESET_REQUEST --> FAILURE");
    }
    startServer();
}

} // namespace qorinet_srv
