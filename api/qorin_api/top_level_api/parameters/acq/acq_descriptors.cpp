/*
 * Describes a board's acquisition settings as constexpr rows and turns them at compile time into
 * four handler tables, each with a closing entry behind its rows. Small builder functions fill the
 * row patterns that recur, while settings that fit none of them spell out their fields or name a
 * handler of their own. For a write, a row's store reads the text and passes the value to the
 * typed setter in apply; for a read, its show formats the stored value. registerAcqPropTables
 * hands the finished tables over under the numbers 36 to 39, and acqRowText reads a single setting
 * by looking up its row directly.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/acq/acq_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_route_rows.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_answers.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace acq_descriptors {

using R = BOARD_ACQUISITION_PROP;
using Store = AcqFamily::Store;
using Show = AcqFamily::Show;
using prop::answerGet;
using prop::answerSet;
using prop::Lists;

// The dictionary kinds of the settings' words.
constexpr int32_t kOperationModeKind = 0x10000;
constexpr int32_t kExtTriggerKind = 0x20000;
constexpr int32_t kExtClkKind = 0x30000;
constexpr int32_t kStartConditionKind = 0x40000;
// Shared by the IrigOut and Enable rows, so a change to this kind alters the words of both.
constexpr int32_t kTimingSwitchKind = 0x60000;
constexpr int32_t kTimeSourceKind = 0x70000;
constexpr int32_t kIrigCodeKind = 0x80000;
constexpr int32_t kGpsOptionKind = 0x90000;
constexpr int32_t kExtClkSrcKind = 0xA0000;
constexpr int32_t kOversamplingKind = 0xC0000;
constexpr int32_t kDmaBufferKind = 0xE0000;
constexpr int32_t kClockSelectKind = 0xF0000;

// A hand-written direction: what a row cannot say.
template <class Handler>
constexpr prop::Direction own(Handler handler, Lists lists = Lists::Expanded)
{
    return {.handler = handler, .lists = lists};
}
// Names no handler, so the row's own store or show still serves the direction; only the rule for
// board lists differs from the default.
constexpr prop::Direction kWithoutAll {.lists = Lists::WithoutAll};
constexpr prop::Direction kSingle {.lists = Lists::Single};

// Not rows: the input filters' setters take the text as a C string.
int filterExtTrgRow(int nBoardNo, int nTargetNo, const std::string& value)
{
    // The pointer is valid only while value lives, and a zero byte inside the text ends it early.
    return SetFilterExtTrg_Str(nBoardNo, nTargetNo, value.c_str());
}
int filterExtClkRow(int nBoardNo, int nTargetNo, const std::string& value)
{
    return SetFilterExtClk_Str(nBoardNo, nTargetNo, value.c_str());
}

// A setting stored as a word of its kind and read back as one.
constexpr AcqRow word(const char* name, uint32_t R::*member, int32_t kind, AcqPropSetter apply, const char* trace,
                      prop::Direction set = {})
{
    // One kind serves both directions, so the word a client reads back comes from the same
    // dictionary section as the word it wrote. ExtClk, for example, is stored and shown with
    // 0x30000 alone.
    return {.name = name,
            .member = member,
            .kind = prop::Kind::Word,
            .words = kind,
            .store = Store::Word,
            .show = Show::Word,
            .trace = trace,
            .apply = apply,
            .set = set};
}

// A number with a unit; its text without a unit answers the setting's notValid code.
constexpr AcqRow quantity(const char* name, Scalar R::*member, int32_t notValid, AcqPropSetter apply,
                          const char* trace, Show show, prop::Direction get = {})
{
    // Only the read direction can be varied here: StartDelay passes kWithoutAll for it, while
    // CorrLimit keeps the default. The write always goes through Store::Quantity to apply, and a
    // text that does not read ends with notValid before apply is called.
    return {.name = name,
            .member = member,
            .kind = prop::Kind::Quantity,
            .codes = {.notValid = notValid},
            .store = Store::Quantity,
            .show = show,
            .trace = trace,
            .apply = apply,
            .get = get};
}

// A decimal number, read back as formatAcqFloat writes it.
constexpr AcqRow number(const char* name, float R::*member, AcqPropSetter apply, const char* trace,
                        Store store = Store::Number)
{
    // The default store refuses negative numbers before the typed setter sees them. A setting that
    // may go below zero must pass Store::SignedNumber, as DelayComp does; left at the default,
    // "-5" would be answered with ERR_PARAM_INVALID.
    return {.name = name,
            .member = member,
            .kind = prop::Kind::Number,
            .store = store,
            .show = Show::Number,
            .trace = trace,
            .apply = apply};
}

// A counting number, read back in decimal.
constexpr AcqRow count(const char* name, uint32_t R::*member, AcqPropSetter apply, const char* trace)
{
    return {.name = name,
            .member = member,
            .kind = prop::Kind::Integer,
            .store = Store::Count,
            .show = Show::Count,
            .trace = trace,
            .apply = apply};
}

// A rate of the board's rate table, entry `entry`, read back as "%G" with a level-3 trace.
constexpr AcqRow rate(const char* name, int32_t entry, const char* trace, prop::Direction set)
{
    // No member, store or apply is given, because the value lives in the rate table and not in the
    // acquisition record. The read finds it by selector (0 for SampleRate, 1 for
    // OutputSampleRate), and the write depends wholly on the handler in set.
    return {.name = name,
            .kind = prop::Kind::Quantity,
            .show = Show::Rate,
            .selector = entry,
            .trace = trace,
            .traceLevel = 3,
            .set = set};
}

// A time stamp that cannot be written and is read one board at a time.
constexpr AcqRow timestamp(AcqUnixTime R::*member, const char* trace)
{
    // Both users of this builder carry the name UnixTimestamp and differ only in their member, so
    // they have to sit in different tables; within one table a lookup by name could not tell them
    // apart.
    return {.name = acqprop::UnixTimestamp, .member = member, .show = Show::UnixTime, .trace = trace, .set = kSingle,
            .get = kSingle};
}

// The board's own rows, found by name. A row that names its own handler for a direction needs no
// store or show for it: sampleratecheck is read by a function and answers a write with
// ERR_COMMAND_INVALID. ResolutionAI and ResolutionAO differ only in name, trace name and selector,
// which picks the stream. DMABuffer0Enabled has a show but no store, since its setter must look
// for the property first. The row count is written out, so a new row needs a higher count here and
// in AcqPropTable.
constexpr std::array<AcqRow, 21> kRows {{
    word(acqprop::OverSampling, &R::OverSampling, kOversamplingKind, &SetOversampling, "GetOversampling_Str"),
    {.name = acqprop::sampleratecheck,
     .set = own(&answerSet<ERR_COMMAND_INVALID>),
     .get = own(&GetSampleRateCheck_Str)},
    {.name = acqprop::afspancheck,
     .set = own(&answerSet<ERR_COMMAND_INVALID>, Lists::WithoutAll),
     .get = own(&GetAFSpanCheck_Str)},
    {.name = acqprop::adcmode,
     .set = own(&answerSet<ERR_COMMAND_INVALID>),
     .get = own(&answerGet<ERR_FUNCTION_NOT_IMPLEMENTED>)},
    {.name = acqprop::acqoverclock,
     .set = own(&answerSet<ERR_COMMAND_INVALID>),
     .get = own(&answerGet<ERR_FUNCTION_NOT_IMPLEMENTED>)},
    rate(acqprop::SampleRate, 0, "GetSampleRate_Str", own(&SetSampleRate_Str)),
    rate(acqprop::OutputSampleRate, 1, "GetOutputSampleRate_Str", own(&SetOutputSampleRate_Str)),
    count(acqprop::SampleRateDivider, &R::SampleRateDivider, &SetAcqSampleRateDivider, "GetAcqSampleRateDivider_Str"),
    count(acqprop::StartCounter, &R::StartCounter, &SetAcqStartCounter, "GetAcqStartCounter_Str"),
    quantity(acqprop::StartDelay, &R::StartDelay, ERROR_STARTDELAY_NOT_VALID, &SetAcqStartDelay, "GetAcqStartDelay_Str",
             Show::Quantity, kWithoutAll),
    {.name = acqprop::ResolutionAI,
     .kind = prop::Kind::Integer,
     .store = Store::Resolution,
     .show = Show::Resolution,
     .selector = 0,
     .trace = "GetBoardResolutionAI_Str"},
    {.name = acqprop::ResolutionAO,
     .kind = prop::Kind::Integer,
     .store = Store::Resolution,
     .show = Show::Resolution,
     .selector = 1,
     .trace = "GetBoardResolutionAO_Str"},
    word(acqprop::OperationMode, &R::OperationMode, kOperationModeKind, &SetBoardOperationMode,
         "GetBoardOperationMode_Str"),
    word(acqprop::ExtTrigger, &R::ExtTrigger, kExtTriggerKind, &SetBoardExtTrig, "GetBoardExtTrig_Str"),
    word(acqprop::ExtClk, &R::ExtClk, kExtClkKind, &SetBoardExtClk, "GetBoardExtClk_Str"),
    word(acqprop::StartCondition, &R::StartCondition, kStartConditionKind, &SetBoardStartCond, "GetBoardStartCond_Str"),
    {.name = acqprop::DMABuffer0Enabled,
     .member = &R::DMABuffer0Enabled,
     .kind = prop::Kind::Word,
     .words = kDmaBufferKind,
     .show = Show::Word,
     .trace = "GetBoardEnableSyncDma_Str",
     .set = own(&SetBoardEnableSyncDma_Str)},
    word(acqprop::ClockSelect, &R::ClockSelect, kClockSelectKind, &SetBoardClockSelect, "GetBoardClockSelect_Str"),
    {.name = acqprop::FilterExtClk,
     .member = &R::FilterExtClk,
     .kind = prop::Kind::Number,
     .show = Show::Filter,
     .trace = "GetFilterExtClk_Str",
     .set = own(&filterExtClkRow)},
    {.name = acqprop::FilterExtTrg,
     .member = &R::FilterExtTrg,
     .kind = prop::Kind::Number,
     .show = Show::Filter,
     .trace = "GetFilterExtTrg_Str",
     .set = own(&filterExtTrgRow)},
    {.name = acqprop::acqclkchaininfo,
     .set = own(&answerSet<ERR_COMMAND_NOT_ALLOWED>),
     .get = own(&GetACQCLKChainInfo_Str)},
}};

// The settings below "Timing". IrigOut and Enable take the same words, but Enable alone has a
// different list rule for writing. CorrLimit uses LimitQuantity so that a special value is read
// back by its name and not as a number with a unit, and DelayComp is the one number here that may
// be negative.
constexpr std::array<AcqRow, 13> kTimingRows {{
    word(acqprop::TimeSource, &R::TimeSource, kTimeSourceKind, &SetTimingTimeSource, "GetTimingTimeSource_Str"),
    word(acqprop::OptionIrig, &R::OptionIrig, kIrigCodeKind, &SetTimingOptionIrig, "GetTimingOptionIrig_Str"),
    word(acqprop::OptionGPS, &R::OptionGPS, kGpsOptionKind, &SetTimingOptionGPS, "GetTimingOptionGPS_Str"),
    number(acqprop::OptionGPSUart, &R::OptionGPSUart, &SetTimingOptionGPSUart, "GetTimingOptionGPSUart_Str"),
    number(acqprop::OptionExtClkDiv, &R::OptionExtClkDiv, &SetTimingExtClkDiv, "GetTimingExtClkDiv_Str"),
    word(acqprop::OptionExtClkSrc, &R::OptionExtClkSrc, kExtClkSrcKind, &SetTimingExtClkSrc, "GetTimingExtClkSrc_Str"),
    word(acqprop::IrigOut, &R::IrigOut, kTimingSwitchKind, &SetTimingIrigOut, "GetTimingIrigOut_Str"),
    word(acqprop::Enable, &R::Enable, kTimingSwitchKind, &SetTimingEnable, "GetTimingEnable_Str", kWithoutAll),
    number(acqprop::PropCoeff, &R::PropCoeff, &SetTimingPropCoef, "GetTimingPropCoef_Str"),
    number(acqprop::IntCoeff, &R::IntCoeff, &SetTimingIntCoef, "GetTimingIntCoef_Str"),
    number(acqprop::ControlValue, &R::ControlValue, &SetTimingControlValue, "GetTimingControlValue_Str"),
    quantity(acqprop::CorrLimit, &R::CorrLimit, ERROR_CORRLIMIT_NOT_VALID, &SetTimingCorrLimitValue,
             "GetTimingCorrLimitValue_Str", Show::LimitQuantity),
    number(acqprop::DelayComp, &R::DelayComp, &SetTimingDelayCompValue, "GetTimingDelayCompValue_Str",
           Store::SignedNumber),
}};

// Year, Day and Sec accept any sign when the text is read, which leaves the range check to their
// typed setters. SubSec is shown like them but has no store or apply: a write is answered with
// ERR_COMMAND_NOT_ALLOWED. The time stamp reads a member of its own, SystemTimeUnix, and is not
// put together from the other four.
constexpr std::array<AcqRow, 5> kSysTimeRows {{
    number(acqprop::Year, &R::SystemTimeYear, &SetTimingSysTimeYear, "GetTimingSysTimeYear_Str", Store::SignedNumber),
    number(acqprop::Day, &R::SystemTimeDay, &SetTimingSysTimeDay, "GetTimingSysTimeDay_Str", Store::SignedNumber),
    number(acqprop::Sec, &R::SystemTimeSec, &SetTimingSysTimeSecond, "GetTimingSysTimeSecond_Str", Store::SignedNumber),
    {.name = acqprop::SubSec,
     .member = &R::SystemTimeSubSec,
     .show = Show::Number,
     .trace = "GetTimingSysTimeSubSec_Str",
     .set = own(&answerSet<ERR_COMMAND_NOT_ALLOWED>)},
    timestamp(&R::SystemTimeUnix, "GetTimingSysTimeTime_UnixTimestamp_Str"),
}};

// A table of its own for one row, because the system time's table already has a row with this
// name.
constexpr std::array<AcqRow, 1> kStartTimeRows {{
    timestamp(&R::AcqStartTimeUnix, "GetTimingAcqStartTime_UnixTimestamp_Str"),
}};

// The board target's table: the route rows, then the board's own, closed by the last one's end.
template <size_t N, size_t M, size_t... I, size_t... J>
constexpr std::array<PropHandlerEntry, N + M - 1> joined(const std::array<PropHandlerEntry, N>& first,
                                                         const std::array<PropHandlerEntry, M>& second,
                                                         std::index_sequence<I...>, std::index_sequence<J...>)
{
    return {{first[I]..., second[J]...}};
}
// Supplies the two index sequences. N must be at least 1, which the closing entry ensures, because
// N - 1 is computed without a sign.
template <size_t N, size_t M>
constexpr std::array<PropHandlerEntry, N + M - 1> joined(const std::array<PropHandlerEntry, N>& first,
                                                         const std::array<PropHandlerEntry, M>& second)
{
    return joined(first, second, std::make_index_sequence<N - 1>(), std::make_index_sequence<M>());
}

} // namespace acq_descriptors

// constinit makes the compiler refuse a table that would need code at start-up, so the tables are
// complete before any dynamic initializer runs and their order of initialization does not matter.
constinit const std::array<PropHandlerEntry, 34> AcqPropTable =
    acq_descriptors::joined(prop::handlerEntries<AcqRouteFamily, acq_route_rows::kRows>(),
                            prop::handlerEntries<AcqFamily, acq_descriptors::kRows>());
// Each size below is the number of rows plus the closing entry: 13 + 1 here, 5 + 1 for the system
// time and 1 + 1 for the start time.
constinit const std::array<PropHandlerEntry, 14> AcqTimingPropTable =
    prop::handlerEntries<AcqFamily, acq_descriptors::kTimingRows>();
constinit const std::array<PropHandlerEntry, 6> AcqSysTimePropTable =
    prop::handlerEntries<AcqFamily, acq_descriptors::kSysTimeRows>();
constinit const std::array<PropHandlerEntry, 2> AcqStartTimePropTable =
    prop::handlerEntries<AcqFamily, acq_descriptors::kStartTimeRows>();

// The tables have static storage, so they outlive whatever is kept of them after this call.
void registerAcqPropTables()
{
    setPropHandlerTable(36, AcqPropTable);
    setPropHandlerTable(37, AcqTimingPropTable);
    setPropHandlerTable(38, AcqSysTimePropTable);
    setPropHandlerTable(39, AcqStartTimePropTable);
}

// Reads one setting through its row's getter for exactly one board and item number, with no list
// text to expand. The result and the handling of sval are those of the getter.
int acqRowText(PropHandlerTable table, const char* name, int nBoardNo, int nTargetNo, std::string& sval)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(table, name);
    // A name without a row is a mistake in the calling code and not a client's input, so it throws
    // instead of answering an error code.
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no acquisition row serves ") + name);
    // Works only for rows whose getter is held as a PropGetter1; with another alternative in the
    // variant, std::get throws std::bad_variant_access.
    return std::get<PropGetter1>(entry->getter.handler)(nBoardNo, nTargetNo, sval);
}
