#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using acq_steps::acqRecord;
using acq_steps::boardOutOfRange;

// The entry trace of a board-form getter.
#define ACQ_GETTER_TRACE()                                                                                  \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                          \
                      ::uni::log::intItem(" int nTargetNo = %d,", nTargetNo),                           \
                      ::uni::log::TextItem {" std::string sval = '%s',", sval})

namespace acq_text_getters {
namespace {

constexpr uint32_t kOperationModeKind = 0x10000;
constexpr uint32_t kExtTriggerKind = 0x20000;
constexpr uint32_t kExtClkKind = 0x30000;
constexpr uint32_t kStartConditionKind = 0x40000;
constexpr uint32_t kTimingSwitchKind = 0x60000;
constexpr uint32_t kTimeSourceKind = 0x70000;
constexpr uint32_t kIrigCodeKind = 0x80000;
constexpr uint32_t kGpsOptionKind = 0x90000;
constexpr uint32_t kExtClkSrcKind = 0xA0000;
constexpr uint32_t kOversamplingKind = 0xC0000;
constexpr uint32_t kDmaBufferKind = 0xE0000;
constexpr uint32_t kClockSelectKind = 0xF0000;

const BOARD_ACQUISITION_PROP& acqSettingsOf(int nBoardNo)
{
    return acqRecord(nBoardNo).m_acq.AcqProp;
}

int wordText(int nBoardNo, uint32_t BOARD_ACQUISITION_PROP::*field, uint32_t kind, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = EnumToStr_Acq(acqSettingsOf(nBoardNo).*field, kind);
    return ERR_NONE;
}

int floatText(int nBoardNo, float BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    formatAcqFloat(sval, static_cast<int>(kAcqKindAny), acqSettingsOf(nBoardNo).*field);
    return ERR_NONE;
}

int filterText(int nBoardNo, float BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return formatFilterValue(sval, acqSettingsOf(nBoardNo).*field);
}

int resolutionText(int nBoardNo, int stream, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinSampleRateEntry* entry =
        QorinBoardMgr::instance()->getBoard(nBoardNo)->getSampleRateEntrySpan(stream).first;
    if (entry == nullptr)
        return ERR_BOARD_NOT_FOUND;
    sval = EnumToStr_Acq(entry->resolution, kAcqKindAny);
    if (sval.empty())
        sval = std::to_string(entry->resolution);
    return ERR_NONE;
}

int unsignedText(int nBoardNo, uint32_t BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = std::to_string(acqSettingsOf(nBoardNo).*field);
    return ERR_NONE;
}

int scalarValueText(int nBoardNo, Scalar BOARD_ACQUISITION_PROP::*field, bool specialByName, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const Scalar& value = acqSettingsOf(nBoardNo).*field;
    if (specialByName && isSpecialValue(value.value))
        formatAcqFloat(sval, static_cast<int>(kAcqKindAny), value.value);
    else
        sval = scalarText(value);
    return ERR_NONE;
}

int unixTimeText(int nBoardNo, AcqUnixTime BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqUnixTime& time = acqSettingsOf(nBoardNo).*field;
    std::string text =
        fmt::format("{:d}.{:09d}", static_cast<uint32_t>(time.seconds), static_cast<uint32_t>(time.nanoseconds));
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text += '0';
    sval = std::move(text);
    return ERR_NONE;
}

} // namespace
} // namespace acq_text_getters

using namespace acq_text_getters;

int formatFilterValue(std::string& out, float x)
{
    if (isSpecialValue(x)) {
        formatAcqFloat(out, static_cast<int>(kAcqKindAny), x);
    } else if (x < 1.0F) {
        std::ostringstream text;
        text.precision(2);
        text << static_cast<double>(x);
        out = text.str();
    } else if (!std::isfinite(x)) {
        std::ostringstream text;
        text << static_cast<double>(x);
        out = text.str();
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", std::round(static_cast<double>(x)));
        out = text;
    }
    return ERR_NONE;
}

int GetBoardOperationMode_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::OperationMode, kOperationModeKind, sval);
}

int GetBoardExtTrig_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::ExtTrigger, kExtTriggerKind, sval);
}

int GetBoardExtClk_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::ExtClk, kExtClkKind, sval);
}

int GetBoardStartCond_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::StartCondition, kStartConditionKind, sval);
}

int GetBoardEnableSyncDma_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::DMABuffer0Enabled, kDmaBufferKind, sval);
}

int GetBoardClockSelect_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::ClockSelect, kClockSelectKind, sval);
}

int GetOversampling_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::OverSampling, kOversamplingKind, sval);
}

int GetBoardResolutionAI_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return resolutionText(nBoardNo, 0, sval);
}

int GetBoardResolutionAO_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return resolutionText(nBoardNo, 1, sval);
}

int GetFilterExtTrg_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return filterText(nBoardNo, &BOARD_ACQUISITION_PROP::FilterExtTrg, sval);
}

int GetFilterExtClk_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return filterText(nBoardNo, &BOARD_ACQUISITION_PROP::FilterExtClk, sval);
}

int GetTimingTimeSource_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::TimeSource, kTimeSourceKind, sval);
}

int GetTimingOptionIrig_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::OptionIrig, kIrigCodeKind, sval);
}

int GetTimingOptionGPS_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::OptionGPS, kGpsOptionKind, sval);
}

int GetTimingOptionGPSUart_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::OptionGPSUart, sval);
}

int GetTimingExtClkDiv_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::OptionExtClkDiv, sval);
}

int GetTimingExtClkSrc_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::OptionExtClkSrc, kExtClkSrcKind, sval);
}

int GetTimingIrigOut_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::IrigOut, kTimingSwitchKind, sval);
}

int GetTimingEnable_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return wordText(nBoardNo, &BOARD_ACQUISITION_PROP::Enable, kTimingSwitchKind, sval);
}

int GetTimingPropCoef_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::PropCoeff, sval);
}

int GetTimingIntCoef_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::IntCoeff, sval);
}

int GetTimingControlValue_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::ControlValue, sval);
}

int GetTimingDelayCompValue_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::DelayComp, sval);
}

int GetTimingCorrLimitValue_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return scalarValueText(nBoardNo, &BOARD_ACQUISITION_PROP::CorrLimit, true, sval);
}

int GetTimingSysTimeYear_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::SystemTimeYear, sval);
}

int GetTimingSysTimeDay_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::SystemTimeDay, sval);
}

int GetTimingSysTimeSecond_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::SystemTimeSec, sval);
}

int GetTimingSysTimeSubSec_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return floatText(nBoardNo, &BOARD_ACQUISITION_PROP::SystemTimeSubSec, sval);
}

int GetACQCLKChainInfo_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqClkChain& chain = acqRecord(nBoardNo).m_clk_chain;
    sval = fmt::format("PllClk: {:11.4f} [P: {}; Q: {}; PDiv: {}]; ACQ_SRC_DIV: {}; Skipper: {}", chain.PllClk,
                       chain.P, chain.Q, chain.PDiv, chain.ACQ_SRC_DIV, static_cast<uint32_t>(chain.Skipper));
    return ERR_NONE;
}

int GetAcqStartCounter_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return unsignedText(nBoardNo, &BOARD_ACQUISITION_PROP::StartCounter, sval);
}

int GetAcqSampleRateDivider_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return unsignedText(nBoardNo, &BOARD_ACQUISITION_PROP::SampleRateDivider, sval);
}

int GetAcqStartDelay_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return scalarValueText(nBoardNo, &BOARD_ACQUISITION_PROP::StartDelay, false, sval);
}

int GetTimingSysTimeTime_UnixTimestamp_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return unixTimeText(nBoardNo, &BOARD_ACQUISITION_PROP::SystemTimeUnix, sval);
}

int GetTimingAcqStartTime_UnixTimestamp_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    return unixTimeText(nBoardNo, &BOARD_ACQUISITION_PROP::AcqStartTimeUnix, sval);
}
