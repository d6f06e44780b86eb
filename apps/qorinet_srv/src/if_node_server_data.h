#pragma once

#include <string>

namespace qorinet_srv {

// What the node server offers the parts it owns.
class IfNodeServerData {
public:
    virtual ~IfNodeServerData() = default;
    // The node-information XML as the local link's client sees it.
    virtual std::string getNodeInfo() = 0;
};

} // namespace qorinet_srv
