// The compact node's enclosure, whose identity its controller board carries in its base
// EEPROM: what StoreData writes there is what the enclosure reads after the board read its
// image again, and what StoreData writes back, byte for byte, in the enclosure's document, the
// controller's document and its image at every step; a part set of the identity takes only
// what StoreData writes.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"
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

// The "EncIdentData" element with user data of these characters.
std::string withUserData(const std::string& element, const std::string& characters)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(element.c_str()));
    pugi::xml_node array = document.document_element().child("UserData").child("Array");
    while (array.first_child())
        array.remove_child(array.first_child());
    for (const char c : characters)
        array.append_child("A").text().set(static_cast<int>(c));
    return xpugi::toString(document.document_element(), false);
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

// A part set of the identity is taken when StoreData would write the identity it leaves, at
// the bound of the user data too, and the enclosure reads it once the board read its image;
// past the bound, outside the identity's encoding or naming another enclosure, it is refused
// with StoreData's answer, and neither the document nor (after a write) the image changes.
TEST_F(CompactEnclosureIdentity, APartSetTakesOnlyWhatStoreDataWrites)
{
    ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, CMD_BOARD_REINIT, 0), ERR_NONE);
    const std::string stored = controller();
    const std::string most(2 * kEncIdentMaxUserDataBytes, 'C');
    // The "UserData" element of these characters, as a part set gives it.
    const auto userData = [&](const std::string& characters) {
        const pugi::xml_document element = parsed(withUserData(stored, characters));
        return xpugi::toString(element.document_element().child("UserData"), false);
    };
    const struct {
        const char* what;
        const char* item;
        std::string value;
        int answer;
    } refused[] = {
        {"600 characters", "/BaseEEPROM/EncIdentData/UserData",
         userData(std::string(600, '1')), ERR_PARAM_INVALID},
        {"a byte past the bound", "/BaseEEPROM/EncIdentData/UserData", userData(most + "CC"),
         ERR_PARAM_INVALID},
        {"a digit past the bound", "/BaseEEPROM/EncIdentData/UserData", userData(most + "C"),
         ERR_PARAM_INVALID},
        {"no hexadecimal digit", "/BaseEEPROM/EncIdentData/UserData", userData("01G2"),
         ERR_INVALID_VALUE},
        {"a serial number outside the encoding", "/BaseEEPROM/EncIdentData/SerialNumber", "0badc0de",
         ERR_PARAM_INVALID},
        {"another enclosure's identity code", "/BaseEEPROM/EncIdentData/EncName", "40000100", ERR_PARAM_INVALID},
        {"an identity code outside the encoding", "/BaseEEPROM/EncIdentData/EncName", "0x40000000",
         ERR_PARAM_INVALID},
        {"an element the identity has not", "/BaseEEPROM/EncIdentData", "<EncIdentData><Extra/></EncIdentData>",
         ERR_PARAM_INVALID},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setXml("BoardID0/baseeeprom", c.item, c.value), c.answer);
        EXPECT_EQ(controller(), stored);
        EXPECT_EQ(KaLoSetParam_i32(0, CMD_BOARD_BASEEEPROM_WRITE, 0), ERR_NONE);
        EXPECT_EQ(image(), stored);
    }

    const struct {
        const char* what;
        const char* item;
        std::string value;
        Shown read;
        std::string element;
    } taken[] = {
        {"the most user data", "/BaseEEPROM/EncIdentData/UserData", userData(most),
         {"40000000", "0000ABCD", most}, withUserData(stored, most)},
        {"another serial number", "/BaseEEPROM/EncIdentData/SerialNumber", "badc0de",
         {"40000000", "0BADC0DE", most}, ""},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(setXml("BoardID0/baseeeprom", c.item, c.value), ERR_NONE);
        const std::string element = controller();
        if (!c.element.empty()) {
            EXPECT_EQ(element, c.element);
        }
        ASSERT_EQ(readBack(), ERR_NONE);
        expectIdentity(c.read, element);
        ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
        expectIdentity(c.read, element);
    }
}

// An identity its image holds as no StoreData writes it (as an earlier library let a part set
// leave it) stays where it is: the document as read sets back and takes a part set elsewhere.
TEST_F(CompactEnclosureIdentity, AnIdentityAlreadyHeldIsNoRefusal)
{
    ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
    const XmlDocumentPtr base = board().getBaseEepromXmlHandle();
    const std::string old = withUserData(controller(), std::string(600, '1'));
    pugi::xml_node root = base->document_element();
    root.remove_child("EncIdentData");
    root.append_buffer(old.c_str(), old.size());
    ASSERT_EQ(board().writeBaseEeprom(base), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, CMD_BOARD_REINIT, 0), ERR_NONE);
    ASSERT_EQ(controller(), old);

    EXPECT_EQ(setText("BoardID0", "baseeeprom", text("BoardID0", "baseeeprom")), ERR_NONE);
    EXPECT_EQ(setXml("BoardID0/baseeeprom", "BoardInfo/BaseCal/BaseBoardTemp", "27 degC"), ERR_NONE);
    EXPECT_EQ(readBack(), ERR_NONE);
    EXPECT_EQ(image(), old);
    EXPECT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_PARAM_INVALID) << "StoreData's bound as before";
}

// A document set whole that brings the board an identity where it held none is held to the same.
TEST_F(CompactEnclosureIdentity, AnIdentityTheDocumentBringsIsHeldToWhatStoreDataWrites)
{
    ASSERT_EQ(controller(), "") << "no identity before StoreData";
    EncIdentData identity;
    identity.identityCode = 0x40000000;
    identity.serialNumber = 0x1234;
    pugi::xml_document written;
    ASSERT_TRUE(encIdentDataToXml(identity, written));
    const std::string element = xpugi::toString(written.document_element(), false);
    const std::string read = text("BoardID0", "baseeeprom");
    const auto withIdentity = [&](const std::string& carried) {
        pugi::xml_document document = parsed(read);
        document.document_element().append_buffer(carried.c_str(), carried.size());
        return xpugi::toString(document, false);
    };
    EXPECT_EQ(setText("BoardID0", "baseeeprom", withIdentity(withUserData(element, std::string(600, '1')))),
              ERR_PARAM_INVALID);
    EXPECT_EQ(controller(), "");
    ASSERT_EQ(setText("BoardID0", "baseeeprom", withIdentity(element)), ERR_NONE);
    ASSERT_EQ(readBack(), ERR_NONE);
    expectIdentity({"40000000", "00001234", ""}, element);
}

} // namespace compact_enclosure_identity_test
