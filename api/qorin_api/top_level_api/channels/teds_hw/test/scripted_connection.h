#pragma once

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_connection.h"

#include <fmt/format.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace teds_hw_test {

// A 1-Wire connection that records its calls ("reset", "wb 55", "rb", "select A5", "check",
// "detect") and answers scripted results per operation (0 once a script is used up); reads
// deliver the scripted bytes, then 0.
class ScriptedConnection : public teds::IfTEDSHWConnection {
public:
    int32_t resetLine() override { return answer("reset"); }
    int32_t readByte(uint8_t& out) override
    {
        const int32_t result = answer("rb");
        if (result == 0)
            out = nextByte();
        return result;
    }
    int32_t writeByte(uint8_t value) override { return answer(fmt::format("wb {:02X}", value), "wb"); }
    int32_t readBit(uint8_t& out) override
    {
        out = 0;
        return answer("bit");
    }
    int32_t writeBit(uint32_t bit) override { return answer(fmt::format("wbit {}", bit), "wbit"); }
    bool supportsTriplet() override { return false; }
    int32_t triplet(uint32_t, uint8_t&) override { return answer("triplet"); }
    int32_t selectChannel(uint8_t value) override { return answer(fmt::format("select {:02X}", value), "select"); }
    int detect1WNodeDevice() override
    {
        calls.push_back("detect");
        return presence;
    }
    int32_t checkLine() override { return answer("check"); }

    std::vector<std::string> calls;
    std::map<std::string, std::deque<int32_t>> results; // by operation: "reset", "wb", "rb"...
    std::deque<uint8_t> bytes;
    int presence = 2;

private:
    int32_t answer(const std::string& call, const std::string& operation = {})
    {
        calls.push_back(call);
        auto& script = results[operation.empty() ? call : operation];
        if (script.empty())
            return 0;
        const int32_t result = script.front();
        script.pop_front();
        return result;
    }
    uint8_t nextByte()
    {
        if (bytes.empty())
            return 0;
        const uint8_t byte = bytes.front();
        bytes.pop_front();
        return byte;
    }
};

} // namespace teds_hw_test
