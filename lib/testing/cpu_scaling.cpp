/*
 * Measures work in CPU time, so time spent waiting or preempted is not counted. The scaling
 * functions first time the small work once, derive a repeat count from that, then time both works
 * with it.
 */
#include "testing/cpu_scaling.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace qn_testing {

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double childrenCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double leastCpuSeconds(const std::function<void()>& work, size_t repeats)
{
    double least = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3; ++run) {
        const double start = threadCpuSeconds();
        for (size_t i = 0; i < repeats; ++i)
            work();
        // Other load can only add to a run, so the smallest of three is nearest to the real cost.
        least = std::min(least, threadCpuSeconds() - start);
    }
    return least;
}

ScalingCost scalingCost(const std::function<void()>& small, const std::function<void()>& large)
{
    const double once = leastCpuSeconds(small, 1);
    // A single run of 0.0003 s gives ceil(16.7) = 17 repeats; one of 0.02 s still gives 1. The
    // floor of 1e-6 avoids a division by zero and caps the count at about 5000.
    const auto repeats = static_cast<size_t>(std::ceil(0.005 / std::max(once, 1e-6)));
    return {leastCpuSeconds(small, repeats), leastCpuSeconds(large, repeats), repeats};
}

ScalingCost scalingCost(const std::function<void()>& small, const std::function<void()>& large, double smallSeconds)
{
    const double once = leastCpuSeconds(small, 1);
    const auto repeats = static_cast<size_t>(std::ceil(smallSeconds / std::max(once, 1e-6)));
    // The same repeats on both sides keep largeCpu / smallCpu equal to the growth of one run.
    return {leastCpuSeconds(small, repeats), leastCpuSeconds(large, repeats), repeats};
}

} // namespace qn_testing
