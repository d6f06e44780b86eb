/*
 * Keeps EEPROM contents in byte vectors, one per channel, and makes itself the installed I2C bus
 * from construction to destruction. Reads go through the access objects it creates and writes
 * through its checked write call; both work on the same vectors, so a written byte is visible to
 * the next read. Public fields let a test force failures or short writes and see how often the bus
 * was used.
 */
#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_i2c_bus.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace qn_testing {

// The two I2C EEPROMs of every board as memory, installed while it lives. Replaces the 24LC
// backend (E2PromAccess_24LCXX, writeE2PromChecked) until that lands.
class FakeE2PromI2CBus : public IfE2PromI2CBus {
public:
    // The bus installed before is put back on destruction, so nested fakes have to be destroyed in
    // reverse order of construction.
    FakeE2PromI2CBus() : previous_(setE2PromI2CBus(this)) {}
    ~FakeE2PromI2CBus() override { setE2PromI2CBus(previous_); }
    FakeE2PromI2CBus(const FakeE2PromI2CBus&) = delete;
    FakeE2PromI2CBus& operator=(const FakeE2PromI2CBus&) = delete;

    // The memory of the EEPROM on a channel (sized to its capacity on first use).
    std::vector<uint8_t>& memory(uint32_t channel)
    {
        // The board number plays no part in the key, so boards using the same channel share one
        // memory. References stay valid as further channels are added, because std::map does not
        // move its elements.
        auto& bytes = memories_[channel];
        if (bytes.empty())
            bytes.assign(e2promSizeOfChannel(channel), 0);
        return bytes;
    }
    void load(uint32_t channel, const std::vector<uint8_t>& image)
    {
        auto& bytes = memory(channel);
        // A shorter image leaves the rest of the memory as it was; a longer one is cut at the
        // capacity.
        std::memcpy(bytes.data(), image.data(), std::min(image.size(), bytes.size()));
    }

    // Answers the next writes give instead of writing; then writes normally.
    std::deque<int> scriptedWriteAnswers;
    // Writes that answer 0 move this many bytes fewer.
    size_t shortWriteBy = 0;
    bool failReads = false;
    int writeCalls = 0;
    int readCalls = 0;

    // The access object holds a reference to this bus and must not be used after the bus is gone.
    std::shared_ptr<IfE2PromAccess> createAccess() override { return std::make_shared<Access>(*this); }

    int writeE2PromChecked(int, uint32_t channel, uint32_t deviceAddress, size_t offset, const uint8_t* data,
                           size_t length, size_t* count) override
    {
        ++writeCalls;
        *count = 0;
        lastDeviceAddress = deviceAddress;
        // Scripted answers come before any check of the arguments and store nothing: even a
        // scripted 0 returns with a count of 0 and the memory unchanged.
        if (!scriptedWriteAnswers.empty()) {
            const int answer = scriptedWriteAnswers.front();
            scriptedWriteAnswers.pop_front();
            return answer;
        }
        if (data == nullptr)
            return 100007;
        auto& bytes = memory(channel);
        // Still empty after memory() means the channel has a capacity of 0.
        if (bytes.empty())
            return 100010;
        if (offset + length > bytes.size())
            return 240000;
        // With shortWriteBy 4, a write of 16 bytes moves 12 and a write of 2 moves none; the inner
        // minimum keeps the unsigned subtraction from wrapping. The result is still 0, so the
        // shortfall shows in the count alone.
        const size_t moved = length - std::min(length, shortWriteBy);
        std::memcpy(bytes.data() + offset, data, moved);
        *count = moved;
        return 0;
    }

    // Updated by scripted writes as well.
    uint32_t lastDeviceAddress = 0;

private:
    class Access : public IfE2PromAccess {
    public:
        explicit Access(FakeE2PromI2CBus& bus) : bus_(bus) {}
        bool init(unsigned, uint8_t address, uint32_t channel, uint32_t) override
        {
            // Stored even when the address is wrong and init answers false.
            channel_ = channel;
            return address == kE2PromBusAddress;
        }
        bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                  size_t* transferred) override
        {
            // Failed reads count too. On failure neither the buffer nor `*transferred` is changed.
            ++bus_.readCalls;
            auto& bytes = bus_.memory(channel_);
            if (bus_.failReads || !isE2PromRangeAllowed(buffer, offset, length, bytes.size()))
                return false;
            if (length > 0)
                std::memcpy(buffer->data(), bytes.data() + offset, length);
            *transferred = length;
            return true;
        }
        // Storing through the access object is refused; writeE2PromChecked is the way to change
        // the memory.
        bool write(const std::shared_ptr<uni::Buffer>&, size_t, size_t, size_t*) override { return false; }
        bool isValid() override { return true; }
        size_t size() override { return e2promSizeOfChannel(channel_); }
        int retryCount() override { return 0; }
        bool erase(int) override { return false; }

    private:
        FakeE2PromI2CBus& bus_;
        uint32_t channel_ = 0;
    };

    std::map<uint32_t, std::vector<uint8_t>> memories_;
    IfE2PromI2CBus* previous_ = nullptr;
};

} // namespace qn_testing
