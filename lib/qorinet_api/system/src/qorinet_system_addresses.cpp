// The served addresses of the system-settings server and how they follow the interfaces.

#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_log.h"
#include "qorinet_api/system/src/qorinet_system_server.h"

namespace qorinet_api {

namespace {

using AddressSeverity = uni::log::UniLogSeverityLevel;

} // namespace

void QORINetSystemServer::configure(const QORINetSystemServerParameters& parameters)
{
    QORINetPorts ports;
    // Port 0 keeps the default ports.
    if (parameters.port != 0)
        ports.setBasePort(static_cast<uint32_t>(parameters.port));
    uni::IpAddressPairVec addresses;
    // A mode other than these two leaves the list empty, and parameters.addresses counts in the
    // configured-only mode alone.
    if (parameters.ipConfigMode == NetInterfaceObserver::kEveryAddress)
        addresses = uni::localIpv4AddressesOf(host_.interfaces->getInterfaces());
    else if (parameters.ipConfigMode == NetInterfaceObserver::kConfiguredOnly)
        addresses = parameters.addresses;
    // Stored before the call below, since doConfigureServer() passes the mode on to the observer.
    ipConfigMode_ = parameters.ipConfigMode;
    applyIpConfig(addresses, ports);
}

void QORINetSystemServer::applyIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    // A running server is not reconfigured from here: the wanted state is parked and an event
    // posted to the server's own queue. A second call before that event is handled overwrites the
    // first, so the latest configuration stands.
    if (running_) {
        {
            std::lock_guard lock(configLock_);
            pending_ = {addresses, ports};
        }
        ownEvents_.post(SYS_EVENT_RECONFIGURE, nullptr, 0);
        return;
    }
    doConfigureServer({addresses, ports});
}

void QORINetSystemServer::doConfigureServer(const IpConfig& config)
{
    unilogger_qnsys().log(AddressSeverity::INFO, "doConfigureServer");
    {
        std::lock_guard lock(configLock_);
        // An unchanged configuration leaves the open accept sockets and a connected client alone.
        if (config.addresses == current_.addresses && config.ports == current_.ports)
            return;
        // Must be in place before the steps below, which read it back through currentConfig(). The
        // lock ends with this block, so it is not held while sockets are opened.
        current_ = config;
    }
    // The wait set points at the accept sockets about to be replaced.
    socketSet_.clear();
    configureAcceptSockets();
    // A failure is logged and the configuration carries on, so the observer still learns the
    // addresses and later interface changes can be followed.
    if (const int opened = acceptSockets_.openSockets(); opened != 0)
        unilogger_qnsys().log(AddressSeverity::ERROR, "m_sock_accept.openSockets() failed with {}", opened);
    configureAnnounceSocket();
    observer_.configure(config.addresses, ipConfigMode_);
    // The wait set was emptied above and has to be refilled for a running server; a client whose
    // address is no longer served is dropped after that.
    if (running_) {
        rebuildSocketSet();
        dropClientOfLostAddress();
    }
}

void QORINetSystemServer::configureAcceptSockets()
{
    unilogger_qnsys().log(AddressSeverity::INFO, "configureAcceptSockets");
    // The old listeners go first, as the new ones may need the same address and port.
    acceptSockets_.clear();
    const IpConfig config = currentConfig();
    // One listener per address, all on the same port, with the netmask kept beside each socket.
    const uint32_t port = config.ports.getCtrlPort() + kAcceptPortOffset;
    for (const uni::IpAddressPair& address : config.addresses) {
        auto socket = std::make_shared<uni::TCPSocket>(kAcceptSocketFlags, uni::kFamilyIpv4);
        socket->setLocalAddress(address.getAddress(), static_cast<uint16_t>(port));
        acceptSockets_.add(socket, address.getNetmask());
        unilogger_qnsys().log(AddressSeverity::DEBUG, "create acceptance socket: ({}, {}, {})", address.getAddress(),
                              address.getNetmaskText(), port);
    }
}

void QORINetSystemServer::configureAnnounceSocket()
{
    // Works out and stores the port; no socket is opened here.
    announcePort_ = currentConfig().ports.getCtrlPort() + kAnnouncePortOffset;
    unilogger_qnsys().log(AddressSeverity::INFO, "configureAnnounceSocket: 0.0.0.0 : {}", announcePort_.load());
}

void QORINetSystemServer::onInterfaceChange(int32_t interfaceIndex, int32_t event)
{
    // classify() has to run before the observer's lists are read, and its verdict decides which of
    // them applies.
    switch (observer_.classify(static_cast<uint32_t>(interfaceIndex), event)) {
    case ADDITION:
        onNewAddresses(observer_.addedAddresses());
        break;
    case REMOVAL:
        onRemoveAddresses(observer_.knownAddresses());
        break;
    case UPDATE:
        // The two handlers take different lists: the removal gets the addresses that stay, the
        // addition gets the new ones.
        onRemoveAddresses(observer_.knownAddresses());
        onNewAddresses(observer_.addedAddresses());
        break;
    case IGNORE_ITF:
        break;
    }
}

void QORINetSystemServer::onNewAddresses(const uni::IpAddressPairVec& addresses)
{
    unilogger_qnsys().log(AddressSeverity::INFO, "onNewAddresses {}", uni::joinIpAddressPairs(addresses));
    // The same flags and port offset as in configureAcceptSockets(), so a listener added later
    // behaves like one configured at the start.
    const uint32_t port = getPorts().getCtrlPort() + kAcceptPortOffset;
    setServedAddresses(acceptSockets_.handleNewAddresses({kAcceptSocketFlags, port}, addresses, socketSet_));
}

void QORINetSystemServer::onRemoveAddresses(const uni::IpAddressPairVec& remaining)
{
    unilogger_qnsys().log(AddressSeverity::INFO, "onRemoveAddresses {}", uni::joinIpAddressPairs(remaining));
    // Takes the addresses that are left, not the lost ones, and stores the resulting list as the
    // served one.
    setServedAddresses(acceptSockets_.handleRemoveAddresses(remaining, socketSet_));
    // The handler left only the accept sockets in the wait set.
    if (requestSocket_.getDescriptor() != -1)
        socketSet_.add(&requestSocket_);
    // A descriptor of -1 means there is no open socket to wait on. Without adding the open ones
    // back, the server would no longer wake for datagrams or for its client.
    if (client_.getDescriptor() != -1)
        socketSet_.add(&client_);
    dropClientOfLostAddress();
}

void QORINetSystemServer::setServedAddresses(const uni::IpAddressPairVec& addresses)
{
    std::lock_guard lock(configLock_);
    // Keeps the configuration in step with what is served. If A and B were configured and B was
    // lost, this holds A alone, so applying A and B again counts as a change and is carried out.
    current_.addresses = addresses;
}

} // namespace qorinet_api
