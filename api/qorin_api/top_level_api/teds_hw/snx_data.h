#pragma once

// What the system keeps about a sensor adapter once its TEDS is decoded: type, serial number
// text and the input range it declares; and the adapter vocabulary (model names, preferred AI
// modes, adapter classes).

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

class SNXData final : public IfSNXData {
public:
    void reset() override;
    void setType(int type) override { type_ = type; }
    int getType() const override { return type_; }
    bool isThermocouple() const override;
    bool isVoltageAdapter() const override;
    bool isChargeAdapter() const override;
    bool isRtdAdapter() const override;
    void setMinPhysVal(Scalar value) override { min_ = value; }
    Scalar getMinPhysVal() const override { return min_; }
    void setMaxPhysVal(Scalar value) override { max_ = value; }
    Scalar getMaxPhysVal() const override { return max_; }
    void setSerialNumber(const std::string& serial) override { serial_ = serial; }
    std::string getSerialNumber() const override { return serial_; }
    int getPreferredMode() const override;

private:
    int type_ = 0;
    std::string serial_;
    Scalar min_;
    Scalar max_;
};

// The model name of an adapter type; "UNKNOWN TEDS OR SNX" outside the table.
const char* snxModelName(int type);
// The AI mode name of the adapter's preferred mode; "UNKNOWN SNX MODE" without one.
std::string snxPreferredModeName(const IfSNXData& adapter);
