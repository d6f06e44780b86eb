#include "qorin_api/units/configurable_sleep.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/testing/fake_sleep_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace configurable_sleep_test {

using Sleeps = std::vector<uint32_t>;

class ConfigurableSleep : public ::testing::Test {
protected:
    void TearDown() override { QorinConfig::release(); }

    static void setSkip(const char* text) { ASSERT_EQ(QorinConfig::instance().setValue("sleeps/skip", text), 1); }
};

TEST_F(ConfigurableSleep, RealBoardsAlwaysWait)
{
    qn_testing::FakeSleepContext context;
    setSkip("true");
    EXPECT_FALSE(shouldSkipSleep());
    configurableSleep(20);
    configurableSleep(5, true); // a caller's skip request counts only for simulated boards
    EXPECT_EQ(context.sleeps(), (Sleeps {20, 5}));
}

TEST_F(ConfigurableSleep, SimulatedBoardsFollowTheSwitch)
{
    const std::pair<const char*, bool> switches[] = {
        {"Yes", true}, {"TRUE", true}, {"1", true}, {"on", true},
        {"false", false}, {"2", false}, {"", false}, {" yes", false},
    };
    for (const auto& [text, skips] : switches) {
        qn_testing::FakeSleepContext context;
        context.setBoardsSimulated(true);
        setSkip(text);
        EXPECT_EQ(shouldSkipSleep(), skips) << '"' << text << '"';
        configurableSleep(1000);
        EXPECT_EQ(context.sleeps(), skips ? Sleeps {} : Sleeps {1000}) << '"' << text << '"';
    }
}

TEST_F(ConfigurableSleep, SwitchReadOnEveryCall)
{
    qn_testing::FakeSleepContext context;
    context.setBoardsSimulated(true);
    configurableSleep(10); // the initial value: waits
    setSkip("yes");
    configurableSleep(11);
    setSkip("no");
    configurableSleep(12);
    configurableSleep(13, true);
    configurableSleep(0);
    EXPECT_EQ(context.sleeps(), (Sleeps {10, 12}));
}

TEST_F(ConfigurableSleep, WithoutConfigurationNothingIsSkipped)
{
    qn_testing::FakeSleepContext context;
    context.setBoardsSimulated(true);
    QorinConfig::release();
    EXPECT_FALSE(shouldSkipSleep());
    EXPECT_FALSE(QorinConfig::hasInstance()); // a sleep never creates the configuration
}

TEST_F(ConfigurableSleep, WithoutStartUpTheBoardsCountAsReal)
{
    {
        qn_testing::FakeSleepContext context;
        context.setBoardsSimulated(true);
        setSkip("yes");
        EXPECT_TRUE(shouldSkipSleep());
    }
    EXPECT_FALSE(shouldSkipSleep()); // the fake took itself away again
}

} // namespace configurable_sleep_test
