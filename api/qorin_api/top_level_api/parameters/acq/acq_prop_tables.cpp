#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace acq_prop_tables {
namespace {

using acq_steps::Setting;
using acq_steps::Where;

constexpr uint32_t kDmaBufferWordKind = 0xE0000;

constexpr Setting kDmaBuffer0Enabled {"DMABuffer0Enabled", Where::Acq, {0, 0, 0, ERR_INVALID_VALUE},
                                      "DMABuffer0Enabled not found", acq_steps::FlagAcq};

// Handler forms of the rows.
constexpr int32_t kNoHandler = 0;
constexpr int32_t kBoardForm = 1;
constexpr int32_t kSignalForm = 4;

// Board selection: the all-boards number expanded, refused, or (0) not accepted at all.
constexpr int32_t kAllBoardsRejected = 0;

constexpr PropHandlerSlot acqSlot(int32_t form, PropHandler handler, int32_t boardSelection = kListExpanded)
{
    return {form, boardSelection, &GetBoardIndexList, kListRefused, nullptr, handler};
}

constexpr PropHandlerSlot boardSlot(PropSetter1 handler, int32_t boardSelection = kListExpanded)
{
    return acqSlot(kBoardForm, handler, boardSelection);
}

constexpr PropHandlerSlot boardSlot(PropGetter1 handler, int32_t boardSelection = kListExpanded)
{
    return acqSlot(kBoardForm, handler, boardSelection);
}

constexpr PropHandlerSlot signalSlot(PropSetter4 handler, int32_t boardSelection = kListExpanded)
{
    return acqSlot(kSignalForm, handler, boardSelection);
}

constexpr PropHandlerSlot signalSlot(PropGetter4 handler)
{
    return acqSlot(kSignalForm, handler);
}

// A time stamp that cannot be written and is read one board at a time.
constexpr PropHandlerEntry timestampRow(PropGetter1 getter)
{
    return {{kNoHandler, kListRefused, nullptr, kListRefused, nullptr, {}},
            {kBoardForm, kListRefused, nullptr, kListRefused, nullptr, getter},
            "UnixTimestamp"};
}

// Rows that answer one code whatever they are given.
template <int Code>
int32_t fixedSet(int32_t, int32_t, const std::string&)
{
    return Code;
}

template <int Code>
int32_t fixedGet(int32_t, int32_t, std::string&)
{
    return Code;
}

int filterExtTrgRow(int nBoardNo, int nTargetNo, const std::string& value)
{
    return SetFilterExtTrg_Str(nBoardNo, nTargetNo, value.c_str());
}

int filterExtClkRow(int nBoardNo, int nTargetNo, const std::string& value)
{
    return SetFilterExtClk_Str(nBoardNo, nTargetNo, value.c_str());
}

} // namespace
} // namespace acq_prop_tables

using namespace acq_prop_tables;

int SetBoardEnableSyncDma_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nTargetNo = %d,", nTargetNo),
                      ::uni::log::TextItem {" const char* sval = '%s',", value});
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // A board without the property (its stored value is PARAM_NOT_USED) is refused whatever
    // the word, even one equal to the stored value.
    if (acq_steps::findProperty(acq_steps::boardTree(nBoardNo), kDmaBuffer0Enabled, std::string()) == nullptr) {
        acq_steps::logError(qorinTraceScope, kDmaBuffer0Enabled.missingMessage);
        return kDmaBuffer0Enabled.missingResult;
    }
    uint32_t& stored = acq_steps::acqRecord(nBoardNo).m_acq.AcqProp.DMABuffer0Enabled;
    return acq_steps::runSetting(qorinTraceScope, nBoardNo, nTargetNo, std::string(), kDmaBuffer0Enabled,
                                 acq_steps::Kind::Elements, stored, StrToEnum_Acq(value.c_str(), kDmaBufferWordKind),
                                 false);
}

int SetOversampling_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0xC0000, &BOARD_ACQUISITION_PROP::OverSampling, SetOversampling);
}

int SetAcqSampleRateDivider_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqCountingNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::SampleRateDivider,
                                SetAcqSampleRateDivider);
}

int SetAcqStartCounter_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqCountingNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::StartCounter, SetAcqStartCounter);
}

int SetAcqStartDelay_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqValueWithUnit(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::StartDelay,
                               ERROR_STARTDELAY_NOT_VALID, SetAcqStartDelay);
}

int SetBoardStartCond_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0x40000, &BOARD_ACQUISITION_PROP::StartCondition, SetBoardStartCond);
}

int SetBoardClockSelect_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0xF0000, &BOARD_ACQUISITION_PROP::ClockSelect, SetBoardClockSelect);
}

int SetTimingOptionIrig_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0x80000, &BOARD_ACQUISITION_PROP::OptionIrig, SetTimingOptionIrig);
}

int SetTimingOptionGPS_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0x90000, &BOARD_ACQUISITION_PROP::OptionGPS, SetTimingOptionGPS);
}

int SetTimingOptionGPSUart_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqDecimalNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::OptionGPSUart, false,
                               SetTimingOptionGPSUart);
}

int SetTimingExtClkDiv_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqDecimalNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::OptionExtClkDiv, false,
                               SetTimingExtClkDiv);
}

int SetTimingExtClkSrc_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0xA0000, &BOARD_ACQUISITION_PROP::OptionExtClkSrc,
                      SetTimingExtClkSrc);
}

int SetTimingIrigOut_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0x60000, &BOARD_ACQUISITION_PROP::IrigOut, SetTimingIrigOut);
}

int SetTimingEnable_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqName(nBoardNo, nTargetNo, value, 0x60000, &BOARD_ACQUISITION_PROP::Enable, SetTimingEnable);
}

int SetTimingPropCoef_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqDecimalNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::PropCoeff, false,
                               SetTimingPropCoef);
}

int SetTimingIntCoef_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqDecimalNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::IntCoeff, false,
                               SetTimingIntCoef);
}

int SetTimingControlValue_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqDecimalNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::ControlValue, false,
                               SetTimingControlValue);
}

int SetTimingCorrLimitValue_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqValueWithUnit(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::CorrLimit,
                               ERROR_CORRLIMIT_NOT_VALID, SetTimingCorrLimitValue);
}

int SetTimingDelayCompValue_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    return setAcqDecimalNumber(nBoardNo, nTargetNo, value, &BOARD_ACQUISITION_PROP::DelayComp, true,
                               SetTimingDelayCompValue);
}

int SetAcqClkInterval_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                          const std::string& value)
{
    return setFreqOutWord(Target, SubTarget, value, &BOARD_INT_SIG_PROP::ClkInterval, SetAcqClkInterval);
}

int SetAcqClkDenom_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                       const std::string& value)
{
    return setFreqOutWord(Target, SubTarget, value, &BOARD_INT_SIG_PROP::ClkDenom, SetAcqClkDenom);
}

int SetAcqClkNum_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                     const std::string& value)
{
    return setFreqOutWord(Target, SubTarget, value, &BOARD_INT_SIG_PROP::ClkNum, SetAcqClkNum);
}

constinit const std::array<PropHandlerEntry, 34> AcqPropTable {{
    {signalSlot(&SetAcqSigRouteSource_Str), signalSlot(&GetAcqSigRouteSource_Str), "Source"},
    {signalSlot(&SetAcqSigRouteTrigSource_Str), signalSlot(&GetAcqSigRouteTrigSource_Str), "TrigSource"},
    {signalSlot(&SetAcqSigRouteInverted_Str), signalSlot(&GetAcqSigRouteInverted_Str), "Inverted"},
    {signalSlot(&SetAcqSigRouteGlitchFilt_Str), signalSlot(&GetAcqSigRouteGlitchFilt_Str), "GlitchFilt"},
    {signalSlot(&SetAcqSigRouteDivider_Str), signalSlot(&GetAcqSigRouteDivider_Str), "Divider"},
    {signalSlot(&SetAcqSigRouteDivHigh_Str), signalSlot(&GetAcqSigRouteDivHigh_Str), "DivHigh"},
    {signalSlot(&SetAcqClkInterval_Str), signalSlot(&GetAcqSigRouteClkInterval_Str), "ClkInterval"},
    {signalSlot(&SetAcqClkDenom_Str, kAllBoardsRejected), signalSlot(&GetAcqSigRouteClkDenom_Str), "ClkDenom"},
    {signalSlot(&SetAcqClkNum_Str), signalSlot(&GetAcqSigRouteClkNum_Str), "ClkNum"},
    {signalSlot(&SetAcqSigRouteContOut_Str), signalSlot(&GetAcqSigRouteContOut_Str), "ContinuousOutput"},
    {signalSlot(&SetAcqSigRouteInvertedInput_Str), signalSlot(&GetAcqSigRouteInvertedInput_Str), "Inverted_Input"},
    {signalSlot(&SetAcqSigRouteStartSync_Str), signalSlot(&GetAcqSigRouteStartSync_Str), "StartSync"},
    {boardSlot(&SetOversampling_Str), boardSlot(&GetOversampling_Str), "OverSampling"},
    {boardSlot(&fixedSet<ERR_COMMAND_INVALID>), boardSlot(&GetSampleRateCheck_Str), "sampleratecheck"},
    {boardSlot(&fixedSet<ERR_COMMAND_INVALID>, kAllBoardsRejected), boardSlot(&GetAFSpanCheck_Str), "afspancheck"},
    {boardSlot(&fixedSet<ERR_COMMAND_INVALID>), boardSlot(&fixedGet<ERR_FUNCTION_NOT_IMPLEMENTED>), "adcmode"},
    {boardSlot(&fixedSet<ERR_COMMAND_INVALID>), boardSlot(&fixedGet<ERR_FUNCTION_NOT_IMPLEMENTED>), "acqoverclock"},
    {boardSlot(&SetSampleRate_Str), boardSlot(&GetSampleRate_Str), "SampleRate"},
    {boardSlot(&SetOutputSampleRate_Str), boardSlot(&GetOutputSampleRate_Str), "OutputSampleRate"},
    {boardSlot(&SetAcqSampleRateDivider_Str), boardSlot(&GetAcqSampleRateDivider_Str), "SampleRateDivider"},
    {boardSlot(&SetAcqStartCounter_Str), boardSlot(&GetAcqStartCounter_Str), "StartCounter"},
    {boardSlot(&SetAcqStartDelay_Str), boardSlot(&GetAcqStartDelay_Str, kAllBoardsRejected), "StartDelay"},
    {boardSlot(&SetBoardResolutionAI_Str), boardSlot(&GetBoardResolutionAI_Str), "ResolutionAI"},
    {boardSlot(&SetBoardResolutionAO_Str), boardSlot(&GetBoardResolutionAO_Str), "ResolutionAO"},
    {boardSlot(&SetBoardOperationMode_Str), boardSlot(&GetBoardOperationMode_Str), "OperationMode"},
    {boardSlot(&SetBoardExtTrig_Str), boardSlot(&GetBoardExtTrig_Str), "ExtTrigger"},
    {boardSlot(&SetBoardExtClk_Str), boardSlot(&GetBoardExtClk_Str), "ExtClk"},
    {boardSlot(&SetBoardStartCond_Str), boardSlot(&GetBoardStartCond_Str), "StartCondition"},
    {boardSlot(&SetBoardEnableSyncDma_Str), boardSlot(&GetBoardEnableSyncDma_Str), "DMABuffer0Enabled"},
    {boardSlot(&SetBoardClockSelect_Str), boardSlot(&GetBoardClockSelect_Str), "ClockSelect"},
    {boardSlot(&filterExtClkRow), boardSlot(&GetFilterExtClk_Str), "FilterExtClk"},
    {boardSlot(&filterExtTrgRow), boardSlot(&GetFilterExtTrg_Str), "FilterExtTrg"},
    {boardSlot(&fixedSet<ERR_COMMAND_NOT_ALLOWED>), boardSlot(&GetACQCLKChainInfo_Str), "acqclkchaininfo"},
    {},
}};

constinit const std::array<PropHandlerEntry, 14> AcqTimingPropTable {{
    {boardSlot(&SetTimingTimeSource_Str), boardSlot(&GetTimingTimeSource_Str), "TimeSource"},
    {boardSlot(&SetTimingOptionIrig_Str), boardSlot(&GetTimingOptionIrig_Str), "OptionIrig"},
    {boardSlot(&SetTimingOptionGPS_Str), boardSlot(&GetTimingOptionGPS_Str), "OptionGPS"},
    {boardSlot(&SetTimingOptionGPSUart_Str), boardSlot(&GetTimingOptionGPSUart_Str), "OptionGPSUart"},
    {boardSlot(&SetTimingExtClkDiv_Str), boardSlot(&GetTimingExtClkDiv_Str), "OptionExtClkDiv"},
    {boardSlot(&SetTimingExtClkSrc_Str), boardSlot(&GetTimingExtClkSrc_Str), "OptionExtClkSrc"},
    {boardSlot(&SetTimingIrigOut_Str), boardSlot(&GetTimingIrigOut_Str), "IrigOut"},
    {boardSlot(&SetTimingEnable_Str, kAllBoardsRejected), boardSlot(&GetTimingEnable_Str), "Enable"},
    {boardSlot(&SetTimingPropCoef_Str), boardSlot(&GetTimingPropCoef_Str), "PropCoeff"},
    {boardSlot(&SetTimingIntCoef_Str), boardSlot(&GetTimingIntCoef_Str), "IntCoeff"},
    {boardSlot(&SetTimingControlValue_Str), boardSlot(&GetTimingControlValue_Str), "ControlValue"},
    {boardSlot(&SetTimingCorrLimitValue_Str), boardSlot(&GetTimingCorrLimitValue_Str), "CorrLimit"},
    {boardSlot(&SetTimingDelayCompValue_Str), boardSlot(&GetTimingDelayCompValue_Str), "DelayComp"},
    {},
}};

constinit const std::array<PropHandlerEntry, 6> AcqSysTimePropTable {{
    {boardSlot(&SetTimingSysTimeYear_Str), boardSlot(&GetTimingSysTimeYear_Str), "Year"},
    {boardSlot(&SetTimingSysTimeDay_Str), boardSlot(&GetTimingSysTimeDay_Str), "Day"},
    {boardSlot(&SetTimingSysTimeSecond_Str), boardSlot(&GetTimingSysTimeSecond_Str), "Sec"},
    {boardSlot(&fixedSet<ERR_COMMAND_NOT_ALLOWED>), boardSlot(&GetTimingSysTimeSubSec_Str), "SubSec"},
    timestampRow(&GetTimingSysTimeTime_UnixTimestamp_Str),
    {},
}};

constinit const std::array<PropHandlerEntry, 2> AcqStartTimePropTable {{
    timestampRow(&GetTimingAcqStartTime_UnixTimestamp_Str),
    {},
}};

void registerAcqPropTables()
{
    setPropHandlerTable(36, AcqPropTable);
    setPropHandlerTable(37, AcqTimingPropTable);
    setPropHandlerTable(38, AcqSysTimePropTable);
    setPropHandlerTable(39, AcqStartTimePropTable);
}
