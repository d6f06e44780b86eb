#pragma once

// Shared parts of the I2C master tests: a chip that records what reaches it, and the pacing
// switched off (simulated driver, "i2c_sim/limit_speed" false) for tests that are not about it.

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/sim/i2c_devices/i2c_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace i2c_master_test {

class RecordingChip final : public IfI2CDevice {
public:
    struct Access {
        char kind; // 'w' byte written, 'r' byte read
        uint8_t byte;
        bool start;
        bool stop;
        int64_t time;
    };

    explicit RecordingChip(uint8_t address, uint8_t answer = 0, std::function<int64_t()> clock = {})
        : address_(address), answer_(answer), clock_(std::move(clock))
    {
    }

    pugi::xml_node toXml(pugi::xml_node) const override { return {}; }
    bool setAddress(uint8_t address) override
    {
        address_ = address;
        return true;
    }
    uint8_t address() const override { return address_; }
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override
    {
        accesses.push_back({'w', byte, start, stop, now()});
        return ApiSuccess;
    }
    _drv_return_code read(uint8_t* out, bool start, bool stop) override
    {
        accesses.push_back({'r', 0, start, stop, now()});
        *out = answer_;
        return ApiSuccess;
    }

    std::vector<Access> accesses;

private:
    int64_t now() const { return clock_ ? clock_() : 0; }

    uint8_t address_;
    uint8_t answer_;
    std::function<int64_t()> clock_;
};

class UnpacedTest : public ::testing::Test {
protected:
    UnpacedTest()
    {
        simulationActive = true;
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
    }
    ~UnpacedTest() override
    {
        simulationActive = false;
        QorinConfig::release();
    }
};

} // namespace i2c_master_test
