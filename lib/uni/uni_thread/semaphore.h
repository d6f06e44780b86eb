#pragma once

#include "uni/non_copyable.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace uni {

// Counting semaphore. Waits return 0 when a unit was taken and -8 when none was.
class Semaphore : private NonCopyable {
public:
    explicit Semaphore(int32_t count = 0);

    // A failing lock throws std::system_error.
    void post();
    int32_t wait();
    // Waits up to the given milliseconds on the steady clock; a unit that is there when the
    // deadline passes is still taken.
    int32_t waitFor(int32_t milliseconds);
    // Never blocks: -8 also when another thread holds the lock at that moment.
    int32_t tryWait();
    // Takes units until tryWait fails; may leave units that are posted meanwhile.
    int32_t drain();

private:
    int32_t count_;
    std::mutex lock_;
    std::condition_variable available_;
};

} // namespace uni
