#include "qorin_api/top_level_api/i2c_backend/i2c_access_factory.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_tirvo.h"

#include "qorin_api/low_level_api/tirvo/tirvo_i2c.h"
#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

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
    const std::pair<const char*, int32_t> cases[] = {
        {"QORIN_WISHBONE", 1}, {" \ttirvo\n", 2}, {"None", 3}, {"TIRVO2", 0}, {"", 0}, {"I2C", 0}, {nullptr, 0},
    };
    for (const auto& [text, kind] : cases) {
        SCOPED_TRACE(text != nullptr ? text : "no Devices");
        accessKind(text);
        const auto access = createI2CAccess(0);
        EXPECT_EQ(access != nullptr ? access->accessKind() : 0, kind);
    }
    QorinBoardMgr::DestroyInstance();
    EXPECT_THROW(createI2CAccess(0), std::runtime_error);
    QorinBoardMgr::CreateInstance();
}

TEST_F(I2CAccessBoard, NoneAnswersMinusOneAndTouchesNothing)
{
    I2CAccessNone none(0);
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
    EXPECT_EQ(bus.trace(), "@04000000 S92 00P S93 r0C r80P S93 r5AP @00010000 SE0 04P @00010000 S30 03 FFP");
}

TEST_F(I2CAccessBoard, LegacyRetriesAndTheirOutcomes)
{
    I2CAccessQorinLegacy legacy(0);
    int32_t attempts = 0;
    {
        const chip_test::DevLog log(4);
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

    record().m_opened = 0;
    int16_t word = 0x1234;
    EXPECT_EQ(legacy.readCommandWord(0x49, 0, 0, &word), ERR_BOARD_NOT_OPEN) << "the read's own code";
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(legacy.writeByte(0x49, 0x10000, 0, &attempts), ERR_SET_VALUE);
    EXPECT_EQ(attempts, 11);
}

// The compact system's i2c-dev nodes: each path opens to a descriptor of its own, or fails
// when listed; a read answers the scripted bytes.
class FakeI2cDevNodes : public IfI2cDevSystem {
public:
    FakeI2cDevNodes() : previous_(setI2cDevSystem(this)) {}
    ~FakeI2cDevNodes() override { setI2cDevSystem(previous_); }
    FakeI2cDevNodes(const FakeI2cDevNodes&) = delete;
    FakeI2cDevNodes& operator=(const FakeI2cDevNodes&) = delete;

    int open(const char* path, int) override
    {
        opened.emplace_back(path);
        return failing.count(path) != 0 ? -1 : 100 + static_cast<int>(opened.size());
    }
    int close(int fd) override
    {
        closed.push_back(fd);
        return 0;
    }
    int selectSlave(int fd, unsigned long address) override
    {
        selections.emplace_back(fd, address);
        return 0;
    }
    ssize_t read(int, void* bytes, size_t count) override
    {
        for (size_t i = 0; i < count; ++i)
            static_cast<uint8_t*>(bytes)[i] = i < replies.size() ? replies[i] : 0;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(int, const void*, size_t count) override { return static_cast<ssize_t>(count); }

    std::set<std::string> failing;
    std::vector<uint8_t> replies;
    std::vector<std::string> opened;
    std::vector<int> closed;
    std::vector<std::pair<int, unsigned long>> selections;

private:
    IfI2cDevSystem* previous_;
};

class TirvoAccess : public I2CAccessBoard {
protected:
    ~TirvoAccess() override { DevSetBackendMode(savedMode_); }

    int savedMode_ = DevGetBackendMode();
};

TEST_F(TirvoAccess, BusNodesOpenOnceAndStayOpenOrFailed)
{
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    FakeI2cDevNodes nodes;
    nodes.failing.insert("/dev/i2c-5");
    {
        I2CAccessTirvo tirvo(0);
        int32_t attempts = -1;
        EXPECT_EQ(tirvo.writeByte(0x20, 1, 0x55, &attempts), 0);
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), 0);
        EXPECT_EQ(tirvo.writeByte(0x2E, 12, 0x00), 0);
        for (int i = 0; i < 2; ++i) {
            attempts = -1;
            EXPECT_EQ(tirvo.writeByte(0x20, 5, 0x55, &attempts), 12121212);
            EXPECT_EQ(attempts, 0);
        }
        EXPECT_EQ(nodes.opened, (std::vector<std::string> {"/dev/i2c-1", "/dev/i2c-12", "/dev/i2c-5"}));
        EXPECT_EQ(nodes.selections,
                  (std::vector<std::pair<int, unsigned long>> {{101, 0x20}, {101, 0x20}, {102, 0x2E}}));
    }
    EXPECT_EQ(nodes.closed, (std::vector<int> {101, 102})) << "the failed node is not closed";
}

TEST_F(TirvoAccess, WordReadGivesTheFirstByteAsTheHighOne)
{
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    FakeI2cDevNodes nodes;
    nodes.replies = {0x0C, 0x80};
    I2CAccessTirvo tirvo(0);
    int16_t word = 0;
    EXPECT_EQ(tirvo.readCommandWord(0x49, 1, 0, &word), 0);
    EXPECT_EQ(word, 0x0C80);
    uint8_t byte = 0;
    EXPECT_EQ(tirvo.readByte(0x49, 1, &byte), 0);
    EXPECT_EQ(byte, 0x0C);
}

TEST_F(TirvoAccess, SimulatedBusHasNoRetries)
{
    qn_testing::FakeI2cBus simulated(DEV_BACKEND_SIMULATOR);
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    I2CAccessTirvo tirvo(0);
    int32_t attempts = -1;
    EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), 0);
    simulated.answerReads({0x12, 0x34});
    int16_t word = 0;
    EXPECT_EQ(tirvo.readCommandWord(0x49, 1, 0, &word), 0);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(simulated.trace(), "S40 03 FFP S92 00P S93 r12 r34P");
    ASSERT_FALSE(simulated.calls().empty());
    EXPECT_EQ(simulated.calls().front().operation, "selectI2C");
    EXPECT_EQ(simulated.calls().front().arguments.at(1), 1u) << "the bus number";

    simulated.failNext(1, 1);
    attempts = -1;
    EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), ERR_SET_VALUE);
    EXPECT_EQ(attempts, 1) << "also when the transfer failed";
    simulated.setAnswer("selectI2C", 513);
    EXPECT_EQ(tirvo.writeByte(0x20, 1, 0), 12121212);
}

TEST_F(TirvoAccess, BoardDriverModeHasNoBus)
{
    DevSetBackendMode(DEV_BACKEND_PCI);
    I2CAccessTirvo tirvo(0);
    int32_t attempts = -1;
    EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), ERR_INTERNAL_ERROR);
    EXPECT_EQ(attempts, 0);
    uint8_t byte = 0;
    EXPECT_EQ(tirvo.readByte(0x20, 1, &byte), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.byteCalls(), 0);
}

} // namespace i2c_access_test
