#include "qorinet_api/server/src/request_cpu.h"

#include "hxcor_api.h"
#include "uni/cpu_time.h"

#include <optional>

namespace qorinet_api {

namespace {

thread_local std::optional<std::chrono::nanoseconds> requestStart;

} // namespace

RequestCpuMark::RequestCpuMark()
{
    requestStart = uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID);
}

RequestCpuMark::~RequestCpuMark()
{
    requestStart.reset();
}

std::chrono::nanoseconds requestCpuSpent()
{
    if (!requestStart)
        return std::chrono::nanoseconds(0);
    return uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID) - *requestStart;
}

} // namespace qorinet_api

// Found by the library in this program's dynamic symbols when it loads.
extern "C" __attribute__((visibility("default"))) int64_t qorinet_request_spent_ns(void)
{
    return qorinet_api::requestCpuSpent().count();
}
