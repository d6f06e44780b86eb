#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qn_testing {

// A board's micro-controller running its application, as the users of its memory see it: reads
// answer `result` and copy from `memory` at the address (zeros past its end); writes answer
// `writeResult` and, when it is 0, land in `memory` (grown as needed). The bootloader operations
// answer `result` and change nothing.
class FakeRunningMcu : public mcu_access::IfMCUAccess {
public:
    int32_t resetDevice(uint32_t) override { return result; }
    int32_t waitForByte(uint32_t) override { return result; }
    int32_t writeData(uint32_t address, const std::vector<uint8_t>& bytes) override
    {
        writes.emplace_back(address, bytes);
        if (writeResult != 0)
            return writeResult;
        if (memory.size() < address + bytes.size())
            memory.resize(address + bytes.size());
        std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
        return 0;
    }
    int32_t readData(uint32_t address, size_t length, std::vector<uint8_t>& out) override
    {
        reads.push_back(address);
        out.clear();
        for (size_t i = 0; i < length; ++i)
            out.push_back(address + i < memory.size() ? memory[address + i] : 0);
        return result;
    }
    int32_t eraseFlash() override { return result; }
    uint32_t getFlashBaseAddress() const override { return 0x08000000; }
    int32_t waitForAck(uint32_t) override { return result; }

    std::vector<uint8_t> memory;
    int32_t result = 0;
    int32_t writeResult = 0;
    std::vector<uint32_t> reads;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> writes;
};

} // namespace qn_testing
