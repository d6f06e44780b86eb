/*
 * Reads the stored signal-route fields as text and sets the trigger source of a frequency output.
 * A read arrives at getParts with the row that describes the property; readRoute picks the stored
 * entry by keyword and number, and writeText turns its value into a word or a decimal number. The
 * trigger source is set by its own handler, which turns the word into a code and leaves the checks
 * and the store to the typed setter and runSetting.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_route_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_signal_routes.h"
#include "qorin_api/model/result_codes/api_error_code.h"

using namespace acq_steps;

namespace acq_route_getters {
namespace {

// The kind goes with the code to EnumToStr_Acq and with the word to StrToEnum_Acq, so showing and
// setting a trigger source must use the same one.
constexpr uint32_t kRouteSignalKind = 0x50000;
constexpr uint32_t kRouteSwitchKind = 0x60000;

void writeText(uint32_t value, AcqRouteFamily::Show show, std::string& sval)
{
    if (show == AcqRouteFamily::Show::Number)
        sval = std::to_string(value);
    else
        sval = EnumToStr_Acq(value, show == AcqRouteFamily::Show::Signal ? kRouteSignalKind : kRouteSwitchKind);
}

int readRoute(const AcqRouteRow& row, const TargetPart& Target, const TargetPart& SubTarget, std::string& sval)
{
    if (boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqRouteMembers& read = row.member;
    AcqStoredSettings& acq = PropCall(Target.nNo).record().m_acq;
    // A negative number turns into a very large unsigned one, so the single upper-bound tests
    // below refuse it too.
    const auto number = static_cast<unsigned>(SubTarget.nNo);
    uint32_t value = 0;
    const SignalFamily* family = read.anyKeyword ? nullptr : findSignalFamily(SubTarget.keyword);
    // A keyword of a signal family without a glitch filter fails this test on a glitchOnly row and
    // falls through to the later branches.
    if (family != nullptr && read.route.present() && (!read.glitchOnly || family->glitchFilt)) {
        // A count of 0 means the family has no range to check; the number then goes to routeIndex
        // as it is.
        if (family->count != 0 && number >= family->count)
            return ERR_SIGROUTE_CHANNEL_NOT_VALID;
        value = read.route.read(acq.SigRoute[routeIndex(*family, SubTarget.nNo)]);
    } else if (read.intSig.present() && StrEqualNoCase(SubTarget.keyword, "IntSig")) {
        if (number >= kIntSigCount)
            return ERR_INTSIG_CHANNEL_NOT_VALID;
        value = read.intSig.read(acq.IntSig[number]);
    } else if (read.freqOut.present() && (read.anyKeyword || StrEqualNoCase(SubTarget.keyword, "FreqOut"))) {
        if (number >= kFreqOutCount)
            return read.freqOutRange;
        value = read.freqOut.read(acq.FreqOut[number]);
    } else {
        return ERR_TARGET_UNKNOWN;
    }
    // sval is written only here, so every error return above leaves the caller's text as it was.
    writeText(value, row.show, sval);
    return ERR_NONE;
}

// The property is sought in the group named by keyword and number, for example "FreqOut1" for
// number 1. A successful store raises the route change flag.
constexpr Setting kTrigSource {acqprop::TrigSource, Where::Group,
                               {WARNING_SIGROUTE_SOURCE_NOT_USED, 0, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
                               "Item not found", FlagRoute, ERR_SIGROUTE_ITEM_NOT_VALID};

} // namespace
} // namespace acq_route_getters

using namespace acq_route_getters;

int32_t AcqRouteFamily::getParts(const AcqRouteRow& row, const TargetPart& Target, const TargetPart& SubTarget,
                                 const std::string& name, std::string& sval)
{
    // A row without a trace name is read with no trace scope at all; the result is the same.
    if (row.get.trace == nullptr)
        return readRoute(row, Target, SubTarget, sval);
    auto qorinTraceScope = ::uni::log::makeItemTraceScope(
        4, 0, ::uni::log::SourceLocation {__FILE__, __LINE__, row.get.trace},
        ::uni::log::intItem(" int Target.nNo = %d,", Target.nNo),
        ::uni::log::intItem(" int SubTarget.nNo = %d,", SubTarget.nNo),
        ::uni::log::CStringItem {" const char* pcTarget = '%s' (0x%p),", " const char* pcTarget = %s (0x%p),",
                                 name.c_str()},
        ::uni::log::TextItem {" std::string sval = '%s',", sval});
    return readRoute(row, Target, SubTarget, sval);
}

int SetAcqSigRouteTrigSource(int nBoardNo, int nTargetNo, const std::string& keyword, const int* code)
{
    ACQ_SETTER_TRACE(3, kRouteRecordItem);
    static_cast<void>(QorinBoardMgr::instance()); // throws before any check without a board manager
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // This test also keeps the FreqOut index below within its array, so it must stay ahead of that
    // access. It comes before the null test, so a bad number wins over a missing code.
    if (static_cast<unsigned>(nTargetNo) >= kFreqOutCount)
        return ERR_SIGROUTE_CHANNEL_NOT_VALID;
    if (code == nullptr)
        return ERR_PARAM_INVALID;
    // A reference into the device record, so that runSetting compares with and writes to the
    // stored field itself.
    uint32_t& stored = acqRecord(nBoardNo).m_acq.FreqOut[static_cast<size_t>(nTargetNo)].TrigSource;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, keyword + std::to_string(nTargetNo), kTrigSource,
                      Kind::Elements, stored, static_cast<uint32_t>(*code));
}

int SetAcqSigRouteTrigSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                 const std::string& sval)
{
    // The word is not judged here: whatever code comes back is passed on, and the board and number
    // checks run only after this conversion.
    const auto code = static_cast<int>(StrToEnum_Acq(sval.c_str(), kRouteSignalKind));
    return SetAcqSigRouteTrigSource(Target.nNo, SubTarget.nNo, SubTarget.keyword, &code);
}
