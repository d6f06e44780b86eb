/*
 * Builds at compile time the twelve rows that tell the route family how to read and set each
 * signal-route property. In a row, member names the stored field to show and apply names the typed
 * setter with the record field it fills, while store and show choose the text conversion. Small
 * helper functions build the rows that share a shape, and the others are written out in the table.
 * What a row leaves out takes the default of its struct, which for a range or keyword error is a
 * real code.
 */
#pragma once

// The signal-route rows of the board's target (acq_route_frame.h says how they read and
// store), first in its handler table (acq_descriptors.cpp).

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_route_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include <array>

namespace acq_route_rows {

using Store = AcqRouteFamily::Store;
using Show = AcqRouteFamily::Show;

constexpr prop::Direction parts(const char* trace = nullptr, prop::Lists lists = prop::Lists::Expanded)
{
    // The parts flag makes a direction receive the parsed board and item parts. A null trace name
    // on the get side means that getParts opens no trace scope. The default list mode is Expanded;
    // a row that wants another must pass it.
    return {.lists = lists, .parts = true, .trace = trace};
}

// A setting of the internal signals only, read back as getTrace names it.
constexpr AcqRouteRow intSigOnly(const char* name, AcqRouteField<IntSigEntry> field, Store store, int32_t notValid,
                                 Show show, AcqIntSigSetter setter, const char* getTrace)
{
    // The same field serves both directions: it is read from the stored IntSigEntry, and the
    // base-entry constructor of AcqRouteField converts it for the setter's BOARD_INT_SIG_PROP.
    // Since member names no other field, a read with a "FreqOut" or signal-family keyword ends in
    // ERR_TARGET_UNKNOWN. The kind follows from the store: Count gives an integer property,
    // anything else a word.
    return {.name = name,
            .member = {.intSig = field},
            .kind = store == Store::Count ? prop::Kind::Integer : prop::Kind::Word,
            .codes = {.notValid = notValid},
            .store = store,
            .show = show,
            .apply = {.intSig = {setter, field}},
            .set = parts(),
            .get = parts(getTrace)};
}

// A clock word of the frequency outputs.
constexpr AcqRouteRow clockWord(const char* name, uint32_t FreqOutEntry::*stored, uint32_t BOARD_INT_SIG_PROP::*field,
                                AcqIntSigSetter setter, const char* getTrace,
                                prop::Lists setLists = prop::Lists::Expanded)
{
    // Two field pointers are needed here because the value is read from a FreqOutEntry but handed
    // to the setter in a BOARD_INT_SIG_PROP, so they must name the same quantity in both types.
    // freqOutRange is left at its default, so reading number 2 answers
    // ERR_INTSIG_CHANNEL_NOT_VALID.
    return {.name = name,
            .member = {.freqOut = stored},
            .kind = prop::Kind::Integer,
            .codes = {.notValid = ERR_PARAM_INVALID},
            .store = Store::Count,
            .show = Show::Number,
            .apply = {.freqOut = {setter, field}},
            .set = parts(nullptr, setLists),
            .get = parts(getTrace)};
}

// TrigSource is the one row with its own set handler, so it carries no store or apply. Divider
// reads a frequency output from FreqOutEntry but sets it through the internal-signal record,
// whereas ContinuousOutput sets it through the route record and accepts only "FreqOut". Range
// codes differ on purpose of the row: for "FreqOut" number 2, Divider answers
// ERR_INTSIG_CHANNEL_NOT_VALID and Inverted ERR_SIGROUTE_CHANNEL_NOT_VALID. Keep the array size
// equal to the number of rows, since a larger size would add default rows without a name.
constexpr std::array<AcqRouteRow, 12> kRows {{
    {.name = acqprop::Source,
     .member = {.route = &SigRouteEntry::Source, .intSig = &IntSigEntry::Source},
     .kind = prop::Kind::Word,
     .store = Store::Signal,
     .show = Show::Signal,
     .apply = {.intSig = {&SetAcqIntSigSource, &IntSigEntry::Source},
               .route = {&SetAcqSigRouteSource, &SigRouteEntry::Source}},
     .set = parts(),
     .get = parts("GetAcqSigRouteSource_Str")},
    {.name = acqprop::TrigSource,
     .member = {.freqOut = &FreqOutEntry::TrigSource, .freqOutRange = ERR_SIGROUTE_CHANNEL_NOT_VALID, .anyKeyword = true},
     .kind = prop::Kind::Word,
     .show = Show::Signal,
     .set = {.handler = &SetAcqSigRouteTrigSource_Str},
     .get = parts("GetAcqSigRouteTrigSource_Str")},
    {.name = acqprop::Inverted,
     .member = {.route = &SigRouteEntry::Inverted,
                .intSig = &IntSigEntry::Inverted,
                .freqOut = &FreqOutEntry::Inverted,
                .freqOutRange = ERR_SIGROUTE_CHANNEL_NOT_VALID},
     .kind = prop::Kind::Word,
     .codes = {.notValid = ERR_PARAM_INVALID},
     .store = Store::KnownSwitch,
     .show = Show::Switch,
     .apply = {.intSig = {&SetAcqIntSigInverted, &IntSigEntry::Inverted},
               .route = {&SetAcqSigRouteInverted, &SigRouteEntry::Inverted}},
     .set = parts(),
     .get = parts()},
    {.name = acqprop::GlitchFilt,
     .member = {.route = &SigRouteEntry::GlitchFilt, .glitchOnly = true, .intSig = &IntSigEntry::GlitchFilt},
     .kind = prop::Kind::Word,
     .store = Store::Switch,
     .show = Show::Switch,
     .apply = {.intSig = {&SetAcqIntSigGlitchFilt, &IntSigEntry::GlitchFilt},
               .route = {&SetAcqSigRouteGlitchFilt, &SigRouteEntry::GlitchFilt}},
     .set = parts(),
     .get = parts("GetAcqSigRouteGlitchFilt_Str")},
    {.name = acqprop::Divider,
     .member = {.intSig = &IntSigEntry::Divider, .freqOut = &FreqOutEntry::Divider},
     .kind = prop::Kind::Integer,
     .codes = {.notValid = ERR_PARAM_INVALID},
     .store = Store::Count,
     .show = Show::Number,
     .apply = {.intSig = {&SetAcqIntSigDivider, &IntSigEntry::Divider},
               .freqOut = {&SetAcqFreqOutDivider, &IntSigEntry::Divider}},
     .set = parts(),
     .get = parts("GetAcqSigRouteDivider_Str")},
    intSigOnly(acqprop::DivHigh, &IntSigEntry::DivHigh, Store::Count, ERROR_INTSIG_DIVHIGH_NOT_VALID, Show::Number,
               &SetAcqIntSigDivHigh, "GetAcqSigRouteDivHigh_Str"),
    clockWord(acqprop::ClkInterval, &FreqOutEntry::ClkInterval, &BOARD_INT_SIG_PROP::ClkInterval, &SetAcqClkInterval,
              "GetAcqSigRouteClkInterval_Str"),
    clockWord(acqprop::ClkDenom, &FreqOutEntry::ClkDenom, &BOARD_INT_SIG_PROP::ClkDenom, &SetAcqClkDenom,
              "GetAcqSigRouteClkDenom_Str", prop::Lists::WithoutAll),
    clockWord(acqprop::ClkNum, &FreqOutEntry::ClkNum, &BOARD_INT_SIG_PROP::ClkNum, &SetAcqClkNum,
              "GetAcqSigRouteClkNum_Str"),
    {.name = acqprop::ContinuousOutput,
     .member = {.freqOut = &FreqOutEntry::ContinuousOutput, .freqOutRange = ERR_SIGROUTE_CHANNEL_NOT_VALID},
     .kind = prop::Kind::Word,
     .store = Store::Switch,
     .show = Show::Switch,
     .apply = {.route = {&SetAcqSigRouteContOut, &BOARD_SIG_ROUTE_PROP::ContinuousOutput},
               .routeKeyword = "FreqOut",
               .otherKeyword = ERR_INTERNAL_ERROR},
     .set = parts(),
     .get = parts("GetAcqSigRouteContOut_Str")},
    intSigOnly(acqprop::Inverted_Input, &IntSigEntry::Inverted_Input, Store::SwitchFlag, ERR_PARAM_INVALID,
               Show::Switch, &SetAcqIntSigInvertedInput, "GetAcqSigRouteInvertedInput_Str"),
    intSigOnly(acqprop::StartSync, &IntSigEntry::StartSync, Store::SwitchFlag, ERR_PARAM_INVALID, Show::Switch,
               &SetAcqIntSigStartSync, "GetAcqSigRouteStartSync_Str"),
}};

} // namespace acq_route_rows
