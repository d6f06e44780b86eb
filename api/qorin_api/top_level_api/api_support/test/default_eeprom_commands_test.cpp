/*
 * Runs the default connector commands against scripted services that answer with chosen codes and
 * record each call by name. The tests compare the returned code, the order of calls and what is
 * left in the board's record and connector document. The fixture supplies the board and a first
 * set of services; tests that need failures create their own.
 */
#include "qorin_api/top_level_api/api_support/default_eeprom_commands.h"

#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_board_setup_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace default_eeprom_commands_test {

using Calls = std::vector<std::string>;

class DefaultEepromCommands : public ::testing::Test {
protected:
    DefaultEepromCommands()
    {
        fx.record().m_acq_running = 0;
        fx.record().m_default_con_model = 0x11;
        // An empty but non-null document makes the later null checks meaningful: they pass only if
        // the command dropped it.
        fx.board()->setConEepromXml(std::make_shared<pugi::xml_document>(), 0);
    }

    qn_testing::AcqBoardFixture fx;
    qn_testing::FakeBoardSetupServices services;
};

TEST_F(DefaultEepromCommands, ConnectorDefaultFallsBackToTheHardwareAndRestoresTheModelOnce)
{
    struct Case {
        const char* what;
        int defaultLoad;
        int hardware;
        int model; // afterwards
        Calls calls;
    };
    const Case cases[] = {
        {"default loaded", 0, 0, 0x22, {"LoadDefaultConEEPromXML"}},
        {"a warning is no failure", -3, 0, 0x22, {"LoadDefaultConEEPromXML"}},
        {"hardware read instead", 220002, 0, 0x22, {"LoadDefaultConEEPromXML", "LoadBoardEEPromData"}},
        // Both fail: the old model is loaded again, once, even though that fails as well.
        {"both fail", 220002, 261, 0x11, {"LoadDefaultConEEPromXML", "LoadBoardEEPromData", "LoadDefaultConEEPromXML"}},
    };
    for (const Case& c : cases) {
        // A new fake for each case keeps the recorded calls of one case out of the next.
        qn_testing::FakeBoardSetupServices scripted;
        scripted.script("LoadDefaultConEEPromXML", {c.defaultLoad});
        scripted.script("LoadBoardEEPromData", {c.hardware});
        // The case before has changed the model and dropped the document, so both are set again.
        fx.record().m_default_con_model = 0x11;
        fx.board()->setConEepromXml(std::make_shared<pugi::xml_document>(), 0);

        // The result is that of the first default load, whatever follows: in the third case the
        // hardware read succeeds and the model stays 0x22, yet 220002 is returned.
        EXPECT_EQ(SetDefaultConModel(0, 0x22), c.defaultLoad) << c.what;
        EXPECT_EQ(fx.record().m_default_con_model, c.model) << c.what;
        EXPECT_EQ(scripted.callsOf(0), c.calls) << c.what;
        EXPECT_EQ(fx.board()->getConEepromXml(), nullptr) << c.what;
        EXPECT_EQ(fx.record().m_opened, 1) << c.what;
    }
}

TEST_F(DefaultEepromCommands, ReloadReadsTheHardwareOnlyWhenTheDefaultFails)
{
    EXPECT_EQ(ReloadDefaultConEEProm(0), 0);
    EXPECT_EQ(services.callsOf(0), Calls {"LoadDefaultConEEPromXML"});
    EXPECT_EQ(fx.board()->getConEepromXml(), nullptr);

    // This fake takes over from the fixture's services, so its list starts with the second reload.
    qn_testing::FakeBoardSetupServices failing;
    failing.script("LoadDefaultConEEPromXML", {100014});
    failing.script("LoadBoardEEPromData", {261});
    EXPECT_EQ(ReloadDefaultConEEProm(0), 100014) << "the hardware's answer is not looked at";
    EXPECT_EQ(failing.callsOf(0), (Calls {"LoadDefaultConEEPromXML", "LoadBoardEEPromData"}));
}

} // namespace default_eeprom_commands_test
