#include "qorin_api/low_level_api/driver_status.h"

#include <gtest/gtest.h>

#include <string>

namespace driver_status_test {

TEST(DriverStatusName, NamesBothBlocksAndNothingBetween)
{
    int named = 0;
    for (uint32_t status = 0; status < 1024; ++status)
        named += std::string(DriverStatusName(status)) != "humbug";
    EXPECT_EQ(named, kDriverStatusCount);

    const struct {
        uint32_t status;
        const char* name;
    } rows[] = {
        {512, "ApiSuccess"},
        {523, "ApiInvalidDeviceInfo"},
        {547, "ApiOverwriteError_DoNotUseThisCrap"},
        {553, "ApiUartIntError"},
        {554, "humbug"},
        {767, "humbug"},
        {768, "ApiAddressConversionError"},
        {784, "ApiInterruptedSystemCall"},
        {800, "ApiUARTDMANotOwned_unused"},
        {811, "ApiCanOutNotRunning"},
        {812, "humbug"},
        {0xC00A9A0B, "humbug"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(DriverStatusName(row.status), row.name) << row.status;
    EXPECT_EQ(ApiCANBadCounter, 775u);
}

} // namespace driver_status_test
