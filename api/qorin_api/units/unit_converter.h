#pragma once

#include <cstdint>
#include <memory>

namespace units {

// Turns values between a unit and the reference unit of its kind.
class GenericUnitConverter {
public:
    virtual bool toBase(double value, double& result) const = 0;
    virtual bool toBase(int64_t value, int64_t& result) const = 0;
    virtual bool fromBase(double value, double& result) const = 0;
    virtual bool fromBase(int64_t value, int64_t& result) const = 0;
    virtual ~GenericUnitConverter() = default;
};

// value in the unit = value in the reference unit * scale + offset. The int64 forms compute
// in double and truncate toward zero; they answer false, leaving result alone, when that is
// not finite or does not fit in 64 bits. The double forms always answer true.
class ScaleOffsetUnitConverter final : public GenericUnitConverter {
public:
    ScaleOffsetUnitConverter(double scale, double offset) : scale_(scale), offset_(offset) {}

    // One allocation for the converter and its shared owner count.
    static std::shared_ptr<const ScaleOffsetUnitConverter> create(double scale, double offset);

    double scale() const { return scale_; }
    double offset() const { return offset_; }

    bool toBase(double value, double& result) const override;
    bool toBase(int64_t value, int64_t& result) const override;
    bool fromBase(double value, double& result) const override;
    bool fromBase(int64_t value, int64_t& result) const override;

private:
    double scale_;
    double offset_;
};

// Temperature scales against the Kelvin.
std::shared_ptr<const ScaleOffsetUnitConverter> celsiusConverter();
std::shared_ptr<const ScaleOffsetUnitConverter> fahrenheitConverter();

} // namespace units
