/*
 * Fills a board's stored acquisition settings with defaults and applies the routing that belongs
 * to its operation mode. ResetAcqPropDefaults reads the property tree through Defaults and writes
 * straight into the device record: general and timing values, system time, signal routes, internal
 * signals and frequency outputs, then the change flags. SetDefaultAcqCtrl works from the board's
 * current mode, trigger and clock texts instead, and sends the matching role tables through the
 * text setter one value at a time. The member tables tie property names to struct fields, so one
 * loop serves the different routing entries.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_defaults.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_adc_features.h"
#include "qorin_api/top_level_api/parameters/acq/acq_default_readers.h"
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_signal_routes.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"

#include <array>
#include <string>

using namespace acq_steps;

namespace acq_defaults {
namespace {

constexpr char kAcqGroup[] = "AcqProp";
constexpr char kTiming[] = "Timing";

// Typed readers of one board's defaults.
class Defaults {
public:
    explicit Defaults(Prop::Board* tree) : tree_(tree) {}

    uint32_t code(const std::string& group, const std::string& property) const
    {
        return read(group, property, kDefaultCode).getDW();
    }
    float number(const std::string& group, const std::string& property) const
    {
        return read(group, property, kDefaultFloat).getF();
    }
    Scalar scalar(const std::string& group, const std::string& property) const
    {
        return read(group, property, kDefaultScalar).getScalar();
    }
    uint32_t timingCode(const std::string& child) const { return readTiming(child, kDefaultCode).getDW(); }
    float timingNumber(const std::string& child) const { return readTiming(child, kDefaultFloat).getF(); }
    Scalar timingScalar(const std::string& child) const { return readTiming(child, kDefaultScalar).getScalar(); }

    // The attribute "DelayComp" of the timing child "IrigOut" itself; 0.0 without it.
    float irigOutDelayComp() const
    {
        // DelayComp exists twice under Timing: as an attribute of IrigOut, read here, and as a
        // child of its own, read by timingNumber. A missing attribute gives 0.0 here, while a
        // missing child gives the not-used float.
        const ValueVariant* attribute =
            prop_util::getGroupSubPropertyAttribute(tree_, kAcqGroup, kTiming, acqprop::IrigOut, acqprop::DelayComp);
        return attribute != nullptr ? attribute->getF() : 0.0F;
    }

private:
    // The type passed here must match the getter the caller applies: the reader builds the variant
    // in exactly that type, also for a missing default, so code() can call getDW and scalar() can
    // call getScalar directly.
    ValueVariant read(const std::string& group, const std::string& property, int type) const
    {
        ValueVariant value;
        GetAcqGroupPropertyDefault(value, tree_, group, property, type);
        return value;
    }
    ValueVariant readTiming(const std::string& child, int type) const
    {
        ValueVariant value;
        GetAcqSubPropertyDefault(value, tree_, kAcqGroup, kTiming, child, type);
        return value;
    }

    // Held, not owned. With a null tree, read and readTiming still answer, with not-used values.
    Prop::Board* tree_;
};

// Rates and resolutions go to the separate rates array, not to AcqProp: slot 0 takes SampleRate
// with ResolutionAI, slot 1 takes OutputSampleRate with ResolutionAO. The system time fields are
// left to loadSystemTime.
void loadAcqProp(const Defaults& d, AcqStoredSettings& acq, std::array<QorinSampleRateEntry, 2>& rates)
{
    BOARD_ACQUISITION_PROP& p = acq.AcqProp;
    p.SystemClk = d.number(kAcqGroup, "SystemClk");
    p.OverSampling = d.code(kAcqGroup, acqprop::OverSampling);
    rates.at(0).rate = d.number(kAcqGroup, acqprop::SampleRate);
    rates.at(1).rate = d.number(kAcqGroup, acqprop::OutputSampleRate);
    p.SampleRateDivider = d.code(kAcqGroup, acqprop::SampleRateDivider);
    p.StartCounter = d.code(kAcqGroup, acqprop::StartCounter);
    p.StartDelay = d.scalar(kAcqGroup, acqprop::StartDelay);
    rates.at(0).resolution = d.code(kAcqGroup, acqprop::ResolutionAI);
    rates.at(1).resolution = d.code(kAcqGroup, acqprop::ResolutionAO);
    p.OperationMode = d.code(kAcqGroup, acqprop::OperationMode);
    p.ExtTrigger = d.code(kAcqGroup, acqprop::ExtTrigger);
    p.ExtClk = d.code(kAcqGroup, acqprop::ExtClk);
    p.StartCondition = d.code(kAcqGroup, acqprop::StartCondition);
    p.DMABuffer0Enabled = d.code(kAcqGroup, acqprop::DMABuffer0Enabled);
    p.ClockSelect = d.code(kAcqGroup, acqprop::ClockSelect);
    p.FilterExtClk = d.number(kAcqGroup, acqprop::FilterExtClk);
    p.FilterExtTrg = d.number(kAcqGroup, acqprop::FilterExtTrg);

    p.TimeSource = d.timingCode(acqprop::TimeSource);
    p.OptionIrig = d.timingCode(acqprop::OptionIrig);
    p.OptionGPS = d.timingCode(acqprop::OptionGPS);
    p.OptionGPSUart = d.timingNumber(acqprop::OptionGPSUart);
    p.OptionExtClkDiv = d.timingNumber(acqprop::OptionExtClkDiv);
    p.OptionExtClkSrc = d.timingCode(acqprop::OptionExtClkSrc);
    p.IrigOut = d.timingCode(acqprop::IrigOut);
    p.IrigOutDelayComp = d.irigOutDelayComp();
    p.Enable = d.timingCode(acqprop::Enable);
    p.PropCoeff = d.timingNumber(acqprop::PropCoeff);
    p.IntCoeff = d.timingNumber(acqprop::IntCoeff);
    p.ControlValue = d.timingNumber(acqprop::ControlValue);
    p.CorrLimit = d.timingScalar(acqprop::CorrLimit);
    p.DelayComp = d.timingNumber(acqprop::DelayComp);
    p.Reserved31 = kNotUsedCode;
}

void loadSystemTime(BOARD_ACQUISITION_PROP& p)
{
    // The clock is read once so that both stored forms describe the same instant; two readings
    // could fall on either side of a second. If an installed clock answers a special value,
    // SysTimeFromPtime throws and the Unix fields stay untouched.
    const boost::posix_time::ptime now = acq::utcNow();
    SysTimeFromPtime(p, now);
    UnixTimestampFromPtime(p.SystemTimeUnix, now);
    p.AcqStartTimeUnix = {0, 0};
}

// One coded member of a routing entry: a word, or a flag byte that keeps the low 8 bits.
template <class Entry>
struct CodeMember {
    const char* name;
    // Exactly one of word and byte is set in a table row. loadCodes tests word first and uses byte
    // unchecked when word is null, so a row with both null must not be added.
    uint32_t Entry::*word;
    uint8_t Entry::*byte;
};

template <class Entry, size_t N>
void loadCodes(const Defaults& d, Entry& entry, const std::string& group,
               const std::array<CodeMember<Entry>, N>& members)
{
    for (const CodeMember<Entry>& m : members) {
        // The code is read as 32 bits for both kinds of member; 0x0101 stays whole in a word but
        // becomes 1 in a flag byte.
        const uint32_t value = d.code(group, m.name);
        if (m.word != nullptr)
            entry.*m.word = value;
        else
            entry.*m.byte = static_cast<uint8_t>(value);
    }
}

constexpr std::array<CodeMember<SigRouteEntry>, 3> kRouteMembers {{
    {acqprop::Source, &SigRouteEntry::Source, nullptr},
    {acqprop::Inverted, nullptr, &SigRouteEntry::Inverted},
    {acqprop::GlitchFilt, &SigRouteEntry::GlitchFilt, nullptr},
}};

constexpr std::array<CodeMember<IntSigEntry>, 7> kIntSigMembers {{
    {acqprop::Source, &IntSigEntry::Source, nullptr},
    {acqprop::Inverted, nullptr, &IntSigEntry::Inverted},
    {acqprop::GlitchFilt, &IntSigEntry::GlitchFilt, nullptr},
    {acqprop::Divider, &IntSigEntry::Divider, nullptr},
    {acqprop::DivHigh, &IntSigEntry::DivHigh, nullptr},
    {acqprop::Inverted_Input, nullptr, &IntSigEntry::Inverted_Input},
    {acqprop::StartSync, nullptr, &IntSigEntry::StartSync},
}};

// ContinuousOutput is a word in this entry although Inverted is a byte; the pointer column has to
// follow the field's declared type.
constexpr std::array<CodeMember<FreqOutEntry>, 7> kFreqOutMembers {{
    {acqprop::TrigSource, &FreqOutEntry::TrigSource, nullptr},
    {acqprop::Inverted, nullptr, &FreqOutEntry::Inverted},
    {acqprop::Divider, &FreqOutEntry::Divider, nullptr},
    {acqprop::ClkInterval, &FreqOutEntry::ClkInterval, nullptr},
    {acqprop::ClkDenom, &FreqOutEntry::ClkDenom, nullptr},
    {acqprop::ClkNum, &FreqOutEntry::ClkNum, nullptr},
    {acqprop::ContinuousOutput, &FreqOutEntry::ContinuousOutput, nullptr},
}};

// The routed signals, ExtSync last (after the internal signals and frequency outputs).
constexpr std::array<const char*, 13> kRouteKeywords {
    "AcqClk", "AcqStart", "AcqSync", "AUX", "StarHub", "IRIG_IO", "CLK1OUT",
    "TRIG", "TRIG_IN", "TRIG_OUT", "SYNC_OUT", "Star", "LBR",
};

void loadRouteFamily(const Defaults& d, AcqStoredSettings& acq, const char* keyword)
{
    // The result is dereferenced without a test, so keyword must name a family that
    // findSignalFamily knows. This applies to each name added to kRouteKeywords.
    const SignalFamily& family = *findSignalFamily(keyword);
    // A count of 0 marks a family that still has one entry, so it gets one pass with index 0; a
    // count of 3 gives indexes 0, 1 and 2.
    const int count = family.count == 0 ? 1 : static_cast<int>(family.count);
    for (int i = 0; i < count; ++i)
        loadCodes(d, acq.SigRoute[routeIndex(family, i)], signalGroupName(family, i), kRouteMembers);
}

// Letter case does not matter. 0 stands for a mode without a role, which SetDefaultAcqCtrl takes
// as nothing to apply.
int roleOf(const std::string& mode)
{
    if (StrEqualNoCase(mode, "Master"))
        return Prop::BoardRoleMaster;
    if (StrEqualNoCase(mode, "Slave"))
        return Prop::BoardRoleSlave;
    if (StrEqualNoCase(mode, "Timing"))
        return Prop::BoardRoleTiming;
    return 0;
}

// Sets every value of the table (group -> property -> code) through the text path; an error
// is logged and becomes the answer, a warning is only logged, and nothing stops the rest.
void applyRoutingTable(uni::log::TraceScopeBase& scope, const std::string& prefix, const Prop::Mode& table,
                       int& result)
{
    for (const auto& [group, properties] : table.getProperties()) {
        for (const auto& [name, element] : properties.getNamedElements()) {
            // The table holds numeric codes but the setter takes text, so the property name first
            // selects the kind of enumeration in which the code is then spelled out.
            const uint32_t kind = GetSigRoutePropKind(name.c_str());
            const std::string text = EnumToStr_Acq(element.getValue().toDW(), kind);
            const int answer = InternalSetParamStruct_str(prefix + "/" + group, name, text);
            // Positive answers are errors, negative ones warnings. A later error replaces an
            // earlier one, so answers of 5, -3 and 7 leave 7 in result; a success or warning never
            // clears it. The log gate affects only whether a warning is written.
            if (answer > 0) {
                logError(scope, LookupErrorConstantText(answer));
                result = answer;
            } else if (answer < 0 && uni::log::passesGate(6)) {
                uni::log::devLogger()->write(uni::log::RecordLevel::warn, scope.where(),
                                             scope.decorate(LookupErrorConstantText(answer)));
            }
        }
    }
}

} // namespace
} // namespace acq_defaults

using namespace acq_defaults;

int ResetAcqPropDefaults(int nBoardNo)
{
    // The range test has to come first, because the board pointer is dereferenced right after it.
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    AcqStoredSettings& acq = record.m_acq;
    const Defaults defaults(board.getProperties());

    loadAcqProp(defaults, acq, record.m_sample_rates);
    loadSystemTime(acq.AcqProp);

    SetSyncInDefault(nBoardNo);
    SetSyncOutDefaults(nBoardNo);

    for (const char* keyword : kRouteKeywords)
        loadRouteFamily(defaults, acq, keyword);
    for (size_t i = 0; i < kIntSigCount; ++i)
        loadCodes(defaults, acq.IntSig[i], "IntSig" + makeIntString(static_cast<int>(i)), kIntSigMembers);
    for (size_t i = 0; i < kFreqOutCount; ++i)
        loadCodes(defaults, acq.FreqOut[i], "FreqOut" + makeIntString(static_cast<int>(i)), kFreqOutMembers);
    loadRouteFamily(defaults, acq, "ExtSync");

    // The values above were stored directly in the record, and these flags mark them as changed.
    // They are raised after those stores, so an exception from the clock leaves the flags as they
    // were.
    acq.AcqSettingsChanged = 1;
    acq.SigRouteChanged = 1;
    acq.IntSig0Changed = 1;
    acq.IntSig1Changed = 1;

    loadDmaBufferDefaults(board, 0);
    loadDmaBufferDefaults(board, 1);
    return ERR_NONE;
}

int SetDefaultAcqCtrl(int nBoardNo)
{
    QORIN_TRACE_ITEMS(3, uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    std::string mode;
    std::string trigger;
    std::string clock;
    // The first text that cannot be read ends the call with its code, before any routing is set.
    if (const int r = acqRowText(AcqPropTable, acqprop::OperationMode, nBoardNo, 0, mode); r != ERR_NONE)
        return r;
    if (const int r = acqRowText(AcqPropTable, acqprop::ExtTrigger, nBoardNo, 0, trigger); r != ERR_NONE)
        return r;
    if (const int r = acqRowText(AcqPropTable, acqprop::ExtClk, nBoardNo, 0, clock); r != ERR_NONE)
        return r;
    // Trigger text A and clock text B give the key A|B. The mode names in the tree must be built
    // in this order and with this separator to be found.
    const std::string modeKey = trigger + "|" + clock;
    const int role = roleOf(mode);
    // Tested before the tree is fetched, so a mode without a role succeeds even on a board that
    // has no tree.
    if (role == 0)
        return ERR_NONE;
    const std::string prefix = "BoardId" + makeIntString(nBoardNo);
    Prop::Board* tree = boardTree(nBoardNo);
    // Unlike the reset, which falls back to not-used values without a tree, this call has no
    // tables to apply and reports an error.
    if (tree == nullptr) {
        logError(qorinTraceScope, "Defaults not found");
        return ERR_INTERNAL_ERROR;
    }
    Prop::Role& roleData = *prop_util::getRole(tree, role);
    int result = ERR_NONE;
    // The role's general table goes first and the entries for the trigger and clock pair second,
    // so where both set the same property, the more specific value is the last one sent. Swapping
    // the calls would reverse that.
    applyRoutingTable(qorinTraceScope, prefix, roleData.defaults, result);
    // A pair without its own entries is no error; the role's defaults then stand alone. Both
    // passes share result, so an error from the first survives a clean second pass.
    if (const Prop::Mode* modeEntries = prop_util::getMode(&roleData.modes, modeKey))
        applyRoutingTable(qorinTraceScope, prefix, *modeEntries, result);
    return result;
}
