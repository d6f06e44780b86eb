#pragma once

// What a piece of work costs at a size and at sixteen times that size, in the thread's CPU time:
// linear work grows sixteen times, work that grows with the square of the size 256 times. A
// scaling test fails past kScalingBound, which leaves room for what a loaded machine and a larger
// working set add: linear work that falls out of the caches at the larger size was seen at up to
// 42 times, idle and beside busy loops on its cores alike, and work that grows with the square
// grows past the bound still.

#include <cstddef>
#include <functional>

namespace qn_testing {

inline constexpr double kScalingBound = 128;

double threadCpuSeconds();
// What this process's children spent, those collected so far.
double childrenCpuSeconds();

// The least CPU time over a few runs of the work repeated so often: what the work costs, without
// what the machine added.
double leastCpuSeconds(const std::function<void()>& work, size_t repeats);

struct ScalingCost {
    double smallCpu;
    double largeCpu;
    size_t repeats;  // each work ran so often in each run, so that the small one takes a few ms
};

// Both works repeated as often, the small one often enough to take a measurable time.
ScalingCost scalingCost(const std::function<void()>& small, const std::function<void()>& large);
// The same with the small one repeated until it takes `smallSeconds`: a table of hundreds of
// cells measures each in a shorter time.
ScalingCost scalingCost(const std::function<void()>& small, const std::function<void()>& large, double smallSeconds);

} // namespace qn_testing
