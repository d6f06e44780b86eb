#pragma once

// The sensor-adapter data the decoder fills and the board keeps per channel; and the adapter
// vocabulary (model names, preferred AI modes, adapter classes).

#include "qorin_api/low_level_api/board/if_snx_data.h"

#include <string>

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
