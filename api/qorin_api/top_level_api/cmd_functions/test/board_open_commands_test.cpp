/*
 * Checks the commands that open and close a board and query its open state, and the default
 * configuration that the built-in lifecycle services load. The fixture's board has its device,
 * lifecycle services, configuration file item and ID LED replaced by scripted recorders. A test
 * sets the board record, scripts the answers, runs one command and compares its result, the
 * recorded calls and the record afterwards. The last two tests use the plain acquisition fixture,
 * because they exercise the library's own services instead of the fake ones.
 */
#include "qorin_api/top_level_api/cmd_functions/board_open_commands.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/testing/fake_start_stop_acq.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_lifecycle_services.h"
#include "qorin_api/top_level_api/cmd_functions/lifecycle_services.h"
#include "qorin_api/top_level_api/param_text/prop_handler.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include "qorin_api/testing/recording_id_led.h"
#include "qorin_api/testing/recording_prop_handlers.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace board_open_commands_test {

using Calls = std::vector<std::string>;

// The handler below is a plain function without a context of its own, so it finds the fixture's
// recorder here. Valid only while a BoardOpenCommands fixture exists.
qn_testing::FakeLifecycleServices* recorder = nullptr;

// The board item the close reaches through the text interface, recorded beside the lifecycle
// services.
int32_t writeConfigFileRow(int32_t board, int32_t, const std::string& path, std::string&)
{
    // The path becomes part of the recorded text, so a test also checks which file was written;
    // the scripted answer is returned as the item's result.
    return recorder->note("writeConfigFile", board, " " + path);
}
constexpr PropHandlerEntry kConfigFileRow[] {
    {{}, {5, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&writeConfigFileRow}}, "configfile", false,
     false},
    {},
};

// Board 0 of the acquisition fixture, stopped, closed unless a test opens it, on hardware
// (a failing device open is not excused), with the lifecycle services and the configuration
// file item recorded.
class BoardOpenCommands : public ::testing::Test {
protected:
    BoardOpenCommands()
    {
        // The members already exist when this body runs, and the destructor body clears the
        // pointer before they go.
        recorder = &services;
        fx.record().m_acq_prop_used = 1;
        simulationActive = false;
        fx.record().m_acq_running = 0;
        fx.record().m_opened = 0;
        // An empty document is enough for an open, which needs one to be present; without it the
        // result is ERR_INTERNAL_ERROR.
        fx.board()->setPropertyDoc(std::make_shared<pugi::xml_document>());
        fx.board()->setProperties(std::make_shared<Prop::Board>(0));
    }

    ~BoardOpenCommands() override { recorder = nullptr; }

    qn_testing::AcqBoardFixture fx;
    qn_testing::FakeLifecycleServices services;
    ScopedPropHandlerTable configFileRow {14, kConfigFileRow};
};

// The results are folded in the order initialisation, defaults, set-up error. A later error
// replaces an earlier one, so 100010 followed by 400003 gives 400003, while a warning does not
// displace an error: 400002 followed by -3 stays 400002.
TEST_F(BoardOpenCommands, OpenFoldsInitialisationDefaultsAndSetUpError)
{
    struct Case {
        const char* what;
        bool propertyDoc;
        bool deviceOpens;
        int init;
        int defaults;
        int setupError;
        int result;
        Calls calls;
    };
    const Calls both = {"initBoardHighLevel 0", "setDefaultConfig 0"};
    // The calls column shows how far an open gets: without a property document it stops after the
    // initialisation, and when the device does not open neither service is called. A set-up error
    // is reported even then, in place of ERR_BOARD_CANNOT_OPEN.
    const Case cases[] = {
        {"all well", true, true, 0, 0, 0, 0, both},
        {"a warning stands alone", true, true, -5, 0, 0, -5, both},
        {"the last error wins", true, true, 100010, 400003, 0, 400003, both},
        {"an error is not replaced by a warning", true, true, 400002, -3, 0, 400002, both},
        {"set-up error", true, true, 0, -1, ERROR_BOARD_NAME_UNKNOWN, ERROR_BOARD_NAME_UNKNOWN, both},
        {"no property document", false, true, 0, 0, 0, ERR_INTERNAL_ERROR, {"initBoardHighLevel 0"}},
        {"device open fails", true, false, 0, 0, 0, ERR_BOARD_CANNOT_OPEN, {}},
        {"device open fails, set-up error", true, false, 0, 0, ERROR_BASE_EEPROM_READ, ERROR_BASE_EEPROM_READ, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous pass may have left the board open, and an open board would be left alone
        // without calling the services.
        fx.record().m_opened = 0;
        fx.record().m_board_error = c.setupError;
        fx.board()->setPropertyDoc(c.propertyDoc ? std::make_shared<pugi::xml_document>() : nullptr);
        fx.device.setAnswer("deviceOpen", c.deviceOpens ? ApiSuccess : ApiFailed);
        services.clear();
        services.script("initBoardHighLevel", 0, c.init);
        services.script("setDefaultConfig", 0, c.defaults);

        EXPECT_EQ(CmdOpenBoard(0, 1, 0), c.result);
        EXPECT_EQ(services.calls(), c.calls);
        // Once the device is open the board stays open whatever the result.
        EXPECT_EQ(fx.record().m_opened != 0, c.deviceOpens);
    }
}

// The call list is checked once at the end and covers the three opens together: none of them may
// initialise the board or load defaults.
TEST_F(BoardOpenCommands, OpenLeavesAnOpenOrCriticallyFailedBoardAlone)
{
    fx.record().m_opened = 1;
    EXPECT_EQ(CmdOpenBoard(0, 1, 0), 0);
    // Being open already does not excuse a missing property document.
    fx.board()->setPropertyDoc(nullptr);
    EXPECT_EQ(CmdOpenBoard(0, 1, 0), ERR_INTERNAL_ERROR);

    fx.record().m_opened = 0;
    // The document is still missing here, so this also shows that a critical open result takes
    // precedence over that error.
    fx.board()->setOpenResult(ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(CmdOpenBoard(0, 1, 0), ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(fx.record().m_opened, 0);
    EXPECT_TRUE(services.calls().empty());
}

// Saving needs a valid configuration, and the LED is switched off only when the hardware is not
// kept. The board counts as closed in every case, even when the save or the device close fails.
TEST_F(BoardOpenCommands, CloseSavesResetsAndSwitchesTheLedOff)
{
    std::string directory;
    uni::getSystemXmlDirectory(directory);
    // The recorder compares the path as text, so it is built from the directory that the library
    // itself reports.
    const std::string file = (std::filesystem::path(directory) / "Board0_Config.XML").string();
    struct Case {
        const char* what;
        bool configValid;
        bool keepHardware;
        int save;
        int led;
        uint32_t deviceClose;
        int result;
        Calls calls;
    };
    // Unlike an open, a close drops a warning from its save: -7 becomes 0. Of two errors the later
    // one remains, so the LED's 100502 replaces the save's 100010.
    const Case cases[] = {
        {"configuration not valid yet", false, false, 0, 0, ApiSuccess, 0, {"UpdateIDLed 0 0"}},
        {"configuration saved", true, false, 0, 0, ApiSuccess, 0, {"writeConfigFile 0 " + file, "UpdateIDLed 0 0"}},
        {"hardware kept", true, true, 0, 0, ApiSuccess, 0, {"writeConfigFile 0 " + file}},
        {"save fails", true, true, 100010, 0, ApiSuccess, 100010, {"writeConfigFile 0 " + file}},
        {"a save warning is dropped", true, true, -7, 0, ApiSuccess, 0, {"writeConfigFile 0 " + file}},
        {"LED error replaces the save's", true, false, 100010, 100502, ApiSuccess, 100502,
         {"writeConfigFile 0 " + file, "UpdateIDLed 0 0"}},
        {"device close fails", false, true, 0, 0, ApiFailed, ERR_BOARD_CANNOT_CLOSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.record().m_opened = 1;
        fx.record().m_config_valid = c.configValid ? 1 : 0;
        fx.device.setAnswer("deviceClose", c.deviceClose);
        services.clear();
        services.script("writeConfigFile", 0, c.save);
        services.script("UpdateIDLed", 0, c.led);
        // The LED reports into the same list as the file item, which lets the comparison below
        // check the order of the two: save first, LED last.
        qn_testing::RecordingIdLed led([this](int board, uint32_t colour) { return services.noteIdLed(board, colour); });
        led.fit(*fx.board());

        EXPECT_EQ(CmdCloseBoard(0, 2, 0, c.keepHardware), c.result);
        EXPECT_EQ(services.calls(), c.calls);
        EXPECT_EQ(fx.record().m_opened, 0);
        // The reset's logical part marks the configuration valid; a kept board is not reset.
        EXPECT_EQ(fx.record().m_config_valid != 0, c.configValid || !c.keepHardware);
    }
}

// Three outcomes that must not be confused: a number without a board is an error, a board that is
// not open gives a warning, and a critically failed board is closed with 0 but without the usual
// steps.
TEST_F(BoardOpenCommands, CloseRefusesWhatItCannotCloseAndOnlyClosesACriticalBoard)
{
    EXPECT_EQ(CmdCloseBoard(129, 2, 0, false), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CmdCloseBoard(-1, 2, 0, false), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CmdCloseBoard(0, 2, 0, false), WARNING_BOARD_NOT_OPEN);
    EXPECT_TRUE(services.calls().empty());

    fx.record().m_opened = 1;
    fx.board()->setOpenResult(ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(CmdCloseBoard(0, 2, 0, false), 0);
    EXPECT_EQ(fx.record().m_opened, 0);
    EXPECT_TRUE(services.calls().empty()) << "neither reset nor LED";
}

// The hardware is not kept, since a close that keeps it skips the reset and with it the stop. The
// stop's error travels through the folded reset result into the answer of the close, which is
// carried out all the same.
TEST_F(BoardOpenCommands, CloseStopsARunningAcquisitionThroughTheReset)
{
    fx.record().m_opened = 1;
    fx.record().m_acq_running = 1;
    // No start/stop backend: the stop still clears the flag and reports its error.
    qn_testing::installStartStopAcq(*fx.board(), nullptr);
    EXPECT_EQ(CmdCloseBoard(0, 2, 0, false), ERR_INTERNAL_ERROR);
    EXPECT_EQ(fx.record().m_acq_running, 0);
    EXPECT_EQ(fx.record().m_opened, 0);
}

TEST_F(BoardOpenCommands, OpenStateQuery)
{
    // 7 is neither of the two answers, so the checks show both that a successful query writes the
    // value and that a refused one leaves it.
    int value = 7;
    EXPECT_EQ(CmdGetOpenBoardState(0, 1, &value), 0);
    EXPECT_EQ(value, 0);
    fx.record().m_opened = 1;
    EXPECT_EQ(CmdGetOpenBoardState(0, 1, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(CmdGetOpenBoardState(0, 1, nullptr), ERR_PARAM_INVALID);
    value = 7;
    EXPECT_EQ(CmdGetOpenBoardState(129, 1, &value), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(value, 7);
}

// Each channel takes another path: 0 names a mode it has, 1 a name that is no mode, 2 names
// nothing, 3 a mode missing from its document, and 4 a mode without a default input type.
TEST(BoardLifecycleStandIns, DefaultConfigurationLoadsEachAiChannelsDefaultMode)
{
    qn_testing::AcqBoardFixture fx;
    auto properties = std::make_shared<Prop::Board>(0);
    const char* defaults[] = {"Voltage", "NoSuchMode", nullptr, "Resistance", "Bridge"};
    for (int c = 0; c < 5; ++c) {
        properties->addChannel(c, PropChannelAI);
        if (defaults[c] != nullptr)
            *prop_util::getChannel(properties.get(), c, PropChannelAI)->getAttributes()["Default"] =
                ValueVariant(defaults[c]);
        // Values that the defaults do not produce, so a channel that still holds 7 and 9 was not
        // touched.
        fx.record().m_ai_channels[static_cast<size_t>(c)].Mode = 7;
        fx.record().m_ai_channels[static_cast<size_t>(c)].InputType = 9;
    }
    // Channel 0's mode lists "Short" and "DIFF" with "DIFF" (position 1) its default; channel
    // 4's lists them without a default.
    const auto inputTypes = [&](int channel, const char* mode, const char* defaultPosition) {
        properties->addChannelMode(channel, PropChannelAI, mode);
        Prop::Property& inputType =
            *prop_util::getChannelModeProperties(properties.get(), channel, PropChannelAI, mode)->operator[]("InputType");
        if (defaultPosition != nullptr)
            *inputType.attributes["Default"] = ValueVariant(defaultPosition);
        // The default is a position in this list and not a type: "1" selects the second element,
        // type 4. The IDs therefore count from 0 in the order of insertion.
        for (uint32_t type : {0u, 4u}) {
            inputType.elements.emplace_back(ValueVariant(type));
            inputType.elements.back().attributes.setID(static_cast<int>(inputType.elements.size()) - 1);
        }
    };
    inputTypes(0, "Voltage", "1");
    inputTypes(4, "Bridge", nullptr);
    fx.board()->setProperties(properties);
    fx.record().m_channel_counts.ai = 5;

    qorin::lifecycleServices().setDefaultConfig(0);
    std::vector<uint32_t> modes;
    std::vector<uint32_t> types;
    for (int c = 0; c < 5; ++c) {
        modes.push_back(fx.record().m_ai_channels[static_cast<size_t>(c)].Mode);
        types.push_back(fx.record().m_ai_channels[static_cast<size_t>(c)].InputType);
    }
    // Only a mode the channel's document has is loaded: channel 3 has no "Resistance".
    EXPECT_EQ(modes, (std::vector<uint32_t> {1, 7, 7, 7, 5})) << "Voltage is mode 1; no name, no change";
    EXPECT_EQ(types, (std::vector<uint32_t> {4, 9, 9, 9, 0x7ffffc00})) << "the mode's default type, else unused";
    // 2147482624 is 0x7ffffc00, the same marker for an unused setting as in InputType above, here
    // stored as a float.
    EXPECT_EQ(fx.record().m_ai_channels[4].lpfilter_val, 2147482624.0F) << "the whole record rebuilt";
    EXPECT_EQ(fx.record().m_ai_update[4].changed, 1);

    fx.record().m_channel_counts.ai = 3; // channel 3 lies beyond the board's channels
    fx.record().m_ai_channels[3].Mode = 7;
    qorin::lifecycleServices().setDefaultConfig(0);
    EXPECT_EQ(fx.record().m_ai_channels[3].Mode, 7u);
}

// Three channels are described but the board has two. Channel 0 is set to "Raw", channel 1 is
// skipped for lack of a default, and channel 2 is never reached although it names "NMEA".
TEST(BoardLifecycleStandIns, DefaultConfigurationPutsEachUartChannelInItsDefaultMode)
{
    qn_testing::AcqBoardFixture fx;
    qn_testing::RecordingPropHandlers uart({12}); // the UART targets
    auto properties = std::make_shared<Prop::Board>(0);
    for (int c = 0; c < 3; ++c)
        properties->addChannel(c, PropChannelUART);
    *prop_util::getChannel(properties.get(), 0, PropChannelUART)->getAttributes()["Default"] = ValueVariant("Raw");
    *prop_util::getChannel(properties.get(), 2, PropChannelUART)->getAttributes()["Default"] = ValueVariant("NMEA");
    fx.board()->setProperties(properties);
    fx.record().m_channel_counts.uart = 2; // channel 2 lies beyond the board's channels
    fx.record().m_acq_prop_used = 1;          // a board the text targets reach

    // A result that the other steps do not give, so finding it in the answer shows that the UART
    // part was folded in.
    uart.setResult("Mode", 190012);
    EXPECT_EQ(qorin::lifecycleServices().setDefaultConfig(0), 190012) << "the mode setter's answer counts";
    ASSERT_EQ(uart.calls().size(), 1U) << "channel 1 names no default";
    EXPECT_TRUE(uart.calls()[0].set);
    EXPECT_EQ(uart.calls()[0].item, 0);
    EXPECT_EQ(uart.calls()[0].name, "Mode");
    EXPECT_EQ(uart.calls()[0].value, "Raw");
}

} // namespace board_open_commands_test
