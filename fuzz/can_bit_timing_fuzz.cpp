// The CAN bit-timing parameters document as a client sends it: a text that reads gives a
// record whose written form reads back to the same record; the list form agrees with the
// single form on the first element; nothing throws.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"

#include <cmath>
#include <string>
#include <vector>

QN_FUZZ_TARGET(can_bit_timing)
{
    const std::string text(fuzz::textOf(data, size));
    CANBitTimingRecord timing {};
    const bool read = parseCANBitTimingParameters(text, &timing);
    if (!read)
        return 0;
    FUZZ_CHECK(std::isfinite(timing.SamplePoint));
    // A sample point is a whole number of tenths of a percent.
    const float tenths = timing.SamplePoint * 1000.0F;
    FUZZ_CHECK(std::fabs(tenths - std::round(tenths)) <= std::fabs(tenths) * 1e-6F + 1e-3F);

    std::string written;
    writeCANBitTimingParameters(written, timing, true);
    if (std::fabs(timing.SamplePoint) < 1000.0F) {
        CANBitTimingRecord again {};
        FUZZ_CHECK(parseCANBitTimingParameters(written, &again));
        FUZZ_CHECK(again == timing);
    }
    if (text.find('\0') == std::string::npos) {
        std::vector<CANBitTimingRecord> list;
        if (parseCANBitTimingParametersList(text.c_str(), &list))
            FUZZ_CHECK(!list.empty() && list.front() == timing);
    }
    return 0;
}
