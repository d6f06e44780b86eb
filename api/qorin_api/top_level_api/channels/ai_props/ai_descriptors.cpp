/*
 * Describes the text properties of the AI channels, and of the output sources' constants, lookup
 * tables and coefficients, as compile-time rows. A row ties a property name to what its handling
 * needs: the record member, how text is read, stored and shown, the result codes, and hooks or
 * handlers where the general path is not enough. Small constexpr builders produce the rows that
 * share a pattern. During compilation prop::handlerEntries turns the row tables into handler
 * tables, and registerAiPropTables then assigns those to their four targets, which has to happen
 * before requests for these targets can find them.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_ao_sources.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_bridge_resistance.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_check_requests.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_fir_cutoff_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_fir_length_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_hardware_info_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_input_type_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_mode_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_monitor_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_offset_excitation_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_reference_node_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_waveform_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_word_kinds.h"
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"

namespace ai_descriptors {

using namespace channelpropai;
using namespace ai_word_kinds;
using prop::element;
using prop::field;
using R = tagBOARD_AI_CHANNEL_PROP;
using K = prop::Kind;
using Store = AiFamily::Store;
using Show = AiFamily::Show;

// A hand-written direction: what a row cannot say.
template <class Handler>
constexpr prop::Direction own(Handler handler, prop::Lists lists = prop::Lists::Expanded)
{
    // The handler's type is deduced from the argument, so the function named must not be
    // overloaded: with two functions of that name the compiler could not choose one. Setters and
    // getters of different signatures pass through the same template. The remaining fields of the
    // direction, such as withName, parts and trace, keep their defaults, so a row that needs one
    // of them beside a handler has to write its direction out.
    return {.handler = handler, .lists = lists};
}
// Shorthand for a handler that takes the lists as passed:
// ownPassed(&GetChannelPropAoCoefficient_Str) is the same direction as
// own(&GetChannelPropAoCoefficient_Str, prop::Lists::Passed). The coefficient, constant and lookup
// table rows use it for both directions, the scale value and scale offset rows for reading.
template <class Handler>
constexpr prop::Direction ownPassed(Handler handler)
{
    return own(handler, prop::Lists::Passed);
}
// The frame's getter of form 2, which reads the name the client wrote.
constexpr prop::Direction kWithName {.withName = true};
// Names no handler, so a row using it still relies on its store and show fields for the work; the
// one thing it changes is that lists are passed on instead of expanded. A direction that also
// needs parts or a trace name cannot use this constant and spells out the lists field itself, as
// the self-test and hardware check builders do for reading.
constexpr prop::Direction kPassed {.lists = prop::Lists::Passed};

// A limit of the range: the group numbers handed through, the name the client wrote read.
template <auto Limit>
constexpr AiRow rangeLimit(const char* name, const char* trace)
{
    // Describes reading alone: the row names neither a store nor a set direction. Limit is an auto
    // parameter, so a pointer to a member of whatever type fits, and the two limits differ just in
    // name, member and trace text. Name and member are given separately and nothing compares them,
    // so a row pairing airangemin with &R::RangeMax would compile and show the wrong limit.
    return {.name = name,
            .prefix = true,
            .member = field<Limit>(),
            .kind = K::Range,
            .show = Show::Limit,
            .trace = trace,
            .get = {.lists = prop::Lists::Passed, .withName = true}};
}

// Short names for the units that K::Number rows state. A number row without a unit, such as the
// full-scale gain or the small range sample count, leaves the field at its default, and the
// K::Quantity rows in these tables state none.
constexpr int32_t kHertz = ai_channel_access::kHertzUnit;
// The bridge resistance row is the one user of this unit. The shunt resistance and the sensor
// resistance are K::Quantity rows and therefore do not name it.
constexpr int32_t kOhm = ai_channel_access::kOhmUnit;

// The record form of a setter that takes the record by its address.
template <int32_t (*Setter)(int, int, const R*)>
int32_t byPointer(int nBoardNo, int nChannelNo, const R& AiChnProp)
{
    // The setter is a template argument, so each setter gets a plain function of its own whose
    // address fits the row's apply field, with no state to carry along. The pointer handed on
    // comes from a reference and is therefore never null. The two shunt rows use this; the other
    // apply setters in the table are named directly because they already take the record by
    // reference.
    return Setter(nBoardNo, nChannelNo, &AiChnProp);
}

// The stored range applied again after the sensor resistance, whatever either answers: the
// resistance's answer is the call's.
int32_t reapplyRange(const AiCall& call, const AiRow&, int32_t result)
{
    // A copy rather than a reference: the range setter works on the same channel, and its input
    // must not change while it stores. The hook is handed the result of the resistance's setter,
    // so it runs after that setter, and the copy holds the record as the setter left it.
    const R current = call.stored();
    // Sets the range to the value it already has, so that the range setter goes through its work
    // again with the new sensor resistance in place. This also happens when the resistance was
    // refused, since result is not looked at first.
    SetChannelPropAiRange(call.boardNo(), call.itemNo(), &current);
    // What the hook returns becomes the answer of the whole set. Returning the range setter's
    // answer here instead would make a client that wrote the sensor resistance receive a code
    // about the range.
    return result;
}
// Shared by the FIR rows that go through the engine. Delay compensation, type, skipper and window
// pair it with a notValid code one higher, so 124810 goes with 124811. Other engine rows follow
// the same step with literals, such as 126210 with 126211 for the small range sample count. The
// cut-off rows take the base too but name their own notValid constant. Changing this number
// therefore moves the codes of all these rows together.
constexpr int32_t kFirBase = 124810;

// A FIR stage's cut-off: read as a frequency, checked by the engine through the node the FIR
// settings select, moved up to an allowed value when refused.
template <auto Band, size_t Stage>
constexpr AiRow firCutOff(const char* name)
{
    // Band is the member array and Stage the index into it, so
    // firCutOff<&R::firfilter_highcutofffreq, 1> describes element 1 of the high cut-offs. Two
    // bands with stages 0 to 2 give the six rows of the table. The name is passed separately and
    // must carry the same stage, because a mismatch compiles and would set another stage's
    // frequency. The onSet hook has the same form as reapplyRange: it receives the answer of the
    // store step, and what it returns is the answer of the call.
    return {.name = name,
            .member = element<Band, Stage>(),
            .kind = K::Number,
            .unit = kHertz,
            .codes = {.notValid = ERROR_AI_FIRFILTER_VAL_NOT_VALID, .base = kFirBase},
            .store = Store::EngineDependent,
            .show = Show::Stage,
            .onSet = &adjustFirCutOff,
            .get = kWithName};
}

// A filter's frequency: a word or a frequency read into a record of its own, which the filter's
// coercer stores.
template <auto Member>
constexpr AiRow filterValue(const char* name, int32_t notValid, AiFamily::Apply coercer)
{
    // Serves the low-pass and the IIR filter. The two high-pass rows are written out in the table
    // because they are prefix rows with a getter of their own, which this builder has no
    // parameters for. Just the notValid code is set here, so the coercer has to supply other
    // answers, such as the one for a filter that is not used. Since Store::Record does not touch
    // the stored channel record itself, a row of this kind without a coercer would read the text
    // and keep nothing.
    return {.name = name,
            .member = field<Member>(),
            .kind = K::Number,
            .unit = kHertz,
            .codes = {.notValid = notValid},
            .store = Store::Record,
            .show = Show::Number,
            .apply = coercer};
}

// A word setting whose node names the dependent properties, with aliases of its own kind; its
// engine answers -base while it is not used.
template <auto Member>
constexpr AiRow referenceNode(const char* name, int32_t words, int32_t notValid, int32_t base)
{
    // The same kind serves twice: words is the vocabulary the text is looked up in, and selector
    // the kind whose aliases apply. Two rows of this store do not fit the builder and are written
    // out. Auto-ranging reads kSwitch words but selects kAiKindAny, and the FIR anti-aliasing row
    // needs a getter that reads the written name. When adding a row, use this builder if the two
    // kinds are equal and the default getter will do.
    return {.name = name,
            .member = field<Member>(),
            .kind = K::Word,
            .words = words,
            .codes = {.notValid = notValid, .base = base},
            .store = Store::ReferenceNode,
            .show = Show::Word,
            .selector = words};
}

// The coefficients of an output channel, one row each: every name of the pattern.
constexpr AiRow coefficient(const char* name)
{
    // No member, kind or codes are given, because the two handlers do all the work and find the
    // coefficient from the name they are passed. The nine rows for coefficients 0 to 8 thus differ
    // in nothing but the name, and a further coefficient in this table would need a further row.
    // The same handlers also stand in kCoefficientRows, so a change to either of them affects both
    // targets.
    return {.name = name,
            .set = ownPassed(&SetChannelPropAoCoefficient_Str),
            .get = ownPassed(&GetChannelPropAoCoefficient_Str)};
}

// A limit-monitor reading; the selector is the input's polarity.
constexpr AiRow monitor(const char* name, const char* trace, int32_t polarity, AiTextHook text, int32_t level = 0)
{
    // There is no store and no set direction, since these are measured values that are read.
    // Show::Hook hands the text over to the row's text function, and one function serves both
    // inputs by looking at the selector: monitorInputText appears with kMonitorPositive and again
    // with kMonitorNegative. The trace name and level sit in the row itself, not in the direction;
    // the two limits rows raise the level from the default 0 to 3.
    return {.name = name,
            .show = Show::Hook,
            .selector = polarity,
            .trace = trace,
            .traceLevel = level,
            .text = text,
            .get = kPassed};
}

// A self-test request: writing the property starts the check, reading gives its result (a
// `parts` getter hands the channel level's name on as the check's target).
constexpr AiRow selfTest(const char* name, AiSelfTest test, const char* trace, Show result = Show::SelfTest,
                         bool parts = false)
{
    // Writing and reading find the test through the same selector, so the result read belongs to
    // the test that the write started. The trace name is put in the get direction alone. The last
    // two parameters are positional, which is why the self-justage row repeats the default
    // Show::SelfTest: it has to in order to reach parts. The three-wire and offset compensation
    // measurements use Show::SelfTestIfPresent with parts, while the mode, completion voltage and
    // line resistance checks keep both defaults.
    return {.name = name,
            .store = Store::SelfTest,
            .show = result,
            .selector = static_cast<int32_t>(test),
            .set = kPassed,
            .get = {.lists = prop::Lists::Passed, .parts = parts, .trace = trace}};
}

// An offset test: writing a duration starts it, reading gives its result.
constexpr AiRow offsetTest(const char* name, BalanceCheckKind kind, const char* setTrace, const char* getTrace)
{
    // Both directions carry a trace name of their own, unlike the self-tests, so a start and a
    // readout can be told apart in the log. The selector is the BalanceCheckKind cast to a plain
    // integer; it is shared by the two directions, so starting the sensor offset test and reading
    // aisensoroffset refer to the same kind.
    return {.name = name,
            .store = Store::OffsetTest,
            .show = Show::BalanceResult,
            .selector = static_cast<int32_t>(kind),
            .set = {.lists = prop::Lists::Passed, .trace = setTrace},
            .get = {.lists = prop::Lists::Passed, .trace = getTrace}};
}

// An AI hardware check: writing a self-test type name starts it, reading gives its report.
constexpr AiRow hardwareCheck(const char* name, AiHardwareCheck check, const char* trace)
{
    // Built like a self-test with parts always on, but with its own store and show, because the
    // selector here is an AiHardwareCheck. The selector numbers of the test builders come from
    // different enumerations and have a meaning just together with the row's store and show.
    // Combining this selector with Store::SelfTest would compile and start some unrelated test.
    return {.name = name,
            .store = Store::HardwareCheck,
            .show = Show::HardwareCheck,
            .selector = static_cast<int32_t>(check),
            .set = kPassed,
            .get = {.lists = prop::Lists::Passed, .parts = true, .trace = trace}};
}

// The board's scan description of the channel, in one of its versions.
constexpr AiRow scanDescription(const char* name, int32_t version)
{
    // The selector is the version number itself, 1 to 3, and not a cast enumeration value as in
    // the test builders. The row can be read but names no store. A new version needs a new row
    // with its own name and number, and Show::ScanDescription has to know that number.
    return {.name = name,
            .show = Show::ScanDescription,
            .selector = version,
            .get = {.lists = prop::Lists::Passed, .parts = true}};
}

// Rows are tried in order, the first match wins: "range" before the prefix rows "rangemin"
// and "rangemax", "ExcitationUnit" before the prefix row "Excitation".
constexpr std::array<AiRow, 109> kRows {{
    {.name = aiused,
     .member = field<&R::Used>(),
     .kind = K::Word,
     .words = kSwitch,
     .codes = {WARNING_AI_USED_NOT_USED, ERROR_AI_USED_NOT_VALID},
     .flags = {.channelNode = true, .refusedWhileAcquiring = true},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiUsed"},
    {.name = aimode, .member = field<&R::Mode>(), .kind = K::Word, .words = kMode, .show = Show::Word,
     .set = own(&SetChannelPropAiMode_Str)},
    {.name = airange, .kind = K::Range, .set = own(&SetChannelPropAiRange_Str), .get = own(&GetChannelPropAiRange_Str)},
    rangeLimit<&R::RangeMin>(airangemin, "GetChannelPropAiRangeMin_Str"),
    rangeLimit<&R::RangeMax>(airangemax, "GetChannelPropAiRangeMax_Str"),
    {.name = airangeunitproperty, .member = field<&R::rangeunit>(), .kind = K::Unit, .show = Show::Unit},
    {.name = aiscalevalue, .get = ownPassed(&GetChannelPropAiScaleValue_Str)},
    {.name = aiscaleoffset, .get = ownPassed(&GetChannelPropAiScaleOffset_Str)},
    filterValue<&R::lpfilter_val>(ailpfilter_val, ERROR_AI_LPFILTER_VAL_NOT_VALID, &SetChannelPropAiLPFilterVal),
    {.name = ailpfilter_type,
     .member = field<&R::lpfilter_type>(),
     .kind = K::Word,
     .words = kLPFilterType,
     .codes = {WARNING_AI_LPFILTER_TYPE_NOT_USED, ERROR_AI_LPFILTER_TYPE_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiLPFilterType"},
    {.name = ailpfilter_order,
     .member = field<&R::lpfilter_order>(),
     .kind = K::Integer,
     .codes = {WARNING_AI_LPFILTER_ORDER_NOT_USED, ERROR_AI_LPFILTER_ORDER_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Number,
     .trace = "SetChannelPropAiLPFilterOrder"},
    {.name = aihpfilter_val,
     .prefix = true,
     .member = field<&R::hpfilter_val>(),
     .kind = K::Number,
     .unit = kHertz,
     .codes = {WARNING_AI_HPFILTER_VAL_NOT_USED, ERROR_AI_HPFILTER_VAL_NOT_VALID},
     .store = Store::StoredRecord,
     .apply = &SetChannelPropAiHPFilterVal,
     .get = own(&GetChannelPropAiHPFilterVal_Str)},
    {.name = aihpfilter_type,
     .member = field<&R::hpfilter_type>(),
     .kind = K::Word,
     .words = kHPFilterType,
     .codes = {WARNING_AI_HPFILTER_TYPE_NOT_USED, ERROR_AI_HPFILTER_TYPE_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiHPFilterType"},
    {.name = aihpfilter_order,
     .member = field<&R::hpfilter_order>(),
     .kind = K::Integer,
     .codes = {WARNING_AI_HPFILTER_ORDER_NOT_USED, ERROR_AI_HPFILTER_ORDER_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Number,
     .trace = "SetChannelPropAiHPFilterOrder"},
    filterValue<&R::iirfilter_val>(aiiirfilter_val, ERROR_AI_IIRFILTER_VAL_NOT_VALID, &SetChannelPropAiIIRFilterVal),
    {.name = aiiirfilter_type,
     .member = field<&R::iirfilter_type>(),
     .kind = K::Word,
     .words = kIIRFilterType,
     .codes = {WARNING_AI_IIRFILTER_TYPE_NOT_USED, ERROR_AI_IIRFILTER_TYPE_NOT_VALID},
     .flags = {.refreshDelay = true},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiIIRFilterType"},
    {.name = aiiirfilter_order,
     .member = field<&R::iirfilter_order>(),
     .kind = K::Integer,
     .codes = {WARNING_AI_IIRFILTER_ORDER_NOT_USED, ERROR_AI_IIRFILTER_ORDER_NOT_VALID},
     .flags = {.refreshDelay = true},
     .store = Store::Listed,
     .show = Show::Number,
     .trace = "SetChannelPropAiIIRFilterOrder"},
    {.name = aiiirfilter_delay, .member = field<&R::iirfilter_delay>(), .kind = K::Number, .show = Show::Number},
    {.name = aiiirfilterdelaycompensationenabled,
     .member = field<&R::iirfilterdelaycompensationenabled>(),
     .kind = K::Integer,
     .words = kSwitch,
     .codes = {.notValid = 126611, .base = 126610},
     .store = Store::EngineDependent,
     .show = Show::Word,
     .get = kWithName},
    {.name = aihpiirfilter_val,
     .prefix = true,
     .member = field<&R::hpiirfilter_val>(),
     .kind = K::Number,
     .unit = kHertz,
     .codes = {.notValid = ERROR_AI_HPIIRFILTER_VAL_NOT_VALID},
     .store = Store::Record,
     .apply = &SetChannelPropAiHPIIRFilterVal,
     .get = own(&GetChannelPropAiHPIIRFilterVal_Str)},
    {.name = aihpiirfilter_type,
     .member = field<&R::hpiirfilter_type>(),
     .kind = K::Word,
     .words = kHPIIRFilterType,
     .codes = {WARNING_AI_HPIIRFILTER_TYPE_NOT_USED, ERROR_AI_HPIIRFILTER_TYPE_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiHPIIRFilterType"},
    {.name = aihpiirfilter_order,
     .member = field<&R::hpiirfilter_order>(),
     .kind = K::Integer,
     .codes = {WARNING_AI_HPIIRFILTER_ORDER_NOT_USED, ERROR_AI_HPIIRFILTER_ORDER_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Number,
     .trace = "SetChannelPropAiHPIIRFilterOrder"},
    {.name = aifirfilter_advantialiasing, // the auto-ranging's codes
     .member = field<&R::firfilter_advantialiasing>(),
     .kind = K::Word,
     .words = kFIRAdvAntiAliasing,
     .codes = {.notValid = ERROR_AI_AUTORANGING_NOT_VALID, .base = WARNING_AI_AUTORANGING_NOT_USED},
     .flags = {.refreshDelay = true},
     .store = Store::ReferenceNode,
     .show = Show::Word,
     .selector = kFIRAdvAntiAliasing,
     .get = kWithName},
    {.name = aifirfilter_delaycompensation,
     .member = field<&R::firfilter_delaycompensation>(),
     .kind = K::Integer,
     .words = kSwitch,
     .codes = {.notValid = kFirBase + 1, .base = kFirBase},
     .store = Store::EngineDependent,
     .show = Show::Word,
     .get = kWithName},
    {.name = aifirfilter_delay, .member = field<&R::firfilter_delay>(), .kind = K::Number, .show = Show::Number},
    {.name = aifirfilter_passfreq, .member = field<&R::firfilter_passfreq>(), .kind = K::Number, .show = Show::Number},
    {.name = aifirfilter_type,
     .member = field<&R::firfilter_type>(),
     .kind = K::Integer,
     .words = kFIRType,
     .codes = {.notValid = kFirBase + 1, .base = kFirBase},
     .store = Store::EngineDependent,
     .show = Show::Word,
     .get = kWithName},
    firCutOff<&R::firfilter_lowcutofffreq, 0>(aifirfilter_lowcutofffreq_0),
    firCutOff<&R::firfilter_highcutofffreq, 0>(aifirfilter_highcutofffreq_0),
    firCutOff<&R::firfilter_lowcutofffreq, 1>(aifirfilter_lowcutofffreq_1),
    firCutOff<&R::firfilter_highcutofffreq, 1>(aifirfilter_highcutofffreq_1),
    firCutOff<&R::firfilter_lowcutofffreq, 2>(aifirfilter_lowcutofffreq_2),
    firCutOff<&R::firfilter_highcutofffreq, 2>(aifirfilter_highcutofffreq_2),
    {.name = aifirfilter_skipper_0,
     .member = element<&R::firfilter_skipper, 0>(),
     .kind = K::Integer,
     .codes = {.notValid = kFirBase + 1, .base = kFirBase},
     .store = Store::EngineDependent,
     .show = Show::Stage,
     .get = kWithName},
    {.name = aifirfilter_skipper_1,
     .member = element<&R::firfilter_skipper, 1>(),
     .kind = K::Integer,
     .codes = {.notValid = kFirBase + 1, .base = kFirBase},
     .store = Store::EngineDependent,
     .show = Show::Stage,
     .get = kWithName},
    {.name = aifirfilter_skipper_2,
     .member = element<&R::firfilter_skipper, 2>(),
     .kind = K::Integer,
     .codes = {.notValid = kFirBase + 1, .base = kFirBase},
     .store = Store::EngineDependent,
     .show = Show::Stage,
     .get = kWithName},
    {.name = aifirfilter_window,
     .member = field<&R::firfilter_window>(),
     .kind = K::Integer,
     .words = kFIRWindow,
     .codes = {.notValid = kFirBase + 1, .base = kFirBase},
     .store = Store::EngineDependent,
     .show = Show::Word,
     .get = kWithName},
    {.name = aifirfilter_length,
     .member = field<&R::firfilter_length>(),
     .kind = K::Integer,
     .show = Show::Stage,
     .set = own(&SetChannelPropAiFIRTapsLength_Str),
     .get = kWithName},
    {.name = aiinputtype,
     .member = field<&R::InputType>(),
     .kind = K::Word,
     .words = kInputType,
     .store = Store::Record,
     .show = Show::Word,
     .apply = &SetChannelPropAiInputType},
    {.name = aiexcitationunit, .member = field<&R::ExcitationUnit>(), .kind = K::Unit, .show = Show::Unit},
    {.name = aiexcitation,
     .prefix = true,
     .kind = K::Quantity,
     .set = own(&SetChannelPropAiExcitation_Str),
     .get = own(&GetChannelPropAiExcitation_Str)},
    {.name = aisensorsupply,
     .prefix = true,
     .member = field<&R::SensorSupply>(),
     .kind = K::Quantity,
     .codes = {WARNING_AI_SENSORSUPPLY_NOT_USED, ERROR_AI_SENSORSUPPLY_NOT_VALID},
     .store = Store::Record,
     .show = Show::Quantity,
     .selector = static_cast<int32_t>(AiQuantityText::OrOffAuto),
     .apply = &SetChannelPropAiSensorSupply,
     .get = kWithName},
    {.name = aibridgeres,
     .prefix = true,
     .member = field<&R::bridgeres>(),
     .kind = K::Number,
     .unit = kOhm,
     .codes = {WARNING_AI_BRIDGERESISTANCE_NOT_USED, ERROR_AI_BRIDGERESISTANCE_NOT_VALID},
     .store = Store::Record,
     .apply = &SetChannelPropAiBridgeResistance,
     .get = own(&GetChannelPropAiBridgeResistance_Str)},
    {.name = aishunttype,
     .member = field<&R::shunttype>(),
     .kind = K::Word,
     .words = kShuntType,
     .store = Store::Record,
     .show = Show::Word,
     .apply = &byPointer<&SetChannelPropAiShuntType>},
    {.name = aishuntresistance,
     .member = field<&R::shuntresistance>(),
     .kind = K::Quantity,
     .codes = {WARNING_AI_SHUNTRESISTANCE_NOT_USED, ERROR_AI_SHUNTRESISTANCE_NOT_VALID},
     .store = Store::Record,
     .show = Show::Quantity,
     .selector = static_cast<int32_t>(AiQuantityText::OrAnyWord),
     .apply = &byPointer<&SetChannelPropAiShuntResistance>},
    {.name = aishunttarget,
     .kind = K::Quantity,
     .set = own(&SetChannelPropAiShuntTarget_Str),
     .get = own(&GetChannelPropAiShuntTarget_Str)},
    {.name = aiinputoffset,
     .kind = K::Quantity,
     .set = own(&SetChannelPropAiInputOffset_Str),
     .get = own(&GetChannelPropAiInputOffset_Str)},
    {.name = aipowerpeak,
     .member = field<&R::powerpeak>(),
     .kind = K::Quantity,
     .codes = {WARNING_AI_POWERPEAK_NOT_USED, ERROR_AI_POWERPEAK_NOT_VALID},
     .flags = {.storeUnchanged = true},
     .store = Store::Listed,
     .show = Show::Quantity,
     .trace = "SetChannelPropAiPowerPeak"},
    {.name = aipowercontinous,
     .member = field<&R::powercontinous>(),
     .kind = K::Quantity,
     .codes = {WARNING_AI_POWERCONTINOUS_NOT_USED, ERROR_AI_POWERCONTINOUS_NOT_VALID},
     .flags = {.storeUnchanged = true},
     .store = Store::Listed,
     .show = Show::Quantity,
     .trace = "SetChannelPropAiPowerContinous"},
    {.name = aisensortype,
     .member = field<&R::SensorType>(),
     .kind = K::Word,
     .words = kSensorType,
     .codes = {WARNING_AI_SENSORTYPE_NOT_USED, ERROR_AI_SENSORTYPE_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiSensorType"},
    {.name = ailinearisationtable,
     .member = field<&R::LinearisationTable>(),
     .kind = K::Word,
     .words = kLinearisationTable,
     .codes = {WARNING_AI_LINEARISATIONTABLE_NOT_USED, ERROR_AI_LINEARISATIONTABLE_NOT_VALID},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiLinearisationTable"},
    {.name = aisensorres0,
     .member = field<&R::SensorRes0>(),
     .kind = K::Quantity,
     .codes = {WARNING_AI_SENSORRES0_NOT_USED, ERROR_AI_SENSORRES0_NOT_VALID},
     .store = Store::Record,
     .show = Show::Quantity,
     .selector = static_cast<int32_t>(AiQuantityText::OrAnyWord),
     .onSet = &reapplyRange,
     .apply = &SetChannelPropAiSensorRes0},
    {.name = aiadcmode,
     .member = field<&R::adcmode>(),
     .kind = K::Integer,
     .codes = {WARNING_AI_ADCMODE_NOT_USED, ERROR_AI_ADCMODE_NOT_VALID},
     .flags = {.wholeText = true},
     .store = Store::Listed,
     .show = Show::Integer,
     .trace = "SetChannelPropAiAdcMode",
     .missing = "AdcMode not found"},
    {.name = aiinputimpedance,
     .member = field<&R::inputimpedance>(),
     .kind = K::Word,
     .words = kInputImpedance,
     .codes = {WARNING_AI_INPUTIMPEDANCE_NOT_USED, ERROR_AI_INPUTIMPEDANCE_NOT_VALID},
     .flags = {.mustBeAvailable = true},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiInputImpedance"},
    {.name = aiadcmaxsamplerate, .member = field<&R::adcmaxsamplerate>(), .kind = K::Integer, .show = Show::Integer},
    {.name = aiadcphasecompensation, .get = own(&GetChannelPropAiAdcPhaseCompensation_Str)},
    {.name = aidelaycompensation,
     .member = field<&R::delaycompensation>(),
     .kind = K::Quantity,
     .codes = {WARNING_AI_DELAYCOMPENSATION_NOT_USED, ERROR_AI_DELAYCOMPENSATION_NOT_VALID},
     .store = Store::Record,
     .show = Show::Quantity,
     .apply = &SetChannelPropAiDelayCompensation},
    {.name = aieffectivedelaycompensation, .member = field<&R::effectivedelaycompensation>(), .kind = K::Quantity,
     .show = Show::Quantity},
    {.name = aimoduleserialnumber, .member = field<&R::moduleserialnumber>(), .kind = K::Integer,
     .show = Show::Integer},
    {.name = aizeropaddingmode,
     .member = field<&R::zeropaddingmode>(),
     .kind = K::Word,
     .words = kInputType, // the input types' words
     .codes = {WARNING_AI_ZEROPADDINGMODE_NOT_USED, ERROR_AI_ZEROPADDINGMODE_NOT_VALID},
     .flags = {.storeUnchanged = true},
     .store = Store::Listed,
     .show = Show::Word,
     .trace = "SetChannelPropAiZeroPaddingMode",
     .missing = "ZeroPaddingMode not found"},
    {.name = aiupsampling, .member = field<&R::upsampling>(), .kind = K::Word, .words = kNoKind, .show = Show::Word},
    {.name = aioutputmode,
     .member = field<&R::OutputMode>(),
     .kind = K::Word,
     .words = kOutputMode,
     .codes = {.base = 125000},
     .store = Store::Engine,
     .show = Show::Word},
    {.name = aisourcechannel_a,
     .member = field<&R::sourcechannel_a>(),
     .kind = K::Word,
     .words = kSourceChannel,
     .codes = {.base = 125001},
     .store = Store::Engine,
     .show = Show::Word},
    {.name = aisourcechannel_b,
     .member = field<&R::sourcechannel_b>(),
     .kind = K::Word,
     .words = kSourceChannel,
     .codes = {.base = 125001},
     .store = Store::Engine,
     .show = Show::Word},
    {.name = aimathoperation,
     .member = field<&R::MathOperation>(),
     .kind = K::Word,
     .words = kMathOperation,
     .codes = {.base = 125002},
     .store = Store::Engine,
     .show = Show::Word},
    referenceNode<&R::OutputValueType>(aioutputvaluetype, kOutputValueType, ERROR_AO_OUTPUT_VALUE_TYPE_NOT_VALID,
                                       ERROR_AO_OUTPUT_VALUE_TYPE_NOT_USED),
    {.name = aioutputvaluewindowtype,
     .member = field<&R::OutputValueWindowType>(),
     .kind = K::Word,
     .words = kOutputValueWindowType,
     .codes = {.base = 125005},
     .store = Store::EngineDependent,
     .show = Show::Word},
    {.name = aioutputvaluewindow,
     .member = field<&R::OutputValueWindow>(),
     .kind = K::Quantity,
     .codes = {.notValid = 125007, .base = 125006},
     .store = Store::EngineDependent,
     .show = Show::Quantity},
    {.name = aifullscalegain,
     .member = field<&R::fullscalegain>(),
     .kind = K::Number,
     .codes = {.notValid = 125011, .base = 125010},
     .store = Store::Engine,
     .show = Show::Number},
    {.name = aidirection,
     .member = field<&R::Direction>(),
     .kind = K::Word,
     .words = kDirection,
     .codes = {.base = 125214},
     .store = Store::Engine,
     .show = Show::Word},
    referenceNode<&R::WaveForm>(aiwaveform, kWaveForm, ERROR_AO_WAVEFORM_NOT_VALID, WARNING_AO_WAVEFORM_NOT_USED),
    {.name = aiphase,
     .member = field<&R::Phase>(),
     .kind = K::Quantity,
     .codes = {.notValid = 125407, .base = 125406},
     .store = Store::Engine,
     .show = Show::Quantity},
    {.name = aifrequency,
     .member = field<&R::Frequency>(),
     .kind = K::Quantity,
     .codes = {.notValid = 125507, .base = 125506},
     .store = Store::Engine,
     .show = Show::Quantity},
    {.name = aidutycycle,
     .member = field<&R::DutyCycle>(),
     .kind = K::Quantity,
     .codes = {.notValid = 125607, .base = 125606},
     .store = Store::EngineDependent,
     .show = Show::Quantity},
    {.name = aisymmetry,
     .member = field<&R::Symmetry>(),
     .kind = K::Quantity,
     .codes = {.notValid = 126007, .base = 126006},
     .store = Store::EngineDependent,
     .show = Show::Quantity},
    coefficient(aicoefficient0),
    coefficient(aicoefficient1),
    coefficient(aicoefficient2),
    coefficient(aicoefficient3),
    coefficient(aicoefficient4),
    coefficient(aicoefficient5),
    coefficient(aicoefficient6),
    coefficient(aicoefficient7),
    coefficient(aicoefficient8),
    {.name = aiamplitude, .member = field<&R::Amplitude>(), .kind = K::Quantity, .show = Show::Quantity,
     .set = own(&SetChannelPropAoAmplitude_Str)},
    {.name = aioffset, .member = field<&R::Offset>(), .kind = K::Quantity, .show = Show::Quantity,
     .set = own(&SetChannelPropAoOffset_Str)},
    {.name = aiautoranging,
     .member = field<&R::AutoRanging>(),
     .kind = K::Word,
     .words = kSwitch,
     .codes = {WARNING_AI_AUTORANGING_NOT_USED, ERROR_AI_AUTORANGING_NOT_VALID, WARNING_AI_AUTORANGING_NOT_USED},
     .store = Store::ReferenceNode,
     .show = Show::Word,
     .selector = kAiKindAny},
    {.name = aismallrangesamplecount,
     .member = field<&R::SmallRangeSampleCount>(),
     .kind = K::Number,
     .codes = {.notValid = 126211, .base = 126210},
     .store = Store::Engine,
     .show = Show::Number},
    {.name = aisampleratedivider,
     .member = field<&R::SampleRateDivider>(),
     .kind = K::Integer,
     .codes = {.notValid = 126311, .base = 126310},
     .store = Store::Engine,
     .show = Show::Number},
    monitor(aiinputpos, "GetInputPositiveADC_Str", kMonitorPositive, &monitorInputText),
    monitor(aiinputneg, "GetInputNegativeADC_Str", kMonitorNegative, &monitorInputText),
    monitor(aiinputposscaled, "GetInputPositiveADCScaled_Str", kMonitorPositive, &monitorScaledInputText),
    monitor(aiinputnegscaled, "GetInputNegativeADCScaled_Str", kMonitorNegative, &monitorScaledInputText),
    monitor(ailimitsposscaled, "GetLimitsPositiveADCScaled_Str", kMonitorPositive, &monitorScaledLimitsText, 3),
    monitor(ailimitsnegscaled, "GetLimitsNegativeADCScaled_Str", kMonitorNegative, &monitorScaledLimitsText, 3),
    offsetTest(aisensoroffset, BalanceCheckKind::SensorOffset, "SetSensorOffsetTest_Str", "GetSensorOffsetTest_Str"),
    offsetTest(aiamplifieroffset, BalanceCheckKind::AmplifierOffset, "SetAmplifierOffsetTest_Str",
               "GetAmplifierOffsetTest_Str"),
    hardwareCheck(aihardwarecheck, AiHardwareCheck::Plain, "GetChannelAIHardwareCheck_Str"),
    hardwareCheck(aihardwarecheckrange, AiHardwareCheck::Range, "GetChannelAIHardwareCheckRange_Str"),
    selfTest(aithreewireinternallineresistance, AiSelfTest::ThreeWireOffsetMeasurement,
             "GetChannelAIThreeWireInternalLineResistance_Str", Show::SelfTestIfPresent, true),
    {.name = aioffsetcompensation,
     .member = field<&R::OffsetCompensation>(),
     .kind = K::Quantity,
     .show = Show::Quantity,
     .set = own(&SetChannelAIOffsetCompensation_Str),
     .get = {.parts = true, .trace = "GetChannelAIOffsetCompensation_Str"}},
    selfTest(aioffsetcompensationmeasurement, AiSelfTest::OffsetCompensationMeasurement,
             "GetChannelAIOffsetCompensationMeasurement_Str", Show::SelfTestIfPresent, true),
    selfTest(aiselfjustage, AiSelfTest::SelfJustage, "GetChannelAISelfJustage_Str", Show::SelfTest, true),
    selfTest(aimodecheck, AiSelfTest::ModeChecks, "GetChannelAIModeCheck_Str"),
    selfTest(aicompletionvoltagemeasurement, AiSelfTest::CompletionVoltageMeasurement,
             "GetChannelAICompletionVoltageMeasurement_Str"),
    selfTest(ailineresistancemeasurement, AiSelfTest::LineResistanceMeasurement, "GetChannelAILineResitance_Str"),
    scanDescription(aiscandescriptor, 1),
    scanDescription(aiscandescriptor_v2, 2),
    scanDescription(aiscandescriptor_v3, 3),
}};

// The output sources' targets: one prefix row each, its handlers told the name written.
constexpr std::array<AiRow, 1> kConstRows {{
    {.name = aiconst,
     .prefix = true,
     .set = ownPassed(&SetChannelPropAoConst_Str),
     .get = ownPassed(&GetChannelPropAoConst_Str)},
}};
// A table apart from kRows because it is registered for a target of its own. Its single row names
// no member, kind or codes, so reading, checking and storing are wholly the handlers' business.
constexpr std::array<AiRow, 1> kLookupCsvRows {{
    {.name = ailookupcsv,
     .prefix = true,
     .set = ownPassed(&SetChannelPropAoLookupCsv_Str),
     .get = ownPassed(&GetChannelPropAoLookupCsv_Str)},
}};
// The coefficient target needs one prefix row where kRows lists nine exact names for the same two
// handlers. A name that merely begins with aicoefficient arrives at the handlers here, so they
// have to deal with an ending that is not a known coefficient.
constexpr std::array<AiRow, 1> kCoefficientRows {{
    {.name = aicoefficient,
     .prefix = true,
     .set = ownPassed(&SetChannelPropAoCoefficient_Str),
     .get = ownPassed(&GetChannelPropAoCoefficient_Str)},
}};

} // namespace ai_descriptors

// The constexpr tables in the namespace are local to this source file; this copy has the same rows
// in the same order. The size 109 is written here and at kRows, and 110 at the handler table, so
// adding or removing a row means changing all three. A row too many for the stated size does not
// compile, but a row too few does: the array then ends in an empty row.
constinit const std::array<AiRow, 109> kAiDescriptors = ai_descriptors::kRows;

// The rows are a template argument, which is why kRows and every builder it calls must be
// constexpr. The result has one entry more than there are rows, 109 + 1 = 110. With constinit the
// compiler rejects a table it cannot fill during compilation, so the entries exist before any
// start-up code runs and do not depend on the initialisation order of other source files.
constinit const std::array<PropHandlerEntry, 110> AiPropHandlerTable =
    prop::handlerEntries<AiFamily, ai_descriptors::kRows>();
// Same rule as for the large table: one row gives 1 + 1 = 2 entries. A second row in kConstRows
// would need both that array's size and this one raised by one.
constinit const std::array<PropHandlerEntry, 2> AiConstHandlerTable =
    prop::handlerEntries<AiFamily, ai_descriptors::kConstRows>();
constinit const std::array<PropHandlerEntry, 2> AiLookupCsvHandlerTable =
    prop::handlerEntries<AiFamily, ai_descriptors::kLookupCsvRows>();
constinit const std::array<PropHandlerEntry, 2> AiCoefficientHandlerTable =
    prop::handlerEntries<AiFamily, ai_descriptors::kCoefficientRows>();

// Has to run before text requests for the four targets are served, since it is what connects the
// tables with them. The tables are constants with static storage, so a reference to them stays
// valid until the program ends. They are filled at compile time, so this may be called at any
// moment of start-up.
void registerAiPropTables()
{
    // The one target whose names are looked up in the full row table; its order matters, because
    // there the first matching row wins.
    setPropHandlerTable(kTargetAiChannel, AiPropHandlerTable);
    // This table and the two below have the same type, an array of two entries, so the compiler
    // does not notice if two of them are swapped. Target and table must be matched by hand: a
    // constant's target given the lookup table's entries would fail to find its names at run time.
    setPropHandlerTable(kTargetAoConstant, AiConstHandlerTable);
    setPropHandlerTable(kTargetAoLookupTable, AiLookupCsvHandlerTable);
    setPropHandlerTable(kTargetAoCoefficient, AiCoefficientHandlerTable);
}
