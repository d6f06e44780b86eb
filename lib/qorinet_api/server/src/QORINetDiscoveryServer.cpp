#include "qorinet_api/server/src/QORINetDiscoveryServer.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "uni/channel_logger.h"
#include "uni/process_time.h"

#include <exception>

namespace qorinet_api {

namespace {

UNI_CHANNEL_LOGGER(qndisc)

constexpr int32_t kApplyConfigEvent = 0;
constexpr long kDiscoveryWaitUs = 100000;
constexpr uint32_t kDiscoveryFailurePauseMs = 100;

} // namespace

QORINetDiscoveryServer::QORINetDiscoveryServer(NodeInfoProvider provider, ServedAddressCallback served,
                                               ReplyRateLimiter limiter)
    : uni::Thread("QORINet_Discovery_Server", true)
    , provider_(std::move(provider))
    , served_(std::move(served))
    , limiter_(std::move(limiter))
    , scanSocket_(uni::SocketFlag::Receiver | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4)
{
}

QORINetDiscoveryServer::~QORINetDiscoveryServer()
{
    stopServer();
}

uint32_t QORINetDiscoveryServer::ctrlPort() const
{
    std::lock_guard<std::mutex> lock(configLock_);
    return current_.ports.getCtrlPort();
}

int QORINetDiscoveryServer::startServer()
{
    std::lock_guard<std::mutex> control(controlLock_);
    if (scanSocket_.getDescriptor() != -1)
        return scanStatus_;
    scanSocket_.setLocalAddress("0.0.0.0", static_cast<uint16_t>(ctrlPort() + 1));
    scanStatus_ = scanSocket_.open();
    messageBuffer_.resize(kBufferSize);
    if (scanStatus_ != 0) {
        reportListenFailure(unilogger_qndisc(), scanSocket_, "discovery");
        return scanStatus_;
    }
    start();
    startGate_.wait();
    return scanStatus_;
}

bool QORINetDiscoveryServer::isRunning() const
{
    return threadState() == Running;
}

void QORINetDiscoveryServer::stopServer()
{
    std::lock_guard<std::mutex> control(controlLock_);
    stopRequested_ = true;
    stop();
    scanSocket_.close();
}

void QORINetDiscoveryServer::setIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    const State state = threadState();
    if (state == Starting || state == Running) {
        {
            std::lock_guard<std::mutex> lock(configLock_);
            pending_ = {addresses, ports};
        }
        events_.post(kApplyConfigEvent, nullptr, 0);
        return;
    }
    applyIpConfig({addresses, ports});
}

void QORINetDiscoveryServer::applyIpConfig(const ServerIpConfig& config)
{
    std::lock_guard<std::mutex> lock(configLock_);
    if (!(current_ == config))
        current_ = config;
}

void QORINetDiscoveryServer::pollEvents()
{
    int32_t id = 0;
    uint32_t length = 0;
    if (events_.wait(id, length, 0) < 0)
        return;
    events_.complete(0);
    if (id == kApplyConfigEvent) {
        ServerIpConfig pending;
        {
            std::lock_guard<std::mutex> lock(configLock_);
            pending = pending_;
        }
        applyIpConfig(pending);
    }
}

void QORINetDiscoveryServer::run()
{
    stopRequested_ = false;
    startGate_.post();
    if (scanStatus_ == 0) {
        socketSet_.add(&scanSocket_);
        // Decided on the sender's address alone: a flood from outside the node's networks, or
        // one the limiter refuses anyway, costs neither a frame check nor a parse.
        const ScanSourceCheck answerable = [this](const std::string& source) {
            return served_ && served_(source) && limiter_.wouldAdmit(source);
        };
        const timeval wait {0, kDiscoveryWaitUs};
        while (scanSocket_.getDescriptor() != -1 && !stopRequested_) {
            uni::Socket* ready = nullptr;
            const uni::UniResult waited = socketSet_.nextReady(&ready, &wait);
            if (waited == 0 && ready == &scanSocket_) {
                messageBuffer_.resize(kBufferSize);
                uint32_t command = 0;
                uint32_t length = 0;
                std::string source;
                if (receiveScanRequest(scanSocket_, messageBuffer_, command, length, source, answerable) > 0)
                    answerRequest(command, length, source);
            } else if (waited != 0 && waited != kQnTimeout) {
                uni::sleepMs(kDiscoveryFailurePauseMs);
            }
            pollEvents();
        }
    }
    socketSet_.clear();
}

void QORINetDiscoveryServer::answerRequest(uint32_t command, uint32_t length, const std::string& sourceAddress)
{
    try {
        handleScanMessage(command, length, messageBuffer_.data() + sizeof(QORINetMessageHeader), sourceAddress);
    } catch (const std::exception&) {
        // One request that could not be answered (its document, the provider) must not end
        // discovery for everyone else.
    }
}

void QORINetDiscoveryServer::handleScanMessage(uint32_t command, uint32_t length, const uint8_t* payload,
                                               const std::string& sourceAddress)
{
    if (command != kDiscoveryRequest)
        return;
    const std::optional<ScanRequest> request = parseScanRequest(payload, length);
    if (!request)
        return;
    // The answer goes to whoever asked: a request cannot aim it at another host. A forged
    // source can, and a reply is many times its request: the limiter bounds what goes out.
    const uint16_t port = request->port.value_or(static_cast<uint16_t>(ctrlPort() + 2));
    const std::string text = provider_ ? provider_(kDiscoveryMode, sourceAddress) : std::string();
    // Only a reply is counted: a request the provider has no answer for spends nothing.
    if (text.empty() || !limiter_.admit(sourceAddress))
        return;
    const uint32_t replyLength = placeScanText(messageBuffer_, text);
    sendScanDatagram(*this, sourceAddress, port, messageBuffer_, kDiscoveryReply, replyLength);
}

} // namespace qorinet_api
