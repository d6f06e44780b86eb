#pragma once

// How the command server reaches the other network servers it owns. Each operation is called
// on the command server's thread unless it says otherwise.

#include "qorinet_api/common/src/qorinet_ports.h"
#include "qorinet_api/log/src/if_approved_clients.h"
#include "uni/netif/ip_address_pair.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qorinet_api {

class MessageSendQueue;

// Sends heartbeats on the client connection while a library call of a command runs.
class IfQorinetHeartbeatDispatcher {
public:
    virtual ~IfQorinetHeartbeatDispatcher() = default;
    // The connection's send queue stays the command server's; -4 for none, else 0.
    virtual int attach(MessageSendQueue* connection) = 0;
    virtual void detach() = 0;
    virtual void addHeartbeat(int command) = 0;
    // Returns once no heartbeat of the command will be sent any more.
    virtual void removeHeartbeat(int command) = 0;
};

// Publishes the daemon's log records to the log clients.
class IfQorinetLogServer {
public:
    virtual ~IfQorinetLogServer() = default;
    virtual void setIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) = 0;
    virtual int startServer() = 0;
    // True when the last configuration's log port or log discovery port could not be opened
    // (reported to the operator where it failed): the log is served nowhere.
    virtual bool listenFailed() const = 0;
    virtual void addressesAdded(const uni::IpAddressPairVec& added) = 0;
    virtual void addressesRemoved(const uni::IpAddressPairVec& remaining) = 0;
    // Any thread.
    virtual void addLogRecord(const std::string& record) = 0;
    virtual void setVersionText(const std::string& version) = 0;
    virtual bool setPriority(int32_t priority) = 0;
    // Who may take the client place from a log client that is not approved; null: nobody.
    // Returns once the previous one is no longer asked.
    virtual void setApprovedClients(const IfApprovedClients* approved) = 0;
};

// The node-info text for a client: mode, client address.
using NodeInfoCallback = std::function<std::string(int, const uni::IpAddressPair&)>;
// Whether an address lies in one of the networks the node serves.
using ServedAddressCallback = std::function<bool(const std::string&)>;

// Answers discovery requests from the networks of a ServedAddressCallback with the node-info
// text of a NodeInfoCallback.
class IfQorinetDiscoveryServer {
public:
    virtual ~IfQorinetDiscoveryServer() = default;
    virtual void setIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) = 0;
    virtual int startServer() = 0;
    virtual bool isRunning() const = 0;
};

// Set-up of a data server beside its IfQorinetDataServer operations.
class IfQorinetDataServerSetup {
public:
    virtual ~IfQorinetDataServerSetup() = default;
    virtual void configure(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) = 0;
    // True when the last configuration's data port could be opened on none of its addresses
    // (each was reported to the operator where it failed).
    virtual bool listenFailed() const = 0;
    // Returns when the server's thread runs.
    virtual int32_t start() = 0;
    virtual bool setPriority(int32_t priority) = 0;
};

} // namespace qorinet_api
