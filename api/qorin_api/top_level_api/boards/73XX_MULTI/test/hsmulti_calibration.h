#pragma once

// The factory calibration of a high-speed multi-input board as the tests give it: the
// excitation voltage 0..24 V over words 0..48000 (2000 a volt); the excitation current in two
// ranges, the normal one (tag 0, above 20 mA) 20..100 mA over words 10000..50000 (500 a mA)
// and the low one (tag 1, up to 20 mA) 0..20 mA over 0..40000; the IEPE current 0..10 mA over
// 0..10000; the bridge shunt 0..1000 uA over 0..4000.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <string>

namespace hsmulti_test {

inline constexpr uint32_t kIndicatorWord = 0x4000000;
inline constexpr uint32_t kVolt = 0x10000;
inline constexpr uint32_t kMilliampere = 0x21003;

inline constexpr const char* kCalMethod =
    "<AI_ExcVoltage Unit='V' Tag='0'><ID0>24</ID0><ID1>0</ID1></AI_ExcVoltage>"
    "<AI_ExcCur Unit='mA' Min='20' Max='1000' Tag='0'><ID0>100</ID0><ID1>20</ID1></AI_ExcCur>"
    "<AI_ExcCur Unit='mA' Min='-1' Max='20' Tag='1'><ID0>20</ID0><ID1>0</ID1></AI_ExcCur>"
    "<AI_IEPEExcCur Unit='mA' Tag='1'><ID0>10</ID0><ID1>0</ID1></AI_IEPEExcCur>"
    "<AI_BridgeShunt Unit='uA' Tag='1'><ID0>1000</ID0><ID1>0</ID1></AI_BridgeShunt>";

// Every channel the same.
inline std::string baseCal()
{
    std::string text;
    for (int c = 0; c < 8; ++c) {
        const std::string ai = "AI" + std::to_string(c);
        text += "<" + ai + ">" + "<ExcVoltage Tag='0'><ID0>48000</ID0><ID1>0</ID1></ExcVoltage>" +
                "<ExcCur Tag='0'><ID0>50000</ID0><ID1>10000</ID1></ExcCur>" +
                "<ExcCur Tag='1'><ID0>40000</ID0><ID1>0</ID1></ExcCur>" +
                "<IEPEExcCur Tag='1'><ID0>10000</ID0><ID1>0</ID1></IEPEExcCur>" +
                "<BridgeShunt Tag='1'><ID0>4000</ID0><ID1>0</ID1></BridgeShunt>" + "</" + ai + ">";
    }
    return text;
}

inline void setExcitation(tagBOARD_AI_CHANNEL_PROP& channel, float value, uint32_t unit)
{
    channel.Excitation = value;
    channel.ExcitationUnit = unit;
}

} // namespace hsmulti_test
