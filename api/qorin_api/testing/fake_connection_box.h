#pragma once

#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include <string>
#include <vector>

namespace qn_testing {

// A board's connection box as the command functions see it: present or not, and the device
// XML texts written to it, each accepted or refused as the test says.
class FakeKM43DAccess final : public km43d::KM43DAccess {
public:
    explicit FakeKM43DAccess(int boardNo) : km43d::KM43DAccess(boardNo) {}

    bool isPresent() const override { return present; }
    bool setDeviceXML(const std::string& xml) override
    {
        written.push_back(xml);
        return accepts;
    }

    bool present = true;
    bool accepts = true;
    std::vector<std::string> written;
};

} // namespace qn_testing
