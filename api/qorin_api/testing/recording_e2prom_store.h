#pragma once

// A board's EEPROM of a chosen size in memory, zero at creation, that records its transfers and
// can be told to fail reads from some offset: stands in for the chip or file behind a board's
// EEPROM manager.

#include "qorin_api/model/eeprom/if_e2prom_access.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace qn_testing {

class RecordingE2PromStore : public IfE2PromAccess {
public:
    explicit RecordingE2PromStore(size_t capacity) : memory(capacity, 0) {}

    bool init(unsigned boardNo, uint8_t address, uint32_t channel, uint32_t size) override
    {
        initArgs = {boardNo, address, channel, size};
        return false; // the manager does not look
    }
    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* count) override
    {
        reads.emplace_back(offset, length);
        if (!isE2PromRangeAllowed(buffer, offset, length, memory.size()) || offset == failReadAt)
            return false;
        std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(offset), length, buffer->data());
        *count = length;
        return true;
    }
    bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* count) override
    {
        if (!isE2PromRangeAllowed(buffer, offset, length, memory.size()))
            return false;
        writes.emplace_back(offset, length);
        std::copy_n(buffer->data(), length, memory.begin() + static_cast<std::ptrdiff_t>(offset));
        *count = length;
        return true;
    }
    bool isValid() override { return valid; }
    size_t size() override { return memory.size(); }
    int retryCount() override { return 3; }
    bool erase(int) override
    {
        std::fill(memory.begin(), memory.end(), 0);
        return true;
    }

    void put(size_t offset, const std::vector<uint8_t>& bytes)
    {
        std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    std::vector<uint8_t> memory;
    std::vector<std::pair<size_t, size_t>> reads;
    std::vector<std::pair<size_t, size_t>> writes;
    std::vector<uint32_t> initArgs;
    size_t failReadAt = SIZE_MAX;
    bool valid = true;
};

} // namespace qn_testing
