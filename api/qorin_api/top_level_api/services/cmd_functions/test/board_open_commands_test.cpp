/*
 * Runs the commands that open and close a board and query its open state against recorded
 * lifecycle services, so a test can compare both the returned code and the exact order of service
 * calls. Free functions installed as handlers cannot hold a fixture reference, so they reach the
 * recorder through one file-wide pointer that lives and dies with the fixture. Tables drive open
 * and close: each row scripts the result of the steps, runs the command once and checks result,
 * call list and the record's open flag.
 */
#include "qorin_api/top_level_api/services/cmd_functions/board_open_commands.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_lifecycle_services.h"
#include "qorin_api/testing/recording_id_led.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace board_open_commands_test {

using Calls = std::vector<std::string>;

// Points at the services member of the living fixture. The two functions below dereference it
// unchecked, so they may only be reached while a BoardOpenCommands test runs.
qn_testing::FakeLifecycleServices* recorder = nullptr;

// The board item the open reaches through the text interface and the close's save of the last
// configuration, recorded beside the lifecycle services.
int32_t defaultConfigRow(int32_t board, int32_t, const std::string& value)
{
    // An empty value adds no suffix, so the expected entry is plain "DefaultConfig 0"; any other
    // value would be appended after a space and break the list comparison.
    return recorder->note("DefaultConfig", board, value.empty() ? "" : " " + value);
}
constexpr PropHandlerEntry kConfigRows[] {
    {{1, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&defaultConfigRow}}, {}, "defaultconfig", false,
     false},
    {},
};
int saveLastConfig(int board)
{
    return recorder->note("SaveLastConfig", board);
}

// Board 0 of the acquisition fixture, stopped, closed unless a test opens it, on hardware
// (a failing device open is not excused), with the lifecycle services, the default
// configuration item and the last configuration's save recorded.
class BoardOpenCommands : public ::testing::Test {
protected:
    BoardOpenCommands()
    {
        recorder = &services;
        fx.record().m_acq_prop_used = 1;
        simulationActive = false;
        fx.record().m_acq_running = 0;
        fx.record().m_opened = 0;
        // An open without a property document ends in ERR_INTERNAL_ERROR, so every test starts
        // with an empty one and removes it where that answer is wanted.
        fx.board()->setPropertyDoc(std::make_shared<pugi::xml_document>());
        fx.board()->setProperties(std::make_shared<Prop::Board>(0));
    }

    // This body runs before the members are destroyed, so the recording save is uninstalled and
    // recorder cleared while services still exists.
    ~BoardOpenCommands() override
    {
        qorin::setLastConfigSave(previousSave_);
        recorder = nullptr;
    }

    qn_testing::AcqBoardFixture fx;
    qn_testing::FakeLifecycleServices services;
    ScopedPropHandlerTable configRows {14, kConfigRows};

private:
    // One initialiser both installs the recording save and keeps the function it replaces. It runs
    // before the constructor's body sets recorder, so nothing may save a configuration in between.
    qorin::LastConfigSave previousSave_ = qorin::setLastConfigSave(&saveLastConfig);
};

// Positive results are errors and negative ones warnings. A later error replaces an earlier one,
// but a warning never replaces an error: 100010 then 400003 gives 400003, while 400002 then -3
// stays 400002.
TEST_F(BoardOpenCommands, OpenFoldsInitialisationDefaultsAndSetUpError)
{
    struct Case {
        const char* what;
        bool propertyDoc;
        bool deviceOpens;
        int init;
        int defaults;
        // Planted in the record's m_board_error before the open. It also wins over
        // ERR_BOARD_CANNOT_OPEN when the device does not open.
        int setupError;
        int result;
        Calls calls;
    };
    const Calls both = {"initBoardHighLevel 0", "DefaultConfig 0"};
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
        // The row before may have left the board open, and an open board is not initialised again,
        // so the flag is lowered first.
        fx.record().m_opened = 0;
        fx.record().m_board_error = c.setupError;
        fx.board()->setPropertyDoc(c.propertyDoc ? std::make_shared<pugi::xml_document>() : nullptr);
        fx.device.setAnswer("deviceOpen", c.deviceOpens ? ApiSuccess : ApiFailed);
        services.clear();
        services.script("initBoardHighLevel", 0, c.init);
        services.script("DefaultConfig", 0, c.defaults);

        EXPECT_EQ(CmdOpenBoard(0, 1, 0), c.result);
        EXPECT_EQ(services.calls(), c.calls);
        // Once the device is open the board stays open whatever the result.
        EXPECT_EQ(fx.record().m_opened != 0, c.deviceOpens);
    }
}

// No service runs in any of these cases. The document is still missing in the last step, so
// ERR_HW_TEST_CRITICAL also shows that a critical open result takes precedence over a missing
// document.
TEST_F(BoardOpenCommands, OpenLeavesAnOpenOrCriticallyFailedBoardAlone)
{
    fx.record().m_opened = 1;
    EXPECT_EQ(CmdOpenBoard(0, 1, 0), 0);
    fx.board()->setPropertyDoc(nullptr);
    EXPECT_EQ(CmdOpenBoard(0, 1, 0), ERR_INTERNAL_ERROR);

    fx.record().m_opened = 0;
    fx.board()->setOpenResult(ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(CmdOpenBoard(0, 1, 0), ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(fx.record().m_opened, 0);
    EXPECT_TRUE(services.calls().empty());
}

// The order of the steps decides the result, not the size of the code: 100010 from the save,
// 400003 from the reset and 100502 from the LED end in 100502. Unlike the open, the close drops
// warnings and answers 0.
TEST_F(BoardOpenCommands, CloseSavesResetsAndSwitchesTheLedOff)
{
    const std::string save = "SaveLastConfig 0";
    const std::string reset = "ResetBoard 0 0";
    const std::string led = "UpdateIDLed 0 0";
    struct Case {
        const char* what;
        bool configValid;
        // Skips the reset and the LED together; the save depends on configValid alone.
        bool keepHardware;
        int save;
        int reset;
        int led;
        uint32_t deviceClose;
        int result;
        Calls calls;
    };
    const Case cases[] = {
        {"configuration not valid yet", false, false, 0, 0, 0, ApiSuccess, 0, {reset, led}},
        {"configuration saved", true, false, 0, 0, 0, ApiSuccess, 0, {save, reset, led}},
        {"hardware kept", true, true, 0, 0, 0, ApiSuccess, 0, {save}},
        {"save fails", true, true, 100010, 0, 0, ApiSuccess, 100010, {save}},
        {"a save warning is dropped", true, true, -7, 0, 0, ApiSuccess, 0, {save}},
        {"a reset error replaces the save's", true, false, 100010, 400003, 0, ApiSuccess, 400003, {save, reset, led}},
        {"a reset warning is dropped", true, false, 0, -5, 0, ApiSuccess, 0, {save, reset, led}},
        {"LED error replaces the reset's", true, false, 100010, 400003, 100502, ApiSuccess, 100502, {save, reset, led}},
        {"device close fails", false, true, 0, 0, 0, ApiFailed, ERR_BOARD_CANNOT_CLOSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.record().m_opened = 1;
        fx.record().m_config_valid = c.configValid ? 1 : 0;
        fx.device.setAnswer("deviceClose", c.deviceClose);
        services.clear();
        services.script("SaveLastConfig", 0, c.save);
        services.script("ResetBoard", 0, c.reset);
        services.script("UpdateIDLed", 0, c.led);
        // Fitted anew for each row so that LED updates land in the same call list as the save and
        // the reset, which lets one comparison cover their order.
        qn_testing::RecordingIdLed led([this](int board, uint32_t colour) { return services.noteIdLed(board, colour); });
        led.fit(*fx.board());

        EXPECT_EQ(CmdCloseBoard(0, 2, 0, c.keepHardware), c.result);
        EXPECT_EQ(services.calls(), c.calls);
        // Holds for the failing rows too: even when the device close answers
        // ERR_BOARD_CANNOT_CLOSE, the board counts as closed afterwards.
        EXPECT_EQ(fx.record().m_opened, 0);
    }
}

TEST_F(BoardOpenCommands, CloseRefusesWhatItCannotCloseAndOnlyClosesACriticalBoard)
{
    // Numbers beyond either end of the range are errors, whereas an existing board that is merely
    // closed gets a warning.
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

TEST_F(BoardOpenCommands, OpenStateQuery)
{
    int value = 7;
    EXPECT_EQ(CmdGetOpenBoardState(0, 1, &value), 0);
    EXPECT_EQ(value, 0);
    fx.record().m_opened = 1;
    EXPECT_EQ(CmdGetOpenBoardState(0, 1, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(CmdGetOpenBoardState(0, 1, nullptr), ERR_PARAM_INVALID);
    // The 7 marks an untouched variable: with an unknown board number the query fails without
    // writing to it.
    value = 7;
    EXPECT_EQ(CmdGetOpenBoardState(129, 1, &value), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(value, 7);
}

} // namespace board_open_commands_test
