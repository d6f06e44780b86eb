#include "qorin_api/low_level_api/driver_status.h"

#include <algorithm>
#include <array>

namespace {

struct DriverStatusRow {
    uint32_t status;
    const char* name;
};

constexpr std::array driverStatusRows = {
#define QORIN_DRIVER_STATUS(name, value) DriverStatusRow {value, #name},
#include "qorin_api/low_level_api/driver_status_list.inc"
#undef QORIN_DRIVER_STATUS
};

static_assert(driverStatusRows.size() == kDriverStatusCount);
static_assert(std::ranges::is_sorted(driverStatusRows, {}, &DriverStatusRow::status));

} // namespace

const char* DriverStatusName(uint32_t status)
{
    const auto row = std::ranges::lower_bound(driverStatusRows, status, {}, &DriverStatusRow::status);
    return row != driverStatusRows.end() && row->status == status ? row->name : "humbug";
}
