#pragma once

// The counter settings a mode's defaults give, in loading order, with the element names the
// board documents use ("Treshold_Z" and "Treshold_B" as they are spelled there). Entries
// without an element are passed over: HPFilter B and Z keep their values, Mode_Sub and
// Source_Sub come from the channel's own defaults.

#include "qorin_api/low_level_api/device_table.h"

#include <array>
#include <cstdint>

struct CntDefault {
    int32_t BOARD_CNT_CHANNEL_PROP::*intField;
    float BOARD_CNT_CHANNEL_PROP::*floatField;
    const char* element;
};

inline constexpr std::array<CntDefault, 28> kCntDefaults {{
    {&BOARD_CNT_CHANNEL_PROP::Source_A, nullptr, "Source_A"},
    {&BOARD_CNT_CHANNEL_PROP::Inverted_A, nullptr, "Inverted_A"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Filter_A, "Filter_A"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold_A, "Threshold_A"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger_A, "Retrigger_A"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_A, "HPFilter_Val_A"},
    {&BOARD_CNT_CHANNEL_PROP::Source_Z, nullptr, "Source_Z"},
    {&BOARD_CNT_CHANNEL_PROP::Inverted_Z, nullptr, "Inverted_Z"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Filter_Z, "Filter_Z"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold_Z, "Treshold_Z"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger_Z, "Retrigger_Z"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_Z, nullptr},
    {&BOARD_CNT_CHANNEL_PROP::Source_B, nullptr, "Source_B"},
    {&BOARD_CNT_CHANNEL_PROP::Inverted_B, nullptr, "Inverted_B"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Filter_B, "Filter_B"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold_B, "Treshold_B"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger_B, "Retrigger_B"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_B, nullptr},
    {&BOARD_CNT_CHANNEL_PROP::CountDown, nullptr, "CountDown"},
    {&BOARD_CNT_CHANNEL_PROP::Reset, nullptr, "Reset"},
    {&BOARD_CNT_CHANNEL_PROP::RepeatLastValue, nullptr, "RepeatLastValue"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold, "Threshold"},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger, "ReTrigger"},
    {&BOARD_CNT_CHANNEL_PROP::EncoderMode, nullptr, "EncoderMode"},
    {&BOARD_CNT_CHANNEL_PROP::EncoderReset, nullptr, "EncoderReset"},
    {&BOARD_CNT_CHANNEL_PROP::sampleRateDivider, nullptr, "SampleRateDivider"},
    {&BOARD_CNT_CHANNEL_PROP::Mode_Sub, nullptr, nullptr},
    {&BOARD_CNT_CHANNEL_PROP::Source_Sub, nullptr, nullptr},
}};
