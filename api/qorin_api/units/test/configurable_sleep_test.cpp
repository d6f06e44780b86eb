#include "qorin_api/units/configurable_sleep.h"

#include "qorin_api/testing/fake_sleep_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Sleeps = std::vector<uint32_t>;

TEST(ConfigurableSleep, RealBoardsAlwaysWait)
{
    qn_testing::FakeSleepContext context;
    context.setValue("sleeps/skip", "true");
    EXPECT_FALSE(shouldSkipSleep());
    configurableSleep(20);
    configurableSleep(5, true); // a caller's skip request counts only for simulated boards
    EXPECT_EQ(context.sleeps(), (Sleeps {20, 5}));
}

TEST(ConfigurableSleep, SimulatedBoardsFollowTheSwitch)
{
    const std::pair<const char*, bool> switches[] = {
        {"Yes", true}, {"TRUE", true}, {"1", true}, {"on", true},
        {"false", false}, {"2", false}, {"", false}, {" yes", false},
    };
    for (const auto& [text, skips] : switches) {
        qn_testing::FakeSleepContext context;
        context.setBoardsSimulated(true);
        context.setValue("sleeps/skip", text);
        EXPECT_EQ(shouldSkipSleep(), skips) << '"' << text << '"';
        configurableSleep(1000);
        EXPECT_EQ(context.sleeps(), skips ? Sleeps {} : Sleeps {1000}) << '"' << text << '"';
    }
}

TEST(ConfigurableSleep, SwitchReadOnEveryCall)
{
    qn_testing::FakeSleepContext context;
    context.setBoardsSimulated(true);
    configurableSleep(10); // no such key: waits
    context.setValue("sleeps/skip", "yes");
    configurableSleep(11);
    context.setValue("sleeps/skip", "no");
    configurableSleep(12);
    configurableSleep(13, true);
    configurableSleep(0);
    EXPECT_EQ(context.sleeps(), (Sleeps {10, 12}));
}

TEST(ConfigurableSleep, WithoutStartUpTheBoardsCountAsReal)
{
    {
        qn_testing::FakeSleepContext context;
        context.setBoardsSimulated(true);
        context.setValue("sleeps/skip", "yes");
        EXPECT_TRUE(shouldSkipSleep());
    }
    EXPECT_FALSE(shouldSkipSleep()); // the fake took itself away again
}

} // namespace
