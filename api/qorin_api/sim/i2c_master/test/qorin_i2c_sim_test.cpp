#include "qorin_api/sim/i2c_master/qorin_i2c_sim.h"

#include "qorin_api/sim/i2c_devices/mcp4725.h"
#include "qorin_api/sim/i2c_devices/pca9546.h"
#include "qorin_api/sim/i2c_master/test/i2c_master_test_support.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_bar_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/log_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorin_i2c_sim_test {

using i2c_master_test::RecordingChip;
using sim::QorinI2CSim;

constexpr uint32_t kBoardBusWord = 0x04000000; // bus key 0x400

// What attachBoard needs of a board simulation.
struct TestSystem {
    void setOneWireDevice(int, int, const std::string&) {}
};
struct TestBoard {
    TestBoard() { bars_.init(0); }
    sim::QorinBarSim& bars() { return bars_; }
    uint32_t boardNumber() const { return 0; }
    TestSystem* system() { return &system_; }

    sim::QorinBarSim bars_;
    TestSystem system_;
};

class QorinI2CSimTest : public i2c_master_test::UnpacedTest {
protected:
    QorinI2CSimTest()
    {
        boards[0].type = TAT_CAN;
        i2c.bind(0, {});
    }

    std::shared_ptr<RecordingChip> addChip(uint32_t bus, uint8_t address, uint8_t answer = 0)
    {
        auto chip = std::make_shared<RecordingChip>(address, answer);
        i2c.addDevice(bus, chip);
        return chip;
    }

    qn_testing::FakeBoardAccess boards;
    QorinI2CSim i2c;
};

TEST_F(QorinI2CSimTest, EveryChipOfTheSelectedBusSeesEveryByte)
{
    auto a = addChip(0x400, 0x10);
    auto b = addChip(0x400, 0x11);
    auto other = addChip(0x200, 0x12);
    EXPECT_EQ(i2c.i2cClockSelect(kBoardBusWord, 1), ApiSuccess);
    EXPECT_EQ(i2c.i2cWriteByte(true, false, 0x20, 7), ApiSuccess);
    EXPECT_TRUE(i2c.transactionActive());
    EXPECT_EQ(i2c.transactionOwner(), 7u);
    EXPECT_EQ(i2c.i2cWriteByte(false, true, 0x5A, 7), ApiSuccess);
    EXPECT_FALSE(i2c.transactionActive());
    EXPECT_EQ(i2c.selection(), kBoardBusWord);
    for (const auto& chip : {a, b}) {
        ASSERT_EQ(chip->accesses.size(), 2u);
        EXPECT_EQ(chip->accesses[0].byte, 0x20);
        EXPECT_TRUE(chip->accesses[0].start);
        EXPECT_FALSE(chip->accesses[0].stop);
        EXPECT_EQ(chip->accesses[1].byte, 0x5A);
        EXPECT_TRUE(chip->accesses[1].stop);
    }
    EXPECT_TRUE(other->accesses.empty());
}

TEST_F(QorinI2CSimTest, StartWithStopIsRefusedBeforeAnyChip)
{
    auto chip = addChip(0x400, 0x10);
    i2c.i2cClockSelect(kBoardBusWord, 1);
    EXPECT_EQ(i2c.i2cWriteByte(true, true, 0x20, 1), ApiFailed);
    EXPECT_TRUE(chip->accesses.empty());
    EXPECT_FALSE(i2c.transactionActive());

    i2c.i2cWriteByte(true, false, 0x20, 1);
    EXPECT_EQ(i2c.i2cWriteByte(true, true, 0x21, 2), ApiFailed);
    EXPECT_TRUE(i2c.transactionActive());
    EXPECT_EQ(i2c.transactionOwner(), 1u);
}

TEST_F(QorinI2CSimTest, ReadsNeverStartAndLastAnsweringChipWins)
{
    auto first = addChip(0x400, 0x10, 0x11);
    auto second = addChip(0x400, 0x12, 0x22);
    i2c.i2cClockSelect(kBoardBusWord, 1);
    uint8_t data = 0x55;
    EXPECT_EQ(i2c.i2cReadByte(true, false, &data), ApiFailed);
    EXPECT_EQ(data, 0x55);
    EXPECT_TRUE(first->accesses.empty());

    i2c.i2cWriteByte(true, false, 0x21, 1);
    EXPECT_EQ(i2c.i2cReadByte(false, true, &data), ApiSuccess);
    EXPECT_EQ(data, 0x22);
    EXPECT_FALSE(i2c.transactionActive());
    ASSERT_EQ(first->accesses.size(), 2u);
    EXPECT_EQ(first->accesses[1].kind, 'r');
    EXPECT_FALSE(first->accesses[1].start);
    EXPECT_TRUE(first->accesses[1].stop);
}

TEST_F(QorinI2CSimTest, ReadOnABusWithoutChipsGivesZero)
{
    i2c.i2cClockSelect(0x00010000, 1);
    uint8_t data = 0x55;
    EXPECT_EQ(i2c.i2cReadByte(false, false, &data), ApiSuccess);
    EXPECT_EQ(data, 0);
}

TEST_F(QorinI2CSimTest, SelectionStaysDuringATransaction)
{
    addChip(0x400, 0x10);
    i2c.i2cClockSelect(kBoardBusWord, 1);
    i2c.i2cWriteByte(true, false, 0x20, 1);
    EXPECT_EQ(i2c.i2cClockSelect(0x02000000, 1), ApiSuccess);
    EXPECT_EQ(i2c.selection(), kBoardBusWord);
    uint8_t data = 0;
    i2c.i2cReadByte(false, true, &data);
    EXPECT_EQ(i2c.i2cClockSelect(0x02000000, 1), ApiSuccess);
    EXPECT_EQ(i2c.selection(), 0x02000000u);
}

TEST_F(QorinI2CSimTest, AnAddressNoChipAcknowledgesEndsTheTransaction)
{
    auto chip = addChip(0x400, 0x10);
    addChip(0x200, 0x11);
    i2c.i2cClockSelect(kBoardBusWord, 1);
    EXPECT_EQ(i2c.i2cWriteByte(true, false, 0x22, 3), ApiI2CNoAckSeen) << "0x11 sits on another bus";
    EXPECT_FALSE(i2c.transactionActive());
    ASSERT_EQ(chip->accesses.size(), 1u) << "the chips still see the address byte";
    EXPECT_EQ(i2c.i2cWriteByte(false, true, 0x5A, 3), ApiSuccess) << "data bytes carry no address";
    EXPECT_EQ(i2c.i2cWriteByte(true, false, 0x21, 3), ApiSuccess) << "a read address of the chip";
    EXPECT_TRUE(i2c.transactionActive());

    i2c.i2cWriteByte(false, true, 0, 3);
    i2c.i2cClockSelect(0x00010000, 1);
    EXPECT_EQ(i2c.i2cWriteByte(true, false, 0x20, 3), ApiI2CNoAckSeen) << "a bus without chips";
}

// Which address bytes are acknowledged on a bus holding a multiplexer and a DAC.
TEST_F(QorinI2CSimTest, AcknowledgedAddressesBehindAMultiplexer)
{
    auto mux = std::make_shared<qorin_api_sim::pca9546::Device>(0x70);
    auto expander = std::make_shared<RecordingChip>(0x20);
    mux->attachToChannel(1, expander);
    i2c.addDevice(0x400, mux);
    auto dac = std::make_shared<qorin_api_sim::mcp4725::Device>(false, false);
    dac->setAddress(0x60);
    i2c.addDevice(0x400, dac);
    i2c.i2cClockSelect(kBoardBusWord, 1);

    const auto written = [&](uint8_t addressByte) {
        const uint32_t status = i2c.i2cWriteByte(true, false, addressByte, 1);
        i2c.i2cWriteByte(false, true, 0x02, 1); // enable channel 1 when the multiplexer is addressed
        return status;
    };
    EXPECT_EQ(written(0x40), ApiI2CNoAckSeen) << "behind a channel not enabled yet";
    EXPECT_EQ(written(0xE0), ApiSuccess) << "the multiplexer";
    EXPECT_EQ(written(0x40), ApiSuccess) << "behind the enabled channel";
    EXPECT_EQ(written(0xC0), ApiSuccess) << "the DAC";
    EXPECT_EQ(written(0x00), ApiSuccess) << "the general call the DAC answers";
    EXPECT_EQ(written(0x42), ApiI2CNoAckSeen) << "no chip at 0x21";
}

TEST_F(QorinI2CSimTest, BusKeyOfASelectionWord)
{
    auto chip = addChip(0x40, 0x10);
    const QorinI2CSim::DeviceList only {chip};
    EXPECT_EQ(i2c.devicesOnBus(0x00400000), only);
    EXPECT_EQ(i2c.devicesOnBus(0xF0400000), only); // bits above 27 do not count
    EXPECT_EQ(i2c.devicesOnBus(0x0040FFFF), only);
    EXPECT_TRUE(i2c.devicesOnBus(0x40).empty());
    // Without a selection bytes go to key 0xFFF, where nothing is filed.
    EXPECT_TRUE(i2c.selectedDevices().empty());

    boards[0].type = TAT_PELTRA;
    EXPECT_TRUE(i2c.devicesOnBus(0x00400000).empty());
    EXPECT_EQ(i2c.devicesOnBus(0x40), only);
}

TEST_F(QorinI2CSimTest, FilingRules)
{
    i2c.addDevice(0x10, std::make_shared<RecordingChip>(0));
    EXPECT_TRUE(i2c.devicesOnBus(0x10 << 16).empty());

    auto a = addChip(0x10, 0x20);
    auto b = addChip(0x10, 0x21);
    auto replacement = addChip(0x10, 0x20);
    auto elsewhere = addChip(0x20, 0x20);
    EXPECT_EQ(i2c.devicesOnBus(0x10 << 16), (QorinI2CSim::DeviceList {b, replacement}));
    EXPECT_EQ(i2c.devicesOnBus(0x20 << 16), (QorinI2CSim::DeviceList {elsewhere}));

    i2c.removeDevice(0x10, 0);
    i2c.removeDevice(0x10, 0x22);
    EXPECT_EQ(i2c.devicesOnBus(0x10 << 16).size(), 2u);
    i2c.removeDevice(0x10, 0x21);
    EXPECT_EQ(i2c.devicesOnBus(0x10 << 16), (QorinI2CSim::DeviceList {replacement}));
}

TEST_F(QorinI2CSimTest, OneWireChannelTable)
{
    auto bridge = std::make_shared<qorin_api_sim::ds2482::Device>(0x18, 8);
    auto other = std::make_shared<qorin_api_sim::ds2482::Device>(0x18, 1);
    i2c.setOneWireChannel(3, bridge, 5);
    EXPECT_EQ(i2c.findOneWireChannel(3).bridge, bridge);
    EXPECT_EQ(i2c.findOneWireChannel(3).bridgeChannel, 5u);
    i2c.setOneWireChannel(3, other, 0);
    EXPECT_EQ(i2c.findOneWireChannel(3).bridge, other);
    EXPECT_EQ(i2c.findOneWireChannel(4).bridge, nullptr);
    EXPECT_EQ(i2c.findOneWireChannel(4).bridgeChannel, 0u);
    // Binding again empties both tables and files the common chips.
    i2c.bind(0, {});
    EXPECT_EQ(i2c.findOneWireChannel(3).bridge, nullptr);
    EXPECT_EQ(i2c.devicesOnBus(0x100 << 16).size(), 1u);
}

TEST_F(QorinI2CSimTest, RegisterWritesSelectTheBus)
{
    TestBoard board;
    i2c.attachBoard(&board);
    auto chip = addChip(0x400, 0x10);
    board.bars().writeRegister(1, 0x50, kBoardBusWord, true);
    EXPECT_EQ(i2c.selection(), kBoardBusWord);
    EXPECT_EQ(i2c.selectedDevices().back(), chip); // behind the board's PCA9554
    board.bars().writeRegister(1, 0x54, 0x12345678, true);
    EXPECT_EQ(i2c.selection(), kBoardBusWord);
    board.bars().writeRegister(1, 0x50, 0x00010000, false); // no observer call
    EXPECT_EQ(i2c.selection(), kBoardBusWord);
}

// Pacing against a fake clock that moves one microsecond per reading.
TEST(QorinI2CSimPacing, EveryChipAccessWaitsItsSpacing)
{
    qn_testing::FakeBoardAccess boards;
    boards[0].type = TAT_CAN;
    int64_t now = 0;
    auto clock = [&now] { return now += 1000; };
    QorinI2CSim i2c;
    i2c.setSteadyClock(clock);
    i2c.bind(0, {});
    std::vector<std::shared_ptr<RecordingChip>> chips;
    for (uint8_t address : {0x10, 0x11, 0x12}) {
        chips.push_back(std::make_shared<RecordingChip>(address, 0, clock));
        i2c.addDevice(0x400, chips.back());
    }
    i2c.i2cClockSelect(kBoardBusWord, 1);
    i2c.i2cWriteByte(true, false, 0x20, 1);
    i2c.i2cWriteByte(false, true, 0x21, 1);

    std::vector<int64_t> times;
    for (int byte = 0; byte < 2; ++byte)
        for (const auto& chip : chips)
            times.push_back(chip->accesses.at(static_cast<size_t>(byte)).time);
    ASSERT_EQ(times.size(), 6u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], QorinI2CSim::minSpacingUs * 1000) << i;
    QorinConfig::release();
}

TEST(QorinI2CSimPacing, OffOnlyForTheSimulatedDriverWithTheSwitchOff)
{
    qn_testing::FakeBoardAccess boards;
    boards[0].type = TAT_CAN;
    int64_t readings = 0;
    QorinI2CSim i2c;
    i2c.setSteadyClock([&readings] { return ++readings * 1000; });
    i2c.bind(0, {});
    i2c.addDevice(0x400, std::make_shared<RecordingChip>(0x10));
    i2c.i2cClockSelect(kBoardBusWord, 1);

    const struct {
        bool simulated;
        const char* limit;
        bool paced;
    } cases[] = {{true, "false", false}, {true, "true", true}, {false, "false", true}, {false, "true", true}};
    for (const auto& c : cases) {
        simulationActive = c.simulated;
        QorinConfig::instance().setValue("i2c_sim/limit_speed", c.limit);
        const int64_t before = readings;
        i2c.i2cWriteByte(false, false, 0x20, 1);
        EXPECT_EQ(readings - before > 100, c.paced) << c.simulated << c.limit;
    }
    simulationActive = false;
    QorinConfig::release();
}

class QorinI2CSimLog : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        simulationActive = true;
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        boards[0].type = TAT_CAN;
        i2c.bind(0, {});
    }
    void TearDown() override
    {
        simulationActive = false;
        QorinConfig::release();
    }

    qn_testing::FakeBoardAccess boards;
    QorinI2CSim i2c;
};

TEST_F(QorinI2CSimLog, ErrorsCarryTheEntryText)
{
    uni::log::setLogLevel(uni::log::LogOnError);
    uint8_t data = 0;
    EXPECT_EQ(i2c.i2cWriteByte(false, false, 5, 1), ApiSuccess);
    EXPECT_EQ(i2c.i2cReadByte(false, false, &data), ApiSuccess);
    i2c.i2cClockSelect(kBoardBusWord, 1);
    i2c.i2cWriteByte(true, false, 0x74, 1); // the board bus's port expander
    i2c.i2cClockSelect(0xFFFFFFFF, 0);
    EXPECT_EQ(i2c.selection(), kBoardBusWord);
    i2c.i2cWriteByte(false, true, 0x20, 1); // no error, no trace
    EXPECT_EQ(log_test::messages(devLog),
              (std::vector<std::string> {
                  "Entering i2cWriteByte( bool bstart = false, bool bstop = false, uint8 data = 5,) : "
                  "Error: No I2C Clock Source set",
                  "... exiting i2cWriteByte.",
                  "Entering i2cReadByte( bool bstart = false, bool bstop = false,) : Error: No I2C Clock Source set",
                  "... exiting i2cReadByte.",
                  "Entering i2cClockSelect( uint32 chan_sel = -1, uint32 clock_400_kHz = 0,) : "
                  "Error: Reset of clocksource during a I2C transaction",
                  "... exiting i2cClockSelect.",
              }));
}

TEST_F(QorinI2CSimLog, WbRegisterOnlyLogs)
{
    TestBoard board;
    i2c.attachBoard(&board);
    uni::log::setLogLevel(4);
    board.bars().writeRegister(1, 0x54, 0xAB, true);
    EXPECT_EQ(i2c.selection(), QorinI2CSim::noSelection);
    EXPECT_EQ(log_test::messages(devLog),
              (std::vector<std::string> {
                  "Entering onWBRegChanged( uint32 barIndex = 1, uint32 offset = 0x00000054,) : - uint32 data = "
                  "0x000000AB,",
                  "Error: Accessed I2C_WB_REG from userspace",
                  "... exiting onWBRegChanged.",
              }));
}

} // namespace qorin_i2c_sim_test
