/*
 * Connects the board's I2C backend to a simulated DS2482, so that tests run the legacy access code
 * down to 1-Wire chip models without hardware. SimBridgeBus passes bytes through both the tracing
 * fake bus and the bridge model. SimBridgeBoard sets up the device table and board manager around
 * it and takes the managers down again. Tests inherit from it, put chips on the bridge and, where
 * channel features matter, call supportTEDS.
 */
#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"

#include <memory>

namespace teds_hw_test {

// The board's I2C bytes, traced as FakeI2cBus traces them, reach the simulator's DS2482 bridge
// model (7-bit address 0x18, one 1-Wire channel).
class SimBridgeBus : public qn_testing::FakeI2cBus {
public:
    SimBridgeBus(int mode, std::shared_ptr<qorin_api_sim::ds2482::Device> bridge)
        : FakeI2cBus(mode), bridge_(std::move(bridge))
    {
    }

    uint32_t writeByteI2C(void* h, uint8_t data, I2cWriteForm form) override
    {
        // The fake bus goes first: if it reports an error, the byte neither reaches the bridge nor
        // counts as a transfer.
        const uint32_t status = FakeI2cBus::writeByteI2C(h, data, form);
        if (status != ApiSuccess)
            return status;
        ++transfers;
        return bridge_->onByte(data, form == I2cWriteForm::startNoStop, form == I2cWriteForm::noStartStop);
    }
    uint32_t readByteI2C(void* h, uint8_t* data, I2cReadForm form) override
    {
        // Counted before the bridge answers, so a read that the bridge refuses counts too.
        ++transfers;
        uint8_t byte = 0;
        if (const uint32_t status = bridge_->read(&byte, false, form == I2cReadForm::noStartStop); status != ApiSuccess)
            return status;
        // The bridge's byte becomes the fake bus's answer, so the base call below delivers it to
        // the caller.
        answerReads({byte});
        return FakeI2cBus::readByteI2C(h, data, form);
    }

    // Byte writes and reads that reached the bus.
    int transfers = 0;

private:
    std::shared_ptr<qorin_api_sim::ds2482::Device> bridge_;
};

// Board 0, open, whose FPGA I2C master reaches a simulated DS2482 through the legacy I2C
// access; sleeps recorded.
class SimBridgeBoard {
public:
    static constexpr uint32_t kChannelWord = 0x00040000;

    // The members are built before this body runs, so the device table and the bus exist when the
    // manager and the backends are created.
    SimBridgeBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
        BackendFactories factories;
        factories.i2cAccess = [](int board) { return std::make_shared<i2c::I2CAccessQorinLegacy>(board); };
        auto set = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        set->createAll(0);
        QorinBoardMgr::instance()->getBoard(0)->setBackends(set);
    }
    // Runs before the members are destroyed, so the managers go while the device table still
    // exists.
    ~SimBridgeBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    // The device table points to handle_ and the destructor takes down global managers, so a copy
    // must not exist.
    SimBridgeBoard(const SimBridgeBoard&) = delete;
    SimBridgeBoard& operator=(const SimBridgeBoard&) = delete;

    // Four AI channels in the mode "Voltage"; the listed ones have the feature "SupportTEDS".
    void supportTEDS(std::initializer_list<int> channels)
    {
        // The listed channel numbers must lie in 0 to 3, the range that the loop below adds.
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        table.record(0).m_acq_prop_used = 1;
        table.record(0).m_channel_counts.ai = 4;
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
        board.setProperties(std::make_shared<Prop::Board>(0));
        for (int c = 0; c < 4; ++c) {
            board.getProperties()->addChannel(c, PropChannelAI);
            table.record(0).m_ai_channels[static_cast<size_t>(c)].Mode = 1;
            prop_util::addChannelMode(board.getProperties(), c, PropChannelAI, "Voltage");
        }
        for (const int c : channels)
            (*prop_util::getChannelModeProperties(board.getProperties(), c, PropChannelAI, "Voltage"))["ChannelFeatures"]
                ->elements.emplace_back(ValueVariant("SupportTEDS"));
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    // Declared before bus, which takes a copy of this pointer when it is built.
    std::shared_ptr<qorin_api_sim::ds2482::Device> bridge = std::make_shared<qorin_api_sim::ds2482::Device>(0x18, 1);
    SimBridgeBus bus {DevGetBackendMode(), bridge};
    qn_testing::FakeSleepContext sleeps;

private:
    // Only its address is used, as a non-null driver handle for board 0.
    int handle_ = 0;
};

} // namespace teds_hw_test
