#pragma once

// The one attempt loop of the chip drivers and the steps of one attempt on the board's FPGA
// I2C master. An attempt is one whole transfer (channel selection included where the driver
// selects); the first step that answers non-zero ends it with that code. Attempts follow each
// other without a pause, each under the board's bus lock, so that no other transfer of the
// library and no client byte lands inside one.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>

namespace i2c_transfer {

struct AttemptRule {
    int attempts = 11;
    // The driver's success-after-retries text, followed by the count; null: none.
    const char* okText = nullptr;
    // The answer when every attempt failed; 0: the last attempt's own code.
    int32_t failureCode = 0;
    // The success line counts the successful attempt rather than the failed ones before it.
    bool countsSuccessfulAttempt = false;
};

// Holds the board's I2C bus lock; nothing for a number outside the board table, which the
// byte functions refuse anyway.
class BusHold {
public:
    explicit BusHold(int board);
    BusHold(const BusHold&) = delete;
    BusHold& operator=(const BusHold&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

// The text of a result code through the caller's trace scope: a warning when negative, an
// error when positive, nothing for 0.
void logResultCode(uni::log::TraceScopeBase& qorinTraceScope, int32_t code);
void logRetrySuccess(uni::log::TraceScopeBase& qorinTraceScope, const char* okText, int count);

// Runs `attempt` until it answers 0, at most rule.attempts times; *made (when given) gets the
// number of attempts made. After the last failure the rule's failure code (or the last
// attempt's) is logged and answered.
template <class Attempt>
int32_t runAttempts(uni::log::TraceScopeBase& scope, int board, const AttemptRule& rule, Attempt&& attempt,
                    int32_t* made = nullptr)
{
    int32_t last = 0;
    for (int n = 1; n <= rule.attempts; ++n) {
        {
            const BusHold hold(board);
            last = attempt();
        }
        if (last == 0) {
            if (made != nullptr)
                *made = n;
            if (n > 1 && rule.okText != nullptr)
                logRetrySuccess(scope, rule.okText, rule.countsSuccessfulAttempt ? n : n - 1);
            return 0;
        }
    }
    if (made != nullptr)
        *made = rule.attempts;
    const int32_t code = rule.failureCode != 0 ? rule.failureCode : last;
    logResultCode(scope, code);
    return code;
}

// The steps of one attempt through the raw byte functions; a step runs only while every step
// before it answered 0. Only the low 8 bits of a byte reach the bus.
class Steps {
public:
    explicit Steps(int board) : board_(board) {}

    // I2C_SetChnClkSource with the word, whatever it holds.
    Steps& select(uint32_t word) { return run([&] { return I2C_SetChnClkSource(board_, word); }); }
    // 0 keeps the channel selected now.
    Steps& selectUnlessZero(uint32_t word) { return word != 0 ? select(word) : *this; }
    Steps& start(uint32_t byte) { return run([&] { return KaloI2C_WriteStartNoStop(board_, asData(byte)); }); }
    Steps& byte(uint32_t byte) { return run([&] { return KaloI2C_WriteNoStartNoStop(board_, asData(byte)); }); }
    Steps& stop(uint32_t byte) { return run([&] { return KaloI2C_WriteNoStartStop(board_, asData(byte)); }); }
    // A byte read with more to follow, or the last one with its stop; *out only on success.
    Steps& read(uint8_t* out) { return readByte(out, false); }
    Steps& readStop(uint8_t* out) { return readByte(out, true); }
    // Address with a start, the middle bytes, the last byte with a stop (or without one).
    Steps& frame(std::initializer_list<uint32_t> bytes, bool endWithStop = true);

    bool ok() const { return result_ == 0; }
    int32_t result() const { return result_; }

private:
    template <class Step>
    Steps& run(Step&& step)
    {
        if (result_ == 0)
            result_ = step();
        return *this;
    }
    static int asData(uint32_t byte) { return static_cast<int>(byte & 0xFFu); }
    Steps& readByte(uint8_t* out, bool withStop);

    int board_;
    int32_t result_ = 0;
};

} // namespace i2c_transfer
