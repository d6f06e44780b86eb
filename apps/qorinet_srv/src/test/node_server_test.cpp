/*
 * Runs complete node servers inside the test process, with clock, sleeps, interface list, panel
 * and driver library replaced, while the command server and its loopback sockets are real. A test
 * builds a node, queues events or sets a hook, and lets the loop run until an exit event, a stop
 * request or a failed start ends it. It then judges the run by the captured output, the recorded
 * panel calls, the parameters of each server start and the command server's state. The loop reads
 * the replaced clock once a pass, so the tick also tells which pass an event line belongs to.
 * Library entry points, environment variables and the stop signal belong to the whole process and
 * have to be put back between tests.
 */
#include "qorinet_srv/src/node_server.h"

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "qorinet_srv/src/node_firmware_fake.h"
#include "testing/capturing_log_backend.h"
#include "testing/fake_net_if_provider.h"
#include "testing/free_port_block.h"
#include "testing/temp_dir.h"
#include "uni/net/udp_socket.h"
#include "uni/netif/net_if_monitor.h"
#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace node_server_test {

using qorinet_srv::NodeServer;

// std::tm counts months from 0 and years from 1900, so 2026, 12, 29 is stored as year 126, month
// 11, day 29.
std::tm localTime(int year, int month, int day, int hour, int minute, int second)
{
    return std::tm {.tm_sec = second, .tm_min = minute, .tm_hour = hour, .tm_mday = day, .tm_mon = month - 1,
                    .tm_year = year - 1900, .tm_wday = 0, .tm_yday = 0, .tm_isdst = 0, .tm_gmtoff = 0,
                    .tm_zone = nullptr};
}

// The stamp of the event lines under the tests' clock.
const std::string kStamp = "2026-12-29 11:32:07 ";

// The node's ports are the base and the ten after it.
uint16_t freeNodePort()
{
    // The tests rely on this layout: control on the base, discovery on base + 1 and data on base +
    // 10.
    return qn_testing::freePortBlock(11);
}

// Panel calls the node server makes, as "name(argument)".
class RecordingPanel : public qorinet_srv::NodeFirmwareFake {
public:
    // Keeps a reference to the fixture's list, so the recorded calls can still be read after the
    // node and its panel are gone.
    explicit RecordingPanel(std::vector<std::string>& calls) : calls_(calls) {}
    void startupFinished() override
    {
        calls_.push_back("startupFinished()");
        // The fake's own handling of the end of startup still has to run; the other overrides only
        // record.
        NodeFirmwareFake::startupFinished();
    }
    void setFrontPageAddress(const std::string& text) override { calls_.push_back("setFrontPageAddress(" + text + ")"); }
    void setLLAddress(const std::string& text) override { calls_.push_back("setLLAddress(" + text + ")"); }
    void setSlotName(int slot, const std::string& name) override
    {
        calls_.push_back("setSlotName(" + std::to_string(slot) + "," + name + ")");
    }
    void showNodeState(int state) override { calls_.push_back("showNodeState(" + std::to_string(state) + ")"); }
    void setWatchdogTimeout(uint16_t timeout) override
    {
        calls_.push_back("setWatchdogTimeout(" + std::to_string(timeout) + ")");
    }
    void disableDeviceResetButton() override { calls_.push_back("disableDeviceResetButton()"); }
    void enableDeviceResetButton() override { calls_.push_back("enableDeviceResetButton()"); }

private:
    std::vector<std::string>& calls_;
};

// Answers isDhcp and the reset's apply as the test says; addresses come from the fake list.
class FakeEthConfiguration : public qorinet_api::IfEthConfiguration {
public:
    explicit FakeEthConfiguration(std::shared_ptr<qn_testing::FakeNetIfProvider> interfaces)
        : IfEthConfiguration({nullptr, std::move(interfaces), ""})
    {
    }
    bool isDhcp(const std::string&) override { return dhcpAnswer; }
    bool setStaticAddress(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&) override
    {
        return false;
    }
    bool setDhcp(const std::string&) override { return false; }
    // Records the request before answering, so a test can check what was asked for even when the
    // answer is a refusal.
    bool applyIpSettings(const std::string& name, const std::string& address, const std::string& netmask,
                         bool dhcp) override
    {
        applied.emplace_back(name, address, netmask, dhcp);
        return applyAnswer;
    }
    bool fixSettings() override { return false; }
    bool restartNetwork() override { return true; }

    bool dhcpAnswer = false;
    bool applyAnswer = true;
    std::vector<std::tuple<std::string, std::string, std::string, bool>> applied;
};

// A library whose driver does not start.
struct FailingDriver {
    // The entry points are plain functions without an object behind them, so the count is static.
    // It outlives a test and must be set back to 0 before it is used.
    static int& calls()
    {
        static int count = 0;
        return count;
    }
    static int init(int* boards)
    {
        ++calls();
        *boards = 21;
        return 100012;
    }
    // Any other code gets a different text, so finding this name in the output shows that the code
    // from init() was handed through unchanged.
    static const char* name(int32_t code) { return code == 100012 ? "ERR_CONFIG_BROKEN (100012)" : "ERROR_NOT_KNOWN"; }
};

struct LibraryTargets {
    // Static for the same reason as the driver's count, and therefore emptied in SetUp() and
    // between two runs of one test. The order of the entries is the order of the calls.
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> list;
        return list;
    }
    static int set(char* target, char* item, char* value)
    {
        calls().push_back(std::string(target) + "|" + item + "|" + value);
        return 0;
    }
};

// Owns the fakes and everything they record. The host's callbacks capture this fixture, so a node
// must not outlive it.
class NodeServerLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values from the shell that runs the tests would otherwise steer the node to a real home
        // or settings directory.
        unsetenv("ZORVATEK_HOME");
        unsetenv("ZORVATEK_WRITEABLE");
        // Takes a stop request left by an earlier test, which would end the next loop at its
        // start.
        uni::takeStopSignal();
        LibraryTargets::calls().clear();
        interfaces = std::make_shared<qn_testing::FakeNetIfProvider>();
        ethConfig = std::make_shared<FakeEthConfiguration>(interfaces);
    }
    void TearDown() override
    {
        // The node goes first, as its server may still call through the entry points while it
        // shuts down; only then are they cleared for the next test.
        node.reset();
        hxcorEntryPoints = HxcorEntryPoints {};
        uni::takeStopSignal();
    }

    // Returns a node that is configured but not started, so a test can still change its fields.
    // Address and netmask are both given, which lets the wait for an address end at once.
    std::unique_ptr<NodeServer> build(int32_t firmware = qorinet_srv::FW_FAKE)
    {
        NodeServer::Host host;
        // The loop calls this on its own thread, which makes it the place where a test can act at
        // a known point of a run.
        host.tickMs = [this] {
            // With ticksToExit at 20 the twentieth reading posts the exit. The counter then rests
            // at 0, and the first condition keeps it from posting again.
            if (ticksToExit > 0 && --ticksToExit == 0)
                node->events().post(qorinet_srv::EVENT_GOV_EXIT, nullptr, 0);
            // Once the command server runs, before the loop takes an event.
            if (beforeLoop && node->commandServer() != nullptr)
                std::exchange(beforeLoop, nullptr)();
            return tick += tickStep;
        };
        host.sleepMs = [this](uint32_t ms) { sleeps.push_back(ms); };
        host.control.port = 0;
        host.serialNumberFile = (temp / "serial_number.txt").string();
        host.makeFakeFirmware = [this] { return std::make_unique<RecordingPanel>(panelCalls); };
        // Called for each stamped line, so noting the tick here ties the line to its pass: equal
        // ticks mean the same pass.
        host.localTime = [this] {
            lineTicks.push_back(tick);
            return localTime(2026, 12, 29, 11, 32, 7);
        };
        host.makeServer = [this](const qorinet_api::QORINetServer::QORINetServerParameters& parameters) {
            // One entry per server start; a restart within the loop shows up as a second one.
            started.push_back(parameters);
            // Begins with the parts the daemon itself uses and replaces those that depend on the
            // machine: interfaces, reachability and the library.
            auto parts = qorinet_api::QORINetServer::daemonParts(parameters);
            parts.makeInterfaceMonitor = [] { return std::make_unique<uni::NetIfMonitor>([] { return -1; }); };
            parts.interfaces = interfaces;
            parts.isHostReachable = [](const std::string&) { return -1; };
            // Normally nothing is loaded and the entry points stay empty. With driverFails two of
            // them are filled in, enough for the start to call the driver, fail and name the
            // error.
            parts.loadLibrary = [this] {
                if (!driverFails)
                    return 0;
                hxcorEntryPoints.KaLoDriverInit = &FailingDriver::init;
                hxcorEntryPoints.KaLoErrorConstantToString = &FailingDriver::name;
                return 6;
            };
            parts.unloadLibrary = [] { hxcorEntryPoints = HxcorEntryPoints {}; };
            auto server = std::make_unique<qorinet_api::QORINetServer>(parameters, std::move(parts));
            if (libraryTargets)
                hxcorEntryPoints.KaLoSetParamStruct_str = &LibraryTargets::set;
            return server;
        };
        auto server = std::make_unique<NodeServer>(std::move(host));
        server->firmwareSelection = firmware;
        server->ethConfig = ethConfig;
        // Each node gets a port block of its own, so one built later in a test does not depend on
        // the ports of the one before.
        server->port = freeNodePort();
        server->networkSelection = qorinet_srv::SELECTED_IF;
        server->interfaceName = "lo";
        server->address = "127.0.0.1";
        server->netmask = "255.0.0.0";
        return server;
    }

    // Runs the loop over the queued events (EVENT_GOV_EXIT last); its standard output.
    std::string runOver(const std::vector<int32_t>& ids)
    {
        // Everything is queued before the loop starts, and the exit is posted behind it, so the
        // given events are handled before the loop ends.
        for (int32_t id : ids)
            node->events().post(id, nullptr, 0);
        node->events().post(qorinet_srv::EVENT_GOV_EXIT, nullptr, 0);
        // A test may have made the link itself to look at the watchdog first; it is not made a
        // second time.
        if (node->currentWatchdog() == nullptr)
            node->createFirmwareLink();
        ::testing::internal::CaptureStdout();
        result = node->run("1.2.3.4");
        return ::testing::internal::GetCapturedStdout();
    }

    // Runs the loop until it ends by itself (an exit event after 30 s ends a loop that does not);
    // its standard output and standard error.
    std::pair<std::string, std::string> runToItsEnd()
    {
        if (node->currentWatchdog() == nullptr)
            node->createFirmwareLink();
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        std::thread guard([&] {
            std::unique_lock<std::mutex> hold(lock);
            // The predicate is checked under the lock, so a loop that ends before the guard begins
            // to wait is not missed.
            if (!ended.wait_for(hold, std::chrono::seconds(30), [&] { return done; }))
                node->events().post(qorinet_srv::EVENT_GOV_EXIT, nullptr, 0);
        });
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        result = node->run("1.2.3.4");
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        ended.notify_all();
        // The guard uses local variables and the node by reference, so it must have ended before
        // this function returns.
        guard.join();
        std::string out = ::testing::internal::GetCapturedStdout();
        return {out, ::testing::internal::GetCapturedStderr()};
    }

    qn_testing::TempDir temp;
    std::shared_ptr<qn_testing::FakeNetIfProvider> interfaces;
    std::shared_ptr<FakeEthConfiguration> ethConfig;
    std::vector<std::string> panelCalls;
    std::vector<qorinet_api::QORINetServer::QORINetServerParameters> started;
    std::vector<uint32_t> sleeps;
    uint32_t tick = 1000;
    // Milliseconds added per reading. A larger step lets seconds pass for the node while the test
    // takes almost no time.
    uint32_t tickStep = 1;
    // The clock readings after which the loop is told to exit; none when not positive.
    int ticksToExit = 0;
    // Run once by the first clock reading after the command server was made.
    std::function<void()> beforeLoop;
    // The clock at each stamped line, in order.
    std::vector<uint32_t> lineTicks;
    bool libraryTargets = false;
    bool driverFails = false;
    // Starts at a value no test expects, so a run that never took place cannot pass for one that
    // ended with 0.
    int result = -1;
    // Declared last and so destroyed first, while the members its callbacks use still exist.
    std::unique_ptr<NodeServer> node;
};

// Lines of the text that begin with the prefix, in order; an event line's stamp is left out.
std::vector<std::string> linesWith(const std::string& text, const std::string& prefix)
{
    // The stamp is cut off before the prefix is compared, so "EVENT: " finds stamped lines, and an
    // empty prefix returns every line. A last line without a newline is included.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.starts_with(kStamp))
            line.erase(0, kStamp.size());
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST_F(NodeServerLoop, NodeServerLoop_EventsAreHandledInOrderAndUnknownIdsIgnored)
{
    node = build();
    const std::string out = runOver({qorinet_api::EVENT_GOV_CONNECTED, qorinet_api::EVENT_GOV_ACQU_STARTED, 7, 9, 16,
                                     19, qorinet_api::EVENT_GOV_ACQU_STOPPED, qorinet_api::EVENT_GOV_DISCONNECTED});
    EXPECT_EQ(result, 0);
    // NODE_ADDED comes from the command server's own start, before or between the queued ones.
    std::vector<std::string> events = linesWith(out, "EVENT: ");
    // When the server posts this event relative to the queued ones is not fixed, so it is taken
    // out before the order is compared.
    events.erase(std::remove(events.begin(), events.end(), "EVENT: NODE_ADDED"), events.end());
    // The events were posted without a payload, so no address follows "from " and the acquisition
    // lines speak of all boards. The ids 7, 9, 16 and 19 leave no line.
    EXPECT_EQ(events, (std::vector<std::string> {"EVENT: CLIENT CONNECTED from ", "EVENT: ACQU_STARTED all boards",
                                                 "EVENT: ACQU_STOPPED all boards",
                                                 "EVENT: CLIENT DISCONNECTED from "}));
    EXPECT_FALSE(node->isClientConnected());
    EXPECT_FALSE(node->isAcquisitionRunning());
    // Connected 3, measuring 2, back to connected 3, free 0 at the end.
    std::vector<std::string> states;
    for (const auto& call : panelCalls)
        if (call.rfind("showNodeState", 0) == 0)
            states.push_back(call);
    // The start may show states of its own, so only the last four are compared. The size check
    // comes first because end() - 4 needs that many entries.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(states.end() - 4, states.end()),
              (std::vector<std::string> {"showNodeState(3)", "showNodeState(2)", "showNodeState(3)",
                                         "showNodeState(0)"}));
}

// Which board streams, and when, is on the terminal whatever the log level.
TEST_F(NodeServerLoop, NodeServerLoop_EventLinesCarryTheTimeAndTheBoard)
{
    node = build(qorinet_srv::FW_NONE);
    // A board number as payload gives "board 3"; the same event without payload gives "all
    // boards".
    const uint32_t board = 3;
    node->events().post(qorinet_api::EVENT_GOV_ACQU_STARTED, &board, sizeof board);
    node->events().post(qorinet_api::EVENT_GOV_ACQU_STOPPED, &board, sizeof board);
    const std::string out = runOver({qorinet_api::EVENT_GOV_ACQU_STOPPED, qorinet_srv::GOV_EVENT_SYNC_MASTER});
    std::vector<std::string> events;
    std::istringstream lines(out);
    // Searches the raw lines instead of using linesWith(), which would remove the very stamp that
    // is checked here.
    for (std::string line; std::getline(lines, line);)
        if (line.find("EVENT: ") != std::string::npos && line.find("NODE_ADDED") == std::string::npos)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string> {kStamp + "EVENT: ACQU_STARTED board 3",
                                                 kStamp + "EVENT: ACQU_STOPPED board 3",
                                                 kStamp + "EVENT: ACQU_STOPPED all boards",
                                                 kStamp + "EVENT: SYNC_STATE --> MASTER"}));
}

// Every client session leaves the loop three events. Taken one a pass (each pass waits 20 ms
// on the local control port), those of a burst of sessions kept the panel and the event lines
// behind the node for far longer than the burst took.
TEST_F(NodeServerLoop, NodeServerLoop_TheEventsOfManySessionsTakeAFewPasses)
{
    constexpr size_t kSessions = 100;
    node = build();
    std::vector<int32_t> ids;
    for (size_t session = 0; session < kSessions; ++session)
        ids.insert(ids.end(), {qorinet_api::EVENT_GOV_ACQU_STOPPED, qorinet_api::EVENT_GOV_CONNECTED,
                               qorinet_api::EVENT_GOV_DISCONNECTED});
    const uint32_t ticksBefore = tick;
    const std::string out = runOver(ids);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(linesWith(out, "EVENT: CLIENT DISCONNECTED").size(), kSessions);
    // One reading of the clock when the loop begins, then one a pass.
    EXPECT_LE(tick - ticksBefore, 12u) << ids.size() << " events and the exit";
}

// A client that sends node information as fast as it can, renaming the node back and forth,
// while the loop takes no event: the loop finds one node update for all of it, shows the newest
// name, saves it once, and takes the next session's connection right behind it in that pass.
TEST_F(NodeServerLoop, NodeServerLoop_AFloodOfNodeInformationIsOneUpdate)
{
    constexpr int kRequests = 10'000;
    // Set only while the node is built, which is enough to place its settings file in the
    // temporary directory, where it is read back below.
    setenv("ZORVATEK_WRITEABLE", temp.path().c_str(), 1);
    node = build(qorinet_srv::FW_NONE);
    unsetenv("ZORVATEK_WRITEABLE");
    qn_testing::CapturingLogBackend log;
    std::unique_ptr<node_connection_testing::TestClient> later;
    // Runs inside a clock reading, so the loop stands still and its events pile up while the
    // command server goes on answering clients. An assertion that fails leaves only this lambda,
    // before the exit is posted; the guard in runToItsEnd() then ends the loop.
    beforeLoop = [&] {
        const auto port = static_cast<uint16_t>(node->port);
        const auto approve = [port] {
            auto client = std::make_unique<node_connection_testing::TestClient>(port);
            client->sendClientInfo("<data_port>9300</data_port>");
            const node_connection_testing::Frame reply = client->receive();
            // A client is handed out only when the reply arrived and its first word is 0.
            // Otherwise the result is null and the client is closed, so the call can be repeated.
            return reply.result > 0 && reply.u32(0) == 0 ? std::move(client) : nullptr;
        };
        auto flooding = approve();
        ASSERT_NE(flooding, nullptr);
        const auto rename = [](const std::string& name) {
            const std::string xml = "<Cmd><Node><id>7</id><name>" + name + "</name></Node></Cmd>";
            // Four zero bytes, the length of the text in four bytes, then the text. For "Bench A"
            // the text has 54 characters and the payload 62 bytes.
            std::vector<uint8_t> payload(8 + xml.size());
            const auto length = static_cast<uint32_t>(xml.size());
            std::memcpy(payload.data() + 4, &length, sizeof length);
            std::memcpy(payload.data() + 8, xml.data(), xml.size());
            return payload;
        };
        const std::vector<uint8_t> names[] = {rename("Bench A"), rename("Bench B")};
        // The names alternate, and the last request, number 9,999, is odd and carries "Bench B",
        // the name expected at the end. Replies are read only after all requests are out.
        for (int n = 0; n < kRequests; ++n)
            ASSERT_GT(flooding->send(20, names[n % 2]), 0);
        for (int n = 0; n < kRequests; ++n) {
            const node_connection_testing::Frame reply = flooding->receive();
            ASSERT_GT(reply.result, 0);
            ASSERT_EQ(reply.u32(0), 0u);
        }
        flooding->send(qorinet_api::kCloseNotice, {});
        flooding.reset();
        // Taken once the first session's end was seen.
        ASSERT_TRUE(node_connection_testing::eventually([&] { return (later = approve()) != nullptr; }));
        // Answered after the approval posted its connection.
        ASSERT_GT(later->send(99, {}), 0);
        ASSERT_GT(later->receive().result, 0);
        node->events().post(qorinet_srv::EVENT_GOV_EXIT, nullptr, 0);
    };
    const std::string out = runToItsEnd().first;
    ASSERT_EQ(beforeLoop, nullptr) << "the flood never ran";
    EXPECT_EQ(result, 0);

    std::vector<std::string> events;
    std::vector<uint32_t> passes;
    size_t stamped = 0;
    for (const std::string& line : linesWith(out, "")) {
        if (!line.starts_with("EVENT: "))
            continue;
        events.push_back(line);
        // The n-th stamped line belongs to the n-th entry of lineTicks, so this finds the tick,
        // and with it the pass, of each event.
        passes.push_back(stamped < lineTicks.size() ? lineTicks[stamped] : 0);
        ++stamped;
    }
    EXPECT_EQ(events, (std::vector<std::string> {"EVENT: NODE_ADDED", "EVENT: CLIENT CONNECTED from 127.0.0.1",
                                                 "EVENT: NODE_UPDATE", "EVENT: CLIENT DISCONNECTED from 127.0.0.1",
                                                 "EVENT: ACQU_STOPPED all boards",
                                                 "EVENT: CLIENT CONNECTED from 127.0.0.1"}));
    ASSERT_EQ(passes.size(), events.size());
    // The tick never goes back, so an equal first and last value means that no pass began in
    // between.
    EXPECT_EQ(passes.front(), passes.back()) << "all in one pass of the loop";
    ASSERT_NE(node->commandServer(), nullptr);
    EXPECT_EQ(node->commandServer()->getNodeTitle(), "Bench B");
    std::ifstream file(temp / "qorinet_srv.xml");
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("<NodeTitle>Bench B</NodeTitle>"), std::string::npos) << saved;
    size_t saves = 0;
    // The log holds one such line per save, so counting them counts the writes of the settings
    // file.
    for (const std::string& message : log.messages("QNSRV"))
        saves += message.starts_with("setValue XML Dump: ") ? 1 : 0;
    EXPECT_EQ(saves, 1u);
}

TEST(NodeServerNames, NodeServerNames_EventLineStamps)
{
    EXPECT_EQ(qorinet_srv::eventLine(localTime(2026, 12, 29, 11, 32, 7), "EVENT: ACQU_STARTED board 0"),
              "2026-12-29 11:32:07 EVENT: ACQU_STARTED board 0");
    // Single digits have to be padded: 5 January, 3:04:09 becomes "01-05 03:04:09".
    EXPECT_EQ(qorinet_srv::eventLine(localTime(2027, 1, 5, 3, 4, 9), "EVENT: NODE_ADDED"),
              "2027-01-05 03:04:09 EVENT: NODE_ADDED");
}

TEST_F(NodeServerLoop, NodeServerLoop_LongPayloadIsReadWholeAndTheBufferShrinksAgain)
{
    node = build();
    // More than the 1,024 bytes the buffer returns to, so it has to grow for this event. The i * 7
    // pattern would expose a cut or shifted copy.
    std::vector<uint8_t> payload(2000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    node->events().post(qorinet_api::EVENT_GOV_ACQU_STARTED, payload.data(), static_cast<int32_t>(payload.size()));
    const std::string out = runOver({});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(linesWith(out, "EVENT: ACQU_STARTED").size(), 1u);
    // The exit event came last and carried nothing; the long one was read whole before it.
    EXPECT_EQ(node->payloadCapacity(), 1024u);
    node->events().post(qorinet_api::EVENT_GOV_ACQU_STOPPED, payload.data(), static_cast<int32_t>(payload.size()));
    // The exit is the last event taken, so its payload is the one lastPayload() still holds. This
    // run shows the content is complete and that the buffer shrinks even after a long final event.
    node->events().post(qorinet_srv::EVENT_GOV_EXIT, payload.data(), static_cast<int32_t>(payload.size()));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(node->run("1.2.3.4"), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(node->lastPayload(), payload);
    EXPECT_EQ(node->payloadCapacity(), 1024u);
}

TEST_F(NodeServerLoop, NodeServerLoop_SyncEventsSetTheCommandServerState)
{
    const std::vector<std::tuple<int32_t, int32_t, std::string>> cases = {
        {qorinet_srv::GOV_EVENT_SYNC_STANDALONE, 0, "EVENT: SYNC_STATE --> NO_CABLE"},
        {qorinet_srv::GOV_EVENT_SYNC_MASTER, 1, "EVENT: SYNC_STATE --> MASTER"},
        {qorinet_srv::GOV_EVENT_SYNC_SLAVE_MIDDLE, 2, "EVENT: SYNC_STATE --> SLAVE_MID"},
        {qorinet_srv::GOV_EVENT_SYNC_SLAVE_END, 3, "EVENT: SYNC_STATE --> SLAVE_END"},
    };
    for (const auto& [id, state, line] : cases) {
        // A new node for each case, so a state set by the case before cannot satisfy the check.
        node = build(qorinet_srv::FW_NONE);
        const std::string out = runOver({id});
        EXPECT_EQ(linesWith(out, "EVENT: SYNC_STATE"), std::vector<std::string> {line});
        ASSERT_NE(node->commandServer(), nullptr);
        EXPECT_EQ(node->commandServer()->getSyncState(), state) << line;
        node.reset();
    }
}

TEST_F(NodeServerLoop, NodeServerLoop_ResetRequestRestartsTheServersEvenWhenNotApplied)
{
    struct Case {
        int32_t id;
        bool applies;
        std::string address, netmask, outcome;
        bool dhcp;
    };
    const std::vector<Case> cases = {
        {qorinet_srv::GOV_EVENT_RESET_TO_DEFAULTIP, false, "192.168.0.150", "255.255.255.0",
         "EVENT: RESET_REQUEST --> FAILURE", false},
        {qorinet_srv::GOV_EVENT_RESET_TO_DHCP, false, "", "", "EVENT: RESET_REQUEST --> FAILURE", true},
        {qorinet_srv::GOV_EVENT_RESET_TO_DHCP, true, "", "", "EVENT: RESET_REQUEST --> SUCCESS", true},
    };
    for (const auto& c : cases) {
        started.clear();
        panelCalls.clear();
        ethConfig->applied.clear();
        ethConfig->applyAnswer = c.applies;
        node = build();
        // With no interface named, the reset is expected to go to "eth0".
        node->interfaceName.clear();
        const std::string out = runOver({c.id});
        // The first start and the restart. The count is the same in the cases where the settings
        // were not applied.
        ASSERT_EQ(started.size(), 2u) << c.outcome;
        // The two prefixes take in SUCCESS and FAILURE, so together they must give exactly one
        // line; the next check says which one.
        EXPECT_EQ(linesWith(out, "EVENT: RESET_REQUEST --> S").size() + linesWith(out, "EVENT: RESET_REQUEST --> F").size(),
                  1u);
        EXPECT_EQ(linesWith(out, c.outcome).size(), 1u);
        ASSERT_EQ(ethConfig->applied.size(), 1u);
        EXPECT_EQ(ethConfig->applied[0],
                  std::make_tuple(std::string("eth0"), c.address, c.netmask, c.dhcp));
        // Without an address the restarted server listens on all addresses.
        if (c.address.empty()) {
            EXPECT_EQ(started[1].addressMode, qorinet_srv::AUTO);
            EXPECT_TRUE(started[1].addresses.empty());
        } else {
            ASSERT_EQ(started[1].addresses.size(), 1u);
            EXPECT_EQ(started[1].addresses[0].getAddress(), c.address);
        }
        // Disabled for the reset, enabled again by the restart.
        const auto disabled = std::find(panelCalls.begin(), panelCalls.end(), "disableDeviceResetButton()");
        ASSERT_NE(disabled, panelCalls.end());
        // The search begins at the disabling call, so an enabling call from the first start does
        // not count.
        EXPECT_NE(std::find(disabled, panelCalls.end(), "enableDeviceResetButton()"), panelCalls.end());
        node.reset();
    }
}

TEST_F(NodeServerLoop, NodeServerLoop_LibraryTargetsFollowHomeAndSimulation)
{
    libraryTargets = true;
    node = build(qorinet_srv::FW_NONE);
    runOver({});
    // Without a home directory no lock path is set, and the simulation mode is switched off
    // explicitly instead of being left alone.
    EXPECT_EQ(LibraryTargets::calls(),
              std::vector<std::string> {"driver/api/config/simulation|mode|SIMMODE_OFF"});

    LibraryTargets::calls().clear();
    node = build(qorinet_srv::FW_NONE);
    node->simulation = true;
    node->homeDir = temp.path().string();
    node->enclosureSource = qorinet_srv::ENC_SOURCE_NONE;
    runOver({});
    const auto& calls = LibraryTargets::calls();
    ASSERT_FALSE(calls.empty());
    // Only the first and the last call are compared: the lock path has to come before any other
    // setting, and the simulation mode closes the list.
    EXPECT_EQ(calls.front(), "driver/api/config/exclusive_lock|custom_path|" + temp.path().string());
    EXPECT_EQ(calls.back(), "driver/api/config/simulation|mode|SIMMODE_FORCE");
}

TEST_F(NodeServerLoop, NodeServerLoop_NameFromTheSettingsFileWhenNoneWasGiven)
{
    setenv("ZORVATEK_WRITEABLE", temp.path().c_str(), 1);
    // Written before the node is built, so the file is there when the node looks for a name;
    // build() gives it none.
    temp.write("qorinet_srv.xml", "<?xml version=\"1.0\"?><QORINetServer><NodeTitle>Bench 4</NodeTitle></QORINetServer>");
    node = build(qorinet_srv::FW_NONE);
    unsetenv("ZORVATEK_WRITEABLE");
    runOver({});
    ASSERT_NE(node->commandServer(), nullptr);
    EXPECT_EQ(node->commandServer()->getNodeTitle(), "Bench 4");
}

TEST_F(NodeServerLoop, NodeServerLoop_StopRequestEndsTheLoopAndReleasesTheServer)
{
    node = build(qorinet_srv::FW_NONE);
    node->homeDir = temp.path().string();
    temp.write(".lock-ZorvatekQorinAPI", "");
    // No exit event is queued, so the recorded signal is the only thing that can end this loop.
    uni::recordStopSignal(SIGTERM);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(node->run("1.2.3.4"), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(node->commandServer(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp / ".lock-ZorvatekQorinAPI"));
}

TEST_F(NodeServerLoop, NodeServerLoop_ANodeThatCannotServeSaysSoAndEndsWithStatusOne)
{
    enum Fault { ControlPortTaken, DataPortTaken, DiscoveryPortTaken, DriverDidNotStart };
    for (const Fault fault : {ControlPortTaken, DataPortTaken, DiscoveryPortTaken, DriverDidNotStart}) {
        SCOPED_TRACE(fault);
        // The count is static, so the check for a single driver start below needs it at 0 for each
        // round.
        FailingDriver::calls() = 0;
        driverFails = fault == DriverDidNotStart;
        node = build(qorinet_srv::FW_NONE);
        const auto port = static_cast<uint16_t>(node->port);
        // Both sockets are made in every round but opened only for the fault that needs them. They
        // live until the end of the round, so the port stays taken for the whole run.
        uni::TCPSocket stream(uni::SocketFlag::Listener, uni::kFamilyIpv4);
        uni::UDPSocket datagram(uni::SocketFlag::Receiver, uni::kFamilyIpv4);
        std::string told;
        if (fault == ControlPortTaken || fault == DataPortTaken) {
            // With a base of 5000 the control port is 5000, data 5010 and discovery 5001. The
            // address and purpose in the message change with the port.
            const uint16_t taken = fault == ControlPortTaken ? port : static_cast<uint16_t>(port + 10);
            stream.setLocalAddress("127.0.0.1", taken);
            ASSERT_EQ(stream.open(), 0);
            told = "cannot listen on 127.0.0.1:" + std::to_string(taken) + " (TCP, " +
                   (fault == ControlPortTaken ? "control" : "data") + "): Address already in use";
        } else if (fault == DiscoveryPortTaken) {
            datagram.setLocalAddress("0.0.0.0", static_cast<uint16_t>(port + 1));
            ASSERT_EQ(datagram.open(), 0);
            told = "cannot listen on 0.0.0.0:" + std::to_string(port + 1) + " (UDP, discovery): Address already in use";
        } else {
            told = "cannot serve: libhxcor_api_x64.so did not start: KaLoDriverInit() failed with "
                   "ERR_CONFIG_BROKEN (100012)";
        }

        // A node that failed to start must not report that it serves, so the callback itself is
        // the failure.
        node->whenServing([] { ADD_FAILURE() << "told that it serves"; });
        const auto [out, err] = runToItsEnd();
        EXPECT_EQ(result, 1);
        EXPECT_NE(err.find(": " + told + "\n"), std::string::npos) << err;
        // The address listens once its ports are bound; discovery and the library come after.
        const bool addressBound = fault == DiscoveryPortTaken || fault == DriverDidNotStart;
        EXPECT_EQ(linesWith(out, "Listening on address: ").size(), addressBound ? 1u : 0u) << out;
        EXPECT_EQ(linesWith(out, "ERROR: Server startup failed").size(), 1u) << out;
        // Nothing after the failure says that the node serves.
        EXPECT_TRUE(linesWith(out, "EVENT: NODE_ADDED").empty()) << out;
        EXPECT_TRUE(linesWith(out, "NodeServer: loaded QORIN API").empty()) << out;
        // After a failed start the node lets go of its command server, so nothing is left behind
        // that still looks like a running one.
        EXPECT_EQ(node->commandServer(), nullptr);
        if (fault == DriverDidNotStart) {
            EXPECT_EQ(linesWith(out, "NodeServer: failed to start QORIN API"),
                      std::vector<std::string> {"NodeServer: failed to start QORIN API --> KaLoDriverInit() failed "
                                                "with ERR_CONFIG_BROKEN (100012)"});
            EXPECT_EQ(FailingDriver::calls(), 1) << "no second KaLoDriverInit after the failed one";
        }
        node.reset();
    }
}

TEST_F(NodeServerLoop, NodeServerLoop_TheNodeSaysWhereItListensAndIsToldServingOnceItServes)
{
    node = build(qorinet_srv::FW_NONE);
    int notices = 0;
    node->whenServing([&] {
        ++notices;
        // Posted ahead of the exit, so the loop handles it before ending, and a count of 1 shows
        // that the callback runs only the first time.
        node->events().post(qorinet_api::EVENT_GOV_NODE_ADDED, nullptr, 0);  // a second one tells nothing
        node->events().post(qorinet_srv::EVENT_GOV_EXIT, nullptr, 0);
    });
    const auto [out, err] = runToItsEnd();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(notices, 1);
    const std::string listening =
        "Listening on address: 127.0.0.1:" + std::to_string(node->port) + ", mask: 255.0.0.0\n";
    const size_t said = out.find(listening);
    ASSERT_NE(said, std::string::npos) << out;
    // The address has to be printed before the node announces itself.
    EXPECT_LT(said, out.find("EVENT: NODE_ADDED")) << out;
    EXPECT_EQ(linesWith(out, "Listening on address: ").size(), 1u) << out;
}

TEST(NodeServerNames, NodeServerNames_ShortBoardNames)
{
    // The part before the first dash goes and at most two parts after it stay: "a-b-c-d" gives
    // "b-c", while "QX-AI8-2" keeps both of its remaining parts. A name without a dash is
    // unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a-b-c-d", "b-c"}, {"QX-AI8-2", "AI8-2"}, {"plain", "plain"}, {"x-y", "y"}, {"-", ""}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(NodeServer::shortBoardName(name), shown) << name;
}

TEST(NodeServerNames, NodeServerNames_AddressClasses)
{
    using Pair = uni::IpAddressPair;
    struct Case {
        uni::IpAddressPairVec list;
        std::string shown, linkLocal;
    };
    const std::vector<Case> cases = {
        {{Pair("169.254.10.1", "255.255.0.0"), Pair("192.168.1.5", "255.255.255.0")}, "192.168.1.5", "169.254.10.1"},
        {{Pair("127.0.0.1", "255.0.0.0")}, "127.0.0.1", ""},
        {{Pair("127.0.0.10", "255.0.0.0"), Pair("169.254.1.1", "255.255.0.0")}, "169.254.1.1", "169.254.1.1"},
        {{Pair("10.0.0.1", "255.0.0.0"), Pair("10.0.0.2", "255.0.0.0")}, "10.0.0.2", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const auto classes = NodeServer::classifyAddresses(c.list);
        EXPECT_EQ(classes.shown().getAddress(), c.shown);
        EXPECT_EQ(classes.linkLocal.getAddress(), c.linkLocal);
    }
}

// A datagram socket in a temp dir posing as the service manager's notify socket.
class NotifySocket {
public:
    explicit NotifySocket(const std::filesystem::path& path) : path_(path.string())
    {
        // Non-blocking, so kicks() stops when the queue is empty instead of waiting for another
        // message.
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the rest was zeroed, so the path
        // stays terminated.
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The node finds the socket through this variable, so this object has to exist before the
        // firmware link is made.
        setenv("NOTIFY_SOCKET", path_.c_str(), 1);
    }
    ~NotifySocket()
    {
        unsetenv("NOTIFY_SOCKET");
        // The tests set this variable themselves; it is removed here so that later tests run
        // without a watchdog.
        unsetenv("WATCHDOG_USEC");
        close(fd_);
    }
    // Empties the queue, so each call counts only the kicks since the call before. Other messages
    // are taken out but not counted.
    int kicks()
    {
        int count = 0;
        char buffer[256];
        ssize_t got = 0;
        while ((got = recv(fd_, buffer, sizeof buffer, 0)) > 0)
            count += std::string(buffer, static_cast<size_t>(got)) == "WATCHDOG=1" ? 1 : 0;
        return count;
    }

private:
    std::string path_;
    int fd_ = -1;
};

TEST_F(NodeServerLoop, NodeServerLoop_SystemdWatchdogOnlyWithoutPanel)
{
    NotifySocket manager(temp / "notify");
    setenv("WATCHDOG_USEC", "2000000", 1);
    node = build(qorinet_srv::FW_NONE);
    ASSERT_TRUE(node->createFirmwareLink());
    EXPECT_EQ(manager.kicks(), 1);
    // Half of the 2,000,000 microseconds in the environment, in milliseconds.
    EXPECT_EQ(node->currentWatchdog()->getKickInterval(), 1000u);

    // 400 ms per tick, a tick a pass: the loop kicks whenever more than a second has passed.
    tickStep = 400;
    // Twenty readings of 400 ms are eight seconds on the node's clock. A kick is due at every
    // third reading, after 1,200 ms, so about six are possible and three are asked for.
    ticksToExit = 20;
    runToItsEnd();
    EXPECT_GE(manager.kicks(), 3);

    node = build(qorinet_srv::FW_NONE);
    node->watchdogEnabled = false;
    node->createFirmwareLink();
    EXPECT_EQ(manager.kicks(), 0);
    EXPECT_EQ(node->currentWatchdog()->getKickInterval(), qorinet_srv::kNoKickInterval);

    // The environment still offers the watchdog, but with a panel the node must not kick the
    // service manager.
    node = build(qorinet_srv::FW_FAKE);
    node->createFirmwareLink();
    EXPECT_EQ(manager.kicks(), 0);
}

TEST_F(NodeServerLoop, NodeServerLoop_AddressWaitGivesUpAfterThreeKicksAndFallsBackToLoopback)
{
    // Only loopback is present, so the wait for eth0 below cannot succeed and has to fall back.
    interfaces->addInterface("lo", 1, qn_testing::FakeNetIfProvider::kLoopback)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
    NotifySocket manager(temp / "notify");
    setenv("WATCHDOG_USEC", "2000000", 1);
    node = build(qorinet_srv::FW_NONE);
    node->interfaceName = "eth0";
    node->address.clear();
    node->netmask.clear();
    node->createFirmwareLink();
    // Takes out the kick sent when the link was made, so that the count below starts at the wait.
    manager.kicks();
    // At 600 ms a reading the interval of 1,000 ms is exceeded at every second one, so three kicks
    // need only a few readings.
    tickStep = 600;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(node->waitForAddress());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(node->getAddress(), "127.0.0.1");
    EXPECT_EQ(node->getNetmask(), "255.0.0.0");
    // The fallback changes the address only; the configured interface name is kept.
    EXPECT_EQ(node->interfaceName, "eth0");
    EXPECT_EQ(manager.kicks(), 4);  // three in the wait, one after it
    EXPECT_LE(sleeps.size(), 6u);
    EXPECT_EQ(linesWith(out, "  Delay [eth0]: ").size(), 1u);
}

// --debugsim names 127.0.0.2 without a netmask: the wait takes lo's address, and says so.
TEST_F(NodeServerLoop, NodeServerLoop_AnAddressGivenWithoutNetmaskGivesWayAndTheLineSaysSo)
{
    interfaces->addInterface("lo", 1, qn_testing::FakeNetIfProvider::kLoopback)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
    struct Case {
        std::string netmask, used;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", "127.0.0.1",
         {"  Address [lo]: 127.0.0.1 is used, the address lo holds; 127.0.0.2 (--addr, --debugsim) is kept only "
          "with --mask"}},
        {"255.0.0.0", "127.0.0.2", {}},
    };
    for (const auto& c : cases) {
        node = build(qorinet_srv::FW_NONE);
        node->watchdogEnabled = false;
        node->createFirmwareLink();
        node->address = "127.0.0.2";
        node->netmask = c.netmask;
        ::testing::internal::CaptureStdout();
        node->waitForAddress();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(node->getAddress(), c.used);
        EXPECT_EQ(linesWith(out, "  Address ["), c.lines) << c.netmask;
    }
}

TEST_F(NodeServerLoop, NodeServerLoop_AddressWaitEndsAsSoonAsTheInterfaceHasOne)
{
    node = build(qorinet_srv::FW_NONE);
    node->watchdogEnabled = false;
    node->createFirmwareLink();
    // Given on the command line: the backend is not asked and nothing sleeps.
    ::testing::internal::CaptureStdout();
    node->waitForAddress();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sleeps.empty());
    // The fake counts its requests, so 0 shows that a given address is taken without a look at the
    // interfaces.
    EXPECT_EQ(interfaces->requests, 0);
    EXPECT_EQ(node->getAddress(), "127.0.0.1");

    // Found on the named interface in the first pass.
    interfaces->addInterface("eth1", 3, qn_testing::FakeNetIfProvider::kBroadcast)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("10.1.2.3", "255.255.0.0"));
    node->interfaceName = "eth1";
    // Both are emptied because an address that comes with a netmask would be kept and the
    // interface never asked.
    node->address.clear();
    node->netmask.clear();
    ::testing::internal::CaptureStdout();
    node->waitForAddress();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(node->getAddress(), "10.1.2.3");
    EXPECT_EQ(node->getNetmask(), "255.255.0.0");
}

} // namespace node_server_test
