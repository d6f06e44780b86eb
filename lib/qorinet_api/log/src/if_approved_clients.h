#pragma once

// What the log server asks of the command server when its one client place is taken: whether a
// peer address is that of an approved command client.

#include <string>

namespace qorinet_api {

class IfApprovedClients {
public:
    virtual ~IfApprovedClients() = default;
    // Called on the log server's thread.
    virtual bool isApprovedClient(const std::string& address) const = 0;
};

} // namespace qorinet_api
