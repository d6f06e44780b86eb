#pragma once

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/sim/i2c_devices/i2c_device_24lcxx.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/sim_device_backend.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/test/e2prom_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace e2prom_test {

// The simulator's device backend with a hand on the I2C bytes: a test answers a byte in the
// chip's place (a busy or broken chip) or lets it through to the simulated chips. Installed
// while it lives.
class SimE2PromBus : public sim::SimDeviceBackend {
public:
    // An answer in place of the bus; nullopt passes the byte on.
    using WriteHook = std::function<std::optional<uint32_t>(uint8_t byte, I2cWriteForm form)>;

    SimE2PromBus() : previous_(setDeviceBackend(DEV_BACKEND_SIMULATOR, this)) {}
    ~SimE2PromBus() override { setDeviceBackend(DEV_BACKEND_SIMULATOR, previous_); }
    SimE2PromBus(const SimE2PromBus&) = delete;
    SimE2PromBus& operator=(const SimE2PromBus&) = delete;

    uint32_t writeByteI2C(void* h, uint8_t data, I2cWriteForm form) override
    {
        ++writes;
        stops += form == I2cWriteForm::noStartStop;
        if (onWrite)
            if (const auto answer = onWrite(data, form))
                return *answer;
        return sim::SimDeviceBackend::writeByteI2C(h, data, form);
    }
    uint32_t readByteI2C(void* h, uint8_t* data, I2cReadForm form) override
    {
        ++reads;
        if (failReads)
            return ApiFailed;
        return sim::SimDeviceBackend::readByteI2C(h, data, form);
    }

    WriteHook onWrite;
    bool failReads = false;
    int writes = 0;
    int reads = 0;
    // Write bytes that close a page: only memory writes send them.
    int stops = 0;

private:
    IfDeviceBackend* previous_;
};

// Simulated boards with their EEPROM chips, the sleeps skipped and the bus not paced.
class SimE2PromTest : public sim_test::SimDevTest {
protected:
    SimE2PromTest()
    {
        QorinConfig::instance().setValue("sleeps/skip", "true");
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        sleeps.setBoardsSimulated(true);
    }
    ~SimE2PromTest() override { QorinConfig::release(); }

    // The 24LC chip of a board behind a channel word.
    std::shared_ptr<I2CDevice_24LCXX> chip(int board, uint32_t channel)
    {
        for (const auto& device : system->getBoardSim(board).i2c().devicesOnBus(channel))
            if (auto eeprom = std::dynamic_pointer_cast<I2CDevice_24LCXX>(device))
                return eeprom;
        ADD_FAILURE() << "no EEPROM on channel " << channel;
        return nullptr;
    }
    // Puts bytes into the chip as if they had always been there.
    void preload(int board, uint32_t channel, const std::vector<uint8_t>& bytes, uint64_t offset = 0)
    {
        ASSERT_TRUE(chip(board, channel)->writeMemory(bytes.data(), offset, bytes.size()));
    }

    // The first bytes of a chip, read back over the bus.
    std::vector<uint8_t> readChip(int board, uint32_t channel, size_t length)
    {
        E2PromAccess_24LCXX access;
        EXPECT_TRUE(access.init(static_cast<unsigned>(board), 0x50, channel, 0));
        auto buffer = bufferOf(std::vector<uint8_t>(length, 0));
        size_t moved = 0;
        EXPECT_TRUE(access.read(buffer, 0, length, &moved));
        return bytesOf(*buffer);
    }

    qn_testing::FakeSleepContext sleeps;
    SimE2PromBus bus;
};

} // namespace e2prom_test
