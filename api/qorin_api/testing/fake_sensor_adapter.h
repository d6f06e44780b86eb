#pragma once

#include "qorin_api/low_level_api/board/if_snx_data.h"

#include <string>

namespace qn_testing {

// Sensor-adapter data as a test sets it: the adapter class is chosen apart from the type code,
// so a test can pair any type with any class.
class FakeSensorAdapter : public IfSNXData {
public:
    enum Family { None, Thermocouple, Voltage, Charge, Rtd };
    FakeSensorAdapter(int type, Family family, float minPhys, float maxPhys)
        : type_(type), family_(family), min_ {minPhys, 0x10000}, max_ {maxPhys, 0x10000}
    {
    }
    void reset() override
    {
        type_ = 0;
        family_ = None;
        min_ = {};
        max_ = {};
    }
    void setType(int type) override { type_ = type; }
    int getType() const override { return type_; }
    bool isThermocouple() const override { return family_ == Thermocouple; }
    bool isVoltageAdapter() const override { return family_ == Voltage; }
    bool isChargeAdapter() const override { return family_ == Charge; }
    bool isRtdAdapter() const override { return family_ == Rtd; }
    void setMinPhysVal(Scalar value) override { min_ = value; }
    Scalar getMinPhysVal() const override { return min_; }
    void setMaxPhysVal(Scalar value) override { max_ = value; }
    Scalar getMaxPhysVal() const override { return max_; }
    void setSerialNumber(const std::string& serial) override { serial_ = serial; }
    std::string getSerialNumber() const override { return serial_; }
    int getPreferredMode() const override { return -1; }

private:
    int type_;
    Family family_;
    Scalar min_;
    Scalar max_;
    std::string serial_;
};

} // namespace qn_testing
