#include "qorin_api/top_level_api/channels/ai_props/ai_hardware_info_getters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

#include <cstdio>

namespace ai_hardware_info_getters {

using namespace ai_channel_access;

// A stored number, or the not-used marker's name.
int32_t numberOrNotUsed(int32_t nBoardNo, int32_t nChannelNo, uint32_t tagBOARD_AI_CHANNEL_PROP::*member,
                        std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const uint32_t value = storedChannel(nBoardNo, nChannelNo).*member;
    sval = value == kNotUsedCode ? GetAIEnumText(static_cast<int32_t>(kNotUsedCode), 0) : std::to_string(value);
    return 0;
}

// Full scale of a sample resolution; 0 for one the boards do not deliver.
double fullScale(uint32_t bits)
{
    switch (bits) {
    case 16:
        return 65535.0;
    case 24:
        return 16777215.0;
    case 32:
        return 4294967295.0;
    default:
        return 0.0;
    }
}

} // namespace ai_hardware_info_getters

int32_t GetChannelPropAiAdcMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    return numberOrNotUsed(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::adcmode, sval);
}

int32_t GetChannelPropAiAdcMaxSampleRate_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    return numberOrNotUsed(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::adcmaxsamplerate, sval);
}

int32_t GetChannelPropAiModuleSerialNumber_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    return numberOrNotUsed(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::moduleserialnumber, sval);
}

int32_t GetChannelPropAiAdcPhaseCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const float phase = storedChannel(nBoardNo, nChannelNo).adcphasecompensation;
    if (phase == kNotUsedFloat) {
        sval = GetAIEnumText(static_cast<int32_t>(kNotUsedCode), 0);
        return 0;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(phase));
    sval = text;
    Prop::Board* properties = QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
    const ValueVariant* unit = prop_util::getChannelModeAttribute(properties, nChannelNo, PropChannelAI,
                                                                  modeName(nBoardNo, nChannelNo),
                                                                  "adcphasecompensation", "Unit");
    if (unit != nullptr)
        sval += unit->toString();
    return 0;
}

int32_t GetChannelPropAiScaleValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listV, 4);
    QorinBoardMgr* manager = QorinBoardMgr::instance();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const QorinBoard* board = manager->getBoard(nBoardNo);
    // A number without a board object has no record to read.
    if (board == nullptr || board->getDeviceRecord() == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const QorinDeviceRecord& record = *board->getDeviceRecord();
    const double divisor = fullScale(record.m_sample_rates.at(0).resolution);
    if (divisor == 0.0) {
        sval.clear();
        return ERR_INVALID_VALUE;
    }
    const tagBOARD_AI_CHANNEL_PROP& stored = record.m_ai_channels[static_cast<size_t>(nChannelNo)];
    const double step = (static_cast<double>(stored.RangeMax) - static_cast<double>(stored.RangeMin)) / divisor;
    sval = FormatAIPropValueDouble(UNIT_INVALID, step);
    return 0;
}

int32_t GetChannelAIScanDescriptor_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                       std::string& sval)
{
    using namespace ai_hardware_info_getters;
    return channelScanDescription(kScanAiType, Target, SubTarget, sval, 1);
}

int32_t GetChannelAIScanDescriptorV2_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                         std::string& sval)
{
    using namespace ai_hardware_info_getters;
    return channelScanDescription(kScanAiType, Target, SubTarget, sval, 2);
}

int32_t GetChannelAIScanDescriptorV3_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                         std::string& sval)
{
    using namespace ai_hardware_info_getters;
    return channelScanDescription(kScanAiType, Target, SubTarget, sval, 3);
}
