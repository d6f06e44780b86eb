#include "qorin_api/top_level_api/services/api_support/default_eeprom_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/listing_environment.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace default_eeprom_commands_test {

// Connector defaults of the models 0x11 and 0x22.
const std::string kListing =
    "<BoardListing><ConEEPromDefault>"
    "<ConEEPROM><BoardInfo><ConModel>00000011</ConModel><ConVersion>1</ConVersion></BoardInfo><Tag>eleven</Tag>"
    "</ConEEPROM><ConEEPROM><BoardInfo><ConModel>00000022</ConModel><ConVersion>1</ConVersion></BoardInfo>"
    "<Tag>twenty-two</Tag></ConEEPROM></ConEEPromDefault></BoardListing>";
// A listing without connector defaults: every default load fails.
const std::string kWithoutDefaults = "<BoardListing><Other/></BoardListing>";

class DefaultEepromCommands : public ::testing::Test {
protected:
    DefaultEepromCommands()
    {
        fx.record().m_acq_running = 0;
        fx.record().m_default_con_model = 0x11;
        fx.board()->setConEepromXml(std::make_shared<pugi::xml_document>(), 0);
    }

    void useListing(const std::string& text)
    {
        listing.reset();
        listing.emplace(text, "");
    }
    std::string connectorTag() const
    {
        const XmlDocumentPtr document = fx.board()->getConEepromXml();
        return document ? document->document_element().child_value("Tag") : "<none>";
    }

    qn_testing::AcqBoardFixture fx;
    std::optional<qn_testing::ListingEnvironment> listing;
};

TEST_F(DefaultEepromCommands, ConnectorDefaultFallsBackToTheHardwareAndRestoresTheModelOnce)
{
    struct Case {
        const char* what;
        const std::string* listing;
        bool hardwareOpens;
        int result;
        int model; // afterwards
        const char* tag;
        int opened;
    };
    const Case cases[] = {
        {"default loaded", &kListing, true, 0, 0x22, "twenty-two", 1},
        {"hardware read instead", &kWithoutDefaults, true, ERR_INTERNAL_ERROR, 0x22, "<none>", 1},
        // Both fail: the old model is loaded again, once, even though that fails as well.
        {"both fail", &kWithoutDefaults, false, ERR_INTERNAL_ERROR, 0x11, "<none>", 0},
    };
    for (const Case& c : cases) {
        useListing(*c.listing);
        fx.device.setAnswer("deviceOpen", c.hardwareOpens ? ApiSuccess : ApiInvalidDeviceInfo);
        fx.record().m_opened = 1;
        fx.record().m_default_con_model = 0x11;
        fx.board()->setConEepromXml(std::make_shared<pugi::xml_document>(), 0);

        EXPECT_EQ(SetDefaultConModel(0, 0x22), c.result) << c.what;
        EXPECT_EQ(fx.record().m_default_con_model, c.model) << c.what;
        EXPECT_EQ(connectorTag(), c.tag) << c.what;
        EXPECT_EQ(fx.record().m_opened, c.opened) << c.what << ": the open state is put back when the board opens";
    }
}

TEST_F(DefaultEepromCommands, ReloadReadsTheHardwareOnlyWhenTheDefaultFails)
{
    const auto opens = [this]() {
        const std::vector<std::string> operations = fx.device.operations();
        fx.device.clear();
        return std::count(operations.begin(), operations.end(), "deviceOpen");
    };
    useListing(kListing);
    fx.device.clear();
    EXPECT_EQ(ReloadDefaultConEEProm(0), 0);
    EXPECT_EQ(connectorTag(), "eleven");
    EXPECT_EQ(opens(), 0) << "the board stays open";

    useListing(kWithoutDefaults);
    fx.device.setAnswer("deviceOpen", ApiInvalidDeviceInfo);
    EXPECT_EQ(ReloadDefaultConEEProm(0), ERR_INTERNAL_ERROR) << "the hardware's answer is not looked at";
    EXPECT_EQ(connectorTag(), "<none>");
    EXPECT_EQ(opens(), 2) << "the hardware read opens the board";
}

} // namespace default_eeprom_commands_test
