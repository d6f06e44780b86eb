/*
 * Checks which access object the factory makes for a setup text, and how the "none" and FPGA kinds
 * behave. The factory tests put a property document on the board before calling; the transfer
 * tests build the objects directly and read the bus trace. Retry tests script a number of failures
 * and compare the attempt count, the result code and the log.
 */
#include "qorin_api/top_level_api/i2c_backend/i2c_access_factory.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"

#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace i2c_access_test {

using namespace i2c;

class I2CAccessBoard : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // "BoardSetup/BaseBoard/Devices/I2CAccess" with the text; null: no "Devices".
    void accessKind(const char* text)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node base = doc->append_child("Board").append_child("BoardSetup").append_child("BaseBoard");
        if (text != nullptr)
            base.append_child("Devices").append_child("I2CAccess").text().set(text);
        board().setPropertyDoc(doc);
    }
};

TEST_F(I2CAccessBoard, FactoryByKind)
{
    // 0 stands for an empty pointer, which both an unanswered text and a missing element give.
    // "None" shows that letter case is ignored.
    const std::pair<const char*, int32_t> cases[] = {
        {"QORIN_WISHBONE", 1}, {"None", 3}, {"TIRVO2", 0}, {"", 0}, {"I2C", 0}, {nullptr, 0},
    };
    for (const auto& [text, kind] : cases) {
        SCOPED_TRACE(text != nullptr ? text : "no Devices");
        accessKind(text);
        const auto access = createI2CAccess(0);
        EXPECT_EQ(access != nullptr ? access->accessKind() : 0, kind);
    }
    // The board manager is shared by the whole process, so it is created again before the test
    // ends.
    QorinBoardMgr::DestroyInstance();
    EXPECT_THROW(createI2CAccess(0), std::runtime_error);
    QorinBoardMgr::CreateInstance();
}

TEST_F(I2CAccessBoard, NoneAnswersMinusOneAndTouchesNothing)
{
    I2CAccessNone none(0);
    // The 7s are markers: still being there after the calls shows that no output was written.
    int16_t word = 7;
    uint8_t byte = 7;
    int32_t attempts = 7;
    EXPECT_EQ(none.readCommandWord(0x49, 1, 0, &word), -1);
    EXPECT_EQ(none.readByte(0x49, 1, &byte), -1);
    EXPECT_EQ(none.writeByte(0x49, 1, 0, &attempts), -1);
    EXPECT_EQ(none.writeCommandByte(0x49, 1, 0, 0, &attempts), -1);
    EXPECT_EQ(none.writeRegister(0x49, 1, 0, 0), -1);
    EXPECT_EQ(none.accessKind(), 3);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(attempts, 7);
}

TEST_F(I2CAccessBoard, LegacyTransfersOnTheFpgaMaster)
{
    I2CAccessQorinLegacy legacy(0);
    int16_t word = 0;
    // One queue feeds both reads: the first two bytes make the word, the third is for readByte.
    bus.answerReads({0x0C, 0x80, 0x5A});
    EXPECT_EQ(legacy.readCommandWord(0x49, 0x04000000, 0, &word), 0);
    EXPECT_EQ(word, 0x0C80);
    uint8_t byte = 0;
    EXPECT_EQ(legacy.readByte(0x49, 0, &byte), 0);
    EXPECT_EQ(byte, 0x5A);
    int32_t attempts = 0;
    EXPECT_EQ(legacy.writeByte(0x70, 0x10000, 0x04, &attempts), 0);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(legacy.writeRegister(0x18, 0x10000, 3, 0xFF), 0);
    // Reading with word 0 adds no "@", while both writes select again although their word is the
    // same.
    EXPECT_EQ(bus.trace(), "@04000000 S92 00P S93 r0C r80P S93 r5AP @00010000 SE0 04P @00010000 S30 03 FFP");
}

TEST_F(I2CAccessBoard, LegacyRetriesAndTheirOutcomes)
{
    I2CAccessQorinLegacy legacy(0);
    int32_t attempts = 0;
    {
        const chip_test::DevLog log(4);
        // Two failures and then a success make three attempts. The read's log line below counts
        // the failures instead, so it ends in 2.
        bus.failNext(2);
        EXPECT_EQ(legacy.writeByte(0x70, 0x10000, 0x04, &attempts), 0);
        EXPECT_EQ(attempts, 3);
        for (const std::string& line : log.messages())
            EXPECT_EQ(line.find("ok after"), std::string::npos) << "a write's success logs nothing";
        bus.failNext(2);
        uint8_t byte = 0;
        EXPECT_EQ(legacy.readByte(0x49, 0x10000, &byte), 0);
        EXPECT_TRUE(log.hasLineEnding("I2CAccessQorinLegacy::readWord ok after retires: 2"));
    }

    // A zero word cannot be selected: the writes fail, the reads use the channel selected now.
    bus.clearTrace();
    EXPECT_EQ(legacy.writeCommandByte(0x18, 0, 3, 0xFF, &attempts), ERR_SET_VALUE);
    EXPECT_EQ(attempts, 11);
    EXPECT_EQ(bus.trace(), "");

    // With the board closed the read passes on ERR_BOARD_NOT_OPEN, while the write replaces
    // whatever code it got with ERR_SET_VALUE after all 11 attempts. Word 0 keeps the selection
    // out of the read.
    record().m_opened = 0;
    int16_t word = 0x1234;
    EXPECT_EQ(legacy.readCommandWord(0x49, 0, 0, &word), ERR_BOARD_NOT_OPEN) << "the read's own code";
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(legacy.writeByte(0x49, 0x10000, 0, &attempts), ERR_SET_VALUE);
    EXPECT_EQ(attempts, 11);
}

} // namespace i2c_access_test
