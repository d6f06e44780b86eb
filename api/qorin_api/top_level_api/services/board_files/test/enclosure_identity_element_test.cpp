// The enclosure identity a controller board's base EEPROM document carries, held to what the
// enclosure's StoreData writes.

#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace enclosure_identity_element_test {

// Checks which enclosure identities a controller board's base document may bring. The first two
// tests write an identity element with encIdentDataToXml, edit it and compare the answer of
// enclosureIdentityAnswer with the code expected, with and without a required model. The last one
// wraps such elements in whole base documents and asks carriedIdentityAnswer about a board that
// already holds one. This record is the common start: small and valid, so that one edit decides
// the outcome of a case.
EncIdentData storedIdentity()
{
    EncIdentData record;
    record.identityCode = 0x40000000;
    record.serialNumber = 0xABCD;
    record.locationBus = 0;
    record.userData = "0102";
    return record;
}

// User data is kept as one element A per character, holding the character's code in decimal: "F"
// is stored as 70. The element must already have its UserData and Array children, as the writer
// leaves them.
void setUserData(pugi::xml_node element, const std::string& characters)
{
    pugi::xml_node array = element.child("UserData").child("Array");
    // The old characters have to go first, or the new ones would be added behind the "0102" of the
    // stored record.
    while (array.first_child())
        array.remove_child(array.first_child());
    for (const char c : characters)
        array.append_child("A").text().set(static_cast<int>(c));
}

// Each edit of the element StoreData wrote, with the answer StoreData gives the identity the
// element would then hold: what StoreData takes, at the bounds of the user data and the name,
// is taken; past them, and outside the identity's encoding, refused as StoreData refuses.
TEST(EnclosureIdentityAnswer, TakesOnlyWhatStoreDataWrites)
{
    // Two hexadecimal digits make one byte, so the longest text has twice as many characters as
    // the bound has bytes.
    const std::string most(2 * kEncIdentMaxUserDataBytes, 'A');
    // The two refusals show the order of the checks. One digit past the bound is an odd count too,
    // yet answers ERR_PARAM_INVALID, so length is tested before ERR_INVALID_VALUE is given for a
    // short text such as "010". Numbers must have the form the writer gives them: "badc0de" passes
    // and "0badc0de" does not, and 1073741824, the decimal form of 0x40000000, is refused as too
    // long.
    const struct {
        const char* what;
        std::function<void(pugi::xml_node)> edit;
        int32_t answer;
    } cases[] = {
        {"as written", [](pugi::xml_node) {}, ERR_NONE},
        {"the most user data", [&](pugi::xml_node e) { setUserData(e, most); }, ERR_NONE},
        {"a digit past it", [&](pugi::xml_node e) { setUserData(e, most + "A"); }, ERR_PARAM_INVALID},
        {"a byte past it", [&](pugi::xml_node e) { setUserData(e, most + "AB"); }, ERR_PARAM_INVALID},
        {"600 characters", [](pugi::xml_node e) { setUserData(e, std::string(600, '1')); }, ERR_PARAM_INVALID},
        {"the smaller area's most", [](pugi::xml_node e) {
             // The bound follows the area size the element itself states, so it is lowered before
             // the user data is set to the limit of the smaller area.
             e.child("E2PromDetail").attribute("MaxNettoSize").set_value("152");
             setUserData(e, std::string(2 * encIdentMaxUserDataBytes(152), 'F'));
         }, ERR_NONE},
        {"past the smaller area's", [](pugi::xml_node e) {
             e.child("E2PromDetail").attribute("MaxNettoSize").set_value("152");
             setUserData(e, std::string(2 * encIdentMaxUserDataBytes(152) + 2, 'F'));
         }, ERR_PARAM_INVALID},
        {"an odd count", [](pugi::xml_node e) { setUserData(e, "010"); }, ERR_INVALID_VALUE},
        {"no hexadecimal digit", [](pugi::xml_node e) { setUserData(e, "01G2"); }, ERR_INVALID_VALUE},
        {"the longest name", [](pugi::xml_node e) { e.attribute("Name").set_value(std::string(64, 'n').c_str()); },
         ERR_NONE},
        {"a longer name", [](pugi::xml_node e) { e.attribute("Name").set_value(std::string(65, 'n').c_str()); },
         ERR_PARAM_INVALID},
        {"another identity code", [](pugi::xml_node e) { e.child("EncName").text().set("1000002"); }, ERR_NONE},
        {"a serial number with a leading zero", [](pugi::xml_node e) { e.child("SerialNumber").text().set("0badc0de"); },
         ERR_PARAM_INVALID},
        {"another serial number", [](pugi::xml_node e) { e.child("SerialNumber").text().set("badc0de"); }, ERR_NONE},
        {"an identity code in decimal digits past eight", [](pugi::xml_node e) { e.child("EncName").text().set("1073741824"); },
         ERR_PARAM_INVALID},
        {"an element the identity has not", [](pugi::xml_node e) { e.append_child("Extra"); }, ERR_PARAM_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document document;
        // A fresh element for each case, so no edit carries over into the next.
        ASSERT_TRUE(encIdentDataToXml(storedIdentity(), document));
        c.edit(document.document_element());
        // A null model means that no particular identity code is asked for, which is why the case
        // with another code is taken.
        EXPECT_EQ(enclosureIdentityAnswer(document.document_element(), nullptr), c.answer);
    }
}

// The compact system's controller carries the identity of the enclosure model its feature set
// names, and no other.
TEST(EnclosureIdentityAnswer, HoldsTheCompactSystemToItsModel)
{
    // Both codes appear as the required model, so a check that simply favoured one of them would
    // fail two of the four cases.
    const struct {
        const char* code;
        const char* model;
        int32_t answer;
    } cases[] = {
        {"40000000", "40000000", ERR_NONE},
        {"40000100", "40000000", ERR_PARAM_INVALID},
        {"40000100", "40000100", ERR_NONE},
        {"40000000", "40000100", ERR_PARAM_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " on " + c.model);
        pugi::xml_document document;
        ASSERT_TRUE(encIdentDataToXml(storedIdentity(), document));
        document.document_element().child("EncName").text().set(c.code);
        EXPECT_EQ(enclosureIdentityAnswer(document.document_element(), c.model), c.answer);
    }
}

XmlDocumentPtr parsed(const std::string& text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text.c_str())) << text;
    return document;
}

// A base document with this identity element and, when given, this self-calibration feature set.
std::string baseDocument(const std::string& identity, const char* featureSet = nullptr)
{
    // Without a feature set the document names no model, and the board's own self-calibration
    // document decides.
    const std::string selfCal =
        featureSet != nullptr ? std::string("<SelfCal><FeatureSet>") + featureSet + "</FeatureSet></SelfCal>" : "";
    // The identity text is inserted as it is, directly below the root, where a carried element
    // belongs; an empty text gives a document without one.
    return "<BaseEEPROM><BoardInfo>" + selfCal + "</BoardInfo>" + identity + "</BaseEEPROM>";
}

std::string identityWith(const std::function<void(pugi::xml_node)>& edit)
{
    pugi::xml_document document;
    EXPECT_TRUE(encIdentDataToXml(storedIdentity(), document));
    edit(document.document_element());
    // Turns the element alone into text, not the document around it, so that it can be placed
    // inside another document.
    return xpugi::toString(document.document_element(), false);
}

// The board a document would replace: the identity it holds stays whatever it is; a new one is
// held to what StoreData writes, and on the compact system's board to the code of the model the
// document's feature set names, else the board's own.
TEST(CarriedIdentityAnswer, ChecksWhatTheDocumentWouldBringTheBoard)
{
    const std::string own = identityWith([](pugi::xml_node) {});
    const std::string large = identityWith([](pugi::xml_node e) { e.child("EncName").text().set("40000100"); });
    const std::string long600 = identityWith([](pugi::xml_node e) { setUserData(e, std::string(600, '1')); });
    // The board's own feature set is 0, which stands for code 40000000, while "10000000" in a
    // document stands for 40000100. So the large identity is refused by itself and taken with that
    // feature set, and the board's own code is refused beside it. The 600 characters pass where
    // the board already holds them or where its type carries no identity.
    const struct {
        const char* what;
        const char* archetype;
        int32_t typeWord;
        std::string held;
        std::string given;
        int32_t answer;
    } cases[] = {
        {"the identity held", "TAT_PELTRA", 0x40000000, long600, baseDocument(long600), ERR_NONE},
        {"user data past the bound", "TAT_PELTRA", 0x40000000, own, baseDocument(long600), ERR_PARAM_INVALID},
        {"another model than the board's", "TAT_PELTRA", 0x40000000, own, baseDocument(large), ERR_PARAM_INVALID},
        {"the model the document names", "TAT_PELTRA", 0x40000000, own, baseDocument(large, "10000000"), ERR_NONE},
        {"another model than the document names", "TAT_PELTRA", 0x40000000, large, baseDocument(own, "10000000"),
         ERR_PARAM_INVALID},
        {"no identity", "TAT_PELTRA", 0x40000000, own, baseDocument(""), ERR_NONE},
        {"a board that carries none", "TAT_PELTRA", 0x02000005, own, baseDocument(long600), ERR_NONE},
        {"a chassis controller of any model", "TAT_CTRL_V2", 0x40000000, own, baseDocument(large), ERR_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared ahead of the board, which keeps a pointer to record 0; the table is thus
        // destroyed after it. A new table and board for each case keep held identities apart.
        qn_testing::ScopedDeviceTable table;
        deviceTable().count = 1;
        table.record(0).m_board_type = c.typeWord;
        QorinBoard board;
        board.bindDevice(0, &table.record(0));
        // The archetype is what separates the compact system from the chassis controller, which
        // has the same type word here but accepts either model. setupFromPropertyDoc must follow
        // for the board to take it over.
        board.setPropertyDoc(parsed(std::string("<P><Key2Name><KEY><InternalId><Archetype>") + c.archetype +
                                    "</Archetype></InternalId></KEY></Key2Name></P>"));
        board.setupFromPropertyDoc();
        board.setBaseEepromXml(parsed(baseDocument(c.held)), E2PromSourceE2Prom);
        // Gives the board a model of its own to fall back on when the document names none.
        board.setSelfCalEepromXml(parsed("<BaseEEPROM><BoardInfo><SelfCal><FeatureSet>0</FeatureSet></SelfCal>"
                                         "</BoardInfo></BaseEEPROM>"),
                                  E2PromSourceE2Prom);
        EXPECT_EQ(carriedIdentityAnswer(board, *parsed(c.given)), c.answer);
    }
}

} // namespace enclosure_identity_element_test
