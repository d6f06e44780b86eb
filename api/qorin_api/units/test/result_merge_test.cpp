#include "qorin_api/units/result_merge.h"

#include <gtest/gtest.h>

namespace result_merge_test {

struct Case {
    int32_t first;
    int32_t second;
    int32_t expected;
};

TEST(CombineResult, LaterErrorsWinOtherwiseTheEarlierResultStays)
{
    const Case cases[] = {
        {0, 0, 0},
        {0, -100017, -100017},
        {0, 100010, 100010},
        {100010, 0, 100010},
        {100010, -100017, 100010},
        {100010, 100009, 100009},
        {-100005, -100017, -100005},
        {-100005, 100009, 100009},
        {-100005, 0, -100005},
        {100006, 100007, 100007},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combineResult(c.first, c.second), c.expected) << c.first << ", " << c.second;
}

TEST(CombineResultFirstError, TheEarliestErrorSurvives)
{
    const Case cases[] = {
        {0, 0, 0},
        {100006, 100007, 100006},
        {100006, -100017, 100006},
        {-100005, 100007, 100007},
        {-100005, -100017, -100005},
        {0, -100017, -100017},
        {0, 100007, 100007},
        {-100005, 0, -100005},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combineResultFirstError(c.first, c.second), c.expected) << c.first << ", " << c.second;
}

} // namespace result_merge_test
