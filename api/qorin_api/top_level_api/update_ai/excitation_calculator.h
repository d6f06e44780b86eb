#pragma once

// The DAC word of a requested sensor excitation, interpolated on the line through the two
// factory calibration points around it: the calibration method "CalMethod/<method>" of the
// base EEPROM document lists the calibrated excitation values ("Unit", optional "Min"/"Max",
// "Tag"), "BaseCal/AI<ch>/<table>[@Tag]" the DAC words measured at them. Results are API
// result codes. "Singleton not instantiated" without the board manager.

#include "qorin_api/units/scalar.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace paramupdateai {

// One excitation setting and the DAC word for it.
struct ExcVals {
    Scalar value {0.0F, UNIT_INVALID};
    uint32_t dac = 0;
};

// One calibration point: n of its element ID<n> and its value.
struct CalWindowEntry {
    int32_t id;
    float value;
};

// The widest excitation DAC: words beyond it are cut to it.
inline constexpr uint32_t kExcitationDacMax = 0xFFFF;

class ExcitationCalculator {
public:
    ExcitationCalculator(int32_t unit, std::string method, std::string table)
        : unit_(unit), method_(std::move(method)), table_(std::move(table))
    {
    }

    // *dac for the requested excitation (value kept in the caller's unit; word clamped to
    // 0..kExcitationDacMax, logged) and the calibration method's tag. ERR_INTERNAL_ERROR when no
    // usable calibration is found, for equal calibration values and for texts that are not
    // numbers; dac is then unchanged.
    int calculateDac(int boardno, int channelno, const Scalar* excvu, ExcVals* dac, uint32_t* tag) const;

    int32_t unit() const { return unit_; }
    const std::string& method() const { return method_; }
    const std::string& table() const { return table_; }

private:
    int32_t unit_; // of the calibration tables
    std::string method_;
    std::string table_;
};

// The two calibration points for the request (0 or ERR_INTERNAL_ERROR).
int getExcitationCalData(const ExcitationCalculator& calculator, int boardno, int channelno, const Scalar* excvu,
                         ExcVals* first, ExcVals* second, uint32_t* tag);
// The two points of a method element around the target: for values listed in falling order the
// neighbours around it (the higher first); below all values the last two; above the first value
// the last and the first. 0, or ERR_INTERNAL_ERROR when fewer than two values read.
int getCalValWindow(std::vector<CalWindowEntry>& window, pugi::xml_node table, float target);

} // namespace paramupdateai
