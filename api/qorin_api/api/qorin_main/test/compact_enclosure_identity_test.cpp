// The compact node's enclosure, whose identity its controller board carries in its base
// EEPROM: what StoreData writes there is what the enclosure reads after the board read its
// image again, and what StoreData writes back, byte for byte, in the enclosure's document, the
// controller's document and its image at every step.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace compact_enclosure_identity_test {

using driver_test::setText;
using driver_test::setXml;
using driver_test::text;

// The node's configuration of the compact system: its enclosure, and the controller alone in it.
constexpr char kEnclosures[] = "<E><ID0><KEY EncName='40000000'><UserSlotCnt>1</UserSlotCnt><EncFamily>PELTRA</EncFamily>"
                               "</KEY><SerialNumber>0000ABCD</SerialNumber><UserData>0102</UserData></ID0></E>";

// The identity as the enclosure's document shows it.
struct Shown {
    std::string encName;
    std::string serialNumber;
    std::string userData;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.encName << " " << shown.serialNumber << " " << shown.userData;
}

// The "EncIdentData" element below a document's root, printed; empty without one.
std::string identityElement(const pugi::xml_document& document)
{
    const pugi::xml_node element = document.document_element().child("EncIdentData");
    return element ? xpugi::toString(element, false) : std::string {};
}

class CompactEnclosureIdentity : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/simulatedenclosures", kEnclosures);
        config.setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(1, "40000000"));
        config.setValue(kEnclosureRedirectKey, hxcor_config::EnclosureRedirectFile);
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -1);
        ASSERT_EQ(board().getBoardType(), TAT_PELTRA);
        ASSERT_EQ(KaLoSetParam_i32(0, CMD_OPEN_BOARD, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }

    static pugi::xml_document parsed(const std::string& text)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        return document;
    }

    static Shown shown()
    {
        const pugi::xml_document document = parsed(text("EnclosureID0", "enclosureproperties"));
        const pugi::xml_node info = document.document_element().child("EnclosureInfo");
        return {info.attribute("EncName").value(), info.child_value("SerialNumber"), info.child_value("UserData")};
    }

    static std::string controller() { return identityElement(parsed(text("BoardID0", "baseeeprom"))); }

    // The base document the board's EEPROM holds, read through a manager of its own so that the
    // board's documents stay as they are.
    static std::string image()
    {
        const auto current = std::dynamic_pointer_cast<E2PromMgrCommon>(board().getE2PromMgr());
        EXPECT_NE(current, nullptr);
        if (!current)
            return {};
        auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
        E2PromXMLDataMgrBaseE2Prom data;
        if (!manager->init(0, current->getAccess()) || !manager->readE2Prom() || !manager->unzipRawStreams() ||
            !data.init(manager) || !data.readDocuments() || !data.getBaseDocument())
            return "no image";
        return identityElement(*data.getBaseDocument());
    }

    // The enclosure shows `expected`; the controller's document and its image hold `element`.
    static void expectIdentity(const Shown& expected, const std::string& element)
    {
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(text("EnclosureID0", "EncName"), expected.encName);
        EXPECT_EQ(controller(), element) << "the controller's document";
        EXPECT_EQ(image(), element) << "the controller's image";
    }

    static int readBack()
    {
        return KaLoSetParam_i32(0, CMD_BOARD_BASEEEPROM_WRITE, 0) | KaLoSetParam_i32(0, CMD_BOARD_REINIT, 0);
    }

    driver_test::DriverEnvironment env;
};

// Every step a tool takes leaves the identity StoreData wrote, in its encoding, everywhere; a
// changed identity is stored and read back the same way.
TEST_F(CompactEnclosureIdentity, StoredReadBackAndStoredAgainItStaysTheSame)
{
    ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
    const std::string stored = controller();
    ASSERT_NE(stored.find("<EncName>40000000</EncName>"), std::string::npos) << stored;
    ASSERT_NE(stored.find("<SerialNumber>abcd</SerialNumber>"), std::string::npos) << stored;
    const Shown configured {"40000000", "0000ABCD", "0102"};
    expectIdentity(configured, stored);

    const struct {
        const char* what;
        std::function<int()> step;
    } steps[] = {
        {"the board read again", [] { return KaLoSetParam_i32(0, CMD_BOARD_REINIT, 0); }},
        {"a reset and an open",
         [] { return KaLoSetParam_i32(0, CMD_RESET_BOARD, 0) | KaLoSetParam_i32(0, CMD_OPEN_BOARD, 0); }},
        {"the enclosure's document set as read, then StoreData",
         [] {
             return setText("EnclosureID0", "enclosureproperties", text("EnclosureID0", "enclosureproperties")) |
                    setText("EnclosureID0", "StoreData", "");
         }},
        {"the controller's document set as read, written and read again",
         [] { return setText("BoardID0", "baseeeprom", text("BoardID0", "baseeeprom")) | readBack(); }},
        {"StoreData once more", [] { return setText("EnclosureID0", "StoreData", ""); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.step(), ERR_NONE);
        expectIdentity(configured, stored);
    }

    pugi::xml_document edited = parsed(text("EnclosureID0", "enclosureproperties"));
    pugi::xml_node info = edited.document_element().child("EnclosureInfo");
    info.child("SerialNumber").text().set("0BADC0DE");
    info.child("UserData").text().set("A0B1");
    ASSERT_EQ(setText("EnclosureID0", "enclosureproperties", xpugi::toString(edited, false)), ERR_NONE);
    ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
    const std::string changed = controller();
    EXPECT_NE(changed.find("<SerialNumber>badc0de</SerialNumber>"), std::string::npos) << changed;
    ASSERT_EQ(KaLoSetParam_i32(0, CMD_BOARD_REINIT, 0), ERR_NONE);
    expectIdentity({"40000000", "0BADC0DE", "A0B1"}, changed);
    ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
    expectIdentity({"40000000", "0BADC0DE", "A0B1"}, changed);
}

} // namespace compact_enclosure_identity_test
