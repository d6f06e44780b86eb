#include "qorin_api/top_level_api/services/api_support/board_setup_services.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/listing_environment.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board_setup_services_test {

std::string conEntry(const std::string& model, const std::string& version, const std::string& tag)
{
    return "<ConEEPROM><BoardInfo><ConModel>" + model + "</ConModel><ConVersion>" + version +
           "</ConVersion></BoardInfo><Tag>" + tag + "</Tag><Variable><Gain>7</Gain></Variable>"
           "<Range><ImportFrom src=\"Variable:Gain\"/></Range>"
           "<Features><ImportFrom src=\"GlobalUsedListing:Shared/Set\"/></Features></ConEEPROM>";
}

// ConEEPROM elements with these version texts (null: no version element).
std::vector<pugi::xml_node> candidatesOf(pugi::xml_document& document, const std::vector<const char*>& versions)
{
    pugi::xml_node root = document.append_child("ConEEPromDefault");
    std::vector<pugi::xml_node> candidates;
    for (const char* version : versions) {
        pugi::xml_node entry = root.append_child("ConEEPROM");
        if (version != nullptr)
            entry.append_child("BoardInfo").append_child("ConVersion").text().set(version);
        candidates.push_back(entry);
    }
    return candidates;
}

class SimulationFlag {
public:
    explicit SimulationFlag(bool on) : previous_(simulationActive.exchange(on)) {}
    ~SimulationFlag() { simulationActive.store(previous_); }

private:
    bool previous_;
};

TEST(ChooseConEEPromDefault, FollowsTheConnectorVersion)
{
    struct Case {
        const char* what;
        std::vector<const char*> versions;
        bool simulated;
        uint32_t conVersion;
        size_t chosen;
    };
    const Case cases[] = {
        {"hardware: the later of the highest", {"1A", "2B", "2B"}, false, 0x1A, 2},
        {"simulated: equal wins at once", {"1A", "1B", "1A"}, true, 0x1A, 0},
        {"simulated: the highest below", {"18", "19", "1C"}, true, 0x1A, 1},
        {"simulated: none below", {"1C", "1D"}, true, 0x1A, 0},
        {"simulated, unknown version: the highest", {"1C", "2D", "1D"}, true, 0xFFFFFFFF, 1},
        {"unreadable text skipped", {"12", "zz", "13"}, false, 0, 2},
        {"unreadable candidate 0 still the fallback", {"zz", "ww"}, false, 0, 0},
        {"missing version skipped", {"3", nullptr}, false, 0, 0},
        {"white space and prefix read", {" 0x05 ", "4"}, false, 0, 0},
        {"the first number of a text", {"1", "5 6"}, false, 0, 1},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        const std::vector<pugi::xml_node> candidates = candidatesOf(document, c.versions);
        EXPECT_EQ(chooseConEEPromDefault(candidates, c.conVersion, c.simulated), c.chosen) << c.what;
    }
}

const std::string kListing = "<BoardListing><ConEEPromDefault>" + conEntry("0000C0DE", "18", "eighteen") +
                             conEntry("0000C0DE", "19", "nineteen") + conEntry("0000C0DE", "1C", "twenty-eight") +
                             conEntry("0000BEEF", "1", "other") +
                             "</ConEEPromDefault><GlobalUsedListing><Shared><Set><F>shared</F></Set></Shared>"
                             "</GlobalUsedListing></BoardListing>";

class LoadDefaultConEEProm : public ::testing::Test {
protected:
    LoadDefaultConEEProm()
    {
        listing.emplace(kListing, "");
        fx.record().m_connector_model = 0xC0DE;
        fx.record().m_connector_version = 0x1A;
    }

    pugi::xml_node connectorRoot() const
    {
        const XmlDocumentPtr document = fx.board()->getConEepromXml();
        return document ? document->document_element() : pugi::xml_node();
    }

    qn_testing::AcqBoardFixture fx;
    std::optional<qn_testing::ListingEnvironment> listing;
};

TEST_F(LoadDefaultConEEProm, SimulatedBoardGetsTheClosestVersionWithItsOwnVersionTextAndResolvedImports)
{
    SimulationFlag simulated(true);
    ASSERT_EQ(LoadDefaultConEEPromXML(0), 0);
    const pugi::xml_node root = connectorRoot();
    EXPECT_STREQ(root.child_value("Tag"), "nineteen");
    EXPECT_STREQ(root.first_element_by_path("BoardInfo/ConVersion").text().get(), "   1A");
    EXPECT_STREQ(root.child("Range").child_value("Gain"), "7") << "the entry's own variables";
    EXPECT_STREQ(root.first_element_by_path("Features/F").text().get(), "shared") << "the listing's shared part";
    EXPECT_EQ(fx.board()->getConEepromXmlSource(), E2PromSourceSimulation);

    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    EXPECT_FALSE(listing->document_element().select_node(".//ConVersion[.='   1A']")) << "the listing is not edited";
}

TEST_F(LoadDefaultConEEProm, HardwareBoardGetsTheHighestVersionUnchanged)
{
    SimulationFlag hardware(false);
    ASSERT_EQ(LoadDefaultConEEPromXML(0), 0);
    EXPECT_STREQ(connectorRoot().child_value("Tag"), "twenty-eight");
    EXPECT_STREQ(connectorRoot().first_element_by_path("BoardInfo/ConVersion").text().get(), "1C");
    EXPECT_EQ(fx.board()->getConEepromXmlSource(), E2PromSourceDefault);
}

TEST_F(LoadDefaultConEEProm, RefusalsLeaveTheDocumentsAlone)
{
    SimulationFlag simulated(true);
    EXPECT_EQ(LoadDefaultConEEPromXML(129), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(LoadDefaultConEEPromXML(-1), ERR_BOARD_NOT_FOUND);

    fx.record().m_connector_model = 0xAAAA;
    EXPECT_EQ(LoadDefaultConEEPromXML(0), 0) << "no entry of the model";
    EXPECT_FALSE(connectorRoot());

    fx.record().m_connector_model = 0xC0DE;
    auto present = std::make_shared<pugi::xml_document>();
    present->append_child("Mine");
    fx.board()->setConEepromXml(present, E2PromSourceE2Prom);
    EXPECT_EQ(LoadDefaultConEEPromXML(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(fx.board()->getConEepromXml(), present);
    fx.board()->setConEepromXml(nullptr, 0);

    listing.reset();
    listing.emplace("<BoardListing><Other/></BoardListing>", "");
    EXPECT_EQ(LoadDefaultConEEPromXML(0), ERR_INTERNAL_ERROR) << "no default section";
    EXPECT_FALSE(connectorRoot());
}

TEST_F(LoadDefaultConEEProm, ADefaultModelWinsOverTheRecordsModel)
{
    SimulationFlag hardware(false);
    fx.record().m_default_con_model = 0xBEEF;
    ASSERT_EQ(LoadDefaultConEEPromXML(0), 0);
    EXPECT_STREQ(connectorRoot().child_value("Tag"), "other");
}

TEST(LoadBoardEEProm, BoardNumbersAbove128AreRefused)
{
    EXPECT_EQ(LoadBaseEEPromXML(129), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(LoadBoardEEPromData(-5), ERR_BOARD_NOT_FOUND);
}

} // namespace board_setup_services_test
