#pragma once

// The work pugixml does while a meter runs on this thread: the processor time it takes and the
// most memory it holds at once beyond what it held at the start. pugixml's allocations go
// through counting wrappers of malloc and free (its own defaults, so that memory taken before
// they were installed is freed alike); only the metering thread's are counted.

#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace fuzz {

namespace work_meter_detail {

struct Counters {
    bool counting = false;
    int64_t held = 0;
    int64_t peak = 0;
};

inline thread_local Counters counters;

inline void* allocate(size_t size)
{
    void* memory = std::malloc(size);
    if (memory != nullptr && counters.counting) {
        counters.held += static_cast<int64_t>(malloc_usable_size(memory));
        counters.peak = std::max(counters.peak, counters.held);
    }
    return memory;
}

inline void deallocate(void* memory)
{
    if (memory != nullptr && counters.counting)
        counters.held -= static_cast<int64_t>(malloc_usable_size(memory));
    std::free(memory);
}

inline int64_t threadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace work_meter_detail

struct WorkDone {
    int64_t nanoseconds = 0;
    int64_t peakBytes = 0;
};

class WorkMeter {
public:
    WorkMeter()
    {
        [[maybe_unused]] static const bool installed = [] {
            pugi::set_memory_management_functions(&work_meter_detail::allocate, &work_meter_detail::deallocate);
            return true;
        }();
        work_meter_detail::counters = {true, 0, 0};
        start_ = work_meter_detail::threadNanoseconds();
    }
    ~WorkMeter() { work_meter_detail::counters.counting = false; }
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // The work since the start; the counting ends.
    WorkDone stop()
    {
        work_meter_detail::counters.counting = false;
        return {work_meter_detail::threadNanoseconds() - start_, work_meter_detail::counters.peak};
    }

private:
    int64_t start_ = 0;
};

} // namespace fuzz
