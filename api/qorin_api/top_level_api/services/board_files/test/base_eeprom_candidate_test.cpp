// A change of a board's base EEPROM document that touches its serial number alone, told from any
// other change, and the serial number checked as the whole document's check checks it.

#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>

namespace base_eeprom_candidate_test {

const std::string kHeld = "<?xml version=\"1.0\"?><BaseEEPROM Name=\"B\"><BoardInfo><BaseModel>02000005</BaseModel>"
                          "<SerialNumber>0000000A</SerialNumber><SelfCal><Date>" +
                          std::string(4096, '7') +
                          "</Date></SelfCal></BoardInfo><!-- kept --><BaseCal><Gain>1</Gain></BaseCal>"
                          "<Source>E2PROM</Source></BaseEEPROM>";

// The held document with the first `from` replaced by `to`.
std::string edited(const std::string& from, const std::string& to)
{
    std::string text = kHeld;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::optional<std::string> changeOf(const std::string& changed)
{
    pugi::xml_document held;
    pugi::xml_document candidate;
    EXPECT_TRUE(held.load_string(kHeld.c_str(), pugi::parse_default | pugi::parse_comments));
    EXPECT_TRUE(candidate.load_string(changed.c_str(), pugi::parse_default | pugi::parse_comments)) << changed;
    return serialNumberChange(held, candidate);
}

TEST(BaseEepromCandidate, OnlyTheSerialNumbersTextChanged)
{
    std::string besides = edited(">0000000A<", ">1<");
    besides.replace(besides.find("<Gain>1"), 7, "<Gain>2");
    struct Case {
        const char* what;
        std::string changed;
        std::optional<std::string> serial;
    };
    const Case cases[] = {
        {"a new serial number", edited(">0000000A<", ">1234ABCD<"), "1234ABCD"},
        {"the same document", kHeld, "0000000A"},
        {"blanks around it", edited(">0000000A<", "> 12 <"), " 12 "},
        {"any text is told apart, the check judges it", edited(">0000000A<", ">abc-x<"), "abc-x"},
        {"longer than the image header's field", edited(">0000000A<", ">123456789<"), std::nullopt},
        {"an element in it", edited(">0000000A<", "><X>1</X><"), std::nullopt},
        {"a text and an element", edited(">0000000A<", ">1<X/><"), std::nullopt},
        {"character data", edited(">0000000A<", "><![CDATA[1]]><"), std::nullopt},
        {"empty", edited(">0000000A<", "><"), std::nullopt},
        {"an attribute on it", edited("<SerialNumber>", "<SerialNumber At=\"1\">"), std::nullopt},
        {"another value besides", besides, std::nullopt},
        {"another value alone", edited("<Gain>1", "<Gain>2"), std::nullopt},
        {"the self-calibration date", edited("77<", "78<"), std::nullopt},
        {"the source", edited(">E2PROM<", ">Default<"), std::nullopt},
        {"an attribute elsewhere", edited("Name=\"B\"", "Name=\"C\""), std::nullopt},
        {"a comment", edited("<!-- kept -->", "<!-- gone -->"), std::nullopt},
        {"a comment less", edited("<!-- kept -->", ""), std::nullopt},
        {"an element more at the end", edited("</BaseEEPROM>", "<X/></BaseEEPROM>"), std::nullopt},
        {"the serial number moved", edited("<BaseModel>02000005</BaseModel><SerialNumber>0000000A</SerialNumber>",
                                           "<SerialNumber>0000000A</SerialNumber><BaseModel>02000005</BaseModel>"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(changeOf(c.changed), c.serial);
    }

    pugi::xml_document without;
    ASSERT_TRUE(without.load_string("<BaseEEPROM><BoardInfo/></BaseEEPROM>"));
    EXPECT_EQ(serialNumberChange(without, without), std::nullopt) << "no serial number to change";
}

// The whole check refuses a serial number the board does not read as one of the words it is told
// by; the change alone answers the same.
TEST(BaseEepromCandidate, TheSerialNumberIsCheckedAsTheWholeCheckChecksIt)
{
    for (const char* taken : {"1234ABCD", "0", "ffffffff", " 12 "})
        EXPECT_EQ(checkSerialNumberChange(taken), ERR_NONE) << taken;
    for (const char* refused : {"abc-x", "", " ", "12 34", "0x12"})
        EXPECT_EQ(checkSerialNumberChange(refused), ERROR_BASE_EEPROM_READ) << refused;
}

} // namespace base_eeprom_candidate_test
