/*
 * Lets a test script and observe the internal parameter, CAN, DMA UART and driver calls without a
 * board. Each override reduces its arguments to a list of numbers and a list of texts and passes
 * them to one private helper, which records the call, runs the test's hook, throws or fills the
 * out-parameters, and returns the scripted code. The scripted fields are shared by all the
 * overrides, so a test sets them before the call they are meant for. Only the record of calls is
 * guarded by the mutex.
 */
#pragma once

#include "qorin_api/api/frame/param_core.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn_testing {

// Records every internal call with its numbers and texts, answers `result` (and `length`,
// `value`, `text` through the out-parameters), throws while `throwing` is set, and runs
// `during` inside each call. Installs itself while it exists.
class FakeParamCore : public qorin::IfParamCore {
public:
    // One recorded call, comparable as a whole. Numbers and texts keep argument order within their
    // own list, and a flag counts as a number: InternalSetParam_i32(0, 5, 7, true) gives numbers
    // {0, 5, 7, 1} and no texts.
    struct Call {
        std::string function;
        std::vector<int64_t> numbers;
        std::vector<std::string> texts;
        bool operator==(const Call&) const = default;
    };

    // Installing yields the core that was active before, which the destructor puts back; nested
    // fakes must therefore be destroyed in reverse order of construction.
    FakeParamCore() : previous_(qorin::setParamCore(this)) {}
    ~FakeParamCore() override { qorin::setParamCore(previous_); }
    FakeParamCore(const FakeParamCore&) = delete;
    FakeParamCore& operator=(const FakeParamCore&) = delete;

    // Returns a copy taken under the lock, so a test can walk it while other threads go on
    // recording.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    int result = 0;
    bool throwing = false;
    int64_t value = 0;
    int length = 0;
    std::string text;
    std::string seenText; // the incoming value text of the last text getter
    // Taken as the string's capacity before `text` is assigned, since the assignment may
    // reallocate it.
    size_t seenRoom = 0;  // and the room that text came in
    // May itself call back into this object, because it runs without the lock; an empty function
    // is skipped.
    std::function<void()> during;

    int InternalGetParam_i32(int b, int c, int* p) override
    {
        // Narrowed to 32 bits: a `value` of 4294967301 (2^32 + 5) arrives as 5, while the 64-bit
        // getter delivers it whole.
        return answer("InternalGetParam_i32", {b, c}, {}, [&] { *p = static_cast<int>(value); });
    }
    int InternalSetParam_i32(int b, int c, int v, bool held) override
    {
        return answer("InternalSetParam_i32", {b, c, v, held}, {});
    }
    int InternalGetParam_i64(int b, int c, int64_t* p, bool held) override
    {
        return answer("InternalGetParam_i64", {b, c, held}, {}, [&] { *p = value; });
    }
    int InternalSetParam_i64(int b, int c, int64_t v, bool held) override
    {
        return answer("InternalSetParam_i64", {b, c, v, held}, {});
    }
    int InternalSetParamStruct_str(const std::string& t, const std::string& i, const std::string& v) override
    {
        return answer("InternalSetParamStruct_str", {}, {t, i, v});
    }
    int InternalGetParamStruct_str(const std::string& t, const std::string& i, std::string& v) override
    {
        return answer("InternalGetParamStruct_str", {}, {t, i}, [&] { seenText = v, seenRoom = v.capacity(), v = text; });
    }
    int InternalGetParamStructEx_str(const std::string& t, const std::string& c, const std::string& a,
                                     std::string& v) override
    {
        return answer("InternalGetParamStructEx_str", {}, {t, c, a}, [&] { seenText = v, seenRoom = v.capacity(), v = text; });
    }
    int InternalGetParamStruct_strLEN(const std::string& t, const std::string& i, int* n) override
    {
        return answerLength("InternalGetParamStruct_strLEN", t, i, n);
    }
    int InternalSetParamXML_str(const std::string& t, const std::string& i, const std::string& x) override
    {
        return answer("InternalSetParamXML_str", {}, {t, i, x});
    }
    int InternalGetParamXML_str(const std::string& t, const std::string& i, std::string& v) override
    {
        return answer("InternalGetParamXML_str", {}, {t, i}, [&] { seenText = v, seenRoom = v.capacity(), v = text; });
    }
    int InternalGetParamXML_strLEN(const std::string& t, const std::string& i, int* n) override
    {
        return answerLength("InternalGetParamXML_strLEN", t, i, n);
    }

    // The CAN calls record only their integer arguments. Frame buffers and count pointers are
    // neither recorded nor written, so a caller's count keeps the value it had before the call.
    int InternalOpenCAN(int b) override { return answer("InternalOpenCAN", {b}, {}); }
    int InternalCloseCAN(int b) override { return answer("InternalCloseCAN", {b}, {}); }
    int InternalStartCAN(int b, int c) override { return answer("InternalStartCAN", {b, c}, {}); }
    int InternalStopCAN(int b, int c) override { return answer("InternalStopCAN", {b, c}, {}); }
    int InternalReadCAN(int b, PBOARD_CAN_FRAME, int m, int*) override { return answer("InternalReadCAN", {b, m}, {}); }
    int InternalReadCANEx(int b, PBOARD_CAN_FD_FRAME, int m, int*) override
    {
        return answer("InternalReadCANEx", {b, m}, {});
    }
    int InternalReadCANNg(int b, PBOARD_CAN_FD_FRAME_NG, int m, int*) override
    {
        return answer("InternalReadCANNg", {b, m}, {});
    }
    int InternalWriteCAN(int b, PBOARD_CAN_FRAME, int n, int*) override { return answer("InternalWriteCAN", {b, n}, {}); }
    int InternalWriteCANEx(int b, PBOARD_CAN_FD_FRAME, int n, int*) override
    {
        return answer("InternalWriteCANEx", {b, n}, {});
    }
    int InternalErrorCntCAN(int b, int c, int*) override { return answer("InternalErrorCntCAN", {b, c}, {}); }
    int InternalFreeFramesCAN(int b, int n) override { return answer("InternalFreeFramesCAN", {b, n}, {}); }

    int InternalOpenDmaUart(int b) override { return answer("InternalOpenDmaUart", {b}, {}); }
    int InternalCloseDmaUart(int b) override { return answer("InternalCloseDmaUart", {b}, {}); }
    int InternalStartDmaUart(int b, int c) override { return answer("InternalStartDmaUart", {b, c}, {}); }
    int InternalStopDmaUart(int b, int c) override { return answer("InternalStopDmaUart", {b, c}, {}); }
    int InternalReadDmaUartRawFrame(int b, void**, int*) override { return answer("InternalReadDmaUartRawFrame", {b}, {}); }
    int InternalFreeDmaUartRawFrame(int b, int n) override { return answer("InternalFreeDmaUartRawFrame", {b, n}, {}); }
    int InternalWriteDmaUart(int b, int c, PBOARD_UART_FRAME, int n, int*) override
    {
        return answer("InternalWriteDmaUart", {b, c, n}, {});
    }
    // Reports `length` as the count but writes no frames, so the buffer keeps the caller's
    // contents even when the count is above 0.
    int ReadDmaUartData(int b, PBOARD_UART_FRAME, int m, int* n) override
    {
        return answer("ReadDmaUartData", {b, m}, {}, [&] {
            if (n != nullptr)
                *n = length;
        });
    }

    int driverInit(int*) override { return answer("driverInit", {}, {}); }
    int driverDeInit() override { return answer("driverDeInit", {}, {}); }

private:
    // `fill` writes the out-parameters. It is run before this returns, which is why the overrides
    // can pass lambdas that capture their arguments by reference.
    int answer(const char* function, std::vector<int64_t> numbers, std::vector<std::string> texts,
               const std::function<void()>& fill = {})
    {
        {
            // The lock ends with this block. Held any longer, a `during` that calls calls() or
            // another override would lock the same non-recursive mutex twice.
            std::lock_guard lock(mutex_);
            calls_.push_back({function, std::move(numbers), std::move(texts)});
        }
        if (during)
            during();
        // Comes after recording and before filling: a throwing call still shows up in calls(), but
        // its out-parameters stay untouched.
        if (throwing)
            throw std::runtime_error("scripted failure");
        // Does not depend on `result`, so out-parameters are filled even when the call answers an
        // error code.
        if (fill)
            fill();
        return result;
    }
    int answerLength(const char* function, const std::string& t, const std::string& i, int* n)
    {
        // A null pointer is still recorded and still runs the hook or throws, but the scripted
        // `result` is dropped in favour of the fixed code.
        if (n == nullptr) {
            answer(function, {}, {t, i});
            return kParamInvalid; // as the real length getters answer
        }
        return answer(function, {}, {t, i}, [&] { *n = length; });
    }

    static constexpr int kParamInvalid = 100007;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    // Declared last because members are initialised in declaration order: its initialiser installs
    // this object, and by then the mutex, the record and the scripted fields exist.
    qorin::IfParamCore* previous_;
};

} // namespace qn_testing
