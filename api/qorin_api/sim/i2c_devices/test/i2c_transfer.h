#pragma once

// Byte sequences as the simulated master sends them, with the answer expected for each byte,
// and the state reports of the models as text.

#include "qorin_api/sim/i2c_devices/i2c_device.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace i2c_test {

// A read that must deliver nothing leaves this value in the caller's byte.
constexpr uint8_t kUntouched = 0xA5;

struct Step {
    bool isRead = false;
    uint8_t byte = 0; // written
    bool start = false;
    bool stop = false;
    _drv_return_code answer = ApiSuccess;
    std::optional<uint8_t> delivered; // by a read; none: the caller's byte stays untouched

    Step refused() const
    {
        Step step = *this;
        step.answer = ApiFailed;
        return step;
    }
    Step answering(_drv_return_code expected) const
    {
        Step step = *this;
        step.answer = expected;
        return step;
    }
    Step withStart() const
    {
        Step step = *this;
        step.start = true;
        return step;
    }
    Step withStop() const
    {
        Step step = *this;
        step.stop = true;
        return step;
    }
};

inline Step startByte(uint8_t byte) { return {false, byte, true, false, ApiSuccess, {}}; }
inline Step dataByte(uint8_t byte) { return {false, byte, false, false, ApiSuccess, {}}; }
inline Step stopByte(uint8_t byte) { return {false, byte, false, true, ApiSuccess, {}}; }
inline Step readByte(std::optional<uint8_t> delivered) { return {true, 0, false, false, ApiSuccess, delivered}; }
inline Step readStop(std::optional<uint8_t> delivered) { return {true, 0, false, true, ApiSuccess, delivered}; }

inline void run(IfI2CDevice& device, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.isRead) {
            uint8_t out = kUntouched;
            EXPECT_EQ(device.read(&out, step.start, step.stop), step.answer);
            EXPECT_EQ(out, step.delivered.value_or(kUntouched));
        } else {
            EXPECT_EQ(device.onByte(step.byte, step.start, step.stop), step.answer);
        }
    }
}

// The "Device" element the model writes, unformatted.
inline std::string xmlText(const IfI2CDevice& device)
{
    pugi::xml_document document;
    const pugi::xml_node element = device.toXml(document);
    std::ostringstream text;
    element.print(text, "", pugi::format_raw);
    return text.str();
}

// The "Register" texts of the device's "MemoryDump", read as binary numbers.
inline std::vector<uint32_t> dumpedRegisters(const IfI2CDevice& device)
{
    pugi::xml_document document;
    std::vector<uint32_t> values;
    for (pugi::xml_node reg : device.toXml(document).child("MemoryDump").children("Register"))
        values.push_back(static_cast<uint32_t>(std::stoul(reg.text().get(), nullptr, 2)));
    return values;
}

// The power-on column of a register table.
template <typename Table>
std::vector<uint32_t> powerOnValues(const Table& table)
{
    std::vector<uint32_t> values;
    for (const auto& info : table)
        values.push_back(info.powerOnValue);
    return values;
}

} // namespace i2c_test
