#pragma once

// The range calibration of a 73XX power channel whose sensor module carries TEDS template 57.
// Amplifier type 13 (a current-transformer module): of its two range tables the last whose
// displayed maximum covers the channel's amplifier range sets the channel's gain and offset
// registers. Any other type: four range tables become the board's per-range gain and offset
// words (0x380..0x39C), three range thresholds (0x360..0x37C) and the small-range sample
// count (0x358), with the channel's own registers at unity gain and zero offset. Both select
// the channel in the calibration channel register 0x350 first. A table with a property that is
// missing or not a number is skipped ("Malformed TEDS data"), which leaves too few tables.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

namespace power_range_cal {

// One range table: the two-point line (displayed = gain * adc + offset) and its four values.
struct RangeRecord {
    double gain;
    double offset;
    double adc_min_val;
    double adc_max_val;
    double disp_min_val;
    double disp_max_val;
};

struct PowerRangeCalContext {
    int board;
    int channel;
    tagBOARD_AI_CHANNEL_PROP m_ai_prop;
    double m_offset_compensation;
};

// The variant of the template's amplifier type; an API result code.
int writeTemplate57(int board, int channel, pugi::xml_node templ);

// The tables 0..count-1 that are complete, their displayed values shifted by the offset; empty
// when one of them has no ADC span.
std::vector<RangeRecord> readRangeRecords(pugi::xml_node templ, int count, double displayShift);

// The gain register word of a gain: mantissa (524287 is unity) in bits 0..23 after k halvings
// below 30, k in bits 24..31. ERR_INTERNAL_ERROR with 0xFFFFFF for a gain that needs 15
// halvings, is not a number, or is negative.
uint32_t calc_gain_register(double gain, int& error);

// The type-13 step: ERR_INTERNAL_ERROR, nothing written, without exactly two records, without
// a record that covers the range, or for a gain calc_gain_register refuses.
int updateRangeCalData(const PowerRangeCalContext& context, const std::vector<RangeRecord>& records);
// The three thresholds; ERR_INTERNAL_ERROR with fewer than four records, ERR_PARAM_INVALID for
// a range without ADC span (the entries before it stay written).
int writeRangeThresholds(int board, const std::vector<RangeRecord>& records);

} // namespace power_range_cal
