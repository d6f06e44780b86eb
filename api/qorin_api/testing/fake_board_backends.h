#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qn_testing {

// Fakes of board backends whose modules are not built yet.

// Stands in for a board's MCU access (board initialisation's MCU access replaces it): reads
// answer `result` and copy from `memory` at the address (zeros past its end).
class FakeMcuAccess : public mcu_access::IfMCUAccess {
public:
    int readData(uint32_t address, uint32_t length, uint8_t* out) override
    {
        reads.push_back(address);
        for (uint32_t i = 0; i < length; ++i)
            out[i] = address + i < memory.size() ? memory[address + i] : 0;
        return result;
    }

    std::vector<uint8_t> memory;
    int result = 0;
    std::vector<uint32_t> reads;
};

// Stands in for a board's AI channel updater (the analog-input updaters replace it): counts
// the hardware-information reads and records the rate-dependent refreshes in call order
// ("filters 3", "datapath 3"), answering the result scripted for the channel (0 otherwise).
class FakeChannelUpdateAI : public paramupdateai::IfChannelUpdate {
public:
    void initHardwareInfo() override { ++hardwareInfoReads; }
    int updateDataPathDependencies(int channel) override
    {
        calls.push_back("datapath " + std::to_string(channel));
        return resultOf(dataPathResults, channel);
    }
    int updateDigitalFilters(int channel) override
    {
        calls.push_back("filters " + std::to_string(channel));
        return resultOf(filterResults, channel);
    }

    int hardwareInfoReads = 0;
    std::vector<std::string> calls;
    std::map<int, int> dataPathResults;
    std::map<int, int> filterResults;

private:
    static int resultOf(const std::map<int, int>& results, int channel)
    {
        const auto it = results.find(channel);
        return it != results.end() ? it->second : 0;
    }
};

// Stands in for a board's CAN termination updater (the CAN parameter updaters replace it):
// records each switched channel and answers `result`.
class FakeUpdateCan : public param_update_can::IfUpdateCan {
public:
    int updateTermination(int, int channel) override
    {
        switched.push_back(channel);
        return result;
    }
    std::vector<int> switched;
    int result = 0;
};

} // namespace qn_testing
