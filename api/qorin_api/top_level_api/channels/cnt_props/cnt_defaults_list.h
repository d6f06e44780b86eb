#pragma once

// The counter settings a mode's defaults give, in loading order, with the element names the
// board documents use ("Treshold_Z" and "Treshold_B" as they are spelled there). Entries
// without an element are passed over: HPFilter B and Z keep their values, Mode_Sub and
// Source_Sub come from the channel's own defaults.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"

#include <array>
#include <cstdint>

struct CntDefault {
    int32_t BOARD_CNT_CHANNEL_PROP::*intField;
    float BOARD_CNT_CHANNEL_PROP::*floatField;
    const char* element;
};

inline constexpr std::array<CntDefault, 28> kCntDefaults {{
    {&BOARD_CNT_CHANNEL_PROP::Source_A, nullptr, cntelement::Source_A},
    {&BOARD_CNT_CHANNEL_PROP::Inverted_A, nullptr, cntelement::Inverted_A},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Filter_A, cntelement::Filter_A},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold_A, cntelement::Threshold_A},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger_A, cntelement::Retrigger_A},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_A, cntelement::HPFilter_Val_A},
    {&BOARD_CNT_CHANNEL_PROP::Source_Z, nullptr, cntelement::Source_Z},
    {&BOARD_CNT_CHANNEL_PROP::Inverted_Z, nullptr, cntelement::Inverted_Z},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Filter_Z, cntelement::Filter_Z},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold_Z, cntelement::Treshold_Z},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger_Z, cntelement::Retrigger_Z},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_Z, nullptr},
    {&BOARD_CNT_CHANNEL_PROP::Source_B, nullptr, cntelement::Source_B},
    {&BOARD_CNT_CHANNEL_PROP::Inverted_B, nullptr, cntelement::Inverted_B},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Filter_B, cntelement::Filter_B},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold_B, cntelement::Treshold_B},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger_B, cntelement::Retrigger_B},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_B, nullptr},
    {&BOARD_CNT_CHANNEL_PROP::CountDown, nullptr, cntelement::CountDown},
    {&BOARD_CNT_CHANNEL_PROP::Reset, nullptr, cntelement::Reset},
    {&BOARD_CNT_CHANNEL_PROP::RepeatLastValue, nullptr, cntelement::RepeatLastValue},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::Threshold, cntelement::Threshold},
    {nullptr, &BOARD_CNT_CHANNEL_PROP::ReTrigger, cntelement::ReTrigger},
    {&BOARD_CNT_CHANNEL_PROP::EncoderMode, nullptr, cntelement::EncoderMode},
    {&BOARD_CNT_CHANNEL_PROP::EncoderReset, nullptr, cntelement::EncoderReset},
    {&BOARD_CNT_CHANNEL_PROP::sampleRateDivider, nullptr, cntelement::SampleRateDivider},
    {&BOARD_CNT_CHANNEL_PROP::Mode_Sub, nullptr, nullptr},
    {&BOARD_CNT_CHANNEL_PROP::Source_Sub, nullptr, nullptr},
}};
