#include "qorin_api/low_level_api/tirvo/tirvo_status.h"

#include <gtest/gtest.h>

#include <string>

namespace tirvo_status_test {

TEST(TirvoStatusName, TableHoldsTwoBlocksOfCodes)
{
    const auto statuses = tirvoStatuses();
    ASSERT_EQ(statuses.size(), 69u);
    int low = 0;
    for (size_t i = 0; i < statuses.size(); ++i) {
        const uint32_t value = statuses[i].value;
        EXPECT_TRUE((value >= 512 && value <= 553) || (value >= 768 && value <= 794)) << value;
        if (i > 0) {
            EXPECT_LT(statuses[i - 1].value, value);
        }
        low += value <= 553 ? 1 : 0;
        EXPECT_EQ(std::string(statuses[i].name).substr(0, 5), "TWApi");
    }
    EXPECT_EQ(low, 42);
}

TEST(TirvoStatusName, SampledNamesAndUnknownValues)
{
    const struct {
        uint32_t value;
        const char* name;
    } rows[] = {
        {512, "TWApiSuccess"},
        {547, "TWApiOverwriteError_DoNotUseThisCrap"},
        {553, "TWApiUartIntError"},
        {770, "TWApiIoctlError"},
        {772, "TWApiFixmeError"},
        {777, "TWApiInterruptedSystemCall"},
        {794, "TWApiInvalidDMADirection"},
        {554, "TWApiUnknownError"},
        {767, "TWApiUnknownError"},
        {795, "TWApiUnknownError"},
        {0, "TWApiUnknownError"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(TirvoStatusName(row.value), row.name) << row.value;
}

} // namespace tirvo_status_test
