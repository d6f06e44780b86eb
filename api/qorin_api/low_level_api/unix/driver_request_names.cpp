#include "qorin_api/low_level_api/unix/driver_request_names.h"

#include "qorin_api/low_level_api/unix/driver_request_args.h"

#include <array>

namespace {

constexpr uint32_t kHighestRequest = 131;

constexpr std::array<const char*, kHighestRequest + 1> requestNamesByNumber()
{
    std::array<const char*, kHighestRequest + 1> names {};
#define QORIN_DRIVER_REQUEST(nr, name) names[nr] = name;
#include "qorin_api/low_level_api/unix/driver_request_list.inc"
#undef QORIN_DRIVER_REQUEST
    return names;
}

constexpr auto requestNames = requestNamesByNumber();

constexpr int countNames()
{
    int count = 0;
    for (const char* name : requestNames)
        count += name != nullptr;
    return count;
}
static_assert(countNames() == kDriverRequestNameCount);

constexpr std::array clockSourceNames = {
#define QORIN_I2C_CLOCK_SOURCE(name) name,
#include "qorin_api/low_level_api/unix/i2c_clock_source_list.inc"
#undef QORIN_I2C_CLOCK_SOURCE
};
static_assert(clockSourceNames.size() == kI2cClockSourceCount);

} // namespace

const char* DriverRequestName(uint32_t code)
{
    const uint32_t nr = driverRequestNumber(code);
    const char* name = code == driverRequestCode(nr) && nr <= kHighestRequest ? requestNames[nr] : nullptr;
    return name != nullptr ? name : "humbug";
}

const char* I2cClockSourceName(int clockSource)
{
    return clockSource >= 0 && clockSource < kI2cClockSourceCount ? clockSourceNames[clockSource] : "bummer clock";
}
