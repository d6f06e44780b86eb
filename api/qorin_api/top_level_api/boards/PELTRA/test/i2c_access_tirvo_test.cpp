/*
 * Checks the board's I2C access under three backends: device nodes played by a fake, the simulated
 * bus, and a mode in which it has no bus at all. A last test goes through the factory and the
 * family's plugin table instead of building the access directly. The backend mode is global, so
 * each direct test sets it before it builds the access, and the fixture puts the old one back.
 */
#include "qorin_api/top_level_api/boards/PELTRA/i2c_access_tirvo.h"

#include "qorin_api/low_level_api/tirvo/tirvo_i2c.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"
#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_factory.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace i2c_access_tirvo_test {

using namespace i2c;

// The compact system's i2c-dev nodes: each path opens to a descriptor of its own, or fails
// when listed; a read answers the scripted bytes.
class FakeI2cDevNodes : public IfI2cDevSystem {
public:
    // Puts itself in place of the system calls for its lifetime and hands back the previous one at
    // the end. An access built after it is destroyed before it, so its closes still arrive here. A
    // copy would restore twice, hence the deleted copies.
    FakeI2cDevNodes() : previous_(setI2cDevSystem(this)) {}
    ~FakeI2cDevNodes() override { setI2cDevSystem(previous_); }
    FakeI2cDevNodes(const FakeI2cDevNodes&) = delete;
    FakeI2cDevNodes& operator=(const FakeI2cDevNodes&) = delete;

    int open(const char* path, int) override
    {
        opened.emplace_back(path);
        // The descriptor is 100 plus the number of opens so far, failed ones included: the first
        // path gets 101, the second 102.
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
        // Every read starts again at the first scripted byte, and bytes past the script read as 0.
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

class TirvoAccess : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    ~TirvoAccess() override { DevSetBackendMode(savedMode_); }

    // Taken when the fixture is built, before the test body changes the mode.
    int savedMode_ = DevGetBackendMode();
};

TEST_F(TirvoAccess, BusNodesOpenOnceAndStayOpenOrFailed)
{
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    FakeI2cDevNodes nodes;
    nodes.failing.insert("/dev/i2c-5");
    {
        // The inner scope destroys the access while the fake still lives, so that its closes can
        // be checked afterwards.
        I2CAccessTirvo tirvo(0);
        // Starts at -1 so that a count of 0 shows that the call wrote it.
        int32_t attempts = -1;
        EXPECT_EQ(tirvo.writeByte(0x20, 1, 0x55, &attempts), 0);
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), 0);
        EXPECT_EQ(tirvo.writeByte(0x2E, 12, 0x00), 0);
        // The second round shows that a failed node is remembered: its path appears once in the
        // list of opens below.
        for (int i = 0; i < 2; ++i) {
            attempts = -1;
            EXPECT_EQ(tirvo.writeByte(0x20, 5, 0x55, &attempts), 12121212);
            EXPECT_EQ(attempts, 0);
        }
        EXPECT_EQ(nodes.opened, (std::vector<std::string> {"/dev/i2c-1", "/dev/i2c-12", "/dev/i2c-5"}));
        // Two writes to the same address select it twice; the selection is not cached, although
        // the node is.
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
    // 0x0C is shifted up by eight bits and 0x80 fills the low byte.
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
    // Addresses appear shifted left by one with the read bit at the bottom: 0x20 gives 40, 0x49
    // gives 92 for the write and 93 for the read. The word read sends its command, stops, and
    // starts anew to read.
    EXPECT_EQ(simulated.trace(), "S40 03 FFP S92 00P S93 r12 r34P");
    ASSERT_FALSE(simulated.calls().empty());
    EXPECT_EQ(simulated.calls().front().operation, "selectI2C");
    EXPECT_EQ(simulated.calls().front().arguments.at(1), 1u) << "the bus number";

    simulated.failNext(1, 1);
    attempts = -1;
    EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), ERR_SET_VALUE);
    EXPECT_EQ(attempts, 1) << "also when the transfer failed";
    // A bus that cannot be selected gives the same code as a device node that cannot be opened.
    simulated.setAnswer("selectI2C", 513);
    EXPECT_EQ(tirvo.writeByte(0x20, 1, 0), 12121212);
}

TEST_F(TirvoAccess, BoardDriverModeHasNoBus)
{
    DevSetBackendMode(DEV_BACKEND_PCI);
    I2CAccessTirvo tirvo(0);
    int32_t attempts = -1;
    EXPECT_EQ(tirvo.writeCommandByte(0x20, 1, 3, 0xFF, &attempts), ERR_INTERNAL_ERROR);
    // 0 tells a missing bus from a failed transfer, which counts as 1 attempt.
    EXPECT_EQ(attempts, 0);
    uint8_t byte = 0;
    EXPECT_EQ(tirvo.readByte(0x20, 1, &byte), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.byteCalls(), 0);
}

TEST_F(TirvoAccess, TheFamilysRowAnswersItsKindTrimmedInAnyCase)
{
    qn_testing::ScopedBoardPlugins plugins {{peltra_board::boardFamily()}};
    auto doc = std::make_shared<pugi::xml_document>();
    // Blanks, a tab, a newline and lower case around the kind: the lookup has to get past all of
    // them.
    doc->append_child("Board").append_child("BoardSetup").append_child("BaseBoard").append_child("Devices")
        .append_child("I2CAccess").text().set(" \ttirvo\n");
    board().setPropertyDoc(doc);
    const auto access = createI2CAccess(0);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->accessKind(), 2);
}

} // namespace i2c_access_tirvo_test
