/*
 * Stores single settings of routed signals, internal signals and frequency outputs in the board's
 * device record once the board's property tree accepts them. Each public setter writes its entry
 * trace, then picks a constant Setting, which holds the property name, result codes and change
 * flag, and a reference to the stored field. Board, keyword and number checks come first, because
 * that reference is formed by indexing arrays in the record. runSetting then does the comparison,
 * property lookup, validation and storing. Routed signals and internal signals each share one
 * helper, while the two frequency-output setters do these steps themselves.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_signal_routes.h"
#include "qorin_api/model/result_codes/api_error_code.h"

using namespace acq_steps;

namespace acq_signal_setters {
namespace {

// The zeros are codes that cannot come up: Inverted skips the not-used test, and an element check
// has no upper or lower limit to report.
constexpr Codes kRouteCodes {0, 0, 0, ERR_SIGROUTE_ITEM_NOT_VALID};
// A missing Source property answers with the same code as a refused value, where the other
// settings here keep the default ERR_INTERNAL_ERROR.
constexpr Setting kRouteSource {acqprop::Source, Where::Group,
                                {WARNING_SIGROUTE_SOURCE_NOT_USED, 0, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
                                "Item not found", FlagRoute, ERR_SIGROUTE_ITEM_NOT_VALID};
constexpr Setting kRouteInverted {acqprop::Inverted, Where::Group, kRouteCodes, "Property not found", FlagRoute};
constexpr Setting kRouteGlitchFilt {acqprop::GlitchFilt, Where::Group,
                                    {WARNING_SIGROUTE_GLITCHFILT_NOT_USED, 0, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
                                    "Property not found", FlagRoute};
// FlagNone: a new value lands in the record without marking any group as changed.
constexpr Setting kContOut {acqprop::ContinuousOutput, Where::Group,
                            {WARNING_SIGROUTE_GLITCHFILT_NOT_USED, 0, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
                            "Property not found", FlagNone};
// Shared by both Divider settings. They are checked against limits, so a refusal is too high or
// too low and the not-valid code stays 0.
constexpr Codes kDividerCodes {WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH,
                               ERROR_INTSIG_DIVIDER_TOO_LOW, 0};
// Same property name and codes as kIntSigDivider; the difference is that storing this one raises
// no flag.
constexpr Setting kFreqOutDivider {acqprop::Divider, Where::Group, kDividerCodes, "Property not found", FlagNone};
constexpr Setting kIntSigSource {acqprop::Source, Where::Group,
                                 {WARNING_INTSIG_SOURCE_NOT_USED, 0, 0, ERR_INTSIG_ITEM_NOT_VALID},
                                 "Property not found", FlagIntSig};
constexpr Setting kIntSigInverted {acqprop::Inverted, Where::Group, {0, 0, 0, ERR_INTSIG_ITEM_NOT_VALID},
                                   "Inverted Mode not found", FlagIntSig};
constexpr Setting kIntSigGlitchFilt {acqprop::GlitchFilt, Where::Group,
                                     {WARNING_INTSIG_GLITCHFILT_NOT_USED, 0, 0, ERR_INTSIG_ITEM_NOT_VALID},
                                     "Mode not found", FlagIntSig};
constexpr Setting kIntSigDivider {acqprop::Divider, Where::Group, kDividerCodes, "Property not found", FlagIntSig};
constexpr Setting kIntSigDivHigh {acqprop::DivHigh, Where::Group,
                                  {WARNING_INTSIG_DIVHIGH_NOT_USED, ERROR_INTSIG_DIVHIGH_TOO_HIGH,
                                   ERROR_INTSIG_DIVHIGH_TOO_LOW, 0},
                                  "Property not found", FlagIntSig};
constexpr Setting kIntSigInvertedInput {acqprop::Inverted_Input, Where::Group, {0, 0, 0, ERR_INTSIG_ITEM_NOT_VALID},
                                        "Property not found", FlagIntSig};
constexpr Setting kIntSigStartSync {acqprop::StartSync, Where::Group, {0, 0, 0, ERR_INTSIG_ITEM_NOT_VALID},
                                    "Property not found", FlagIntSig};

// Picks the member of the route entry in routeSetting; it must match the Setting passed beside it,
// since the two are not checked against each other.
enum class RouteField { Source, Inverted, GlitchFilt };

// Resolves keyword and number to one routing-table entry and runs the setting on the chosen
// member. Refusals come in a fixed order: board, keyword, number, then whatever runSetting
// answers.
int routeSetting(uni::log::TraceScopeBase& scope, int nBoardNo, int nTargetNo, const std::string& keyword,
                 RouteField field, const Setting& setting, const BOARD_SIG_ROUTE_PROP& requested)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const SignalFamily* family = findSignalFamily(keyword);
    // A known signal without a glitch filter, such as "TRIG_IN", is answered like an unknown
    // keyword, whatever its number.
    if (family == nullptr || (field == RouteField::GlitchFilt && !family->glitchFilt))
        return ERR_TARGET_UNKNOWN;
    // The cast turns a negative number into a huge one, so a single comparison covers both ends:
    // -1 becomes 4294967295 and is refused, as is 8 for "TRIG". Signals without numbers, such as
    // "StarHub", skip the test and their number is ignored for index and group.
    if (family->count != 0 && static_cast<unsigned>(nTargetNo) >= family->count)
        return ERR_SIGROUTE_CHANNEL_NOT_VALID;
    // Needs both checks above: acqRecord takes only 0..128, and routeIndex adds the number
    // unchecked. The entry is a reference, so runSetting writes straight into the record.
    SigRouteEntry& entry = acqRecord(nBoardNo).m_acq.SigRoute[routeIndex(*family, nTargetNo)];
    const std::string group = signalGroupName(*family, nTargetNo);
    switch (field) {
    case RouteField::Source:
        return runSetting(scope, nBoardNo, nTargetNo, group, setting, Kind::Elements, entry.Source, requested.Source);
    case RouteField::Inverted:
        // The false skips the not-used test, which fits the 0 that kRouteInverted holds as its
        // not-used code.
        return runSetting(scope, nBoardNo, nTargetNo, group, setting, Kind::Elements, entry.Inverted,
                          requested.Inverted, false);
    // Leaves the switch for the return below, so the function ends in a return whichever field is
    // passed.
    case RouteField::GlitchFilt:
        break;
    }
    return runSetting(scope, nBoardNo, nTargetNo, group, setting, Kind::Elements, entry.GlitchFilt,
                      requested.GlitchFilt);
}

// Internal signals and the frequency-output divider: item 0 or 1 in group keyword + number.
template <class T>
int intSigSetting(uni::log::TraceScopeBase& scope, int nBoardNo, int nTargetNo, const std::string& keyword,
                  const Setting& setting, Kind kind, T IntSigEntry::*field, T value)
{
    // Must precede acqRecord below, which accepts only board numbers 0..128.
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<unsigned>(nTargetNo) >= kIntSigCount)
        return ERR_INTSIG_CHANNEL_NOT_VALID;
    // The member pointer selects the field to overwrite. It and the value must name the same
    // field; the compiler only checks that their types agree, so a mismatched pair of equal type
    // would build and store into the wrong field.
    T& stored = acqRecord(nBoardNo).m_acq.IntSig[static_cast<size_t>(nTargetNo)].*field;
    // Keyword "IntSig" with number 1 gives group "IntSig1" and works on IntSig[1]. The number also
    // goes along as the item, which tells FlagIntSig whose change flag to raise. Only four-byte
    // fields can hold the not-used value, hence the size test.
    return runSetting(scope, nBoardNo, nTargetNo, keyword + std::to_string(nTargetNo), setting, kind, stored, value,
                      sizeof(T) == 4);
}

} // namespace
} // namespace acq_signal_setters

using namespace acq_signal_setters;

int SetAcqSigRouteSource(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp)
{
    // Has to stay the first statement: it provides the qorinTraceScope used below, and reads
    // nBoardNo and nTargetNo by name. The record appears as a fixed text, so the requested value
    // is not in this trace.
    ACQ_SETTER_TRACE(3, kRouteRecordItem);
    return routeSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, RouteField::Source, kRouteSource, BrdRouteProp);
}

int SetAcqSigRouteInverted(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp)
{
    ACQ_SETTER_TRACE(3, kRouteRecordItem);
    return routeSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, RouteField::Inverted, kRouteInverted,
                        BrdRouteProp);
}

// The only route setter that also depends on the family's glitchFilt mark: "Star" is accepted,
// "SYNC_OUT" gets ERR_TARGET_UNKNOWN.
int SetAcqSigRouteGlitchFilt(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp)
{
    ACQ_SETTER_TRACE(3, kRouteRecordItem);
    return routeSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, RouteField::GlitchFilt, kRouteGlitchFilt,
                        BrdRouteProp);
}

// Does its own checks instead of calling routeSetting, because "FreqOut" is not in the signal
// family table and its value lives in the FreqOut array, not in SigRoute.
int SetAcqSigRouteContOut(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp)
{
    ACQ_SETTER_TRACE(3, kRouteRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (!StrEqualNoCase(keyword, "FreqOut"))
        return ERR_TARGET_UNKNOWN;
    if (static_cast<unsigned>(nTargetNo) >= kFreqOutCount)
        return ERR_SIGROUTE_CHANNEL_NOT_VALID;
    uint32_t& stored = acqRecord(nBoardNo).m_acq.FreqOut[static_cast<size_t>(nTargetNo)].ContinuousOutput;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword + std::to_string(nTargetNo), kContOut,
                      Kind::Elements, stored, BrdRouteProp.ContinuousOutput);
}

// Takes the internal-signal record as argument and answers a bad number with the internal-signal
// code, but stores into FreqOut, so the IntSig entry of the same number stays untouched.
int SetAcqFreqOutDivider(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<unsigned>(nTargetNo) >= kFreqOutCount)
        return ERR_INTSIG_CHANNEL_NOT_VALID;
    uint32_t& stored = acqRecord(nBoardNo).m_acq.FreqOut[static_cast<size_t>(nTargetNo)].Divider;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword + std::to_string(nTargetNo), kFreqOutDivider,
                      Kind::Limits, stored, BrdIntSigProp.Divider);
}

// With number 1 and a new, accepted source, IntSig[1].Source is overwritten and the change flag of
// internal signal 1 is raised; signal 0 is unaffected.
int SetAcqIntSigSource(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigSource, Kind::Elements,
                         &IntSigEntry::Source, BrdIntSigProp.Source);
}

int SetAcqIntSigInverted(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigInverted, Kind::Elements,
                         &IntSigEntry::Inverted, BrdIntSigProp.Inverted);
}

int SetAcqIntSigGlitchFilt(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigGlitchFilt, Kind::Elements,
                         &IntSigEntry::GlitchFilt, BrdIntSigProp.GlitchFilt);
}

// The bounds come from the board's property, not from constants here. A value equal to the stored
// one returns 0 before the limits are looked at.
int SetAcqIntSigDivider(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigDivider, Kind::Limits,
                         &IntSigEntry::Divider, BrdIntSigProp.Divider);
}

// Checked against the limits of its own property; nothing here compares it with Divider, so the
// order in which the two are set does not matter to this function.
int SetAcqIntSigDivHigh(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigDivHigh, Kind::Limits,
                         &IntSigEntry::DivHigh, BrdIntSigProp.DivHigh);
}

// Separate from Inverted: it has its own property and its own field, and setting one leaves the
// other as it was.
int SetAcqIntSigInvertedInput(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigInvertedInput, Kind::Elements,
                         &IntSigEntry::Inverted_Input, BrdIntSigProp.Inverted_Input);
}

int SetAcqIntSigStartSync(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return intSigSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword, kIntSigStartSync, Kind::Elements,
                         &IntSigEntry::StartSync, BrdIntSigProp.StartSync);
}
