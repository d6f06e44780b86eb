/*
 * Checks the configuration singleton through its key table: the initial values, how keys are
 * matched, how stored text is read as a bool or an integer, and what release resets. Each test
 * works on the instance its fixture obtained, and the fixture releases it afterwards, so a value
 * set in one test does not reach the next.
 */
#include "qorin_api/model/config/qorin_config.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace qorin_config_test {

class QorinConfigTest : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed assertion, so a failing test leaves no changed
    // values behind.
    void TearDown() override { QorinConfig::release(); }

    // Bound anew for each test, since GoogleTest constructs a fresh fixture object every time.
    QorinConfig& config = QorinConfig::instance();
};

TEST_F(QorinConfigTest, InitialTableInKeyOrder)
{
    const auto& entries = config.entries();
    // Fatal on purpose: begin() and rbegin() are dereferenced next, which an empty table would not
    // allow.
    ASSERT_EQ(entries.size(), 18u);
    EXPECT_EQ(entries.begin()->first, "asserts/silent");
    EXPECT_EQ(entries.rbegin()->first, "xml/configresultdocumentverbose");
    EXPECT_EQ(config.getString("thread/poolsize"), std::to_string(std::thread::hardware_concurrency()));
    EXPECT_EQ(config.entries().at("simulation/mode").typeName, "ApiSimulationMode");
    EXPECT_EQ(config.getString("simulation/mode"), "SIMMODE_NORMAL");
    EXPECT_TRUE(config.getBool("i2c_sim/limit_speed"));
    EXPECT_FALSE(config.getBool("sleeps/skip"));
    EXPECT_EQ(config.getInt("qorin_47xx_ao/fgen_lut_length"), 65536);
    EXPECT_EQ(config.getInt("qorin_47xx_ao/fgen_phase_width"), 48);
    EXPECT_EQ(config.getString("exclusive_lock/custom_path"), "");
}

TEST_F(QorinConfigTest, KeysIgnoreCase)
{
    EXPECT_TRUE(config.contains("SIMULATION/MODE"));
    // Comparing addresses shows that both spellings reach one stored string, not two equal ones.
    EXPECT_EQ(&config.getString("Simulation/Mode"), &config.getString("simulation/mode"));
    EXPECT_EQ(config.setValue("Thread/Enabled", "on"), 1);
    EXPECT_TRUE(config.getBool("thread/enabled"));
}

TEST_F(QorinConfigTest, TrueWords)
{
    // The match is on the whole text: "yes " fails for its trailing blank, and "2" is false
    // although it is not zero.
    const std::pair<const char*, bool> words[] = {
        {"YES", true}, {"True", true}, {"1", true}, {"oN", true},
        {"2", false}, {"", false}, {"yes ", false}, {"off", false},
    };
    for (const auto& [word, expected] : words) {
        config.setValue("thread/enabled", word);
        EXPECT_EQ(config.getBool("thread/enabled"), expected) << '"' << word << '"';
    }
}

TEST_F(QorinConfigTest, IntegersMustBePlainDecimal)
{
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    const std::pair<const char*, int> good[] = {{"+4", 4}, {"-2147483648", -2147483647 - 1}, {"0", 0}};
    for (const auto& [text, value] : good) {
        config.setValue("thread/poolsize", text);
        EXPECT_EQ(config.getInt("thread/poolsize"), value) << text;
    }
    // Storing such text raises nothing; the exception comes from getInt. 2147483648 is one above
    // the largest int.
    for (const char* text : {"4.0", "", " 4", "4 ", "2147483648", "0x10", "four"}) {
        config.setValue("thread/poolsize", text);
        EXPECT_THROW(config.getInt("thread/poolsize"), boost::bad_lexical_cast) << '"' << text << '"';
    }
}

TEST_F(QorinConfigTest, UnknownKeysNeverFail)
{
    EXPECT_FALSE(config.contains("no/such"));
    EXPECT_EQ(config.getString("no/such"), "");
    EXPECT_FALSE(config.getBool("no/such"));
    EXPECT_EQ(config.getInt("no/such"), 0);
    EXPECT_EQ(config.setValue("no/such", "true"), 0);
    EXPECT_EQ(config.entries().size(), 18u);
}

TEST_F(QorinConfigTest, ReleaseRestoresTheInitialValues)
{
    config.setValue("sleeps/skip", "true");
    config.setValue("log/level", "Debug");
    QorinConfig::release();
    // Must precede the next instance() call, which creates the singleton again. The fixture's
    // reference belongs to the released one and is not used from here on.
    EXPECT_FALSE(QorinConfig::hasInstance());
    EXPECT_FALSE(QorinConfig::instance().getBool("sleeps/skip"));
    EXPECT_EQ(QorinConfig::instance().getString("log/level"), "");
}

} // namespace qorin_config_test
