// The enclosure identity a controller board's base EEPROM document carries, held to what the
// enclosure's StoreData writes.

#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>

namespace enclosure_identity_element_test {

EncIdentData storedIdentity()
{
    EncIdentData record;
    record.identityCode = 0x40000000;
    record.serialNumber = 0xABCD;
    record.locationBus = 0;
    record.userData = "0102";
    return record;
}

void setUserData(pugi::xml_node element, const std::string& characters)
{
    pugi::xml_node array = element.child("UserData").child("Array");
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
    const std::string most(2 * kEncIdentMaxUserDataBytes, 'A');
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
        ASSERT_TRUE(encIdentDataToXml(storedIdentity(), document));
        c.edit(document.document_element());
        EXPECT_EQ(enclosureIdentityAnswer(document.document_element(), nullptr), c.answer);
    }
}

// The compact system's controller carries the identity of the enclosure model its feature set
// names, and no other.
TEST(EnclosureIdentityAnswer, HoldsTheCompactSystemToItsModel)
{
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

} // namespace enclosure_identity_element_test
