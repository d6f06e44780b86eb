#pragma once

// What the system keeps about a sensor adapter once its TEDS is decoded: type, serial number
// text and the input range it declares. The board keeps one per analog-input channel.

#include "qorin_api/units/scalar.h"

#include <string>

class IfSNXData {
public:
    virtual ~IfSNXData() = default;
    // Type 0 and no range; the serial number text stays.
    virtual void reset() = 0;
    virtual void setType(int type) = 0;
    virtual int getType() const = 0;
    virtual bool isThermocouple() const = 0;
    virtual bool isVoltageAdapter() const = 0;
    virtual bool isChargeAdapter() const = 0;
    virtual bool isRtdAdapter() const = 0;
    virtual void setMinPhysVal(Scalar value) = 0;
    virtual Scalar getMinPhysVal() const = 0;
    virtual void setMaxPhysVal(Scalar value) = 0;
    virtual Scalar getMaxPhysVal() const = 0;
    virtual void setSerialNumber(const std::string& serial) = 0;
    virtual std::string getSerialNumber() const = 0;
    // The AI mode code the adapter type prefers; -1 for none.
    virtual int getPreferredMode() const = 0;
};
