/*
 * Describes each counter property element as one constant row and turns such rows into XML handler
 * functions. A handler macro looks its row up by element name at compile time, readingOf turns the
 * row into an ElementReading, and addChannelProperty or addModeProperty stores the value on the
 * board. The rows hold nothing specific to a channel type: the type and its dictionary lookup come
 * in as macro arguments, so counters and board counters can share the table. At run time there is
 * no search and no shared mutable state.
 */
#pragma once

// The property elements of counters and board counters, and the handler shape that stores
// one of them: the channel's own elements first, then the mode's. Float values are named in
// any kind, which leaves only "Off" (and numbers) to them.

#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

#include <array>
#include <string_view>

namespace counter_elements {

// Same value as kCntKindAny: as a lookup context it does not limit a word to one kind.
inline constexpr uint32_t kAnyKind = 0xFFFF0000u;
inline constexpr uint32_t kCounterModeKind = 0x10000;

// One row says how an element's text becomes a value. The context is the kind in which a word is
// looked up, held in the upper 16 bits like the kinds of CntEnumTable. The repeat rule reaches
// only addModeProperty; the channel handler macro does not pass it on.
struct CounterElement {
    const char* name;
    ElementReading::Values values;
    uint32_t context;
    RepeatedProperty repeat;
    bool named; // the values may be words of the counter dictionary
};

// Short names that keep the rows below on one line each. They are handed to addModeProperty for an
// element that occurs again in the same mode.
constexpr RepeatedProperty kRefused = RepeatedProperty::RefusedInMode;
constexpr RepeatedProperty kReplaces = RepeatedProperty::Replaces;

// Inputs A, B and Z share the contexts 0x20000 for sources and 0x30000 for inversion, so the same
// words apply to all three. The array size is written out, so it has to grow with a new row; one
// row too many does not compile.
inline constexpr std::array<CounterElement, 22> kCounterElements {{
    {cntelement::Mode_Sub, ElementReading::DW, 0x130000, kRefused, true},
    {cntelement::Source_Sub, ElementReading::DW, 0x140000, kRefused, true},
    {cntelement::Used, ElementReading::DW, 0x160000, kRefused, true},
    {cntelement::UsedSub, ElementReading::DW, 0x170000, kRefused, true},
    {cntelement::Source_A, ElementReading::DW, 0x20000, kRefused, true},
    {cntelement::Inverted_A, ElementReading::DW, 0x30000, kRefused, true},
    {cntelement::Filter_A, ElementReading::F, kAnyKind, kRefused, true},
    {cntelement::Source_Z, ElementReading::DW, 0x20000, kRefused, true},
    {cntelement::Inverted_Z, ElementReading::DW, 0x30000, kRefused, true},
    {cntelement::Filter_Z, ElementReading::F, kAnyKind, kRefused, true},
    {cntelement::Source_B, ElementReading::DW, 0x20000, kRefused, true},
    {cntelement::Inverted_B, ElementReading::DW, 0x30000, kRefused, true},
    {cntelement::Filter_B, ElementReading::F, kAnyKind, kRefused, true},
    {cntelement::CountDown, ElementReading::DW, 0x60000, kRefused, true},
    {cntelement::Reset, ElementReading::DW, 0x70000, kRefused, true},
    {cntelement::RepeatLastValue, ElementReading::DW, 0x100000, kRefused, true},
    {cntelement::EncoderMode, ElementReading::DW, 0x110000, kRefused, true},
    {cntelement::EncoderReset, ElementReading::DW, 0x120000, kRefused, true},
    {cntelement::Threshold, ElementReading::F, kAnyKind, kReplaces, true},
    {cntelement::ReTrigger, ElementReading::F, kAnyKind, kReplaces, true},
    {cntelement::HPFilter_Val_A, ElementReading::F, kAnyKind, kReplaces, true},
    {cntelement::SampleRateDivider, ElementReading::DW, 0, kRefused, false}, // counters only; numbers only
}};

// Compares names exactly, letter case included, and returns a reference into the constant table,
// which is why a handler can bind it to a constexpr reference. "Filter_B", for example, yields the
// row with F values, any kind and kRefused.
consteval const CounterElement& counterElement(std::string_view name)
{
    for (const CounterElement& row : kCounterElements)
        if (std::string_view(row.name) == name)
            return row;
    // Never thrown at run time: reaching a throw during constant evaluation is a compile error, so
    // a misspelled element name stops the build at the handler that uses it.
    throw "no counter element of that name";
}

// A row with named false gets a null lookup, which leaves it with numbers only: SampleRateDivider
// becomes {DW, 0, nullptr}, while Source_A becomes {DW, 0x20000, lookup}.
inline ElementReading readingOf(const CounterElement& row, fpFloatStringLookup lookup)
{
    return {row.values, row.context, row.named ? lookup : nullptr};
}

} // namespace counter_elements

// Each handler traces under its own name and reads its element as its row says, naming values
// with the channel type's dictionary.
#define QORIN_COUNTER_CHANNEL_HANDLER(function, element, type, lookup)                                         \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)                                      \
    {                                                                                                         \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd),                               \
                          trace_items::channelNo(nChannelNo));                                                \
        if (pBd == nullptr)                                                                                   \
            return -1;                                                                                        \
        constexpr const counter_elements::CounterElement& row = counter_elements::counterElement(element);   \
        return addChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, type, row.name, QN_KEY_TEXT(Key),  \
                                  counter_elements::readingOf(row, lookup));                                  \
    }

// The mode counterpart of the macro above: it also takes the mode's name and hands on the row's
// repeat rule. The call is traced before the null check, so a call without a board still shows in
// the trace and then returns -1.
#define QORIN_COUNTER_MODE_HANDLER(function, element, type, lookup)                                            \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)              \
    {                                                                                                         \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd),                               \
                          trace_items::channelNo(nChannelNo), trace_items::modeName(szModeName));             \
        if (pBd == nullptr)                                                                                   \
            return -1;                                                                                        \
        constexpr const counter_elements::CounterElement& row = counter_elements::counterElement(element);   \
        return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, type, szModeName, row.name,           \
                               QN_KEY_TEXT(Key), counter_elements::readingOf(row, lookup), row.repeat);       \
    }
