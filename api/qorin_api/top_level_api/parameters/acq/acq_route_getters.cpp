#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_signal_routes.h"
#include "qorin_api/model/result_codes/api_error_code.h"

using namespace acq_steps;

// The entry trace of a route-form getter.
#define ACQ_ROUTE_GETTER_TRACE()                                                                            \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int Target.nNo = %d,", Target.nNo),                      \
                      ::uni::log::intItem(" int SubTarget.nNo = %d,", SubTarget.nNo),                   \
                      ::uni::log::CStringItem {" const char* pcTarget = '%s' (0x%p),",                  \
                                               " const char* pcTarget = %s (0x%p),", name.c_str()},    \
                      ::uni::log::TextItem {" std::string sval = '%s',", sval})

namespace acq_route_getters {
namespace {

constexpr uint32_t kRouteSignalKind = 0x50000;
constexpr uint32_t kRouteSwitchKind = 0x60000;

// What a route getter reads: a word of a kind, or a number.
enum class RouteText { Signal, Switch, Number };

// The routes a getter serves; the first one that takes the keyword decides.
enum Routes : unsigned {
    RouteFamilies = 1,     // every routed signal family (TRIG, Star, ExtSync, AUX ...)
    RouteGlitchFamilies = 2, // the families with a glitch filter
    RouteIntSig = 4,
    RouteFreqOut = 8,
};

struct RouteRead {
    unsigned routes;
    uint32_t SigRouteEntry::*route = nullptr;
    uint32_t IntSigEntry::*intSig = nullptr;
    uint8_t IntSigEntry::*intSigByte = nullptr;
    uint32_t FreqOutEntry::*freqOut = nullptr;
    int freqOutRangeError = ERR_INTSIG_CHANNEL_NOT_VALID;
};

void writeText(uint32_t value, RouteText text, std::string& sval)
{
    if (text == RouteText::Number)
        sval = std::to_string(value);
    else
        sval = EnumToStr_Acq(value, text == RouteText::Signal ? kRouteSignalKind : kRouteSwitchKind);
}

int readRoute(const TargetPart& Target, const TargetPart& SubTarget, const RouteRead& read, RouteText text,
              std::string& sval)
{
    if (boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    AcqStoredSettings& acq = acqRecord(Target.nNo).m_acq;
    const auto number = static_cast<unsigned>(SubTarget.nNo);
    uint32_t value = 0;
    const SignalFamily* family = findSignalFamily(SubTarget.keyword);
    if (family != nullptr && ((read.routes & RouteFamilies) != 0 || ((read.routes & RouteGlitchFamilies) != 0 && family->glitchFilt))) {
        if (family->count != 0 && number >= family->count)
            return ERR_SIGROUTE_CHANNEL_NOT_VALID;
        value = acq.SigRoute[routeIndex(*family, SubTarget.nNo)].*read.route;
    } else if ((read.routes & RouteIntSig) != 0 && StrEqualNoCase(SubTarget.keyword, "IntSig")) {
        if (number >= kIntSigCount)
            return ERR_INTSIG_CHANNEL_NOT_VALID;
        const IntSigEntry& entry = acq.IntSig[number];
        value = read.intSig != nullptr ? entry.*read.intSig : entry.*read.intSigByte;
    } else if ((read.routes & RouteFreqOut) != 0 && StrEqualNoCase(SubTarget.keyword, "FreqOut")) {
        if (number >= kFreqOutCount)
            return read.freqOutRangeError;
        value = acq.FreqOut[number].*read.freqOut;
    } else {
        return ERR_TARGET_UNKNOWN;
    }
    writeText(value, text, sval);
    return ERR_NONE;
}

RouteRead intSigWord(uint32_t IntSigEntry::*field)
{
    return {RouteIntSig, nullptr, field};
}

RouteRead intSigByte(uint8_t IntSigEntry::*field)
{
    return {RouteIntSig, nullptr, nullptr, field};
}

RouteRead freqOutWord(uint32_t FreqOutEntry::*field, int rangeError = ERR_INTSIG_CHANNEL_NOT_VALID)
{
    return {RouteFreqOut, nullptr, nullptr, nullptr, field, rangeError};
}

constexpr Setting kTrigSource {acqprop::TrigSource, Where::Group,
                               {WARNING_SIGROUTE_SOURCE_NOT_USED, 0, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
                               "Item not found", FlagRoute, ERR_SIGROUTE_ITEM_NOT_VALID};

} // namespace
} // namespace acq_route_getters

using namespace acq_route_getters;

int GetAcqSigRouteSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                             std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, {RouteFamilies | RouteIntSig, &SigRouteEntry::Source, &IntSigEntry::Source},
                     RouteText::Signal, sval);
}

int GetAcqSigRouteGlitchFilt_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, {RouteGlitchFamilies | RouteIntSig, &SigRouteEntry::GlitchFilt, &IntSigEntry::GlitchFilt},
                     RouteText::Switch, sval);
}

int GetAcqSigRouteDivider_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    RouteRead read = freqOutWord(&FreqOutEntry::Divider);
    read.routes |= RouteIntSig;
    read.intSig = &IntSigEntry::Divider;
    return readRoute(Target, SubTarget, read, RouteText::Number, sval);
}

int GetAcqSigRouteDivHigh_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, intSigWord(&IntSigEntry::DivHigh), RouteText::Number, sval);
}

int GetAcqSigRouteInvertedInput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                    std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, intSigByte(&IntSigEntry::Inverted_Input), RouteText::Switch, sval);
}

int GetAcqSigRouteStartSync_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, intSigByte(&IntSigEntry::StartSync), RouteText::Switch, sval);
}

int GetAcqSigRouteClkInterval_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                  std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, freqOutWord(&FreqOutEntry::ClkInterval), RouteText::Number, sval);
}

int GetAcqSigRouteClkDenom_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                               std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, freqOutWord(&FreqOutEntry::ClkDenom), RouteText::Number, sval);
}

int GetAcqSigRouteClkNum_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                             std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, freqOutWord(&FreqOutEntry::ClkNum), RouteText::Number, sval);
}

int GetAcqSigRouteContOut_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    return readRoute(Target, SubTarget, freqOutWord(&FreqOutEntry::ContinuousOutput, ERR_SIGROUTE_CHANNEL_NOT_VALID),
                     RouteText::Switch, sval);
}

int GetAcqSigRouteTrigSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 std::string& sval)
{
    ACQ_ROUTE_GETTER_TRACE();
    if (boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    const auto number = static_cast<unsigned>(SubTarget.nNo);
    if (number >= kFreqOutCount)
        return ERR_SIGROUTE_CHANNEL_NOT_VALID;
    writeText(acqRecord(Target.nNo).m_acq.FreqOut[number].TrigSource, RouteText::Signal, sval);
    return ERR_NONE;
}

int SetAcqSigRouteTrigSource(int nBoardNo, int nTargetNo, const std::string& keyword, const int* code)
{
    ACQ_SETTER_TRACE(3, kRouteRecordItem);
    static_cast<void>(QorinBoardMgr::instance()); // throws before any check without a board manager
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<unsigned>(nTargetNo) >= kFreqOutCount)
        return ERR_SIGROUTE_CHANNEL_NOT_VALID;
    if (code == nullptr)
        return ERR_PARAM_INVALID;
    uint32_t& stored = acqRecord(nBoardNo).m_acq.FreqOut[static_cast<size_t>(nTargetNo)].TrigSource;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword + std::to_string(nTargetNo), kTrigSource,
                      Kind::Elements, stored, static_cast<uint32_t>(*code));
}

int SetAcqSigRouteTrigSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                 const std::string& sval)
{
    const auto code = static_cast<int>(StrToEnum_Acq(sval.c_str(), kRouteSignalKind));
    return SetAcqSigRouteTrigSource(Target.nNo, SubTarget.nNo, SubTarget.keyword, &code);
}
