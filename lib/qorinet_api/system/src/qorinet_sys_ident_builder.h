#pragma once

#include <string>

namespace qorinet_api {

// Where the system-settings server gets the node's identity text for its announce.
class QORINetSysIdentBuilder {
public:
    virtual ~QORINetSysIdentBuilder() = default;
    // The node-info XML text; empty when none can be had.
    virtual std::string identityText() = 0;
};

} // namespace qorinet_api
