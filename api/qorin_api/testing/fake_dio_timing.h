#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/testing/fake_update_timing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn_testing {

// A board's discrete output access for the command tests:
// records every call as text and answers one scripted result.
class FakeDiscretAccess : public discret::IfDiscretAccess {
public:
    int set(int channel) override
    {
        calls.push_back("set " + std::to_string(channel));
        return result;
    }
    int clear(int channel, bool force) override
    {
        calls.push_back("clear " + std::to_string(channel) + (force ? " force" : ""));
        return result;
    }
    int setGroup(int group, int value) override
    {
        calls.push_back("group " + std::to_string(group) + " " + std::to_string(static_cast<uint32_t>(value)));
        return result;
    }

    int result = 0;
    std::vector<std::string> calls;
};

} // namespace qn_testing
