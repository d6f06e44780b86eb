/*
 * Checks uni::taiUtcOffset, which takes TAI seconds, against tzdata's list and around one leap
 * second.
 */
#include "uni/leap_seconds.h"

#include "testing/tzdata_leap_seconds.h"

#include <gtest/gtest.h>

namespace leap_seconds_test {

TEST(TaiUtcOffset, EveryRowOfTheTzdataListMatches)
{
    const auto rows = qn_testing::readTzdataLeapSeconds();
    if (!rows)
        GTEST_SKIP() << "tzdata's leap-seconds.list is not installed here";
    ASSERT_EQ(rows->size(), uni::kLeapSeconds.size());
    // The offset in force before the first row.
    int32_t previous = 10;
    for (const qn_testing::TzdataLeapRow& row : *rows) {
        // A row gives the UTC second from which its offset holds; adding the offset gives that
        // instant in TAI, and one second earlier the previous row still applies.
        const int64_t tai = row.utc + row.offset;
        EXPECT_EQ(uni::taiUtcOffset(tai), row.offset) << row.utc;
        EXPECT_EQ(uni::taiUtcOffset(tai - 1), previous) << row.utc;
        previous = row.offset;
    }
}

TEST(TaiUtcOffset, TheInsertedSecondRepeatsMidnight)
{
    constexpr int64_t kNewYear2017 = 1483228800;
    EXPECT_EQ(1483228837 - uni::taiUtcOffset(1483228837), kNewYear2017);
    EXPECT_EQ(1483228836 - uni::taiUtcOffset(1483228836), kNewYear2017);
    EXPECT_EQ(1483228835 - uni::taiUtcOffset(1483228835), kNewYear2017 - 1);
    // Evaluated at compile time, so the function has to stay constexpr.
    static_assert(uni::taiUtcOffset(9) == 10 && uni::taiUtcOffset(-100) == 10);
    static_assert(uni::taiUtcOffset(4102444800) == 37);
}

} // namespace leap_seconds_test
