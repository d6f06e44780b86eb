#pragma once

// The process-wide object of qorinet-sys: the options and network settings of the node, the
// chosen back-ends, the system-settings server and the main loop that carries out what that
// server asks for (new IP settings, setting the clocks, restarting the server daemon, rebooting
// the node).

#include "ctrl_link_watch.h"
#include "ip_settings_text.h"
#include "node_event_queue.h"
#include "node_server_ctrl_client.h"
#include "server_supervision.h"
#include "service.h"

#include "qorinet_api/common/src/eth_configuration.h"
#include "qorinet_api/system/src/qorinet_node_announce.h"
#include "qorinet_api/system/src/qorinet_system_server.h"
#include "uni/calendar_time.h"
#include "uni/command_runner.h"
#include "uni/log_severity.h"
#include "uni/singleton.h"

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace qorinet_sys {

// Host facilities of the node system; the defaults are the real ones.
struct NodeSystemHost {
    std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>();
    uni::IfSystemClockAccess* clock = nullptr;  // null: settimeofday
    std::shared_ptr<qorinet_api::IfNetIfProvider> interfaces = std::make_shared<qorinet_api::UniNetIfProxy>();
    // Prefixed to the configuration files of the Ethernet back-ends ("" on the node; with
    // --debugsim, "" stands for a sandbox below the current directory).
    std::string root;
    // Builds the Ethernet back-end the options chose; empty: the real one.
    std::function<std::shared_ptr<qorinet_api::IfEthConfiguration>(bool systemd, qorinet_api::EthConfigurationHost)>
        makeEthConfiguration;
    std::function<void(uint32_t)> sleepMs;  // empty: uni::sleepMs
    std::function<uint64_t()> wallClockUs;  // empty: uni::nowUs
    NodeEventQueue::Clock monotonicUs;      // empty: the system's monotonic clock
    std::function<std::string()> programPath;
    std::function<void(int)> exitProcess;  // empty: std::exit
    std::ostream* out = &std::cout;
    std::ostream* err = &std::cerr;
    // Interfaces and sleep are taken from above.
    qorinet_api::QORINetSystemServerHost server;
    qorinet_api::NodeAnnounceHost announce;
    CtrlClientSettings ctrlClient;
    bool installSignalHandlers = true;
};

class NodeSystem : public uni::Singleton<NodeSystem> {
public:
    static constexpr int32_t kNetworkAuto = 1;
    static constexpr int32_t kNetworkSelectedIf = 0;
    static constexpr size_t kEventDataSize = 1024;
    static constexpr uint64_t kAddressWaitUs = 20'000'000;
    static constexpr uint32_t kAddressPassMs = 250;

    explicit NodeSystem(NodeSystemHost host = {});
    ~NodeSystem() override;

    // Ends the process for "help" (1) and for bad options (2).
    void parseOptions(int argc, const char* const* argv);
    // Waits until the node has an address and a netmask; false when a stop signal ended the
    // wait (the process then ends with 0, as on a signal while it serves).
    bool gatherNetworkSettings();
    void createSystemServer();
    // False when the new server cannot serve (said on stderr and in the log).
    bool restartSystemServer();
    // Once a stop signal came, neither daemon is restarted (see reportActsNotDone).
    void applyIpSettings();
    // Sets the clock to the moment of the current event, as much later as the event waited,
    // and, once the system clock took it, runs what follows a clock setting.
    void applyDateTime();
    // The main loop: 1 when the system-settings server cannot serve, 0 after a stop signal (the
    // steps of an act it cut short and the acts still waiting then are named in the log).
    int run(const std::string& version);
    // Called once, when the system-settings server first serves (before the server daemon is
    // started as a child).
    void whenServing(std::function<void()> notice) { servingNotice_ = std::move(notice); }
    // One pass of the main loop; false when no event was there.
    bool loopOnce();

    void rebootNode();
    void restartQorinetSrv();
    void restartQorinetSys();
    void startServerChild();

    const std::string& address() const { return address_; }
    const std::string& netmask() const { return netmask_; }
    const std::string& interfaceName() const { return interfaceName_; }
    const std::string& hardwareAddress() const { return hardwareAddress_; }
    uint32_t port() const { return port_; }
    bool daemonFlag() const { return daemon_; }
    int32_t logLevel() const { return logLevel_; }
    // A bad option value and what was taken instead, to be said once the log is open.
    const std::vector<std::string>& optionWarnings() const { return optionWarnings_; }
    int32_t networkMode() const { return networkMode_; }
    bool dhcp() const { return dhcp_; }
    bool ipv6() const { return ipv6_; }
    bool systemdSelected() const { return systemdSelected_; }
    bool startChild() const { return startChild_; }
    const SupervisionSettings& supervisionSettings() const { return supervisionSettings_; }
    const std::shared_ptr<qorinet_api::IfEthConfiguration>& ethConfig() const { return ethConfig_; }
    const std::shared_ptr<IfService>& serverService() const { return serverService_; }
    const std::shared_ptr<IfService>& ownService() const { return ownService_; }
    NodeEventQueue& eventQueue() { return eventQueue_; }
    const std::vector<uint8_t>& eventData() const { return eventData_; }
    qorinet_api::QORINetSystemServer* systemServer() const { return systemServer_.get(); }
    NodeServerCtrlClient& ctrlClient() { return ctrlClient_; }

private:
    // --debugsim: commands and clock settings are printed, files go below a sandbox root.
    void enterDryRun();
    void chooseBackends();
    void readInterfaceAddress(std::string& interfaceName);
    void pause(uint32_t milliseconds) const;
    // False, early, once a stop signal came.
    bool pauseUnlessStopped(uint32_t milliseconds) const;
    uint64_t nowUs() const;
    void handleEvent();
    // The payload of the current event.
    std::string eventText() const;
    void destroySystemServer();
    void reportActsNotDone();
    uni::IfSystemClockAccess& clock() const;

    NodeSystemHost host_;
    bool sysvSelected_ = true;
    bool systemdSelected_ = false;
    std::shared_ptr<qorinet_api::IfEthConfiguration> ethConfig_;
    std::shared_ptr<IfService> serverService_;
    std::shared_ptr<IfService> ownService_;
    std::string version_;
    int32_t networkMode_ = kNetworkAuto;
    std::string interfaceName_;
    std::string address_;
    std::string netmask_;
    uint32_t port_ = 9237;
    bool dhcp_ = false;
    bool ipv4_ = true;
    bool ipv6_ = false;
    std::string hardwareAddress_;
    bool daemon_ = false;
    SupervisionSettings supervisionSettings_;
    bool startChild_ = false;
    NodeEventQueue eventQueue_ {host_.monotonicUs};
    int32_t eventId_ = 0;
    uint32_t eventLength_ = 0;
    uint64_t eventPostedUs_ = 0;  // the queue's clock
    std::vector<uint8_t> eventData_ = std::vector<uint8_t>(kEventDataSize, 0);
    // What a stop signal left undone of the act it came in, as the warning at the end names it.
    std::string stepsCutShort_;
    std::shared_ptr<qorinet_api::QORINetNodeAnnounce> announcer_;
    std::unique_ptr<qorinet_api::QORINetSystemServer> systemServer_;
    int32_t logLevel_ = uni::log::UniLogSeverityLevel::INFO;
    std::vector<std::string> optionWarnings_;
    std::unique_ptr<ServerSupervision> supervision_;
    std::unique_ptr<uni::IfSystemClockAccess> dryRunClock_;
    NodeServerCtrlClient ctrlClient_;
    CtrlLinkWatch ctrlLink_ {ctrlClient_, *host_.err};
    std::function<void()> servingNotice_;
};

} // namespace qorinet_sys
