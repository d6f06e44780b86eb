#include "qorinet_api/common/src/reply_rate_limiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace reply_rate_limiter_test {

using qorinet_api::ReplyRateLimiter;

constexpr uint64_t kMs = 1000;

// A limiter on a clock that moves only when the test says so.
class ReplyRateLimiter_Test : public ::testing::Test {
protected:
    void build(const ReplyRateLimiter::Limits& limits = {})
    {
        limiter = std::make_unique<ReplyRateLimiter>(limits, [this] { return now; });
    }

    // How many of count requests from source are admitted at the present time.
    int admitted(const std::string& source, int count)
    {
        int admits = 0;
        for (int i = 0; i < count; ++i)
            admits += limiter->admit(source) ? 1 : 0;
        return admits;
    }

    uint64_t now = 5'000 * kMs;
    std::unique_ptr<ReplyRateLimiter> limiter;
};

TEST_F(ReplyRateLimiter_Test, OneSourceGetsItsBurstThenItsRate)
{
    build();
    struct Step {
        uint64_t advanceMs;
        int requests;
        int answered;
    };
    const Step steps[] = {
        {0, 30, 20},     // the burst at once
        {49, 5, 0},      // not one whole interval yet
        {1, 5, 1},       // 50 ms: one reply
        {200, 10, 4},    // 20 a second
        {5000, 30, 20},  // a long pause refills no more than the burst
    };
    for (const Step& step : steps) {
        now += step.advanceMs * kMs;
        EXPECT_EQ(admitted("10.0.0.1", step.requests), step.answered) << "after " << step.advanceMs << " ms";
    }
}

TEST_F(ReplyRateLimiter_Test, SourcesAreCountedApartAndTogether)
{
    build();
    // Two busy hosts and seventeen more: the first hundred replies go, then the total holds
    // everyone to 100 a second.
    EXPECT_EQ(admitted("10.0.0.1", 20), 20);
    EXPECT_EQ(admitted("10.0.0.2", 20), 20);
    int others = 0;
    for (int host = 3; host < 20; ++host)
        others += admitted("10.0.0." + std::to_string(host), 5);
    EXPECT_EQ(others, 60);
    EXPECT_FALSE(limiter->admit("10.0.0.99"));

    now += 10 * kMs;
    EXPECT_FALSE(limiter->admit("10.0.0.1"));  // its own bucket is still empty
    EXPECT_TRUE(limiter->admit("10.0.0.99"));
    EXPECT_FALSE(limiter->admit("10.0.0.98"));
}

TEST_F(ReplyRateLimiter_Test, SourceTableStaysBoundedAndForgetsOnlyFullBuckets)
{
    ReplyRateLimiter::Limits limits;
    limits.total = {100'000, 100'000};
    limits.maxSources = 8;
    build(limits);
    EXPECT_EQ(admitted("10.0.0.1", 20), 20);

    // A flood of forged sources fills the table; the eighth new one has to wait until a
    // remembered bucket is full again.
    now += 100 * kMs;
    for (int host = 2; host <= 8; ++host)
        EXPECT_TRUE(limiter->admit("10.0.1." + std::to_string(host)));
    EXPECT_FALSE(limiter->admit("10.0.2.1"));
    EXPECT_EQ(limiter->sourceCount(), 8u);

    // By now the seven are full again and forgotten; the throttled source is not, so the flood
    // did not refill it: 200 ms gave it four replies.
    now += 100 * kMs;
    for (int host = 0; host < 1000; ++host)
        limiter->admit("10.1." + std::to_string(host / 250) + "." + std::to_string(host % 250));
    EXPECT_LE(limiter->sourceCount(), 8u);
    EXPECT_EQ(admitted("10.0.0.1", 10), 4);
}

TEST(ReplyRateLimiter_Clock, DefaultRunsOnTheSystemClock)
{
    ReplyRateLimiter limiter;
    int admits = 0;
    for (int i = 0; i < 25; ++i)
        admits += limiter.admit("192.0.2.1") ? 1 : 0;
    // The burst, and one more for each interval the loop took.
    EXPECT_GE(admits, 20);
    EXPECT_LT(admits, 25);
}

} // namespace reply_rate_limiter_test
