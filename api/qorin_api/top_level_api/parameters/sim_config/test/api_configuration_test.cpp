/*
 * Runs ApplyApiConfiguration against configuration documents in a temporary directory and checks
 * where each value ends up: the QorinConfig keys, the log settings, the device table and
 * apiRuntimeSettings. Keys set before the call compete with the document, so the tests prepare
 * keys first, then write the document, then apply. The table-driven tests release QorinConfig
 * before each case, because keys written by one pass would count as set for the next. Warnings for
 * unmappable values are compared as exact text on standard error. The last test covers the plain
 * text conversion of the simulation mode, which is stricter than the path through the keys.
 */
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include "qorin_api/log/log_settings.h"
#include "sim_config_environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace api_configuration_test {

using sim_config_test::SimConfigEnvironment;

// A configuration document with the given parts below "Configuration".
std::string configuration(const std::string& parts)
{
    return "<hxcor_api_config><Configuration>" + parts + "</Configuration></hxcor_api_config>";
}

const char* const kTwoBoards = "<SimulatedBoards><ID0><KEY BaseModel='02000005'/></ID0>"
                               "<ID1><KEY BaseModel='02000005'/></ID1></SimulatedBoards>";
// Used as the whole value of the key simulation/simulatedboards, while kTwoBoards sits inside a
// Simulation element of the document. One entry against two lets the device count tell which
// source was taken.
const char* const kOneBoard = "<Boards><ID0><KEY BaseModel='02000005'/></ID0></Boards>";

class ApiConfiguration_Apply : public ::testing::Test {
protected:
    // Declared before config, so the whole environment stands when the reference to the
    // QorinConfig instance is bound. The destructor of env releases that instance again, which
    // gives the next test fresh keys.
    SimConfigEnvironment env;
    QorinConfig& config = QorinConfig::instance();
};

TEST_F(ApiConfiguration_Apply, BuiltInDocumentWithUntouchedKeys)
{
    // No configuration document has been written to the library directory at this point, so the
    // values below are those that apply without one.
    ASSERT_EQ(ApplyApiConfiguration(), 0);
    EXPECT_EQ(uni::log::logLevel(), uni::log::LogOnError);
    EXPECT_EQ(config.getString("log/level"), "LogOnError");
    EXPECT_EQ(config.getString("log/type"), "Normal");
    EXPECT_EQ(config.getString("log/write_mode"), "Overwrite");
    EXPECT_FALSE(uni::log_internal::logAppend());
    // 104857600 bytes are 100 * 1024 * 1024, and the limit holds for both the developer log and
    // the command log.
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
    // Both keys must be set before the call. LogOff and Append differ from the LogOnError and
    // Overwrite that untouched keys end with, so the checks show that the preset values survived.
    config.setValue("log/level", "LogOff");
    config.setValue("log/write_mode", "Append");
    ApplyApiConfiguration();
    EXPECT_EQ(uni::log::logLevel(), uni::log::LogOff);
    EXPECT_EQ(config.getString("log/level"), "LogOff");
    EXPECT_TRUE(uni::log_internal::logAppend());
}

// One start-up: the keys set beforehand, the document, and the mode and device count expected
// afterwards. The mode is compared as the key's text after the call, so a preset in another letter
// case must come back in its normal spelling.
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
    // The cases rank the sources. A preset other than normal decides alone: simmode_force gives 2
    // boards, and the unknown SIMULATE becomes SIMMODE_OFF with 0. With an untouched key the
    // document decides, and its SimulationMode beats the older Enabled: SIMMODE_OFF wins over
    // force. Boards given by key shut out the document's mode as well as its boards, so the last
    // case stays at SIMMODE_NORMAL with 1 board instead of going off.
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
        // The fixture's config was bound before this release, so the loop works on a reference
        // fetched anew. Presets have to follow the release, or they would go to the instance being
        // given up.
        QorinConfig::release();
        QorinConfig& fresh = QorinConfig::instance();
        // The device table outlives QorinConfig::release. Without the reset, the 2 devices of the
        // first case would still be there when the second expects 0.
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
    // The True/False switches accept any letter case but no other words: TRUE turns the channel
    // updates on, while yes leaves the acquisition updates off.
    env.writeConfiguration(configuration(
        "<Misc><ResultType>TERSE</ResultType><CacheMergeResult>TRUE</CacheMergeResult>"
        "<MergeToSingleEnclosure>True</MergeToSingleEnclosure></Misc>"
        "<ParamUpdate><ForceUpdateChannel>TRUE</ForceUpdateChannel>"
        "<ForceUpdateAcquisition>yes</ForceUpdateAcquisition></ParamUpdate>"));
    ApplyApiConfiguration();
    // Bound once and read again after the second call below, so the test also relies on
    // apiRuntimeSettings handing out the same object throughout.
    const ApiRuntimeSettings& settings = apiRuntimeSettings();
    EXPECT_EQ(config.getString("xml/configresultdocumentverbose"), "false");
    EXPECT_EQ(config.getString("xml/allowcachedmergeresult"), "true");
    EXPECT_TRUE(settings.mergeToSingleEnclosure);
    // ForceUpdateChannel alone switches four update flags. The acquisition and multiplexer flags
    // do not follow it.
    EXPECT_TRUE(settings.forceUpdateAI && settings.forceUpdateARef && settings.forceUpdateCnt &&
                settings.forceUpdateBoardCnt);
    EXPECT_FALSE(settings.forceUpdateAcq || settings.forceUpdateMux);

    // Unmappable texts leave the keys alone; every start clears the switches first.
    env.writeConfiguration(configuration("<Misc><ResultType>Chatty</ResultType></Misc>"));
    ApplyApiConfiguration();
    EXPECT_EQ(config.getString("xml/configresultdocumentverbose"), "false");
    EXPECT_FALSE(settings.forceUpdateAI || settings.mergeToSingleEnclosure);
}

// A value outside its element's words is named with what start-up takes instead: the shipped
// configuration's value, or the key's value that stays.
TEST_F(ApiConfiguration_Apply, UnmappableValuesAreNamedWithWhatIsTaken)
{
    // The warnings in told are listed in the order start-up reports them, which is not the order
    // of the elements in parts: LogType is reported before LogLevel, and CacheMergeResult before
    // ResultType.
    struct Case {
        std::string parts;                        // below Configuration
        std::vector<std::string> told;            // after "<file>: "
        std::function<void(const QorinConfig&)> check;
    };
    // Shared by the two cases with a mistyped simulation switch. Had the bad word counted as off,
    // the device count would be 0 instead of 2.
    const auto normalWithTwoBoards = [](const QorinConfig& c) {
        EXPECT_EQ(c.getString("simulation/mode"), "SIMMODE_NORMAL");
        EXPECT_EQ(deviceTable().count, 2);
    };
    const Case cases[] = {
        {"<Logger><LogLevel>LogOnErorr</LogLevel><LogType>Fast</LogType><LogAppend>overwrite</LogAppend></Logger>",
         {"Configuration/Logger/LogType: Unmappable value: \"Fast\", not one of Normal, FailSafe, CrashSafe; Normal "
          "is taken instead",
          "Configuration/Logger/LogLevel: Unmappable value: \"LogOnErorr\", not one of LogKernelCalls, "
          "LogDeveloperDebug, LogFuncCalls, LogCommand, LogOnWarning, LogOnError, LogOff; LogOnError is taken "
          "instead"},
         [](const QorinConfig& c) {
             EXPECT_EQ(uni::log::logLevel(), uni::log::LogOnError) << "not off";
             EXPECT_EQ(c.getString("log/level"), "LogOnError");
             EXPECT_EQ(c.getString("log/type"), "Normal");
             EXPECT_FALSE(uni::log_internal::logAppend()) << "a word in other letter case is the word";
         }},
        {"<Logger><LogLevel>LogOnError</LogLevel><LogAppend>Apend</LogAppend><LogFile>/var/log/dev.log</LogFile>"
         "<LogFileRotationSize>100 MiB</LogFileRotationSize></Logger>",
         {"Configuration/Logger/LogAppend: Unmappable value: \"Apend\", not one of Append, Overwrite; Append is "
          "taken instead",
          "Configuration/Logger/LogFile: Unmappable value: \"/var/log/dev.log\", not a file name without a "
          "directory; KaLoQorin_Dev.log is taken instead",
          "Configuration/Logger/LogFileRotationSize: Unmappable value: \"100 MiB\", not a whole number of bytes; "
          "104857600 is taken instead"},
         [](const QorinConfig&) {
             // The replacement for a mistyped word need not equal the value without any document:
             // Apend ends as Append here, while the first test ends with Overwrite.
             EXPECT_TRUE(uni::log_internal::logAppend());
             // The refused text /var/log/dev.log names a directory, so the default file name is
             // used. Only the end of the path is compared, since the directory in front of it
             // depends on the environment.
             EXPECT_TRUE(std::string(uni::log::devLogFilePath()).ends_with("/KaLoQorin_Dev.log"));
             EXPECT_EQ(uni::log::devLogLimit(), 104857600u);
         }},
        {"<Misc><ResultType>Chatty</ResultType><CacheMergeResult>maybe</CacheMergeResult>"
         "<MergeToSingleEnclosure>yes</MergeToSingleEnclosure></Misc>"
         "<ParamUpdate><ForceUpdateChannel>1</ForceUpdateChannel></ParamUpdate>",
         {"Configuration/Misc/CacheMergeResult: Unmappable value: \"maybe\", not one of false, true; false is taken "
          "instead",
          "Configuration/Misc/ResultType: Unmappable value: \"Chatty\", not one of false, Terse, true, Verbose; "
          "false is taken instead",
          "Configuration/Misc/MergeToSingleEnclosure: Unmappable value: \"yes\", not one of True, False; False is "
          "taken instead",
          "Configuration/ParamUpdate/ForceUpdateChannel: Unmappable value: \"1\", not one of True, False; False is "
          "taken instead"},
         [](const QorinConfig& c) {
             EXPECT_EQ(c.getString("xml/configresultdocumentverbose"), "false");
             EXPECT_EQ(c.getString("xml/allowcachedmergeresult"), "false");
             // MergeToSingleEnclosure and ForceUpdateChannel take neither yes nor 1 for true, so
             // both stay off and each gets its own warning.
             EXPECT_FALSE(apiRuntimeSettings().mergeToSingleEnclosure || apiRuntimeSettings().forceUpdateAI);
         }},
        // A mistyped mode keeps the simulation the shipped configuration asks for.
        {std::string("<Simulation><SimulationMode>SIMMODE_NORMALL</SimulationMode>") + kTwoBoards + "</Simulation>",
         {"Configuration/Simulation/SimulationMode: Unmappable value: \"SIMMODE_NORMALL\", not one of SIMMODE_OFF, "
          "SIMMODE_NORMAL, SIMMODE_FORCE; SIMMODE_NORMAL is taken instead"},
         normalWithTwoBoards},
        {std::string("<Simulation><Enabled>True</Enabled>") + kTwoBoards + "</Simulation>",
         {"Configuration/Simulation/Enabled: Unmappable value: \"True\", not one of true, false, force; true is "
          "taken instead"},
         normalWithTwoBoards},
        {"<Logger><LogLevel>logoff</LogLevel></Logger><Simulation><SimulationMode>simmode_off</SimulationMode>"
         "</Simulation><Misc><ResultType>TERSE</ResultType></Misc>",
         {},
         [](const QorinConfig& c) {
             // The last case spells valid words in other letter cases. They are taken and told
             // stays empty, so nothing at all may appear on standard error.
             EXPECT_EQ(uni::log::logLevel(), uni::log::LogOff);
             EXPECT_EQ(c.getString("simulation/mode"), "SIMMODE_OFF");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        QorinConfig::release();
        deviceTable().count = 0;
        env.writeConfiguration(configuration(c.parts));
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(ApplyApiConfiguration(), 0);
        std::string expected;
        // Each line carries the full path of the document, which env supplies because the
        // temporary directory is not known beforehand.
        for (const std::string& line : c.told)
            expected += "libhxcor_api_x64: KaLoDriverInit: warning: " + env.configurationFile() + ": " + line + "\n";
        // The whole captured text is compared, so a missing warning, an extra one or a changed
        // order fails the case.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
        // Fetches the instance again, since the fixture's config dates from before the release at
        // the top of the loop.
        c.check(QorinConfig::instance());
    }
}

TEST_F(ApiConfiguration_Apply, SimulationWaitSwitches)
{
    struct Case {
        const char* elements;
        const char* skip;
        const char* limit;
    };
    // Without the elements, sleeps are kept and the I2C speed is limited. The second case turns
    // both around, and the third shows that sometimes and 2 fall back to the same pair as no
    // element.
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
    // Destroying the cache takes away the source of any document, which makes the call return -1.
    // Logging is then switched off instead of falling back to LogOnError.
    DocumentCache::DestroyInstance();
    config.setValue("simulation/mode", "whatever");
    EXPECT_EQ(ApplyApiConfiguration(), -1);
    EXPECT_EQ(uni::log::logLevel(), uni::log::LogOff);
    // The text stays as it was, unlike SIMULATE in the mode cases above, which a start with a
    // document turns into SIMMODE_OFF.
    EXPECT_EQ(config.getString("simulation/mode"), "whatever");
    // Puts back the instance that the environment created, so that its destructor again has one to
    // destroy.
    DocumentCache::CreateInstance();
}

TEST(ApiConfiguration_SimMode, TextForms)
{
    // ParseSimMode compares exactly: simmode_force and a trailing blank both give SIMMODE_NORMAL.
    // The tolerance for letter case seen in the tests above is therefore not its doing.
    EXPECT_EQ(ParseSimMode("SIMMODE_OFF"), SIMMODE_OFF);
    EXPECT_EQ(ParseSimMode("SIMMODE_FORCE"), SIMMODE_FORCE);
    for (const char* text : {"SIMMODE_NORMAL", "", "simmode_force", "SIMMODE_OFF "})
        EXPECT_EQ(ParseSimMode(text), SIMMODE_NORMAL) << text;
    EXPECT_STREQ(SimModeToText(SIMMODE_OFF), "SIMMODE_OFF");
    EXPECT_STREQ(SimModeToText(SIMMODE_FORCE), "SIMMODE_FORCE");
    // 7 is no named mode. A code outside the enumeration gets the text of the normal mode, never a
    // null pointer or an empty text.
    EXPECT_STREQ(SimModeToText(static_cast<ApiSimulationMode>(7)), "SIMMODE_NORMAL");
}

} // namespace api_configuration_test
