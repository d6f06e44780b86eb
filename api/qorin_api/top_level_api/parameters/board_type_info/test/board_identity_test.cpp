/*
 * Checks the date and time texts and the serial numbers that the updaters write into an XML
 * document. The serial cases take their numbers from the simulation data of a fake board access
 * and compare the whole serialized document, so a stray extra node fails just as a wrong value
 * does.
 */
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"

#include "qorin_api/testing/fake_board_access.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace board_identity_test {

TEST(BoardIdentity_TimeDateStrings, TwoDigitFieldsAndTheFullYear)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {2025, 1, 1, 0, 0, 0, "01.01.2025", "00:00:00"},
        {2025, 11, 3, 9, 5, 7, "03.11.2025", "09:05:07"},
        {1999, 12, 31, 23, 59, 59, "31.12.1999", "23:59:59"},
    };
    for (const Case& c : cases) {
        // std::tm counts years from 1900 and months from 0, so 3 November 2025 goes in as tm_year
        // 125 and tm_mon 10. A formatter that drops either offset fails these cases.
        std::tm when {};
        when.tm_year = c.year - 1900;
        when.tm_mon = c.month - 1;
        when.tm_mday = c.day;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        when.tm_sec = c.second;
        std::string date;
        std::string time;
        formatTimeDateStrings(when, date, time);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
    }
    // The current time has no fixed expected text, so only the lengths are checked: ten for
    // "dd.mm.yyyy" and eight for "hh:mm:ss".
    std::string date;
    std::string time;
    GetLocalTimeDateStrings(date, time);
    EXPECT_EQ(date.size(), 10U);
    EXPECT_EQ(time.size(), 8U);
}

constexpr const char* kDocument = "<E><BoardInfo><SerialNumber>OLD</SerialNumber></BoardInfo></E>";

// Both serial numbers are set for board 0, and each case gives them different values, so an
// updater that reads the other one's field produces a visibly different document.
std::string serialAfter(int (*update)(int, pugi::xml_node), uint32_t base, uint32_t connector, const char* text)
{
    qn_testing::FakeBoardAccess access;
    access[0].simulationInfo.SerialNumber = base;
    access[0].simulationInfo.ConSerialNumber = connector;
    pugi::xml_document document;
    document.load_string(text);
    EXPECT_EQ(update(0, document.document_element()), 0);
    return xpugi::toString(document.document_element(), false);
}

TEST(BoardIdentity_SerialNumbers, WrittenAsUpperCaseHexUnlessUnprogrammed)
{
    const std::string old = kDocument;
    struct Case {
        const char* what;
        int (*update)(int, pugi::xml_node);
        uint32_t base;
        uint32_t connector;
        std::string expected;
    };
    const Case cases[] = {
        {"base", updateBaseSerialNumber, 0x1A2B3C, 7, "<E><BoardInfo><SerialNumber>1A2B3C</SerialNumber></BoardInfo></E>"},
        {"base zero", updateBaseSerialNumber, 0, 7, old},
        {"base unprogrammed", updateBaseSerialNumber, 0x12345678, 7, old},
        {"connector", updateConSerialNumber, 7, 0xBEEF, "<E><BoardInfo><SerialNumber>BEEF</SerialNumber></BoardInfo></E>"},
        {"connector zero", updateConSerialNumber, 7, 0, old},
        // The connector's image has no unprogrammed marker of its own.
        {"connector 12345678", updateConSerialNumber, 7, 0x12345678,
         "<E><BoardInfo><SerialNumber>12345678</SerialNumber></BoardInfo></E>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serialAfter(c.update, c.base, c.connector, kDocument), c.expected) << c.what;

    // No node is created, and an empty element is left alone.
    EXPECT_EQ(serialAfter(updateBaseSerialNumber, 0x55, 0x66, "<E><BoardInfo/></E>"), "<E><BoardInfo /></E>");
    // An empty node handle counts as nothing to update and gives 0, not an error.
    EXPECT_EQ(updateBaseSerialNumber(0, pugi::xml_node()), 0);
}

TEST(BoardIdentity_SerialNumbers, AnUnknownBoardThrows)
{
    // No board is added to the access here. The exception must pass through the updater to the
    // caller and not turn into an error code.
    qn_testing::FakeBoardAccess access;
    pugi::xml_document document;
    document.load_string(kDocument);
    EXPECT_THROW(updateBaseSerialNumber(3, document.document_element()), std::out_of_range);
}

} // namespace board_identity_test
