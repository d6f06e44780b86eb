#include "qorinet_srv/src/node_server.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/local_control_port.h"
#include "qorinet_api/common/src/node_info_xml.h"
#include "qorinet_api/server/src/data_server_library.h"
#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_srv/src/node_firmware.h"
#include "qorinet_srv/src/node_firmware_fake.h"
#include "qorinet_srv/src/qnsrv_logger.h"
#include "uni/stop_signals.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

namespace qorinet_srv {

using uni::log::UniLogSeverityLevel;

const std::string kDefaultEthInterface = "eth0";
const std::string kDefaultEthAddress = "192.168.0.150";
const std::string kDefaultEthNetmask = "255.255.255.0";

namespace node_server_detail {

constexpr size_t kPayloadSize = 1024;
// A second's worth of events at one a pass.
constexpr int kEventsPerPass = 50;
constexpr int32_t kSyncStateUnset = 4096;
constexpr int kStateFree = 0;
constexpr int kStateRecording = 1;
constexpr int kStateMeasuring = 2;
constexpr int kStateConnected = 3;
constexpr int kCannotServeStatus = 1;

std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The node identity steps of the enclosure code, over the command server's accessors.
class ServerIdentity : public IfNodeIdentity {
public:
    ServerIdentity(qorinet_api::QORINetServer& server, const std::string& serialOverride)
        : server_(server), serialOverride_(serialOverride)
    {
    }
    std::string nodeTitle() const override { return server_.getNodeTitle(); }
    void setNodeTitle(const std::string& title) override { server_.setNodeTitle(title); }
    std::string serialNumber() const override
    {
        return serialOverride_.empty() ? server_.getFirstEnclosureSerial() : serialOverride_;
    }
    void setSerialNumber(const std::string& serial) override { server_.setSerialNumber(serial); }

private:
    qorinet_api::QORINetServer& server_;
    const std::string& serialOverride_;
};

// The program's host. The serial-number file keeps its fixed path unless the environment names
// its file or the writable folder; the local control port is where the environment puts it
// for qorinet-sys as well.
NodeServer::Host environmentHost()
{
    NodeServer::Host host;
    host.serialNumberFile = serialNumberFilePath(qorinet_api::processEnvironment);
    const qorinet_api::LocalControlPort control = qorinet_api::localControlPort();
    host.control.port = control.port;
    if (!control.warning.empty())
        host.warnings.push_back(control.warning);
    return host;
}

NodeServer::Host completeHost(NodeServer::Host host)
{
    if (!host.tickMs) {
        host.tickMs = [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        };
    }
    if (!host.sleepMs)
        host.sleepMs = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (!host.makeServer) {
        host.makeServer = [](const qorinet_api::QORINetServer::QORINetServerParameters& parameters) {
            return std::make_unique<qorinet_api::QORINetServer>(parameters);
        };
    }
    if (!host.makeFakeFirmware)
        host.makeFakeFirmware = [] { return std::make_unique<NodeFirmwareFake>(); };
    if (!host.localTime) {
        host.localTime = [] {
            const std::time_t now = std::time(nullptr);
            std::tm local {};
            localtime_r(&now, &local);
            return local;
        };
    }
    return host;
}

} // namespace node_server_detail

using namespace node_server_detail;

void printNodeLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string eventLine(const std::tm& localTime, const std::string& text)
{
    return fmt::format("{:%Y-%m-%d %H:%M:%S} {}", localTime, text);
}

void logServerInfo(const std::string& text)
{
    unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "{}", text);
}

NodeServer::NodeServer() : NodeServer(environmentHost()) {}

NodeServer::NodeServer(Host host)
    : host_(completeHost(std::move(host))),
      eventPayload(kPayloadSize, 0),
      control(*this, host_.control),
      settings(std::make_unique<NodeSettings>())
{
    optionWarnings = host_.warnings;
    homeDir = envValue("ZORVATEK_HOME");
    writableDir = envValue("ZORVATEK_WRITEABLE");
    if (writableDir.empty())
        writableDir = homeDir;
    uni::catchStopSignals();
}

NodeServer::~NodeServer()
{
    watchdog.reset();
    settings.reset();
    enclosure.reset();
    firmware.reset();
    if (server)
        server->detachEventQueue();
    server.reset();
}

std::string NodeServer::shortBoardName(const std::string& name)
{
    const size_t first = name.find('-');
    if (first == std::string::npos)
        return name;
    const std::string rest = name.substr(first + 1);
    const size_t dash = rest.find('-');
    const size_t second = dash == std::string::npos ? dash : rest.find('-', dash + 1);
    return second == std::string::npos ? rest : rest.substr(0, second);
}

bool NodeServer::createFirmwareLink()
{
    if (firmwareSelection == FW_FAKE) {
        firmware.reset();
        firmware = host_.makeFakeFirmware();
    } else if (firmwareSelection == FW_QORINET) {
        firmware = std::make_unique<NodeFirmware>(serialDevice, static_cast<uint32_t>(baudRate));
        firmware->setLog(firmwareLog);
        firmware->attachEventQueue(&eventQueue);
        firmware->startupStep(60);
        firmware->setWatchdogTimeout(watchdogEnabled ? 60 : 0);
    } else if (watchdogEnabled) {
        watchdog = std::make_unique<WatchdogSystemD>();
    }
    if (!watchdog)
        watchdog = std::make_unique<WatchdogNone>();
    watchdog->kick();
    return true;
}

void NodeServer::stopOnRequest()
{
    if (server)
        server->detachEventQueue();
    server.reset();
    if (!homeDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove(homeDir + "/.lock-ZorvatekQorinAPI", ignored);
    }
}

void NodeServer::stopServer()
{
    if (!server)
        return;
    logServerInfo("stopping server");
    server->stopServer();
    server->detachEventQueue();
    server.reset();
}

void NodeServer::logNetwork()
{
    logServerInfo("IF   = " + interfaceName);
    logServerInfo("IP   = " + address);
    logServerInfo("MASK = " + netmask);
    logServerInfo(fmt::format("DHCP = {}", dhcp ? 1 : 0));
}

void NodeServer::startServer()
{
    stopServer();
    dhcp = ethConfig && ethConfig->isDhcp(interfaceName);
    logServerInfo("starting server");
    if (networkSelection != AUTO)
        logNetwork();

    qorinet_api::QORINetServer::QORINetServerParameters parameters;
    parameters.addressMode = networkSelection;
    parameters.basePort = port;
    parameters.hardwareAddress = hardwareAddress;
    parameters.maxDataSendQueue = maxDataSendQueue;
    parameters.realtime = realtime;
    if (address.empty())
        parameters.addressMode = AUTO;
    else
        parameters.addresses.emplace_back(address, netmask);

    server = host_.makeServer(parameters);
    server->setSoftwareVersion(serverVersion);
    server->setDhcp(dhcp);
    server->attachEventQueue(&eventQueue);

    const uni::IpAddressPairVec addresses = server->getAddresses();
    for (const auto& pair : addresses)
        logServerInfo(fmt::format("IP = {}   MASK = {}", pair.getAddress(), pair.getNetmaskText()));
    showAddresses(addresses);

    ServerIdentity identity(*server, serialNumber);
    applyServerIdentity(firmware.get(), identity, nodeName, serialNumber);
    if (firmware) {
        server->setFirmwareVersion(firmware->getVersion());
        server->setSyncState(firmware->getNodeSyncState());
    }
    server->disableDiscovery();

    applyLibraryTargets();

    startResult_ = server->startServer();

    if (firmware) {
        showAddresses(server->getAddresses());
        firmware->enableDeviceResetButton();
        firmware->sendServerVersion(serverVersion);
    }
}

void NodeServer::applyLibraryTargets()
{
    auto* setText = hxcorEntryPoints.KaLoSetParamStruct_str;
    if (setText == nullptr)
        return;
    auto call = [setText](std::string target, std::string item, std::string value) {
        return setText(target.data(), item.data(), value.data());
    };
    if (!homeDir.empty()) {
        if (const int answer = call("driver/api/config/exclusive_lock", "custom_path", homeDir); answer != 0)
            qorinet_api::reportWarning(unilogger_QNSRV(),
                                       fmt::format("the library refused the home folder {} as its lock folder: {}; "
                                                   "its lock file stays in its default folder",
                                                   homeDir, qorinet_api::datalib::errorName(answer)));
        if (!enclosure)
            enclosure = std::make_unique<NodeEnclosure>(static_cast<EnclosureSource>(enclosureSource), homeDir,
                                                        eventPrinter());
        if (!enclosure->redirectDone())
            enclosure->redirectEnclosure(firmware);
    }
    call("driver/api/config/simulation", "mode", simulation ? "SIMMODE_FORCE" : "SIMMODE_OFF");
}

void NodeServer::finishPanelStartup()
{
    if (firmware && firmware->startupMode()) {
        firmware->startupFinished();
        printNodeLine("FIRMWARE: startup finished");
    }
}

void NodeServer::showServerError()
{
    if (firmware) {
        finishPanelStartup();
        firmware->setNodeTitle("!!SERVER ERROR!!");
        firmware->setNodeSerial("");
        firmware->setClientAddress("--");
        firmware->showNodeInfo();
        showAddresses(server->getAddresses());
        for (int slot = 0; slot < 2; ++slot) {
            firmware->setSlotName(slot, "???");
            firmware->setSlotStatus(slot, "");
        }
        firmware->showSlotInfo();
        firmware->showNodeState(kStateFree);
    }
    printNodeLine("ERROR: Server startup failed");
}

void NodeServer::cannotServe()
{
    showServerError();
    cannotServe_ = true;
}

void NodeServer::libraryStartFailed(int result)
{
    const std::string reason = "KaLoDriverInit() failed with " + qorinet_api::datalib::errorName(result);
    printNodeLine("NodeServer: failed to start QORIN API --> " + reason);
    qorinet_api::reportFault(unilogger_QNSRV(), fmt::format("cannot serve: {} did not start: {}",
                                                            qorinet_api::hxcorApiLoader::defaultLibraryName(), reason));
    cannotServe();
}

std::string NodeServer::getNodeInfo()
{
    if (!server)
        return {};
    return server->buildNodeInfo(2, uni::IpAddressPair("127.0.0.1"));
}

int NodeServer::run(const std::string& version)
{
    serverVersion = version;
    cannotServe_ = false;
    for (const auto& file : watchFiles)
        (void)logWatcher.addFile(file);
    if (!writableDir.empty()) {
        settings->setFile((std::filesystem::path(writableDir) / "qorinet_srv.xml").string());
        if (nodeName.empty())
            nodeName = settings->getNodeTitle();
    }
    if (uni::stopSignalReceived() != 0) {
        stopOnRequest();
        return 0;
    }
    startServer();
    // Only an address whose ports are bound is one the node listens on.
    if (startResult_ == 0)
        printNodeLine(fmt::format("Listening on address: {}:{}, mask: {}", address, static_cast<uint32_t>(port),
                                  netmask));
    if (firmware) {
        firmware->enableDeviceResetButton();
        firmware->sendServerVersion(serverVersion);
    }
    if (startResult_ != 0)
        cannotServe();

    bool controlReady = false;
    if (!cannotServe_) {
        controlReady = control.configure() == 0;
        if (!controlReady) {
            // The control server reported the port it could not open.
            unilogger_QNSRV().log(UniLogSeverityLevel::WARNING, "NodeServer: could not configure NodeServerCtrl");
            cannotServe();
        }
    }

    if (!watchdog)
        watchdog = std::make_unique<WatchdogNone>();
    WatchdogKickSchedule schedule(host_.tickMs());
    for (;;) {
        if (uni::stopSignalReceived() != 0) {
            stopOnRequest();
            return 0;
        }
        if (cannotServe_) {
            stopServer();
            return kCannotServeStatus;
        }
        if (controlReady && control.serve(timeval {0, 20000}) < 0)
            unilogger_QNSRV().log(UniLogSeverityLevel::WARNING, "NodeServer: NodeServerCtrl listen failed");
        logWatcher.poll();

        if (server && (!realtime || server->getSyncState() == kSyncStateUnset || !server->isAcquisitionActive())) {
            const int role = server->readSyncMode();
            if ((role == 1 || role == 2) && server->getSyncState() != role)
                server->setSyncState(role);
        }

        schedule.kickIfDue(*watchdog, host_.tickMs());

        // Every event queued since the last pass, up to a bound that keeps the control port and
        // the watchdog served: one a pass, the three that each client session leaves came
        // faster than the passes went, and the panel and the event lines fell behind the node.
        for (int taken = 0; taken < kEventsPerPass && uni::stopSignalReceived() == 0 && !cannotServe_; ++taken) {
            const EventStep step = takeEvent();
            if (step == EventStep::Exit)
                return 0;
            if (step == EventStep::None)
                break;
        }
    }
}

NodeServer::EventStep NodeServer::takeEvent()
{
    int32_t id = 0;
    uint32_t length = 0;
    if (eventQueue.wait(id, length, 0) < 0)
        return EventStep::None;
    if (length > 0) {
        if (eventPayload.size() < length)
            eventPayload.resize(length, 0);
        eventQueue.readData(eventPayload.data(), length);
    }
    lastPayload_.assign(eventPayload.begin(), eventPayload.begin() + length);
    eventQueue.complete(0);

    if (id == EVENT_GOV_EXIT) {
        logServerInfo("exiting server");
        eventQueue.clear();
        eventPayload.resize(kPayloadSize);
        eventPayload.shrink_to_fit();
        if (server)
            server->detachEventQueue();
        return EventStep::Exit;
    }
    handleEvent(id);
    // A restart after a reset request that found a port taken.
    if (startResult_ != 0 && !cannotServe_)
        cannotServe();
    if (eventPayload.size() > kPayloadSize) {
        eventPayload.resize(kPayloadSize);
        eventPayload.shrink_to_fit();
    }
    return EventStep::Handled;
}

void NodeServer::handleEvent(int32_t id)
{
    switch (id) {
    case qorinet_api::EVENT_GOV_NODE_ADDED:
        eventNodeAdded();
        break;
    case qorinet_api::EVENT_GOV_NODE_UPDATE:
        eventNodeUpdate();
        break;
    case qorinet_api::EVENT_GOV_CONNECTED:
        eventClientConnected();
        break;
    case qorinet_api::EVENT_GOV_DISCONNECTED:
        eventClientDisconnected();
        break;
    case qorinet_api::EVENT_GOV_ACQU_STARTED:
        eventAcquisitionStarted();
        break;
    case qorinet_api::EVENT_GOV_ACQU_STOPPED:
        eventAcquisitionStopped();
        break;
    case qorinet_api::EVENT_GOV_STORE_ENCLOSURE:
        if (enclosure)
            enclosure->eventStoreEnclosureInfo(firmware.get());
        else
            NodeEnclosure(static_cast<EnclosureSource>(enclosureSource), homeDir, eventPrinter())
                .eventStoreEnclosureInfo(firmware.get());
        break;
    case qorinet_api::EVENT_GOV_ADDRESS_ADDED:
    case qorinet_api::EVENT_GOV_ADDRESS_REMOVED:
        eventAddressChange(id);
        break;
    case GOV_EVENT_SYNC_STANDALONE:
    case GOV_EVENT_SYNC_MASTER:
    case GOV_EVENT_SYNC_SLAVE_MIDDLE:
    case GOV_EVENT_SYNC_SLAVE_END:
        eventSyncState(id);
        break;
    case GOV_EVENT_RESET_TO_DEFAULTIP:
    case GOV_EVENT_RESET_TO_DHCP:
        eventResetRequest(id);
        break;
    default:
        break;
    }
}

void NodeServer::eventNodeAdded()
{
    if (!server)
        return;
    // The command server's scan asked the driver before it posted the event: asking again after
    // a failure would only find what the failed start left behind.
    if (const std::optional<int> init = server->driverInitResult(); init && *init != 0) {
        libraryStartFailed(*init);
        return;
    }
    const uint32_t boards = server->getBoardCount();
    if (firmware) {
        ServerIdentity identity(*server, serialNumber);
        if (firmware->startupMode()) {
            finishPanelStartup();
            settleNodeTitle(*firmware, identity);
            server->setFirmwareVersion(firmware->getVersion());
        }
        firmware->setNodeSerial(identity.serialNumber());
        firmware->setClientAddress(clientAddress);
        firmware->showNodeInfo();
        showAddresses(server->getAddresses());
        for (int slot = 0; slot < 2; ++slot) {
            firmware->setSlotName(slot, "empty");
            firmware->setSlotStatus(slot, "");
        }
        for (uint32_t board = 0; board < boards; ++board) {
            const int32_t slot = server->getBoardSlot(board);
            if (server->getBoardChassis(board) != 0 || (slot != 0 && slot != 1))
                continue;
            firmware->setSlotName(slot, shortBoardName(server->getBoardName(board)));
            firmware->setSlotStatus(slot, "stopped");
        }
        firmware->showSlotInfo();
        firmware->showNodeState(kStateFree);
    }
    if (server->isApiLoaded()) {
        const std::string count = boards == 0 ? "no boards" : boards == 1 ? "1 board" : fmt::format("{} boards", boards);
        printNodeLine("NodeServer: loaded QORIN API succesfully --> " + count);
        for (uint32_t board = 0; board < boards; ++board)
            printNodeLine(fmt::format("NodeServer: board:{}  -->  name:{}  enc:{}  slot:{}", board,
                                  server->getBoardName(board), server->getBoardChassis(board),
                                  qorinet_api::slotNumberOfIndex(server->getBoardSlot(board))));
    } else {
        printNodeLine("NodeServer: failed to load QORIN API");
    }
    ServerIdentity identity(*server, serialNumber);
    updateSerialNumberFile(host_.serialNumberFile, identity.serialNumber());
    // A discovery port that cannot be opened was reported by the discovery server.
    if (server->enableDiscovery() != 0) {
        cannotServe();
        return;
    }
    printEvent("EVENT: NODE_ADDED");
    if (servingNotice_)
        std::exchange(servingNotice_, nullptr)();
}

void NodeServer::eventNodeUpdate()
{
    if (!server)
        return;
    const std::string title = server->getNodeTitle();
    if (firmware) {
        const bool differed = title != firmware->getNodeTitle();
        firmware->setNodeID(static_cast<int>(server->getNodeId()));
        firmware->setNodeTitle(title);
        firmware->showNodeInfo();
        firmware->showNodeState(acquisitionRunning ? (server->isRecording() ? kStateRecording : kStateMeasuring)
                                                   : kStateConnected);
        if (differed)
            firmware->writeSystemInfo();
    }
    settings->setNodeTitle(title);
    printEvent("EVENT: NODE_UPDATE");
}

void NodeServer::eventClientConnected()
{
    if (server)
        clientAddress = server->clientRecord().address;
    logServerInfo("NodeServer::eventClientConnected(): " + clientAddress);
    if (firmware && server) {
        firmware->setNodeTitle(server->getNodeTitle());
        firmware->showNodeInfo();
        firmware->setClientAddress(clientAddress);
        firmware->showNodeState(kStateConnected);
        firmware->blockIPReset();
        firmware->setFrontPageAddress(server->getLocalAddress());
        firmware->showIPAddress();
    }
    clientConnected = true;
    printEvent("EVENT: CLIENT CONNECTED from " + clientAddress);
}

void NodeServer::eventClientDisconnected()
{
    const std::string leaving = clientAddress;
    clientAddress = "--";
    logServerInfo("NodeServer::eventClientDisconnected()");
    if (firmware) {
        if (server) {
            firmware->setNodeTitle(server->getNodeTitle());
            firmware->showNodeInfo();
        }
        firmware->setClientAddress("--");
        firmware->unblockIPReset();
        firmware->enableDeviceResetButton();
        firmware->sendServerVersion(serverVersion);
        firmware->showNodeState(kStateFree);
    }
    clientConnected = false;
    printEvent("EVENT: CLIENT DISCONNECTED from " + leaving);
}

void NodeServer::eventAcquisitionStarted()
{
    acquisitionRunning = true;
    if (firmware)
        firmware->showNodeState(kStateMeasuring);
    printEvent("EVENT: ACQU_STARTED " + eventBoards());
}

void NodeServer::eventAcquisitionStopped()
{
    acquisitionRunning = false;
    if (firmware)
        firmware->showNodeState(kStateConnected);
    printEvent("EVENT: ACQU_STOPPED " + eventBoards());
}

void NodeServer::eventSyncState(int32_t id)
{
    static const char* const names[] = {"NO_CABLE", "MASTER", "SLAVE_MID", "SLAVE_END"};
    const int32_t state = id - GOV_EVENT_SYNC_STANDALONE;
    if (server)
        server->setSyncState(state);
    printEvent(std::string("EVENT: SYNC_STATE --> ") + names[state]);
}

void NodeServer::printEvent(const std::string& text)
{
    printNodeLine(eventLine(host_.localTime(), text));
}

NodeEnclosure::PrintLine NodeServer::eventPrinter()
{
    return [this](const std::string& line) { printEvent(line); };
}

std::string NodeServer::eventBoards() const
{
    uint32_t board = 0;
    if (lastPayload_.size() < sizeof board)
        return "all boards";
    std::memcpy(&board, lastPayload_.data(), sizeof board);
    return fmt::format("board {}", board);
}

void NodeServer::eventAddressChange(int32_t id)
{
    if (!server)
        return;
    const uni::IpAddressPairVec addresses = server->getAddresses();
    logServerInfo(fmt::format("{}: {}", id == qorinet_api::EVENT_GOV_ADDRESS_ADDED ? "EVENT_GOV_ADDRESS_ADDED"
                                                                         : "EVENT_GOV_ADDRESS_REMOVED",
                     addresses.size()));
    for (const auto& pair : addresses)
        logServerInfo(fmt::format("   {}  mask: {}", pair.getAddress(), pair.getNetmaskText()));
    updateNetworkConfig();
    showAddresses(server->getAddresses());
}

} // namespace qorinet_srv
