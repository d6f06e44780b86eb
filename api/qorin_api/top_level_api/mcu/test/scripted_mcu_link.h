#pragma once

#include "qorin_api/top_level_api/mcu/mcu_interfaces.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace mcu_test {

// Time that passes only when the code under test sleeps or waits on the link.
class ManualMcuClock : public mcu_access::IfMcuClock {
public:
    std::chrono::steady_clock::time_point now() const override { return now_; }
    void sleepMs(uint32_t ms) const override
    {
        sleeps.push_back(ms);
        advance(ms);
    }
    void advance(int64_t ms) const { now_ += std::chrono::milliseconds(ms); }
    int64_t elapsedMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count(); }

    mutable std::vector<uint32_t> sleeps;

private:
    std::chrono::steady_clock::time_point start_ {};
    mutable std::chrono::steady_clock::time_point now_ {};
};

// A byte link that records what is written and delivers scripted replies in order; with nothing
// queued a poll finds no byte and lets its time-out pass on the clock (1 ms for time-out 0, so
// that polling loops reach their deadlines).
class ScriptedMcuLink : public mcu_access::IfMCUUartAccess, public mcu_access::IfMCUSetBaudrate {
public:
    explicit ScriptedMcuLink(const ManualMcuClock& clock) : clock_(clock) {}

    int32_t writeByte(uint32_t byte) override
    {
        if (writeResult != 0)
            return writeResult;
        written.push_back(static_cast<uint8_t>(byte));
        if (onWrite)
            onWrite(static_cast<uint8_t>(byte));
        return 0;
    }
    int32_t readBytes(uint8_t& byte, int64_t timeoutMs, int32_t& status) override
    {
        ++polls;
        if (replies.empty()) {
            status = mcu_access::NoByte;
            clock_.advance(std::max<int64_t>(timeoutMs, 1));
            return timeoutMs == 0 ? 0 : ERR_INTERNAL_ERROR;
        }
        const auto [replyStatus, value] = replies.front();
        replies.pop_front();
        status = replyStatus;
        byte = value;
        return 0;
    }
    int32_t setBaudrate(uint32_t bootMode) override
    {
        baudrates.push_back(bootMode);
        return baudrateResult;
    }

    void reply(uint8_t value, int32_t status = mcu_access::Byte) { replies.emplace_back(status, value); }
    void acks(int count)
    {
        for (int i = 0; i < count; ++i)
            reply(0x79);
    }

    // The MCU's side: may queue replies to what was just written.
    std::function<void(uint8_t)> onWrite;
    std::vector<uint8_t> written;
    std::deque<std::pair<int32_t, uint8_t>> replies;
    std::vector<uint32_t> baudrates;
    int polls = 0;
    int32_t writeResult = 0;
    int32_t baudrateResult = 0;

private:
    const ManualMcuClock& clock_;
};

} // namespace mcu_test
