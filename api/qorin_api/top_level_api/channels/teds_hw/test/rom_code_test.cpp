/*
 * Checks CRC-8, ROM code decoding and chip addressing, from plain functions up to a simulated
 * bridge. The decoding and matching tests hand ROM codes made by withCrc to a TestFamily. The
 * addressing and ROM read tests use a ScriptedConnection, which supplies results and records
 * calls, so they fix the order of bus operations as well as the return value. The last fixture
 * repeats the ROM read through a DS2482 model with chip models on its line.
 */
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_crc.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "scripted_connection.h"
#include "sim_bridge_board.h"
#include "test_family.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rom_code_test {

using Calls = std::vector<std::string>;
using teds::rompagedata_t;
using teds::TEDSData;
using teds::TEDSHWAccessCommon;

// Appends the CRC of the bytes given, so that seven bytes become a full eight-byte ROM code.
rompagedata_t withCrc(rompagedata_t code)
{
    code.push_back(teds::oneWireCrc8(code.data(), code.size()));
    return code;
}

TEST(OneWireCrc8, Catalogue)
{
    const uint8_t firstEntries[] = {0, 94, 188, 226, 97, 63, 221, 131};
    for (size_t n = 0; n < sizeof firstEntries; ++n)
        EXPECT_EQ(teds::kOneWireCrc8Table[n], firstEntries[n]) << n;
    const char* check = "123456789";
    EXPECT_EQ(teds::oneWireCrc8(reinterpret_cast<const uint8_t*>(check), std::strlen(check)), 0xA1);
    const uint8_t rom1[] = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(teds::oneWireCrc8(rom1, sizeof rom1), 0xA2);
    const uint8_t rom2[] = {0x28, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    EXPECT_EQ(teds::oneWireCrc8(rom2, sizeof rom2), 0x9E);
    const uint8_t zeros[8] = {};
    EXPECT_EQ(teds::oneWireCrc8(zeros, sizeof zeros), 0);
}

TEST(OneWireCrc8, RangeIsCutToTheBytesThere)
{
    const rompagedata_t code = withCrc({0x2D, 1, 2, 3, 4, 5, 6});
    // A CRC taken over data that ends in its own CRC comes out as 0, so the check covers all eight
    // bytes.
    EXPECT_TRUE(TEDSHWAccessCommon::checkCrc8(code, 0, 8));
    EXPECT_TRUE(TEDSHWAccessCommon::checkCrc8(code, 0, 100));
    // From index 1 a count of 100 is cut to seven bytes; index 8 is just past the end, leaves none
    // and gives 0.
    EXPECT_EQ(TEDSHWAccessCommon::crc8(code, 1, 100), teds::oneWireCrc8(code.data() + 1, 7));
    EXPECT_EQ(TEDSHWAccessCommon::crc8(code, 8, 1), 0);
}

TEST(DecodeROM, FamilyCodeGivesTheChipType)
{
    const std::pair<uint8_t, uint32_t> families[] = {{0x2D, 2}, {0x23, 3}, {0x14, 4}, {0x43, 5},
                                                     {0x33, 6}, {0x12, 7}, {0x01, 1}};
    const teds_hw_test::TestFamily access;
    for (const auto& [family, type] : families) {
        TEDSData data;
        EXPECT_EQ(access.decodeROM(withCrc({family, 1, 2, 3, 4, 5, 6}), data), 0);
        EXPECT_EQ(data.getTEDSType(), type) << int {family};
        // Bytes 1 to 6 hold the serial number, lowest byte first.
        EXPECT_EQ(data.getSerialNumber(), 0x060504030201ull);
    }
}

// The first successful decode fills type, serial number and ROM code; a later one replaces just
// the ROM code. An empty code is an error and leaves the type at 0, so the object can still be
// filled afterwards.
TEST(DecodeROM, KeepsAnIdentityAlreadySet)
{
    const teds_hw_test::TestFamily access;
    TEDSData data;
    EXPECT_EQ(access.decodeROM({}, data), ERR_INTERNAL_ERROR);
    EXPECT_EQ(data.getTEDSType(), 0u);
    ASSERT_EQ(access.decodeROM(withCrc({0x2D, 1, 2, 3, 4, 5, 6}), data), 0);
    const rompagedata_t other = withCrc({0x23, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(access.decodeROM(other, data), 0);
    EXPECT_EQ(data.getTEDSType(), 2u);
    EXPECT_EQ(data.getSerialNumber(), 0x060504030201ull);
    EXPECT_EQ(data.getROMCode(), other);

    // Short codes are read as far as they go: no serial bytes give 0, and 0x11, 0x22 give 0x2211.
    EXPECT_EQ(teds::serialNumberOfROM({0x2D}), 0u);
    EXPECT_EQ(teds::serialNumberOfROM({0x2D, 0x11, 0x22}), 0x2211u);
}

// With type 0 the serial number decides alone. Once a type is set it must agree too: type 3 fails
// against family 0x2D, which is type 2, although the serial numbers are equal.
TEST(MatchesROMCode, TypeWhenKnownThenSerial)
{
    const teds_hw_test::TestFamily access;
    const rompagedata_t code = withCrc({0x2D, 1, 2, 3, 4, 5, 6});
    TEDSData untyped;
    untyped.setSerialNumber(0x060504030201ull);
    EXPECT_TRUE(access.matchesROMCode(untyped, code));
    EXPECT_FALSE(access.matchesROMCode(untyped, withCrc({0x2D, 2, 2, 3, 4, 5, 6})));

    TEDSData other;
    other.setTEDSType(3);
    other.setSerialNumber(0x060504030201ull);
    EXPECT_FALSE(access.matchesROMCode(other, code));
    TEDSData same;
    ASSERT_EQ(access.decodeROM(code, same), 0);
    EXPECT_TRUE(access.matchesROMCode(same, code));
}

TEST(AddressDevice, SkipAndMatchRom)
{
    const teds_hw_test::TestFamily access;
    TEDSData data;
    // Three bytes are enough, since Match ROM sends as many bytes as the stored code holds.
    data.setROMCode({0x2D, 1, 2});
    struct Case {
        const char* name;
        int multiDrop;
        std::map<std::string, std::deque<int32_t>> results;
        int32_t expected;
        Calls calls;
    };
    // Scripted results are used up call by call. In the warning case the three zeros answer 55, 2D
    // and 01, and -7 answers the last byte and is passed on. In the failing ROM byte case 55 gets
    // 0 and 2D gets 9, which becomes a communication error followed by a reset of the line.
    const Case cases[] = {
        {"skip", 0, {}, 0, {"reset", "wb CC"}},
        {"match", 1, {}, 0, {"reset", "wb 55", "wb 2D", "wb 01", "wb 02"}},
        {"match ends with a warning", 1, {{"wb", {0, 0, 0, -7}}}, -7, {"reset", "wb 55", "wb 2D", "wb 01", "wb 02"}},
        {"reset fails", 0, {{"reset", {ERROR_TEDS_NOT_FOUND}}}, ERROR_TEDS_NOT_FOUND, {"reset"}},
        {"reset warning ignored", 0, {{"reset", {-3}}}, 0, {"reset", "wb CC"}},
        {"rom byte fails", 1, {{"wb", {0, 9}}}, ERROR_TEDS_COMMUNICATION, {"reset", "wb 55", "wb 2D", "reset"}},
        {"skip fails", 0, {{"wb", {9}}}, ERROR_TEDS_COMMUNICATION, {"reset", "wb CC", "reset"}},
        {"unknown mode", 2, {}, ERR_INTERNAL_ERROR, {"reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        teds_hw_test::ScriptedConnection connection;
        connection.results = c.results;
        EXPECT_EQ(access.addressDevice(connection, data, c.multiDrop), c.expected);
        EXPECT_EQ(connection.calls, c.calls);
    }
}

TEST(AddressDevice, ValueBytesLeastSignificantFirst)
{
    const teds_hw_test::TestFamily access;
    teds_hw_test::ScriptedConnection connection;
    EXPECT_EQ(access.writeValueBytes(connection, 0x0123, 2), 0);
    EXPECT_EQ(access.writeTwoBytes(connection, 0xAA, 0xBB), 0);
    EXPECT_EQ(connection.calls, (Calls {"wb 23", "wb 01", "wb AA", "wb BB"}));

    connection.calls.clear();
    // The second write answers -4: that value is returned, the line is reset and the third byte,
    // 0x11, is not sent.
    connection.results["wb"] = {0, -4};
    EXPECT_EQ(access.writeValueBytes(connection, 0x112233, 3), -4);
    EXPECT_EQ(connection.calls, (Calls {"wb 33", "wb 22", "reset"}));
}

class ReadROMCode : public ::testing::Test {
protected:
    int32_t read()
    {
        // The filler byte shows that a failed read empties the output instead of leaving it as it
        // was.
        code = {0xEE};
        return teds_hw_test::TestFamily {}.readROMCode(connection, code);
    }

    std::shared_ptr<teds_hw_test::ScriptedConnection> connection =
        std::make_shared<teds_hw_test::ScriptedConnection>();
    rompagedata_t code;
    const rompagedata_t valid = withCrc({0x2D, 1, 2, 3, 4, 5, 6});
};

// Nine bytes are read though a ROM code has eight, so a code shifted by one byte is still found.
// Bytes 0 to 7 are valid in the first read; after a stray 0x5C bytes 1 to 8 are; in the last read
// neither window passes the CRC.
TEST_F(ReadROMCode, SequenceAndWindows)
{
    connection->bytes = {valid.begin(), valid.end()};
    connection->bytes.push_back(0x99);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(code, valid);
    EXPECT_EQ(connection->calls, (Calls {"reset", "detect", "select A5", "wb 33", "check", "rb", "rb", "rb", "rb", "rb",
                                         "rb", "rb", "rb", "rb", "reset"}));

    connection->bytes = {0x5C};
    connection->bytes.insert(connection->bytes.end(), valid.begin(), valid.end());
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(code, valid);

    connection->bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(read(), ERROR_TEDS_CRC);
    EXPECT_TRUE(code.empty());
}

// The chip bytes are valid in each case, so the failure comes from the scripted step alone. Even a
// failing closing reset discards a code that was read correctly, and is reported as not found.
TEST_F(ReadROMCode, Failures)
{
    struct Case {
        const char* name;
        int presence;
        std::map<std::string, std::deque<int32_t>> results;
        int32_t expected;
    };
    const Case cases[] = {
        {"first reset", 2, {{"reset", {ERROR_TEDS_NOT_FOUND}}}, ERROR_TEDS_NOT_FOUND},
        {"no presence", 1, {}, WARNING_TEDS_NOT_FOUND},
        {"short", 3, {}, ERROR_TEDS_SHORT_WIRE},
        {"status unreadable", 0, {}, ERROR_TEDS_COMMUNICATION},
        {"unexpected presence answer", 7, {}, ERR_INTERNAL_ERROR},
        {"select", 2, {{"select", {-12}}}, -12},
        {"read rom command", 2, {{"wb", {ERROR_TEDS_COMMUNICATION}}}, ERROR_TEDS_COMMUNICATION},
        {"fifth byte", 2, {{"rb", {0, 0, 0, 0, ERR_SET_VALUE}}}, ERR_SET_VALUE},
        {"second reset after good bytes", 2, {{"reset", {0, ERR_GET_VALUE}}}, ERROR_TEDS_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connection = std::make_shared<teds_hw_test::ScriptedConnection>();
        connection->presence = c.presence;
        connection->results = c.results;
        connection->bytes = {valid.begin(), valid.end()};
        EXPECT_EQ(read(), c.expected);
        EXPECT_TRUE(code.empty());
    }

    connection = std::make_shared<teds_hw_test::ScriptedConnection>();
    // Both resets answer with a negative result, which does not stop the read.
    connection->results["reset"] = {-3, -3};
    connection->bytes = {valid.begin(), valid.end()};
    EXPECT_EQ(read(), 0);
}

class ReadROMCodeOnSimBridge : public ::testing::Test, public teds_hw_test::SimBridgeBoard {
protected:
    int32_t read()
    {
        return teds_hw_test::TestFamily {}.readROMCode(teds::makeDS2482Connection(0, kChannelWord), code);
    }
    rompagedata_t code;
};

TEST_F(ReadROMCodeOnSimBridge, OneChipTwoChipsNone)
{
    EXPECT_EQ(read(), WARNING_TEDS_NOT_FOUND);

    const auto chip = std::make_shared<qorin_api_sim::ds2431::Device>(0x0000DEADBEEF);
    bridge->addDevice(0, chip);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(code, rompagedata_t(chip->romId().begin(), chip->romId().end()));
    TEDSData data;
    ASSERT_EQ(teds_hw_test::TestFamily {}.decodeROM(code, data), 0);
    EXPECT_EQ(data.getTEDSType(), teds::kChipDS2431);
    EXPECT_EQ(data.getSerialNumber(), 0x0000DEADBEEFu);

    // Both chips now answer Read ROM at the same time and the line carries the AND of their bits,
    // which fails the CRC here.
    bridge->addDevice(0, std::make_shared<qorin_api_sim::ds2406::Device>(0x000000000077));
    EXPECT_EQ(read(), ERROR_TEDS_CRC);
    EXPECT_TRUE(code.empty());
}

} // namespace rom_code_test
