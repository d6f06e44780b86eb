#pragma once

#include "qorin_api/low_level_api/board/board_extras.h"

#include <cstdint>

namespace qn_testing {

// Sensor-adapter data as a test sets it.
class FakeSensorAdapter : public teds::SensorAdapterData {
public:
    enum Family { None, Thermocouple, Voltage, Charge, Rtd };
    FakeSensorAdapter(uint32_t type, Family family, float minPhys, float maxPhys)
        : type_(type), family_(family), min_ {minPhys, 0x10000}, max_ {maxPhys, 0x10000}
    {
    }
    uint32_t getType() const override { return type_; }
    void setType(uint32_t type) { type_ = type; }
    bool isThermocouple() const override { return family_ == Thermocouple; }
    bool isVoltage() const override { return family_ == Voltage; }
    bool isCharge() const override { return family_ == Charge; }
    bool isRTD() const override { return family_ == Rtd; }
    Scalar getMinPhysVal() const override { return min_; }
    Scalar getMaxPhysVal() const override { return max_; }

private:
    uint32_t type_;
    Family family_;
    Scalar min_;
    Scalar max_;
};

} // namespace qn_testing
