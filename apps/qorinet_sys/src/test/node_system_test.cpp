#include "node_system.h"

#include "dry_run.h"
#include "qorinet_api/common/src/eth_configuration_systemd.h"
#include "qorinet_api/common/src/eth_configuration_sysv.h"
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/test/sys_server_fixture.h"
#include "qorinet_api/system/src/test/sys_time_zone.h"
#include "testing/capturing_log_backend.h"
#include "testing/fake_command_runner.h"
#include "testing/fake_net_if_provider.h"
#include "testing/temp_dir.h"
#include "uni/net/test/loopback.h"
#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace node_system_test {

using qn_testing::FakeCommandRunner;
using qn_testing::FakeNetIfProvider;
using qorinet_sys::NodeSystem;

// Records what the node system asks of the Ethernet configuration; addresses come from the
// fake interface list as on the node.
class NodeSysFakeEth : public qorinet_api::IfEthConfiguration {
public:
    explicit NodeSysFakeEth(qorinet_api::EthConfigurationHost host) : IfEthConfiguration(std::move(host)) {}
    bool isDhcp(const std::string&) override { return dhcpAnswer; }
    bool setStaticAddress(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&) override
    {
        return true;
    }
    bool setDhcp(const std::string&) override { return true; }
    bool applyIpSettings(const std::string& interfaceName, const std::string& address, const std::string& netmask,
                         bool dhcp) override
    {
        applied.push_back(interfaceName + " " + address + " " + netmask + (dhcp ? " dhcp" : " static"));
        if (onApply)
            onApply();
        return true;
    }
    bool fixSettings() override { return false; }
    bool restartNetwork() override { return true; }

    bool dhcpAnswer = false;
    std::vector<std::string> applied;
    std::function<void()> onApply;
};

struct NodeSysExit {
    int code;
};

// The settings of the wall clock, in the order they were made.
class NodeSysClock : public uni::IfSystemClockAccess {
public:
    bool hasCapability(int32_t, int32_t) override { return true; }
    bool raiseCapability(int32_t, int32_t) override { return true; }
    bool dropCapability(int32_t, int32_t) override { return true; }
    bool setClock(int64_t seconds, int64_t microseconds) override
    {
        settings.push_back({seconds, microseconds});
        return takes;
    }
    std::vector<std::pair<int64_t, int64_t>> settings;  // asked for, also those refused
    bool takes = true;
};

class NodeSysTest : public ::testing::Test {
protected:
    NodeSysTest()
    {
        interfaces->addInterface("lo", 1, FakeNetIfProvider::kLoopback)
            .addAddress(FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
    }
    // No stop a test played is left for the next one.
    ~NodeSysTest() override { uni::takeStopSignal(); }

    qorinet_sys::NodeSystemHost host(bool fakeEth = true)
    {
        qorinet_sys::NodeSystemHost host;
        host.runner = runner;
        host.clock = &clock;
        host.interfaces = interfaces;
        host.root = temp.path().string();
        if (fakeEth) {
            host.makeEthConfiguration = [this](bool, qorinet_api::EthConfigurationHost ethHost) {
                eth = std::make_shared<NodeSysFakeEth>(std::move(ethHost));
                return eth;
            };
        }
        host.sleepMs = [this](uint32_t ms) {
            sleeps.push_back(ms);
            clockUs += ms * 1000ull;
            if (onSleep)
                onSleep(ms);
        };
        host.wallClockUs = [this] { return clockUs; };
        host.monotonicUs = [this] { return clockUs; };
        host.exitProcess = [](int code) { throw NodeSysExit {code}; };
        host.out = &out;
        host.err = &err;
        host.installSignalHandlers = false;
        // The main loop's connects go where nobody listens, not to a server daemon of this host.
        host.ctrlClient.port = 1;
        return host;
    }

    // A host for run: the server on free ports of 127.0.0.1, no announce, no server daemon.
    qorinet_sys::NodeSystemHost runnableHost()
    {
        qorinet_sys::NodeSystemHost settings = host();
        settings.server.netlinkOpener = [] { return -1; };
        settings.server.requestGroup = "127.0.0.1";
        settings.server.requestPort = qorinet_api::sys_server_test::freePort(false);
        settings.announce.isRoot = [] { return false; };
        return settings;
    }
    static std::string portOption(uint16_t acceptPort)
    {
        return "--port=" + std::to_string(acceptPort - qorinet_api::QORINetSystemServer::kAcceptPortOffset);
    }

    std::unique_ptr<NodeSystem> node(std::vector<const char*> arguments, bool fakeEth = true)
    {
        auto system = std::make_unique<NodeSystem>(host(fakeEth));
        arguments.insert(arguments.begin(), "qorinet-sys");
        system->parseOptions(static_cast<int>(arguments.size()), arguments.data());
        return system;
    }

    void addEth0()
    {
        uni::net::NetInterface& eth0 = interfaces->addInterface("eth0", 2, FakeNetIfProvider::kBroadcast);
        eth0.addAddress(FakeNetIfProvider::ipv4("192.168.7.9", "255.255.255.0"));
        eth0.setHwAddress({0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f});
    }

    static void post(NodeSystem& system, int32_t id, const std::string& payload = {})
    {
        system.eventQueue().post(id, payload);
    }

    qn_testing::TempDir temp;
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    std::shared_ptr<FakeNetIfProvider> interfaces = std::make_shared<FakeNetIfProvider>();
    std::shared_ptr<NodeSysFakeEth> eth;
    std::ostringstream out;
    std::ostringstream err;
    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t)> onSleep;
    uint64_t clockUs = 1'000'000'000;
    NodeSysClock clock;
};

// Warnings of the node system's channel, in the order they were written.
std::vector<std::string> nodeWarnings(const qn_testing::CapturingLogBackend& log)
{
    std::vector<std::string> warnings;
    for (const qn_testing::CapturingLogBackend::Record& record : log.records())
        if (record.channel == "QNSYS" && record.level >= uni::log::UniLogSeverityLevel::WARNING)
            warnings.push_back(record.message);
    return warnings;
}

// ---- command line ----

TEST_F(NodeSysTest, OptionsAreAppliedInTheirOrder)
{
    auto defaults = node({});
    EXPECT_EQ(defaults->port(), 9237u);
    EXPECT_EQ(defaults->logLevel(), uni::log::UniLogSeverityLevel::INFO);
    EXPECT_EQ(defaults->networkMode(), NodeSystem::kNetworkAuto);
    EXPECT_TRUE(defaults->supervisionSettings().firmwareSupport);
    EXPECT_EQ(defaults->supervisionSettings().serialDevice, "/dev/ttyS1");
    EXPECT_EQ(defaults->supervisionSettings().baudRate, 38400u);
    EXPECT_FALSE(defaults->daemonFlag());
    EXPECT_FALSE(defaults->startChild());

    // debugsim comes after if, addr and nofw: it wins, and leaves the netmask alone.
    auto sim = node({"--if=eth1", "--addr", "10.1.1.1", "--mask=255.255.0.0", "--debugsim"});
    EXPECT_EQ(sim->interfaceName(), "lo");
    EXPECT_EQ(sim->address(), "127.0.0.2");
    EXPECT_EQ(sim->netmask(), "255.255.0.0");
    EXPECT_FALSE(sim->supervisionSettings().firmwareSupport);

    auto all = node({"-l", "Warning", "--noauto", "--port=9300", "-d", "--fwlog", "--serial=/dev/ttyUSB0",
                     "--baud", "115200", "--start-qorinet", "--ipv6"});
    EXPECT_EQ(all->logLevel(), uni::log::UniLogSeverityLevel::WARNING);
    EXPECT_EQ(all->networkMode(), NodeSystem::kNetworkSelectedIf);
    EXPECT_EQ(all->port(), 9300u);
    EXPECT_TRUE(all->daemonFlag());
    EXPECT_TRUE(all->supervisionSettings().firmwareLog);
    EXPECT_EQ(all->supervisionSettings().serialDevice, "/dev/ttyUSB0");
    EXPECT_EQ(all->supervisionSettings().baudRate, 115200u);
    EXPECT_TRUE(all->startChild());
    EXPECT_TRUE(all->ipv6());

    EXPECT_TRUE(all->optionWarnings().empty());

    // A word that names no level keeps its documented meaning, and says so.
    auto verbose = node({"--log=verbose"});
    EXPECT_EQ(verbose->logLevel(), uni::log::UniLogSeverityLevel::DEBUG);
    EXPECT_EQ(verbose->optionWarnings(),
              (std::vector<std::string> {"--log=verbose names no log level (scope, debug, trace, info, assert, "
                                         "warning, error, fatal); the log level is DEBUG"}));
}

TEST_F(NodeSysTest, BackEndsFollowTheInitSystem)
{
    auto sysv = node({"--sysv"}, false);
    EXPECT_NE(dynamic_cast<qorinet_api::EthConfigurationSysV*>(sysv->ethConfig().get()), nullptr);
    sysv->restartQorinetSrv();
    sysv->restartQorinetSys();
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"/etc/init.d/qorinet-srv.sh restart",
                                                                 "/etc/init.d/qorinet-sys.sh restart"}));

    // systemd wins over sysv; its network file is brought into shape first.
    auto systemd = node({"--sysv", "--systemd"}, false);
    EXPECT_TRUE(systemd->systemdSelected());
    EXPECT_NE(dynamic_cast<qorinet_api::EthConfigurationSystemD*>(systemd->ethConfig().get()), nullptr);
    const size_t before = runner->commandLines().size();
    systemd->restartQorinetSrv();
    systemd->restartQorinetSys();
    const std::vector<std::string> lines = runner->commandLines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "systemctl restart qorinet-srv.service");
    EXPECT_EQ(lines[before + 1], "systemctl restart qorinet-sys.service");
}

TEST_F(NodeSysTest, HelpAndBadOptionsEndTheProgram)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;    // -1: any non-zero code
        std::string shown;  // part of standard output and error
    };
    const std::vector<Case> cases {
        {{"--help"}, 1, "Allowed options"},
        {{"-h"}, 1, "--debugsim"},
        {{"--bogus"}, -1, "bogus"},
        {{"--port=nine"}, -1, "port"},
        {{"--log"}, -1, "log"},
    };
    uni::SpawnCommandRunner spawn;
    for (const Case& c : cases) {
        std::string script = "exec \"$0\"";
        for (const std::string& argument : c.arguments)
            script += " '" + argument + "'";
        script += " 2>&1";
        const uni::CommandResult result = spawn.run({"/bin/sh", "-c", script, QORINET_SYS_PROGRAM});
        SCOPED_TRACE(c.arguments.front());
        ASSERT_TRUE(result.started);
        ASSERT_FALSE(result.signalled);
        if (c.exitCode >= 0)
            EXPECT_EQ(result.exitStatus, c.exitCode);
        else
            EXPECT_NE(result.exitStatus, 0);
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("address:"), std::string::npos) << "start-up went on";
    }
}

// ---- network settings ----

TEST_F(NodeSysTest, GivenAddressAndMaskSkipTheWait)
{
    auto system = node({"--addr=10.0.0.5", "--mask=255.255.255.0"});
    interfaces->requests = 0;
    EXPECT_TRUE(system->gatherNetworkSettings());
    EXPECT_EQ(interfaces->requests, 0);
    EXPECT_EQ(system->address(), "10.0.0.5");
    EXPECT_TRUE(system->hardwareAddress().empty());
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(NodeSysTest, AnAddressAloneIsReplacedByTheInterfaces)
{
    uni::net::NetInterface& eth0 = interfaces->addInterface("eth0", 2, FakeNetIfProvider::kBroadcast);
    eth0.addAddress(FakeNetIfProvider::ipv4("192.168.7.9", "255.255.255.0"));
    eth0.setHwAddress({0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f});
    auto system = node({"--addr=10.0.0.5"});
    eth->dhcpAnswer = true;
    system->gatherNetworkSettings();
    EXPECT_EQ(system->interfaceName(), "eth0");
    EXPECT_EQ(system->address(), "192.168.7.9");
    EXPECT_EQ(system->netmask(), "255.255.255.0");
    EXPECT_EQ(system->hardwareAddress(), eth0.getHwAddressText());
    EXPECT_TRUE(system->dhcp());
    EXPECT_NE(out.str().find("  Delay [eth0]: 0ms"), std::string::npos) << out.str();
}

TEST_F(NodeSysTest, WithoutAnAddressLoopbackIsTakenAfterTwentySeconds)
{
    interfaces->addInterface("eth0", 2, FakeNetIfProvider::kBroadcast);
    auto system = node({"--if=eth0"});
    system->gatherNetworkSettings();
    EXPECT_EQ(system->address(), "127.0.0.1");
    EXPECT_EQ(system->netmask(), "255.0.0.0");
    EXPECT_EQ(system->interfaceName(), "eth0");
    EXPECT_EQ(std::accumulate(sleeps.begin(), sleeps.end(), 0u), 20000u);
    EXPECT_NE(out.str().find("  Delay [eth0]: 20000ms"), std::string::npos) << out.str();
}

struct NodeSysStillWaiting {};

// Neither the interface nor the loopback has an address: the wait goes on past its fall-back
// until SIGINT or SIGTERM ends it, within a slice of its pass, and the process ends as it does
// on a signal while serving. The fall-back line is written once however long the wait lasts.
TEST_F(NodeSysTest, AStopSignalEndsTheAddressWaitWhoseFallbackLineIsWrittenOnce)
{
    struct Case {
        int signalNumber;
        uint64_t afterUs;
        size_t fallbackLines;
    };
    for (const Case c : {Case {SIGTERM, 5'000'000, 0}, Case {SIGINT, 60'000'000, 1}}) {
        SCOPED_TRACE(::strsignal(c.signalNumber));
        interfaces = std::make_shared<FakeNetIfProvider>();
        interfaces->addInterface("lo", 1, FakeNetIfProvider::kLoopback);
        qn_testing::CapturingLogBackend log;
        qorinet_sys::NodeSystemHost settings = host();
        const uint64_t startUs = clockUs;
        std::optional<uint64_t> signalledUs;
        settings.sleepMs = [&](uint32_t ms) {
            clockUs += ms * 1000ull;
            if (!signalledUs && clockUs - startUs >= c.afterUs) {
                signalledUs = clockUs;
                uni::recordStopSignal(c.signalNumber);
            } else if (signalledUs && clockUs - *signalledUs > 2'000'000) {
                throw NodeSysStillWaiting {};
            }
        };
        NodeSystem system(settings);
        const char* arguments[] = {"qorinet-sys", "--if=lo", "--addr=127.0.0.2"};
        system.parseOptions(3, arguments);
        bool gathered = true;
        EXPECT_NO_THROW(gathered = system.gatherNetworkSettings()) << "still waiting 2 s after the signal";
        EXPECT_FALSE(gathered);
        ASSERT_TRUE(signalledUs);
        EXPECT_LE(clockUs - *signalledUs, qorinet_sys::kStopSliceMs * 1000ull);
        EXPECT_EQ(uni::stopSignalReceived(), 0) << "the signal is taken";
        EXPECT_EQ(log.count("QNSYS", "IF(fallback)  = lo 127.0.0.2"), c.fallbackLines);
        EXPECT_EQ(out.str().find("  Delay ["), std::string::npos) << "the wait was reported as done";
        uni::takeStopSignal();  // none left for the next test, whatever the wait did
    }
}

// ---- the local control link ----

// The link to qorinet-srv's local control port is told once when it comes up, naming the port,
// and once for each spell of 10 s in which the port is not reached: from the start, and again
// after the link was lost.
TEST_F(NodeSysTest, TheControlLinkIsToldOnceUpAndOnceForEachSpellOfTenSecondsWithout)
{
    qn_testing::CapturingLogBackend log;
    const uint16_t unreached = qorinet_api::sys_server_test::freePort(true);
    qorinet_sys::NodeSystemHost settings = host();
    settings.ctrlClient.port = unreached;
    NodeSystem system(settings);
    const auto warning = [](int port) {
        return "local control link down: qorinet-srv not reached at 127.0.0.1:" + std::to_string(port) + " for 10 s";
    };
    const auto passes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            system.loopOnce();
            clockUs += 100'000;
        }
    };
    passes(100);
    EXPECT_EQ(log.count("QNSYS", warning(unreached)), 0u) << "warned before 10 s";
    passes(300);
    EXPECT_EQ(log.count("QNSYS", warning(unreached)), 1u);
    EXPECT_EQ(err.str(), "qorinet-sys: warning: " + warning(unreached) + "\n");

    uni::TCPSocket listener {uni::SocketFlag::Listener, uni::kFamilyIpv4};
    listener.setLocalAddress("127.0.0.1", 0);
    ASSERT_EQ(listener.open(), 0);
    const uint16_t port = loopback::boundPort(listener.getDescriptor());
    const std::string up = "local control link up: qorinet-srv reached at 127.0.0.1:" + std::to_string(port);
    system.ctrlClient().setPort(port);
    passes(200);
    EXPECT_EQ(log.count("QNSYS", up), 1u);

    // qorinet-srv goes: the next identity request finds the link lost.
    {
        uni::TCPSocket connection {uni::SocketFlag::Connected, uni::kFamilyIpv4};
        ASSERT_EQ(connection.accept(listener), 0);
    }
    listener.close();
    EXPECT_EQ(system.ctrlClient().identityText(), "");
    passes(99);
    EXPECT_EQ(log.count("QNSYS", warning(port)), 0u) << "warned before 10 s";
    passes(300);
    EXPECT_EQ(log.count("QNSYS", warning(port)), 1u);
    EXPECT_EQ(log.count("QNSYS", up), 1u);
}

// ---- events ----

TEST_F(NodeSysTest, IpSettingsTextsChooseDhcpOrStatic)
{
    struct Case {
        std::string text;
        std::string applied;  // empty: the interface configuration stays untouched
        std::string printed;
    };
    const std::vector<Case> cases {
        {"256;10.0.0.5;255.255.255.0;", "eth0 10.0.0.5 255.255.255.0 dhcp", "apply ip-settings: DHCP"},
        {"1;10.0.0.5;255.255.255.0;", "eth0 10.0.0.5 255.255.255.0 static",
         "apply ip-settings: STATIC  addr:10.0.0.5 mask:255.255.255.0"},
        {"4096;10.0.0.5;255.255.255.0;", "eth0 10.0.0.5 255.255.255.0 dhcp", "DHCP"},
        {"+1;10.0.0.6;255.0.0.0;00:1b:2c:3d:4e:5f;", "eth0 10.0.0.6 255.0.0.0 static", "STATIC"},
        {"0;10.0.0.7;255.0.0.0;00:1B:2C:3D:4E:5F;", "eth0 10.0.0.7 255.0.0.0 static", "STATIC  addr:10.0.0.7"},
    };
    addEth0();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        runner = std::make_shared<FakeCommandRunner>();
        out.str("");
        auto system = node({"--if=eth0"});
        system->gatherNetworkSettings();
        post(*system, qorinet_api::SYS_EVENT_APPLY_IP, c.text);
        EXPECT_TRUE(system->loopOnce());
        EXPECT_EQ(eth->applied, std::vector {c.applied});
        EXPECT_NE(out.str().find(c.printed), std::string::npos) << out.str();
        // Both daemons are restarted with the address read again.
        EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"/etc/init.d/qorinet-srv.sh restart",
                                                                     "/etc/init.d/qorinet-sys.sh restart"}));
        EXPECT_NE(out.str().find("qorinet-sys server up again"), std::string::npos);
        EXPECT_EQ(system->address(), "192.168.7.9");
    }
}

// A broadcast that configures one node reaches every node: the others change nothing and keep
// their daemons, and so their clients' sessions.
TEST_F(NodeSysTest, IpSettingsForAnotherNodeChangeNothingAndRestartNothing)
{
    addEth0();
    auto system = node({"--if=eth0"});
    system->gatherNetworkSettings();
    sleeps.clear();
    out.str("");
    for (const char* text : {"0;10.0.0.7;255.0.0.0;02:00:00:00:00:01;", "4352;0.0.0.0;0.0.0.0;ff:ff:ff:ff:ff:ff;",
                             "0;10.0.0.7;255.0.0.0;00:1b:2c:3d:4e:5e;"}) {
        SCOPED_TRACE(text);
        // Not even taken: the node system knows its own hw-addr from the interface.
        EXPECT_FALSE(system->eventQueue().post(qorinet_api::SYS_EVENT_APPLY_IP, text));
        EXPECT_FALSE(system->loopOnce());
    }
    EXPECT_TRUE(eth->applied.empty());
    EXPECT_TRUE(runner->calls().empty());
    EXPECT_TRUE(sleeps.empty());
    EXPECT_TRUE(out.str().empty()) << out.str();
}

// Two nodes configured one after the other by broadcast: the request for the other node does
// not take the place of this node's waiting setting.
TEST_F(NodeSysTest, AWaitingIpSettingSurvivesOneForAnotherNode)
{
    addEth0();
    auto system = node({"--if=eth0"});
    system->gatherNetworkSettings();
    post(*system, qorinet_api::SYS_EVENT_APPLY_IP, "0;10.5.0.1;255.255.0.0;");
    // The next two come while the first is applied.
    onSleep = [&](uint32_t) {
        onSleep = nullptr;
        post(*system, qorinet_api::SYS_EVENT_APPLY_IP, "0;10.6.0.1;255.255.0.0;");
        post(*system, qorinet_api::SYS_EVENT_APPLY_IP, "0;10.7.0.1;255.255.0.0;02:00:00:00:00:01;");
    };
    EXPECT_TRUE(system->loopOnce());
    EXPECT_TRUE(system->loopOnce());
    EXPECT_FALSE(system->loopOnce());
    EXPECT_EQ(eth->applied, (std::vector<std::string> {"eth0 10.5.0.1 255.255.0.0 static", "eth0 10.6.0.1 255.255.0.0 static"}));
}

TEST_F(NodeSysTest, IpSettingsThatDoNotParseAreIgnored)
{
    auto system = node({"--if=lo"});
    for (const std::string text : {"", "1;10.0.0.5;255.255.255.0", "x;10.0.0.5;255.255.255.0;", "1x;a;b;",
                                   ";10.0.0.5;255.255.255.0;", "99999999999;10.0.0.5;255.255.255.0;"}) {
        SCOPED_TRACE(text);
        post(*system, qorinet_api::SYS_EVENT_APPLY_IP, text);
        EXPECT_TRUE(system->loopOnce());
    }
    EXPECT_TRUE(eth->applied.empty());
    EXPECT_TRUE(runner->calls().empty());
    EXPECT_TRUE(out.str().empty()) << out.str();
}

TEST_F(NodeSysTest, ALongPayloadIsReadWholeAndTheBufferShrinksAgain)
{
    auto system = node({"--if=lo"});
    // Leading zeros carry the mode beyond the first 1024 bytes.
    const std::string text = std::string(5000 - 25, '0') + "1;10.0.0.5;255.255.255.0;";
    ASSERT_EQ(text.size(), 5000u);
    post(*system, qorinet_api::SYS_EVENT_APPLY_IP, text);
    EXPECT_TRUE(system->loopOnce());
    EXPECT_EQ(eth->applied, std::vector<std::string> {"lo 10.0.0.5 255.255.255.0 static"});
    EXPECT_EQ(system->eventData().size(), NodeSystem::kEventDataSize);
}

TEST_F(NodeSysTest, EventsAreHandledInOrderAndUnknownOnesConsumed)
{
    auto system = node({"--nofw"});
    for (const int32_t id : {4, 35, 37})
        post(*system, id, "payload");
    post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    post(*system, qorinet_api::SYS_EVENT_REBOOT);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(system->loopOnce());
    EXPECT_FALSE(system->loopOnce());
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"/etc/init.d/qorinet-srv.sh restart",
                                                                 "/etc/init.d/qorinet-srv.sh stop", "/sbin/reboot"}));
}

// Restart requests come by datagram from anyone: a burst of them restarts the server daemon
// once, and asked again within seconds of that restart, it is not restarted again.
TEST_F(NodeSysTest, ABurstOfRestartRequestsRestartsTheServerOnce)
{
    auto system = node({"--nofw"});
    for (int i = 0; i < 10000; ++i)
        post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    EXPECT_EQ(system->eventQueue().size(), 1u);
    // Asked again after each event it handles.
    for (int pass = 0; pass < 100 && system->loopOnce(); ++pass)
        post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    const std::vector<std::string> once {"/etc/init.d/qorinet-srv.sh restart"};
    EXPECT_EQ(runner->commandLines(), once);
    clockUs += qorinet_sys::NodeEventQueue::kRepeatQuietUs - 1;
    post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    EXPECT_FALSE(system->loopOnce());
    clockUs += 1;
    post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    EXPECT_TRUE(system->loopOnce());
    EXPECT_EQ(runner->commandLines().size(), 2u);
}

// IP settings sent again and again while one is applied: the newest waiting one is applied
// next, and the others never.
TEST_F(NodeSysTest, OnlyTheNewestWaitingIpSettingIsApplied)
{
    auto system = node({"--if=lo"});
    for (int i = 1; i <= 200; ++i)
        post(*system, qorinet_api::SYS_EVENT_APPLY_IP, "0;10.0.0." + std::to_string(i) + ";255.255.255.0;");
    EXPECT_TRUE(system->loopOnce());
    EXPECT_FALSE(system->loopOnce());
    EXPECT_EQ(eth->applied, std::vector<std::string> {"lo 10.0.0.200 255.255.255.0 static"});
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"/etc/init.d/qorinet-srv.sh restart",
                                                                 "/etc/init.d/qorinet-sys.sh restart"}));
}

// The main loop sets the clocks, at most once a second, the newest setting last; a setting
// that waited is set as much later as it waited, the PTP clock to the whole second.
TEST_F(NodeSysTest, ClockSettingsAreDoneByTheLoopAtMostOnceASecondAndLateByTheirWait)
{
    auto system = node({"--nofw"});
    const auto followUps = [](const std::string& ptpSeconds) {
        return std::vector<std::string> {"/sbin/hwclock --systohc", "/bin/systemctl stop linuxptp.service",
                                         "/usr/sbin/phc_ctl /dev/ptp0 -- set " + ptpSeconds,
                                         "/bin/systemctl restart systemd-timesyncd", "/bin/systemctl start linuxptp.service"};
    };
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, "1483228800");
    clockUs += 250'000;
    EXPECT_TRUE(system->loopOnce());
    EXPECT_EQ(clock.settings, (std::vector<std::pair<int64_t, int64_t>> {{1483228800, 250'000}}));
    EXPECT_EQ(runner->commandLines(), followUps("1483228837"));

    for (int i = 0; i < 100; ++i)
        post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, std::to_string(1500000000 + i));
    clockUs += 100'000;
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, "1600000000");
    post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    // The restart goes first while the clock setting is not due.
    EXPECT_TRUE(system->loopOnce());
    ASSERT_EQ(runner->commandLines().size(), 6u);
    EXPECT_EQ(runner->commandLines().back(), "/etc/init.d/qorinet-srv.sh restart");
    clockUs += 890'000;
    EXPECT_FALSE(system->loopOnce());
    EXPECT_EQ(clock.settings.size(), 1u);
    clockUs += 1'400'000;
    EXPECT_TRUE(system->loopOnce());
    EXPECT_FALSE(system->loopOnce());
    ASSERT_EQ(clock.settings.size(), 2u);
    EXPECT_EQ(clock.settings.back(), std::make_pair(int64_t {1600000002}, int64_t {290'000}));
    const std::vector<std::string> lines = runner->commandLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), followUps("1600000039"));

    // What does not name a moment is not set.
    clockUs += qorinet_sys::NodeEventQueue::kClockSettingSpacingUs;
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, "12x");
    EXPECT_TRUE(system->loopOnce());
    EXPECT_EQ(clock.settings.size(), 2u);
    EXPECT_EQ(runner->commandLines().size(), 11u);
}

// The clocks follow the system clock only where it goes: a setting whose wait carried it past
// the latest second the system clock takes is not made, nor anything after one the clock
// refused; the latest second itself is set, and the hardware and PTP clocks after it.
TEST_F(NodeSysTest, AClockSettingTheSystemClockDoesNotTakeRunsNothingAfterIt)
{
    qorinet_api::SysRequestsZone zone("UTC");
    qn_testing::CapturingLogBackend log;
    auto system = node({"--nofw"});
    const int64_t latest = uni::kLatestSystemClockSecond;
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, std::to_string(latest - 1));
    clockUs += 2'000'000;
    EXPECT_TRUE(system->loopOnce());
    EXPECT_TRUE(clock.settings.empty());
    EXPECT_TRUE(runner->commandLines().empty());

    clockUs += qorinet_sys::NodeEventQueue::kClockSettingSpacingUs;
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, std::to_string(latest));
    EXPECT_TRUE(system->loopOnce());
    EXPECT_EQ(clock.settings, (std::vector<std::pair<int64_t, int64_t>> {{latest, 0}}));
    ASSERT_EQ(runner->commandLines().size(), 5u);
    EXPECT_EQ(runner->commandLines()[2], "/usr/sbin/phc_ctl /dev/ptp0 -- set " + std::to_string(latest + 37));

    clock.takes = false;
    clockUs += qorinet_sys::NodeEventQueue::kClockSettingSpacingUs;
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, std::to_string(latest - 100));
    EXPECT_TRUE(system->loopOnce());
    EXPECT_EQ(clock.settings.size(), 2u);
    EXPECT_EQ(runner->commandLines().size(), 5u) << "commands after a setting the clock refused";
    EXPECT_EQ(nodeWarnings(log),
              (std::vector<std::string> {"NodeSystem: date and time 2232-04-18T23:47:16 not set: the system clock takes "
                                         "none after 2232-04-18T23:47:15",
                                         "NodeSystem: date and time 2232-04-18T23:45:35 not set: the system clock "
                                         "refused it"}));
}

TEST(DryRunClockAccess, TakesWhatTheSystemClockTakes)
{
    std::ostringstream printed;
    qorinet_sys::DryRunClockAccess clock(printed);
    EXPECT_TRUE(clock.setClock(uni::kLatestSystemClockSecond, 999'999));
    EXPECT_FALSE(clock.setClock(uni::kLatestSystemClockSecond + 1, 0));
    EXPECT_FALSE(clock.setClock(-1, 0));
    EXPECT_EQ(printed.str(), "dry run: set clock 8277292035s 999999us\ndry run: set clock 8277292036s 0us\n"
                             "dry run: set clock -1s 0us\n");
}

TEST_F(NodeSysTest, DebugSimPrintsWhatItWouldRunInsteadOfRunningIt)
{
    auto system = node({"--debugsim"}, false);
    post(*system, qorinet_api::SYS_EVENT_SET_DATE_TIME, "1483228800");
    post(*system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    post(*system, qorinet_api::SYS_EVENT_REBOOT);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(system->loopOnce());
    EXPECT_TRUE(runner->calls().empty());
    EXPECT_TRUE(clock.settings.empty());
    const std::string printed = out.str();
    EXPECT_NE(printed.find("dry run: set clock 1483228800s 0us\ndry run: /sbin/hwclock --systohc\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("dry run: /etc/init.d/qorinet-srv.sh restart\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("dry run: /etc/init.d/qorinet-srv.sh stop\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("dry run: /sbin/reboot\n"), std::string::npos) << printed;
}

// The files a request would change are written below the sandbox, in the folders the dry run
// made for them; the programs around them are only printed.
TEST_F(NodeSysTest, DebugSimWritesTheInterfaceFileIntoItsSandbox)
{
    for (const char* backend : {"--sysv", "--systemd"}) {
        SCOPED_TRACE(backend);
        auto system = node({"--debugsim", backend}, false);
        for (const char* folder : {"etc/network/interfaces.d", "etc/systemd/network"})
            EXPECT_TRUE(std::filesystem::is_directory(temp.path() / folder)) << folder;
        post(*system, qorinet_api::SYS_EVENT_APPLY_IP, "0;10.0.0.5;255.255.255.0;");
        EXPECT_TRUE(system->loopOnce());
        EXPECT_TRUE(runner->calls().empty());
    }
    std::ifstream stanza(temp.path() / "etc/network/interfaces.d/lo");
    const std::string written((std::istreambuf_iterator<char>(stanza)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("address 10.0.0.5\n"), std::string::npos) << written;
    std::ifstream unit(temp.path() / "etc/systemd/network/10-eth.network");
    const std::string unitText((std::istreambuf_iterator<char>(unit)), std::istreambuf_iterator<char>());
    EXPECT_NE(unitText.find("10.0.0.5"), std::string::npos) << unitText;
    EXPECT_NE(out.str().find("dry run: ifup lo\n"), std::string::npos) << out.str();
}

// ---- main loop ----

TEST_F(NodeSysTest, RunServesUntilASignalThenKillsTheChildAndEndsWithZero)
{
    const std::filesystem::path script = temp.write("bin/qorinet-srv.sh", "#!/bin/sh\nexec sleep 30\n");
    ::chmod(script.c_str(), 0755);
    qorinet_sys::NodeSystemHost settings = runnableHost();
    settings.programPath = [&] { return (temp.path() / "bin" / "qorinet-sys").string(); };
    const std::string port = portOption(qorinet_api::sys_server_test::freePort(true));
    qn_testing::CapturingLogBackend log;
    int passes = 0;
    settings.sleepMs = [&](uint32_t ms) {
        // The first idle pass of the loop brings the signal.
        if (ms == 100 && ++passes == 1)
            uni::recordStopSignal(SIGTERM);
    };
    NodeSystem system(settings);
    const char* arguments[] = {"qorinet-sys", "--start-qorinet", port.c_str()};
    system.parseOptions(3, arguments);
    post(system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    std::vector<bool> servingNotices;
    system.whenServing([&] { servingNotices.push_back(system.systemServer() != nullptr); });
    // Returning, not exiting: main's locks and files are released on the way out.
    EXPECT_EQ(system.run("1.2.3"), 0);
    EXPECT_EQ(servingNotices, std::vector<bool> {true});
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(system.systemServer(), nullptr);
    EXPECT_EQ(runner->commandLines(), std::vector<std::string> {"/etc/init.d/qorinet-srv.sh restart"});
    // Nothing was left to do.
    for (const qn_testing::CapturingLogBackend::Record& record : log.records())
        EXPECT_TRUE(record.channel != "QNSYS" || record.level < uni::log::UniLogSeverityLevel::WARNING) << record.message;
    const pid_t child = qorinet_sys::ServerSupervision::serverChildPid();
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// SIGTERM in the first pause of an IP setting: the setting was written, qorinet-sys is not
// restarted after the signal, and one warning before run ends names that restart, then what
// was answered but still waits.
TEST_F(NodeSysTest, ASignalDuringAnActNamesTheStepsAndActsLeftUndone)
{
    qorinet_api::SysRequestsZone zone("UTC");
    qn_testing::CapturingLogBackend log;
    NodeSystem system(runnableHost());
    const std::string port = portOption(qorinet_api::sys_server_test::freePort(true));
    const char* arguments[] = {"qorinet-sys", "--nofw", "--if=lo", port.c_str()};
    system.parseOptions(4, arguments);
    post(system, qorinet_api::SYS_EVENT_APPLY_IP, "0;10.0.0.5;255.255.255.0;");
    post(system, qorinet_api::SYS_EVENT_RESTART_SERVER);
    post(system, qorinet_api::SYS_EVENT_CLIENT_CLOSED);
    post(system, qorinet_api::SYS_EVENT_REBOOT);
    post(system, qorinet_api::SYS_EVENT_SET_DATE_TIME, "1483228800");
    bool signalled = false;
    onSleep = [&](uint32_t) {
        if (!std::exchange(signalled, true)) {
            post(system, qorinet_api::SYS_EVENT_APPLY_IP, "4352;0.0.0.0;0.0.0.0;");
            uni::recordStopSignal(SIGTERM);
        }
    };
    EXPECT_EQ(system.run("1.2.3"), 0);
    EXPECT_EQ(eth->applied, std::vector<std::string> {"lo 10.0.0.5 255.255.255.0 static"});
    EXPECT_EQ(runner->commandLines(), std::vector<std::string> {"/etc/init.d/qorinet-srv.sh restart"});
    EXPECT_EQ(nodeWarnings(log), std::vector<std::string> {"NodeSystem: ended with requests answered but not done: "
                                                           "restart of qorinet-sys, restart of qorinet-srv, reboot, "
                                                           "date and time 2017-01-01T00:00:00, ip-settings DHCP"});
}

// A stop signal anywhere in an act: the pause it comes in ends at once, and the act begins no
// restart or reboot after it; the configuration being written is written whole. What the act
// left undone is named before the restart that still waits.
TEST_F(NodeSysTest, AStopSignalDuringAnActEndsItsPauseAndStartsNothingAfterIt)
{
    const std::string srvRestart = "/etc/init.d/qorinet-srv.sh restart";
    const std::string sysRestart = "/etc/init.d/qorinet-sys.sh restart";
    const std::string srvStop = "/etc/init.d/qorinet-srv.sh stop";
    const std::vector<std::string> ipLines = {
        "NodeSystem: apply ip-settings: STATIC  addr:10.0.0.5 mask:255.255.255.0",
        "NodeSystem: qorinet-sys server down", "NodeSystem: restartQorinetSrv", "NodeSystem: restartQorinetSys",
        "NodeSystem: qorinet-sys server up again"};
    struct Case {
        const char* what;
        int32_t act;
        uint32_t stopAtMs;  // into the act's pauses; 0: while the configuration is written
        std::vector<std::string> commands;
        size_t printed;  // of ipLines
        std::string undone;
    };
    const Case cases[] = {
        {"ip-settings, configuration", qorinet_api::SYS_EVENT_APPLY_IP, 0, {}, 2,
         "restart of qorinet-srv, restart of qorinet-sys, "},
        {"ip-settings, first pause", qorinet_api::SYS_EVENT_APPLY_IP, 300, {srvRestart}, 3, "restart of qorinet-sys, "},
        {"ip-settings, second pause", qorinet_api::SYS_EVENT_APPLY_IP, 1300, {srvRestart, sysRestart}, 4, ""},
        {"reboot, first pause", qorinet_api::SYS_EVENT_REBOOT, 300, {srvStop}, 0, "reboot, "},
        {"reboot, second pause", qorinet_api::SYS_EVENT_REBOOT, 1200, {srvStop}, 0, "reboot, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner = std::make_shared<FakeCommandRunner>();
        out.str("");
        qn_testing::CapturingLogBackend log;
        NodeSystem system(runnableHost());
        const std::string port = portOption(qorinet_api::sys_server_test::freePort(true));
        const char* arguments[] = {"qorinet-sys", "--nofw", "--if=lo", port.c_str()};
        system.parseOptions(4, arguments);
        post(system, c.act, c.act == qorinet_api::SYS_EVENT_APPLY_IP ? "0;10.0.0.5;255.255.255.0;" : "");
        post(system, qorinet_api::SYS_EVENT_RESTART_SERVER);
        if (c.stopAtMs == 0)
            eth->onApply = [] { uni::recordStopSignal(SIGTERM); };
        uint32_t sleptMs = 0;
        onSleep = [&](uint32_t ms) {
            sleptMs += ms;
            if (c.stopAtMs != 0 && sleptMs == c.stopAtMs)
                uni::recordStopSignal(SIGTERM);
        };
        EXPECT_EQ(system.run("1.2.3"), 0);
        EXPECT_EQ(sleptMs, c.stopAtMs) << "slept on after the signal";
        EXPECT_EQ(runner->commandLines(), c.commands);
        std::vector<std::string> printed;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("NodeSystem: ", 0) == 0)
                printed.push_back(line);
        EXPECT_EQ(printed, std::vector<std::string>(ipLines.begin(), ipLines.begin() + c.printed));
        if (c.act == qorinet_api::SYS_EVENT_APPLY_IP) {
            EXPECT_EQ(eth->applied, std::vector<std::string> {"lo 10.0.0.5 255.255.255.0 static"});
        }
        const std::string warning = "NodeSystem: ended with requests answered but not done: " + c.undone;
        EXPECT_EQ(nodeWarnings(log), std::vector<std::string> {warning + "restart of qorinet-srv"});
    }
}

// The settings port of 127.0.0.1 held by another program while the node system runs.
class NodeSysTakenPort : public NodeSysTest {
protected:
    void SetUp() override
    {
        holder.setLocalAddress("127.0.0.1", acceptPort);
        ASSERT_EQ(holder.open(), 0);
    }
    std::unique_ptr<NodeSystem> runnable(std::function<void(uint32_t)> sleepMs)
    {
        qorinet_sys::NodeSystemHost settings = runnableHost();
        settings.sleepMs = std::move(sleepMs);
        auto system = std::make_unique<NodeSystem>(settings);
        const std::string port = portOption(acceptPort);
        const char* arguments[] = {"qorinet-sys", port.c_str()};
        system->parseOptions(2, arguments);
        return system;
    }
    std::string unbound() const
    {
        return "cannot listen on 127.0.0.1:" + std::to_string(acceptPort) + " (TCP, system settings): " +
               std::generic_category().message(EADDRINUSE);
    }

    const uint16_t acceptPort = qorinet_api::sys_server_test::freePort(true);
    uni::TCPSocket holder {uni::SocketFlag::Listener, uni::kFamilyIpv4};
    qn_testing::CapturingLogBackend log;
};

// Its only address unbound: run says so on stderr and in the log, naming the socket, and ends
// with 1 instead of serving nothing.
TEST_F(NodeSysTakenPort, RunEndsWithOneWhenNoAddressCanBeServed)
{
    auto system = runnable({});
    system->whenServing([] { ADD_FAILURE() << "told that it serves"; });
    EXPECT_EQ(system->run("1.2.3"), 1);
    const std::string problem = "not started: " + unbound();
    EXPECT_EQ(err.str(), "qorinet-sys: " + problem + "\n");
    EXPECT_EQ(log.count("QNSYS", problem), 1u);
    EXPECT_EQ(system->systemServer(), nullptr);
    EXPECT_TRUE(runner->calls().empty());
}

// Another address bound: the unbound one is named as a warning, and the node system serves on.
TEST_F(NodeSysTakenPort, RunServesTheOtherAddressesAndNamesTheUnboundOne)
{
    interfaces->addInterface("lo:1", 2, FakeNetIfProvider::kLoopback)
        .addAddress(FakeNetIfProvider::ipv4("127.0.0.2", "255.0.0.0"));
    auto system = runnable([](uint32_t ms) {
        if (ms == 100)
            uni::recordStopSignal(SIGTERM);
    });
    EXPECT_EQ(system->run("1.2.3"), 0);
    const std::string problem = unbound() + "; serving the other addresses";
    EXPECT_EQ(err.str(), "qorinet-sys: " + problem + "\n");
    EXPECT_EQ(log.count("QNSYS", problem), 1u);
}

} // namespace node_system_test
