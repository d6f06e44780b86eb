#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_api/server/src/QORINetDataServer.h"

#include "qorinet_api/common/src/host_pinger.h"
#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_api/log/src/qorinet_log_server.h"
#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/QORINetDiscoveryServer.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_data_server_v2.h"
#include "qorinet_api/server/src/qorinet_heartbeat_dispatcher.h"
#include "uni/log/log_forwarding.h"
#include "uni/log/log_record.h"
#include "uni/netif/net_if_monitor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace qorinet_api {

namespace {

using Severity = uni::log::UniLogSeverityLevel;

uint64_t wallClockUs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

// Hands the daemon's log records to the log server.
class QORINetDefaultLogger : public uni::log::UniLogReceiver {
public:
    explicit QORINetDefaultLogger(std::shared_ptr<IfQorinetLogServer> logServer) : logServer_(std::move(logServer)) {}
    void receive(const uni::log::UniLogRecord& record) override { logServer_->addLogRecord(record.text()); }

private:
    std::shared_ptr<IfQorinetLogServer> logServer_;
};

// The interface monitor's observer: queues each report for the command server's thread.
class NetNotificationWrapper : public uni::IfNetIfNotifications {
public:
    explicit NetNotificationWrapper(QORINetBaseServer& server) : server_(server) {}
    void onNetIfEvent(uint32_t interfaceIndex, uni::NetIfEvent event) override
    {
        server_.notifyInterfaceEvent(static_cast<int32_t>(interfaceIndex), static_cast<int32_t>(event));
    }

private:
    QORINetBaseServer& server_;
};

QORINetServer::Parts QORINetServer::daemonParts(const QORINetServerParameters& parameters)
{
    Parts parts;
    parts.logServer = std::make_shared<QORINetLogServer>();
    parts.heartbeat = std::make_shared<QORINetHeartbeatDispatcher>();
    parts.dataServerV1 = DataServerParts::of(
        std::make_shared<QORINetDataServer>(static_cast<uint32_t>(std::max(parameters.maxDataSendQueue, 0))));
    parts.dataServerV2 = DataServerParts::of(std::make_shared<QorinetDataServerV2>(
        static_cast<uint32_t>(std::max(parameters.maxDataSendQueue, 0)), parameters.realtime));
    parts.makeDiscoveryServer = [](NodeInfoCallback nodeInfo, ServedAddressCallback served) {
        // A discovery request carries no netmask: the server's own netmasks pick the subnet.
        return std::make_shared<QORINetDiscoveryServer>(
            [nodeInfo = std::move(nodeInfo)](int mode, const std::string& address) {
                return nodeInfo(mode, uni::IpAddressPair(address));
            },
            std::move(served));
    };
    return parts;
}

QORINetServer::QORINetServer(const QORINetServerParameters& parameters)
    : QORINetServer(parameters, daemonParts(parameters))
{
}

QORINetServer::QORINetServer(const QORINetServerParameters& parameters, Parts parts)
    : QORINetBaseServer(this, parts.interfaces ? parts.interfaces : std::make_shared<UniNetIfProxy>())
    , parts_(std::move(parts))
{
    // The daemon's servers are built only for the parts not given (they hold threads and queues).
    const bool complete = parts_.logServer && parts_.heartbeat && parts_.dataServerV1.server &&
                          parts_.dataServerV2.server && parts_.makeDiscoveryServer;
    const Parts defaults = complete ? Parts {} : daemonParts(parameters);
    if (!parts_.logServer)
        parts_.logServer = defaults.logServer;
    if (!parts_.heartbeat)
        parts_.heartbeat = defaults.heartbeat;
    if (!parts_.dataServerV1.server)
        parts_.dataServerV1 = defaults.dataServerV1;
    if (!parts_.dataServerV2.server)
        parts_.dataServerV2 = defaults.dataServerV2;
    if (!parts_.makeDiscoveryServer)
        parts_.makeDiscoveryServer = defaults.makeDiscoveryServer;
    if (!parts_.makeInterfaceMonitor)
        parts_.makeInterfaceMonitor = [] { return std::make_unique<uni::NetIfMonitor>(); };
    if (!parts_.interfaces)
        parts_.interfaces = std::make_shared<UniNetIfProxy>();
    if (!parts_.isHostReachable)
        parts_.isHostReachable = [](const std::string& address) { return HostPinger(address).isHostReachable(); };
    if (!parts_.clock)
        parts_.clock = wallClockUs;
    if (parts_.sessionSource == nullptr)
        parts_.sessionSource = uni::systemRandomBytes;
    if (!parts_.loadLibrary)
        parts_.loadLibrary = [] { return hxcorApiLoader::loadDefault(); };
    if (!parts_.unloadLibrary)
        parts_.unloadLibrary = [] { hxcorApiLoader::unload(); };

    realtime_ = parameters.realtime;
    lastActivityUs_ = parts_.clock();
    interfaceMonitor_ = parts_.makeInterfaceMonitor();

    if (auto logger = std::make_shared<QORINetDefaultLogger>(parts_.logServer)) {
        logSink_ = uni::log::addLogForwarder(logger);
        if (logSink_ != nullptr)
            defaultLogger_ = std::move(logger);
    }
    parts_.logServer->setApprovedClients(this);
    discoveryServer_ = parts_.makeDiscoveryServer(
        [this](int mode, const uni::IpAddressPair& client) { return nodeInfoCallback(mode, client); },
        [this](const std::string& address) { return servesNetworkOf(address); });

    libraryLoaded_ = parts_.loadLibrary() > 0;

    notificationWrapper_ = std::make_shared<NetNotificationWrapper>(*this);
    interfaceMonitor_->setObserver(notificationWrapper_);
    if (parameters.addressMode == 1) {
        try {
            interfaceMonitor_->start();
        } catch (const std::runtime_error&) {
            // Without notifications the addresses found now are served.
        }
    }
    configureServers(parameters);
}

QORINetServer::~QORINetServer()
{
    parts_.logServer->setApprovedClients(nullptr);
    interfaceMonitor_->stop();
    stopServer();
    if (logSink_ != nullptr)
        uni::log::removeLogForwarder(logSink_);
    logSink_ = nullptr;
    defaultLogger_.reset();
    parts_.dataServerV1 = {};
    parts_.dataServerV2 = {};
    discoveryServer_.reset();
    parts_.heartbeat.reset();
    parts_.logServer.reset();
    detachEventQueue();
    if (libraryLoaded_) {
        releaseDriver();
        parts_.unloadLibrary();
    }
    libraryLoaded_ = false;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        driverInitialised_ = false;
    }
    interfaceMonitor_.reset();
    notificationWrapper_.reset();
}

void QORINetServer::configureServers(const QORINetServerParameters& parameters)
{
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        hardwareAddress_ = cutToBound(parameters.hardwareAddress, kMaxAddressTextLength);
    }
    uni::IpAddressPairVec addresses;
    if (parameters.addressMode == 0)
        addresses = parameters.addresses;
    else if (parameters.addressMode == 1)
        addresses = uni::localIpv4AddressesOf(parts_.interfaces->getInterfaces());
    QORINetPorts ports;
    if (parameters.basePort != 0)
        ports.setBasePort(static_cast<uint32_t>(parameters.basePort));

    parts_.logServer->setIpConfig(addresses, ports);
    discoveryServer_->setIpConfig(addresses, ports);
    parts_.dataServerV1.setup->configure(addresses, ports);
    parts_.dataServerV2.setup->configure(addresses, ports);
    configureServer(addresses, ports, static_cast<uint32_t>(parameters.addressMode));
}

void QORINetServer::attachEventQueue(uni::EventQueue* queue)
{
    unilogger_qns().log(Severity::DEBUG, "QORINetServer::attachEventQueue(uni::EventQueue* queue)");
    std::lock_guard<std::mutex> hold(queueLock_);
    attachedQueue_ = queue;
}

void QORINetServer::detachEventQueue()
{
    unilogger_qns().log(Severity::DEBUG, "QORINetServer::attachEventQueue(uni::EventQueue * queue)");
    std::lock_guard<std::mutex> hold(queueLock_);
    attachedQueue_ = nullptr;
}

void QORINetServer::postEvent(int32_t id, const void* payload, int32_t length)
{
    std::lock_guard<std::mutex> hold(queueLock_);
    if (attachedQueue_ != nullptr)
        attachedQueue_->post(id, payload, length);
}

bool QORINetServer::postLatest(int32_t id, const void* payload, int32_t length)
{
    // An acquisition's start and stop wait in one group: the newest stands for the state.
    const int32_t group = id == EVENT_GOV_ACQU_STOPPED ? EVENT_GOV_ACQU_STARTED : id;
    std::lock_guard<std::mutex> hold(queueLock_);
    if (attachedQueue_ == nullptr)
        return false;
    attachedQueue_->postLatest(group, id, payload, length);
    return true;
}

void QORINetServer::postNodeId(int32_t id)
{
    const uint32_t nodeId = getNodeId();
    postEvent(id, &nodeId, sizeof nodeId);
}

void QORINetServer::postNodeUpdate()
{
    // The node server reads id, name and recording when it handles the update: a waiting one
    // shows the newest.
    const uint32_t nodeId = getNodeId();
    postLatest(EVENT_GOV_NODE_UPDATE, &nodeId, sizeof nodeId);
}

int QORINetServer::startServer()
{
    // Each port that failed was reported where it failed. A node that cannot serve one of them
    // starts nothing, not even the device scan.
    if (listenFailed() || parts_.logServer->listenFailed() || parts_.dataServerV1.setup->listenFailed() ||
        parts_.dataServerV2.setup->listenFailed())
        return kStartCannotListen;
    parts_.dataServerV1.setup->start();
    parts_.dataServerV2.setup->start();
    parts_.logServer->startServer();
    const int started = QORINetBaseServer::startServer();
    if (started == 0 && realtime_) {
        setPriority(20);
        parts_.logServer->setPriority(10);
        parts_.dataServerV1.setup->setPriority(30);
        parts_.dataServerV2.setup->setPriority(30);
    }
    return started;
}

void QORINetServer::onServerStarted()
{
    if (discoveryEnabled_)
        discoveryServer_->startServer();
    if (libraryLoaded_)
        scanDevice();
    postNodeId(EVENT_GOV_NODE_ADDED);
}

bool QORINetServer::boardIsOpen(uint32_t board)
{
    // A library without the query is asked to stop every board, as before.
    if (hxcorEntryPoints.KaLoGetParam_i32 == nullptr)
        return true;
    int open = 1;
    return hxcorEntryPoints.KaLoGetParam_i32(static_cast<int>(board), CMD_OPEN_BOARD, &open) != 0 || open != 0;
}

QORINetServer::BoardsOpening QORINetServer::boardsOpening(uint32_t board, uint32_t code) const
{
    const uint32_t count = boardRecordCount();
    const uint32_t end = std::min(board + 1, count);
    switch (code) {
    case CMD_OPEN_BOARD: return {board, end, false};
    case CMD_CLOSE_BOARD:
    case CMD_BOARD_REINIT: return {board, end, true};
    case CMD_OPEN_BOARD_ALL: return {0, count, false};
    case CMD_CLOSE_BOARD_ALL: return {0, count, true};
    default: return {};
    }
}

void QORINetServer::tellBoardsOpen(const BoardsOpening& boards, bool askLibrary)
{
    for (uint32_t board = boards.first; board < boards.end; ++board) {
        const bool open = askLibrary && boardIsOpen(board);
        parts_.dataServerV1.server->setBoardOpen(board, open);
        parts_.dataServerV2.server->setBoardOpen(board, open);
    }
}

void QORINetServer::releaseDriver()
{
    uint32_t count = 0;
    bool initialised = false;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        initialised = driverInitialised_;
        count = boardCount_;
        driverInitialised_ = false;
    }
    if (initialised) {
        if (hxcorEntryPoints.KaLoSetParam_i32 != nullptr) {
            for (uint32_t board = 0; board < count; ++board) {
                if (!boardIsOpen(board))
                    continue;
                hxcorEntryPoints.KaLoSetParam_i32(static_cast<int>(board), CMD_STOP_ACQUISITION, 0);
                hxcorEntryPoints.KaLoSetParam_i32(static_cast<int>(board), CMD_CLOSE_BOARD, 0);
            }
        }
        if (hxcorEntryPoints.KaLoDriverDeInit != nullptr)
            hxcorEntryPoints.KaLoDriverDeInit();
    }
    std::lock_guard<std::mutex> hold(stateLock_);
    boards_.clear();
    boardDetails_.clear();
    enclosures_.clear();
    boardCount_ = 0;
    apiVersion_.clear();
    driverVersion_.clear();
    enclosureAccessVersion_.clear();
}

void QORINetServer::addressesAdded(const uni::IpAddressPairVec& added)
{
    parts_.logServer->addressesAdded(added);
    parts_.dataServerV1.setup->configure(getAddresses(), getPorts());
    parts_.dataServerV2.setup->configure(getAddresses(), getPorts());
}

void QORINetServer::addressesRemoved(const uni::IpAddressPairVec& remaining)
{
    parts_.logServer->addressesRemoved(remaining);
    parts_.dataServerV1.setup->configure(getAddresses(), getPorts());
    parts_.dataServerV2.setup->configure(getAddresses(), getPorts());
}

void QORINetServer::afterNewAddresses()
{
    postEvent(EVENT_GOV_ADDRESS_ADDED, nullptr, 0);
}

void QORINetServer::afterRemoveAddresses()
{
    postEvent(EVENT_GOV_ADDRESS_REMOVED, nullptr, 0);
}

void QORINetServer::setSoftwareVersion(const std::string& version)
{
    const std::string bounded = cutToBound(version, kMaxVersionTextLength);
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        softwareVersion_ = bounded;
    }
    parts_.logServer->setVersionText(bounded);
}

void QORINetServer::setDhcp(bool dhcp)
{
    std::lock_guard<std::mutex> hold(stateLock_);
    dhcp_ = dhcp;
}

bool QORINetServer::setNodeTitle(const std::string& name)
{
    if (!isTakenText(name, kMaxNodeNameLength))
        return false;
    std::lock_guard<std::mutex> hold(stateLock_);
    nodeName_ = name;
    return true;
}

std::string QORINetServer::getNodeTitle() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return nodeName_;
}

void QORINetServer::setSerialNumber(const std::string& serial)
{
    const std::string bounded = cutToBound(serial, kMaxSerialNumberLength);
    std::lock_guard<std::mutex> hold(stateLock_);
    serialOverride_ = bounded;
    if (!enclosures_.empty())
        enclosures_.front().serial = bounded;
}

std::string QORINetServer::getFirstEnclosureSerial() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return enclosures_.empty() ? std::string() : enclosures_.front().serial;
}

void QORINetServer::setFirmwareVersion(const std::string& version)
{
    const std::string bounded = cutToBound(version, kMaxVersionTextLength);
    std::lock_guard<std::mutex> hold(stateLock_);
    firmwareVersion_ = bounded;
}

void QORINetServer::setSyncState(int32_t state)
{
    std::lock_guard<std::mutex> hold(stateLock_);
    syncState_ = state;
}

int32_t QORINetServer::getSyncState() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return syncState_;
}

int QORINetServer::readSyncMode() const
{
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        if (!controllerBoard_)
            return 0;
    }
    int value = 0;
    if (hxcorEntryPoints.KaLoGetParam_i32 != nullptr)
        hxcorEntryPoints.KaLoGetParam_i32(0, kSyncModeCommand, &value);
    return (value & (1 << 12)) != 0 ? 2 : 1;
}

bool QORINetServer::isAcquisitionActive() const
{
    return selectedDataServer().isStreaming();
}

std::optional<int> QORINetServer::driverInitResult() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return driverInitResult_;
}

uint32_t QORINetServer::getBoardCount() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return boardCount_;
}

uint32_t QORINetServer::getNodeId() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return nodeId_;
}

bool QORINetServer::isRecording() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return recording_;
}

std::string QORINetServer::getLocalAddress() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return localAddress_;
}

std::string QORINetServer::getBoardName(uint32_t board) const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return board < boardCount_ && board < boards_.size() ? boards_[board].boardName : std::string();
}

int32_t QORINetServer::getBoardChassis(uint32_t board) const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return board < boardCount_ && board < boards_.size() ? boards_[board].enclosureIndex
                                                         : static_cast<int32_t>(kReplyUnknownBoard);
}

int32_t QORINetServer::getBoardSlot(uint32_t board) const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return board < boardCount_ && board < boards_.size() ? boards_[board].slotIndex
                                                         : static_cast<int32_t>(kReplyUnknownBoard);
}

int QORINetServer::enableDiscovery()
{
    if (discoveryServer_->isRunning())
        return 0;
    discoveryEnabled_ = true;
    return discoveryServer_->startServer();
}

void QORINetServer::disableDiscovery()
{
    discoveryEnabled_ = false;
}

std::string QORINetServer::nodeInfoCallback(int mode, const uni::IpAddressPair& client)
{
    return buildNodeInfo(mode, client);
}

QORINetClientRecord QORINetServer::clientRecord() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return client_;
}

bool QORINetServer::isApprovedClient(const std::string& address) const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return clientConnected_ && !address.empty() && client_.address == address;
}

IfQorinetDataServer& QORINetServer::dataServerFor(uint32_t dataProtocol) const
{
    return dataProtocol >= 2 ? *parts_.dataServerV2.server : *parts_.dataServerV1.server;
}

IfQorinetDataServer& QORINetServer::selectedDataServer() const
{
    uint32_t dataProtocol = 2;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        dataProtocol = client_.dataProtocol;
    }
    return dataServerFor(dataProtocol);
}

} // namespace qorinet_api
