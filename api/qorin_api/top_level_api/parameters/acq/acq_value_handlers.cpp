#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"

#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_signal_routes.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <cstdio>
#include <cstdlib>

namespace acq_value_handlers {
namespace {

constexpr uint32_t kSignalSourceKind = 0x50000;
constexpr uint32_t kSwitchKind = 0x60000;

// "%ld" with its low 32 bits; false when nothing converts or the number is negative.
bool countingNumber(const std::string& text, uint32_t* value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    const long number = std::strtol(start, &end, 10);
    if (end == start || number < 0)
        return false;
    *value = static_cast<uint32_t>(static_cast<unsigned long>(number) & 0xFFFFFFFFu);
    return true;
}

// "Inverted_Input" and "StartSync": 1 for a set switch or any word every kind has.
bool switchValue(const std::string& text, uint8_t* value)
{
    const auto code = static_cast<uint32_t>(lookupUnitCode(text.c_str(), static_cast<int32_t>(kSwitchKind),
                                                           AcqEnumDictionary));
    if (code == kAcqValueNotMappable)
        return false;
    *value = (code >> 16) == SYMBOL_CATEGORY_NEUTRAL || (code & 0xFFFFu) != 0 ? 1 : 0;
    return true;
}

bool isIntSig(const TargetPart& SubTarget)
{
    return StrEqualNoCase(SubTarget.keyword, "IntSig");
}

bool isFreqOut(const TargetPart& SubTarget)
{
    return StrEqualNoCase(SubTarget.keyword, "FreqOut");
}

using RouteSetter = int (*)(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp);

// "IntSig" goes to the internal-signal setter, every other signal to the route setter.
template <class T>
int toIntSigOrRoute(const TargetPart& Target, const TargetPart& SubTarget, T value, T IntSigEntry::*intSigField,
                    AcqIntSigSetter intSig, T SigRouteEntry::*routeField, RouteSetter route)
{
    if (isIntSig(SubTarget)) {
        BOARD_INT_SIG_PROP record;
        record.*intSigField = value;
        return intSig(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
    }
    BOARD_SIG_ROUTE_PROP record;
    record.*routeField = value;
    return route(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

} // namespace
} // namespace acq_value_handlers

using namespace acq_value_handlers;

int setAcqCountingNumber(int nBoardNo, int nTargetNo, const std::string& text,
                         uint32_t BOARD_ACQUISITION_PROP::*field, AcqPropSetter setter)
{
    BOARD_ACQUISITION_PROP record;
    if (!countingNumber(text, &(record.*field)))
        return ERR_PARAM_INVALID;
    return setter(nBoardNo, nTargetNo, record);
}

int setAcqDecimalNumber(int nBoardNo, int nTargetNo, const std::string& text, float BOARD_ACQUISITION_PROP::*field,
                        bool allowNegative, AcqPropSetter setter)
{
    BOARD_ACQUISITION_PROP record;
    float& value = record.*field;
    if (std::sscanf(text.c_str(), "%f", &value) != 1 || (!allowNegative && value < 0.0F))
        return ERR_PARAM_INVALID;
    return setter(nBoardNo, nTargetNo, record);
}

int setAcqValueWithUnit(int nBoardNo, int nTargetNo, const std::string& text, Scalar BOARD_ACQUISITION_PROP::*field,
                        int notValid, AcqPropSetter setter)
{
    BOARD_ACQUISITION_PROP record;
    record.*field = parseScalar(text.c_str(), nullptr);
    if (!(record.*field).isValid())
        return notValid;
    return setter(nBoardNo, nTargetNo, record);
}

int setAcqName(int nBoardNo, int nTargetNo, const std::string& text, uint32_t context,
               uint32_t BOARD_ACQUISITION_PROP::*field, AcqPropSetter setter)
{
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    BOARD_ACQUISITION_PROP record;
    record.*field = StrToEnum_Acq(text.c_str(), context);
    return setter(nBoardNo, nTargetNo, record);
}

int setFreqOutWord(const TargetPart& Target, const TargetPart& SubTarget, const std::string& text,
                   uint32_t BOARD_INT_SIG_PROP::*field, AcqIntSigSetter setter)
{
    if (!isFreqOut(SubTarget))
        return ERR_TARGET_UNKNOWN;
    BOARD_INT_SIG_PROP record;
    if (!countingNumber(text, &(record.*field)))
        return ERR_PARAM_INVALID;
    return setter(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

int SetAcqSigRouteSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                             const std::string& value)
{
    return toIntSigOrRoute(Target, SubTarget, StrToEnum_Acq(value.c_str(), kSignalSourceKind), &IntSigEntry::Source,
                           SetAcqIntSigSource, &SigRouteEntry::Source, SetAcqSigRouteSource);
}

int SetAcqSigRouteInverted_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                               const std::string& value)
{
    if (acq_steps::boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    const uint32_t code = StrToEnum_Acq(value.c_str(), kSwitchKind);
    if (code == kAcqValueNotMappable)
        return ERR_PARAM_INVALID;
    return toIntSigOrRoute(Target, SubTarget, static_cast<uint8_t>(code & 0xFFu), &IntSigEntry::Inverted,
                           SetAcqIntSigInverted, &SigRouteEntry::Inverted, SetAcqSigRouteInverted);
}

int SetAcqSigRouteGlitchFilt_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                 const std::string& value)
{
    if (acq_steps::boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    return toIntSigOrRoute(Target, SubTarget, StrToEnum_Acq(value.c_str(), kSwitchKind), &IntSigEntry::GlitchFilt,
                           SetAcqIntSigGlitchFilt, &SigRouteEntry::GlitchFilt, SetAcqSigRouteGlitchFilt);
}

int SetAcqSigRouteDivider_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                              const std::string& value)
{
    if (!isIntSig(SubTarget) && !isFreqOut(SubTarget))
        return ERR_TARGET_UNKNOWN;
    BOARD_INT_SIG_PROP record;
    if (!countingNumber(value, &record.Divider))
        return ERR_PARAM_INVALID;
    if (isIntSig(SubTarget))
        return SetAcqIntSigDivider(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
    return SetAcqFreqOutDivider(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

int SetAcqSigRouteDivHigh_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                              const std::string& value)
{
    if (!isIntSig(SubTarget))
        return ERR_TARGET_UNKNOWN;
    BOARD_INT_SIG_PROP record;
    if (!countingNumber(value, &record.DivHigh))
        return ERROR_INTSIG_DIVHIGH_NOT_VALID;
    return SetAcqIntSigDivHigh(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

int SetAcqSigRouteContOut_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                              const std::string& value)
{
    if (acq_steps::boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    if (!isFreqOut(SubTarget))
        return ERR_INTERNAL_ERROR;
    BOARD_SIG_ROUTE_PROP record;
    record.ContinuousOutput = StrToEnum_Acq(value.c_str(), kSwitchKind);
    return SetAcqSigRouteContOut(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

int SetAcqSigRouteInvertedInput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                    const std::string& value)
{
    if (!isIntSig(SubTarget))
        return ERR_TARGET_UNKNOWN;
    BOARD_INT_SIG_PROP record;
    if (!switchValue(value, &record.Inverted_Input))
        return ERR_PARAM_INVALID;
    return SetAcqIntSigInvertedInput(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

int SetAcqSigRouteStartSync_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                const std::string& value)
{
    if (!isIntSig(SubTarget))
        return ERR_TARGET_UNKNOWN;
    BOARD_INT_SIG_PROP record;
    if (!switchValue(value, &record.StartSync))
        return ERR_PARAM_INVALID;
    return SetAcqIntSigStartSync(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

int GetAcqSigRouteInverted_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                               std::string& output)
{
    if (acq_steps::boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqStoredSettings& acq = acq_steps::acqRecord(Target.nNo).m_acq;
    const auto number = static_cast<unsigned>(SubTarget.nNo);
    uint8_t inverted = 0;
    if (const SignalFamily* family = findSignalFamily(SubTarget.keyword)) {
        if (family->count != 0 && number >= family->count)
            return ERR_SIGROUTE_CHANNEL_NOT_VALID;
        inverted = acq.SigRoute[routeIndex(*family, SubTarget.nNo)].Inverted;
    } else if (isFreqOut(SubTarget)) {
        if (number >= kFreqOutCount)
            return ERR_SIGROUTE_CHANNEL_NOT_VALID;
        inverted = acq.FreqOut[number].Inverted;
    } else if (isIntSig(SubTarget)) {
        if (number >= kIntSigCount)
            return ERR_INTSIG_CHANNEL_NOT_VALID;
        inverted = acq.IntSig[number].Inverted;
    } else {
        return ERR_TARGET_UNKNOWN;
    }
    output = EnumToStr_Acq(inverted, kSwitchKind);
    return ERR_NONE;
}

int32_t AcqFamily::set(const AcqRow& row, int32_t board, int32_t item, const std::string& text)
{
    using R = BOARD_ACQUISITION_PROP;
    switch (row.store) {
    case Store::Word:
        return setAcqName(board, item, text, static_cast<uint32_t>(row.words), std::get<uint32_t R::*>(row.member),
                          row.apply);
    case Store::Count:
        return setAcqCountingNumber(board, item, text, std::get<uint32_t R::*>(row.member), row.apply);
    case Store::Number:
    case Store::SignedNumber:
        return setAcqDecimalNumber(board, item, text, std::get<float R::*>(row.member),
                                   row.store == Store::SignedNumber, row.apply);
    case Store::Quantity:
        return setAcqValueWithUnit(board, item, text, std::get<Scalar R::*>(row.member), row.codes.notValid,
                                   row.apply);
    case Store::Resolution: {
        int resolution = 0;
        if (std::sscanf(text.c_str(), "%d", &resolution) != 1)
            return ERROR_RESOLUTIONAI_NOT_VALID;
        return SetBoardResolutionAnalog(board, item, row.name, static_cast<uint32_t>(resolution), row.selector);
    }
    default:
        return ERR_INTERNAL_ERROR;
    }
}
