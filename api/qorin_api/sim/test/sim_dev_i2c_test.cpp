/*
 * Sends I2C bytes to simulated boards, both through the general device functions and through the
 * simulation's own entry points, and checks that they arrive at the chips of the right board. A
 * transfer selects a bus, opens with a start byte and ends with a byte marked as stop. The handle
 * picks the board, so each board has its own selection, transaction and chip contents. Further
 * tests ask the system about devices on a bus and about the 1-Wire adapters placed when a board
 * opens.
 */
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/sim_dev.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/teds_templates.h"

namespace sim_dev_i2c_test {

using sim_test::handleOf;

constexpr int kFirstEepromWord = 0x02000000;

// The device functions' I2C bytes in backend mode 0, reaching the chips of simulated boards.
class SimDevI2CTest : public sim_test::SimDevTest {
protected:
    SimDevI2CTest()
    {
        // The flag and the configuration are shared by the whole process, which is why the
        // destructor undoes both. Left behind, they would carry over into later tests.
        simulationActive = true;
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
    }
    ~SimDevI2CTest() override
    {
        QorinConfig::release();
        simulationActive = false;
    }

    qn_testing::ScopedTedsTemplates templates;
};

TEST_F(SimDevI2CTest, EepromRoundTripThroughTheDeviceFunctions)
{
    setUpSimulatedBoards({TAT_CAN, TAT_CAN});
    void* h = handleOf(1);
    ASSERT_EQ(DevSelectI2C(h, kFirstEepromWord), ApiSuccess);
    // The two flags are start and stop. The chip address opens the transfer, the next two bytes
    // form memory address 0x0120, and the data goes to 0x0120 and 0x0121; the stop flag on the
    // last byte ends the write.
    EXPECT_EQ(DevWriteByteI2C(h, 0xA0, true, false), ApiSuccess);
    EXPECT_EQ(DevWriteByteI2C(h, 0x01, false, false), ApiSuccess);
    EXPECT_EQ(DevWriteByteI2C(h, 0x20, false, false), ApiSuccess);
    EXPECT_EQ(DevWriteByteI2C(h, 0x5A, false, false), ApiSuccess);
    EXPECT_EQ(DevWriteByteI2C(h, 0xA5, false, true), ApiSuccess);

    // The memory address is sent again without a stop, because the write has moved the chip's
    // position on.
    EXPECT_EQ(DevWriteByteI2C(h, 0xA0, true, false), ApiSuccess);
    EXPECT_EQ(DevWriteByteI2C(h, 0x01, false, false), ApiSuccess);
    EXPECT_EQ(DevWriteByteI2C(h, 0x20, false, false), ApiSuccess);
    // A repeated start with the lowest address bit set turns the transfer to reading while the
    // memory address just sent is kept.
    EXPECT_EQ(DevWriteByteI2C(h, 0xA1, true, false), ApiSuccess);
    uint8_t first = 0;
    uint8_t second = 0;
    EXPECT_EQ(DevReadByteI2C(h, &first, false, false), ApiSuccess);
    // No new address is needed, since the chip steps on after each byte. The stop goes with the
    // last read.
    EXPECT_EQ(DevReadByteI2C(h, &second, false, true), ApiSuccess);
    EXPECT_EQ(first, 0x5A);
    EXPECT_EQ(second, 0xA5);

    // The other board's EEPROM is its own.
    void* other = handleOf(0);
    DevSelectI2C(other, kFirstEepromWord);
    DevWriteByteI2C(other, 0xA0, true, false);
    DevWriteByteI2C(other, 0x01, false, false);
    DevWriteByteI2C(other, 0x20, false, false);
    DevWriteByteI2C(other, 0xA1, true, false);
    EXPECT_EQ(DevReadByteI2C(other, &first, false, true), ApiSuccess);
    // first still held 0x5A from the other board, so the 0 must have been read from this one.
    EXPECT_EQ(first, 0);
}

TEST_F(SimDevI2CTest, EntryPointsRouteByHandle)
{
    setUpSimulatedBoards({TAT_CAN});
    void* h = handleOf(0);
    EXPECT_EQ(simDevSelectI2C(h, kFirstEepromWord), ApiSuccess);
    EXPECT_EQ(system->getBoardSim(0).i2c().selection(), static_cast<uint32_t>(kFirstEepromWord));
    EXPECT_EQ(simDevWriteByteI2CStart(h, 0xA0), ApiSuccess);
    EXPECT_TRUE(system->getBoardSim(0).i2c().transactionActive());
    // The transaction remembers the thread that sent the start byte.
    EXPECT_EQ(system->getBoardSim(0).i2c().transactionOwner(), static_cast<uint64_t>(pthread_self()));
    EXPECT_EQ(simDevWriteByteI2C(h, 0x00), ApiSuccess);
    // Both bytes after the chip address are memory address bytes, so the transfer ends without any
    // data.
    EXPECT_EQ(simDevWriteByteI2CStop(h, 0x00), ApiSuccess);
    EXPECT_FALSE(system->getBoardSim(0).i2c().transactionActive());

    // No board stands behind this handle.
    void* unknown = handleOf(5);
    uint8_t data = 0x77;
    EXPECT_EQ(simDevSelectI2C(unknown, 0), ApiFailed);
    EXPECT_EQ(simDevWriteByteI2CStart(unknown, 0xA0), ApiFailed);
    EXPECT_EQ(simDevReadByteI2C(unknown, &data), ApiFailed);
    EXPECT_EQ(simDevReadByteI2CStop(unknown, &data), ApiFailed);
    // A failed read leaves the caller's byte as it was.
    EXPECT_EQ(data, 0x77);
}

TEST_F(SimDevI2CTest, SystemAnswersForItsBoards)
{
    setUpSimulatedBoards({TAT_CTRL});
    EXPECT_EQ(system->i2cDevicesOnBus(0, 0x01000000).size(), 1u);
    EXPECT_TRUE(system->i2cDevicesOnBus(0, 0x04000000).empty());
    // A missing board, or an extra board that is not set up, gives an empty list here, whereas
    // reading a byte from a missing board fails.
    EXPECT_TRUE(system->i2cDevicesOnBus(3, 0x01000000).empty());
    EXPECT_TRUE(system->i2cDevicesOnBus(sim::QorinSystemSim::extraBoardNumber, 0x01000000).empty());
    uint8_t data = 0;
    EXPECT_EQ(system->i2cReadByte(3, false, true, &data), ApiFailed);
}

TEST_F(SimDevI2CTest, SnxChannelsGetTheirAdapterAtOpen)
{
    boards[0].channelCounts[0] = 4;
    boards[0].aiChannelCount = 4;
    // Filled in before the set-up because the adapters are placed while the board is opened. The
    // two entries differ in case alone, apart from the channel.
    boards[0].simulationInfo.ChannelModules = {{"AI1", "snx-br-acc"}, {"AI2", "SNX-BR-ACC"}};
    setUpSimulatedBoards({TAT_73XX_MULTI});
    sim::QorinI2CSim& i2c = system->getBoardSim(0).i2c();
    // The image table is case-sensitive: the lower-case name places nothing.
    EXPECT_EQ(i2c.findOneWireChannel(1).bridge->getDevice(0), nullptr);
    const auto adapter =
        std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(i2c.findOneWireChannel(2).bridge->getDevice(0));
    ASSERT_NE(adapter, nullptr);
    // The adapter placed at open has its application register locked, as has one set by name
    // later.
    EXPECT_TRUE(adapter->isAppRegisterLocked());

    EXPECT_EQ(system->setOneWireDevice(0, 2, ""), ApiSuccess);
    // An adapter placed at open can be taken off again with an empty name, like any other device.
    EXPECT_EQ(i2c.findOneWireChannel(2).bridge->getDevice(0), nullptr);
    EXPECT_EQ(system->setOneWireDevice(0, 2, "SNX-NONE"), ApiFailed);
    // The board exists but has four analog channels, so there is no place for the device; in the
    // next call the board itself is missing.
    EXPECT_EQ(system->setOneWireDevice(0, 9, "SNX-BR-ACC"), ApiFailed);
    EXPECT_EQ(system->setOneWireDevice(4, 0, "SNX-BR-ACC"), ApiFailed);
}

} // namespace sim_dev_i2c_test
