#pragma once

// Real-time mode: one thread per board that waits in the library for samples, hands their
// count to the data server and releases what the data server consumed.

#include "uni/uni_thread/thread.h"

#include <cstdint>
#include <functional>

namespace qorinet_api {

class QorinetDataServerSampler : public uni::Thread {
public:
    // (board, in: available samples, out: samples consumed)
    using Callback = std::function<void(unsigned int, int&)>;
    // (board, error) once at the start of each run of equal wait errors.
    using ErrorCallback = std::function<void(unsigned int, int)>;
    using Sleeper = std::function<void(uint32_t milliseconds)>;

    // Pause after a failed wait, so that a persistent error does not spin at real-time priority.
    static constexpr uint32_t kErrorPauseMs = 10;

    explicit QorinetDataServerSampler(int board, Sleeper sleep = {});
    ~QorinetDataServerSampler() override;

    // Before start.
    void setCallback(const Callback& callback) { callback_ = callback; }
    void setErrorCallback(const ErrorCallback& callback) { errorCallback_ = callback; }

    int board() const { return board_; }

protected:
    void run() override;

private:
    const int board_;
    Callback callback_;
    ErrorCallback errorCallback_;
    Sleeper sleep_;
};

} // namespace qorinet_api
