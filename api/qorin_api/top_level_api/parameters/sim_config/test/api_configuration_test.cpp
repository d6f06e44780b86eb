#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include "qorin_api/log/log_settings.h"
#include "sim_config_environment.h"

#include <gtest/gtest.h>

namespace api_configuration_test {

using sim_config_test::SimConfigEnvironment;

// A configuration document with the given parts below "Configuration".
std::string configuration(const std::string& parts)
{
    return "<hxcor_api_config><Configuration>" + parts + "</Configuration></hxcor_api_config>";
}

const char* const kTwoBoards = "<SimulatedBoards><ID0><KEY BaseModel='02000005'/></ID0>"
                               "<ID1><KEY BaseModel='02000005'/></ID1></SimulatedBoards>";
const char* const kOneBoard = "<Boards><ID0><KEY BaseModel='02000005'/></ID0></Boards>";

class ApiConfiguration_Apply : public ::testing::Test {
protected:
    SimConfigEnvironment env;
    QorinConfig& config = QorinConfig::instance();
};

TEST_F(ApiConfiguration_Apply, BuiltInDocumentWithUntouchedKeys)
{
    ASSERT_EQ(ApplyApiConfiguration(), 0);
    EXPECT_EQ(uni::log::logLevel(), uni::log::LogOnError);
    EXPECT_EQ(config.getString("log/level"), "LogOnError");
    EXPECT_EQ(config.getString("log/type"), "Normal");
    EXPECT_EQ(config.getString("log/write_mode"), "Overwrite");
    EXPECT_FALSE(uni::log_internal::logAppend());
    EXPECT_EQ(uni::log::devLogLimit(), 104857600u);
    EXPECT_EQ(uni::log::cmdLogLimit(), 104857600u);
    EXPECT_EQ(config.getString("xml/configresultdocumentverbose"), "true");
    EXPECT_EQ(config.getString("xml/allowcachedmergeresult"), "false");
    EXPECT_EQ(config.getString("simulation/mode"), "SIMMODE_NORMAL");
    EXPECT_EQ(QorinEnclosureMgr::instance()->getEnclosureCount(), 0u);
    EXPECT_EQ(deviceTable().count, 0);
}

TEST_F(ApiConfiguration_Apply, KeySetBeforeStartOverridesTheDocument)
{
    config.setValue("log/level", "LogOff");
    config.setValue("log/write_mode", "Append");
    ApplyApiConfiguration();
    EXPECT_EQ(uni::log::logLevel(), uni::log::LogOff);
    EXPECT_EQ(config.getString("log/level"), "LogOff");
    EXPECT_TRUE(uni::log_internal::logAppend());
}

struct ModeCase {
    const char* name;
    const char* presetMode;   // nullptr: untouched
    const char* presetBoards; // nullptr: untouched
    std::string document;
    const char* expectedMode;
    int expectedBoards;
};

TEST_F(ApiConfiguration_Apply, SimulationModeAndDefinitions)
{
    const ModeCase cases[] = {
        {"lower-case force", "simmode_force", nullptr,
         configuration(std::string("<Simulation>") + kTwoBoards + "</Simulation>"), "SIMMODE_FORCE", 2},
        {"unknown mode text ends as off", "SIMULATE", nullptr,
         configuration(std::string("<Simulation>") + kTwoBoards + "</Simulation>"), "SIMMODE_OFF", 0},
        {"older switch", nullptr, nullptr,
         configuration(std::string("<Simulation><Enabled>force</Enabled>") + kTwoBoards + "</Simulation>"),
         "SIMMODE_FORCE", 2},
        {"document mode under normal", nullptr, nullptr,
         configuration(std::string("<Simulation><SimulationMode>SIMMODE_OFF</SimulationMode>"
                                   "<Enabled>force</Enabled>") + kTwoBoards + "</Simulation>"),
         "SIMMODE_OFF", 0},
        {"boards from the keys win", nullptr, kOneBoard,
         configuration(std::string("<Simulation><SimulationMode>SIMMODE_OFF</SimulationMode>") + kTwoBoards +
                       "</Simulation>"),
         "SIMMODE_NORMAL", 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QorinConfig::release();
        QorinConfig& fresh = QorinConfig::instance();
        deviceTable().count = 0;
        env.writeConfiguration(c.document);
        if (c.presetMode != nullptr)
            fresh.setValue("simulation/mode", c.presetMode);
        if (c.presetBoards != nullptr)
            fresh.setValue("simulation/simulatedboards", c.presetBoards);
        ASSERT_EQ(ApplyApiConfiguration(), 0);
        EXPECT_EQ(fresh.getString("simulation/mode"), c.expectedMode);
        EXPECT_EQ(deviceTable().count, c.expectedBoards);
    }
}

TEST_F(ApiConfiguration_Apply, MiscAndForceUpdateSwitches)
{
    env.writeConfiguration(configuration(
        "<Misc><ResultType>TERSE</ResultType><CacheMergeResult>TRUE</CacheMergeResult>"
        "<MergeToSingleEnclosure>True</MergeToSingleEnclosure></Misc>"
        "<ParamUpdate><ForceUpdateChannel>TRUE</ForceUpdateChannel>"
        "<ForceUpdateAcquisition>yes</ForceUpdateAcquisition></ParamUpdate>"));
    ApplyApiConfiguration();
    const ApiRuntimeSettings& settings = apiRuntimeSettings();
    EXPECT_EQ(config.getString("xml/configresultdocumentverbose"), "false");
    EXPECT_EQ(config.getString("xml/allowcachedmergeresult"), "true");
    EXPECT_TRUE(settings.mergeToSingleEnclosure);
    EXPECT_TRUE(settings.forceUpdateAI && settings.forceUpdateARef && settings.forceUpdateCnt &&
                settings.forceUpdateBoardCnt);
    EXPECT_FALSE(settings.forceUpdateAcq || settings.forceUpdateMux);

    // Unmappable texts leave the keys alone; every start clears the switches first.
    env.writeConfiguration(configuration("<Misc><ResultType>Chatty</ResultType></Misc>"));
    ApplyApiConfiguration();
    EXPECT_EQ(config.getString("xml/configresultdocumentverbose"), "false");
    EXPECT_FALSE(settings.forceUpdateAI || settings.mergeToSingleEnclosure);
}

TEST_F(ApiConfiguration_Apply, SimulationWaitSwitches)
{
    struct Case {
        const char* elements;
        const char* skip;
        const char* limit;
    };
    const Case cases[] = {
        {"", "false", "true"},
        {"<SkipSleeps>TRUE</SkipSleeps><LimitI2CSpeed>false</LimitI2CSpeed>", "true", "false"},
        {"<SkipSleeps>sometimes</SkipSleeps><LimitI2CSpeed>2</LimitI2CSpeed>", "false", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        QorinConfig::release();
        env.writeConfiguration(configuration(std::string("<Simulation>") + c.elements + "</Simulation>"));
        ApplyApiConfiguration();
        EXPECT_EQ(QorinConfig::instance().getString("sleeps/skip"), c.skip);
        EXPECT_EQ(QorinConfig::instance().getString("i2c_sim/limit_speed"), c.limit);
    }
}

TEST_F(ApiConfiguration_Apply, NoDocumentLeavesLoggingOffAndTheModeAlone)
{
    DocumentCache::DestroyInstance();
    config.setValue("simulation/mode", "whatever");
    EXPECT_EQ(ApplyApiConfiguration(), -1);
    EXPECT_EQ(uni::log::logLevel(), uni::log::LogOff);
    EXPECT_EQ(config.getString("simulation/mode"), "whatever");
    DocumentCache::CreateInstance();
}

TEST(ApiConfiguration_SimMode, TextForms)
{
    EXPECT_EQ(ParseSimMode("SIMMODE_OFF"), SIMMODE_OFF);
    EXPECT_EQ(ParseSimMode("SIMMODE_FORCE"), SIMMODE_FORCE);
    for (const char* text : {"SIMMODE_NORMAL", "", "simmode_force", "SIMMODE_OFF "})
        EXPECT_EQ(ParseSimMode(text), SIMMODE_NORMAL) << text;
    EXPECT_STREQ(SimModeToText(SIMMODE_OFF), "SIMMODE_OFF");
    EXPECT_STREQ(SimModeToText(SIMMODE_FORCE), "SIMMODE_FORCE");
    EXPECT_STREQ(SimModeToText(static_cast<ApiSimulationMode>(7)), "SIMMODE_NORMAL");
}

} // namespace api_configuration_test
