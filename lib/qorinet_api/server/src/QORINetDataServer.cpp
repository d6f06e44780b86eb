#include "qorinet_api/server/src/QORINetDataServer.h"

#include "qorinet_api/server/src/data_server_library.h"
#include "qorinet_api/server/src/qorinet_data_server_log.h"
#include "uni/api_support/monotonic_clock.h"

#include <algorithm>
#include <cstring>

namespace qorinet_api {
namespace dsv1_server {

using V1Level = uni::log::UniLogSeverityLevel;

constexpr int32_t kV1IdleWaitMs = 1000;
constexpr int32_t kV1StreamingSocketWaitUs = 5000;
constexpr int32_t kV1IdleSocketWaitUs = 20000;
constexpr uint32_t kV1DataSocketTimeoutMs = 1000;
// A connect takes as long as its send time-out once allowed it; meanwhile the loop waits for it
// in its own wait.
constexpr uint64_t kV1ConnectLimitUs = uint64_t {kV1DataSocketTimeoutMs} * 1000;
constexpr uint32_t kV1QueueBlockingTimeoutMs = 5000;
constexpr uint32_t kV1ClientNoticeFlags = 1;

// A handed-over configuration as event 80 carries it: the three ports, then the address
// list as XML.
std::vector<uint8_t> encodeConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    const std::string xml = uni::ipAddressPairVecToXml(addresses);
    const uint32_t words[3] = {ports.getCtrlPort(), ports.getDataPort(), ports.getLogPort()};
    std::vector<uint8_t> payload(sizeof words + xml.size());
    std::memcpy(payload.data(), words, sizeof words);
    std::memcpy(payload.data() + sizeof words, xml.data(), xml.size());
    return payload;
}

} // namespace dsv1_server

using namespace dsv1_server;

QORINetDataServer::QORINetDataServer(uint32_t maxSendQueue)
    : QorinetDataServerCommon("QORINet_Data_Server", maxSendQueue),
      dataSocket_(uni::SocketFlag::Connected, uni::kFamilyIpv4), m_snd_queue(*this)
{
    m_snd_queue.setBlockingTimeout(kV1QueueBlockingTimeoutMs);
    // The loop's waits for the client and for its connect end at an event.
    socketSet_.setWakeDescriptor(events_.readyDescriptor());
}

QORINetDataServer::~QORINetDataServer()
{
    stopThread();
    m_snd_queue.stopQueue();
}

void QORINetDataServer::configure(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    const State state = threadState();
    if (state == Starting || state == Running) {
        // The copy travels in the event, so a later configure cannot replace it while read.
        const auto payload = encodeConfig(addresses, ports);
        events_.post(EventConfigure, payload.data(), static_cast<int32_t>(payload.size()));
        return;
    }
    doConfigureServer({addresses, ports});
}

void QORINetDataServer::run()
{
    announceRunning();
    while (!stopRequested_) {
        const uint64_t nowUs = uni::monotonicMicroseconds();
        finishConnect(nowUs);
        dropStalledClient(nowUs);
        if (acqStreaming_) {
            for (uint32_t board = 0; board < boards_.size(); ++board)
                pollBoard(board);
        }
        if (uartStreaming_ && datalib::isOverwrite(pollUart()))
            continue;
        const bool streaming = acqStreaming_ || uartStreaming_;
        int32_t eventWaitMs = kV1IdleWaitMs;
        if (streaming) {
            eventWaitMs = 0;
            if (m_snd_queue.fillSize() > fillLimit_) {
                onFillLimitReached();
                eventWaitMs = kV1IdleWaitMs;
            }
        }
        if (connecting_) {
            awaitConnect(nowUs, streaming);
            eventWaitMs = 0;
        } else if (dataSocket_.getDescriptor() == -1) {
            eventWaitMs = kV1IdleWaitMs;
        } else {
            checkClient(acqStreaming_ ? kV1StreamingSocketWaitUs : kV1IdleSocketWaitUs);
        }
        handleEvents(eventWaitMs);
    }
    m_snd_queue.stopQueue();
    socketSet_.clear();
    dataSocket_.close();
    dataConnected_ = false;
}

void QORINetDataServer::eventConfigure(const uint8_t* payload, uint32_t length)
{
    if (length < 12)
        return;
    const QORINetPorts ports(payloadWord(payload, length, 0), payloadWord(payload, length, 1),
                             payloadWord(payload, length, 2));
    const std::string xml(reinterpret_cast<const char*>(payload) + 12, length - 12);
    doConfigureServer({uni::ipAddressPairVecFromXml(xml), ports});
}

void QORINetDataServer::checkClient(int32_t timeoutUs)
{
    const timeval timeout {0, timeoutUs};
    uni::Socket* ready = nullptr;
    if (socketSet_.nextReady(&ready, &timeout) != uni::kUniOk || ready != &dataSocket_)
        return;
    const int32_t result = unitGatherer_.takeUnits(dataSocket_, uni::monotonicMicroseconds(),
                                                   [this](const QORINetDataHeader& header) { noteClientUnit(header); });
    if (result < 1)
        closeAfterReceiveError(result);
}

void QORINetDataServer::closeAfterReceiveError(int32_t result)
{
    if (!receiveErrorReported_) {
        receiveErrorReported_ = true;
        unilogger_qnds().log(V1Level::INFO, "##DS## data-acqu: socket received error {} --> close socket", result);
    }
    // Nobody reads a dead socket: the queue waits for the next connection.
    m_snd_queue.stopQueue();
    closeDataSocket();
}

void QORINetDataServer::noteClientUnit(const QORINetDataHeader& header)
{
    if ((header.flags & 0x0F) != kV1ClientNoticeFlags)
        return;
    const uint32_t value = header.value;
    const char* what = value == kInfoAcquisitionEnded ? " DATA: client buffer overflow"
                       : value == kInfoCanEnded       ? " CAN:  client buffer overflow"
                       : value == kInfoUartEnded      ? " UART: client buffer overflow"
                                                      : nullptr;
    if (what != nullptr)
        unilogger_qnds().log(V1Level::INFO, "##DS## data-acqu: brd:{}{}", header.boardIndex, what);
}

void QORINetDataServer::dropStalledClient(uint64_t nowUs)
{
    if (connecting_ || dataSocket_.getDescriptor() == -1 || !unitGatherer_.overdue(nowUs))
        return;
    unilogger_qnds().log(V1Level::WARNING, "##DS## data connection of {} closed: its unit was not whole within {} ms",
                         dataSocket_.getPeerAddress(), unitGatherer_.limitUs() / 1000);
    closeAfterReceiveError(kQnTimeout);
}

void QORINetDataServer::closeDataSocket()
{
    socketSet_.remove(&dataSocket_);
    dataSocket_.close();
    unitGatherer_.clear();
    connecting_ = false;
    dataConnected_ = false;
}

void QORINetDataServer::eventConnectionUp(const uint8_t* payload, uint32_t length)
{
    const uint32_t port = payloadWord(payload, length, 1);
    const std::string client =
        length > 8 ? std::string(reinterpret_cast<const char*>(payload) + 8, length - 8) : std::string();
    unilogger_qnds().log(V1Level::INFO, "eventConnectionUp {} port: {}", client, port);
    if (dataSocket_.getDescriptor() != -1) {
        // A new client replaces the connection of the old one.
        m_snd_queue.stopQueue();
        closeDataSocket();
    }
    dataSocket_.setPeerAddress(client, static_cast<uint16_t>(port));
    dataSocket_.setSendTimeout(kV1DataSocketTimeoutMs);
    openDataConnection();
}

int32_t QORINetDataServer::openDataConnection()
{
    auto& logger = unilogger_qnds();
    logger.write(V1Level::INFO, "openDataConnection");
    const std::string client = dataSocket_.getPeerAddress();
    const uni::IpAddressPairVec addresses = config_.addresses;
    const uni::IpAddressPair match = uni::findSubnetMatch(addresses, uni::IpAddressPair(client, 0u));
    if (match.getAddress().empty()) {
        logger.log(V1Level::ERROR, "could not determine correct local address for client ip={}  mask={}", client, 0);
        logger.log(V1Level::ERROR, "available local addresses = {}", uni::ipAddressPairVecToXml(addresses));
        return uni::kUniSystemError;
    }
    logger.log(V1Level::INFO, "openDataConnection local_address = {}   remote = {}", match.getAddress(), client);
    dataSocket_.setLocalAddress(match.getAddress(), static_cast<uint16_t>(config_.ports.getDataPort()));
    connectAddress_ = match.getAddress();
    const int32_t started = dataSocket_.connectStart();
    if (started != uni::kUniTimeout)
        return completeDataConnection(started);
    connecting_ = true;
    connectStartUs_ = uni::monotonicMicroseconds();
    return started;
}

void QORINetDataServer::awaitConnect(uint64_t nowUs, bool streaming)
{
    // The pass's wait: a stream's boards are polled as often as with a connection; without one
    // the connect is waited for until its limit, an event ending the wait early.
    const uint64_t endUs = connectStartUs_ + kV1ConnectLimitUs;
    const uint64_t leftUs = endUs > nowUs ? endUs - nowUs : 0;
    const uint64_t waitUs = streaming ? std::min<uint64_t>(leftUs, kV1StreamingSocketWaitUs) : leftUs;
    dataSocket_.awaitConnect(static_cast<int32_t>((waitUs + 999) / 1000), events_.readyDescriptor());
}

void QORINetDataServer::finishConnect(uint64_t nowUs)
{
    if (!connecting_)
        return;
    int32_t connected = dataSocket_.connectFinished();
    if (connected == uni::kUniTimeout) {
        if (nowUs - connectStartUs_ < kV1ConnectLimitUs)
            return;
        // As a connect whose send time-out ran out.
        dataSocket_.close();
        connected = uni::kUniSocketFailed;
    }
    connecting_ = false;
    completeDataConnection(connected);
}

int32_t QORINetDataServer::completeDataConnection(int32_t connected)
{
    auto& logger = unilogger_qnds();
    const std::string client = dataSocket_.getPeerAddress();
    logger.log(V1Level::INFO, "##DS## data-connection opened: {} --> {}", client, connected);
    if (dataSocket_.getDescriptor() == -1) {
        logger.write(V1Level::ERROR, "openDataConnection socket not open - openConnection failed");
        return connected;
    }
    socketSet_.add(&dataSocket_);
    m_snd_queue.attachConsumer(std::make_unique<DataQueueSocketConsumer>(dataSocket_));
    // The queue is empty and only this thread fills it: SERVER_INFO is the first packet.
    const auto info = board_streams::buildServerInfo(*this, uni::inetAddr(connectAddress_), dataSocket_.getLocalPort());
    dataSocket_.send(info.data(), info.size());
    dataConnected_ = true;
    logger.write(V1Level::INFO, "##DS## SERVER_INFO sent!");
    return 0;
}

void QORINetDataServer::eventConnectionDown()
{
    const std::string client = dataSocket_.getPeerAddress();
    auto& logger = unilogger_qnds();
    logger.log(V1Level::INFO, "eventConnectionDown {}", client);
    m_snd_queue.stopQueue();
    fillLimit_ = board_streams::kNoFillLimit;
    closeDataSocket();
    logger.log(V1Level::INFO, "##DS## data-connection closed: {}", client);
}

void QORINetDataServer::doConfigureServer(const IpConfig& config)
{
    unilogger_qnds().write(V1Level::INFO, "doConfigureServer");
    if (config.addresses == config_.addresses && config.ports == config_.ports)
        return;
    config_ = config;
}

} // namespace qorinet_api
