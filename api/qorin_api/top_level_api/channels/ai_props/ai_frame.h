#pragma once

// The analog channels' family of descriptor rows (ai_descriptors.cpp): the call a row's
// handler makes for one channel, and the steps with which the frame stores a set and writes a
// get. The analog outputs are AI channels; their properties are rows of the same family.
//
// Stores:
//   Listed           the value read by the row's kind must be listed by the property's node of
//                    the channel's current mode (flags.channelNode: the channel's node), and is
//                    stored with the channel's change flag. In this order: ERR_BOARD_NOT_FOUND,
//                    ERR_AI_CHANNEL_NOT_VALID; codes.notUsed while the member holds
//                    PARAM_NOT_USED; ERR_INTERNAL_ERROR (logged: the row's missing text) without
//                    a node; codes.notValid for a value the node does not list; 0 without a
//                    store for an unchanged value (unless flags.storeUnchanged);
//                    ERR_DAQ_ALREADY_STARTED for a change while the board acquires (with
//                    flags.refusedWhileAcquiring). Words read as words of the row's dictionary
//                    kind, integers as "%d" (flags.wholeText: the whole text a sign and digits),
//                    quantities as "Auto", "Off" or a number with a unit.
//   Engine           the mode engine (ai_mode_engine/generic_setter.h) with the row's error
//   EngineDependent  base, alone or followed by the dependent node's check; its answer is the
//                    call's. Words of the row's kind; integers a word of any kind or "%d";
//                    numbers a word of any kind or "%f" (with a unit: a number in it); quantities
//                    answer -base while not used, then read "Off", "Auto" or a number with a
//                    unit. An unreadable text answers codes.notValid.
//   SelfTest         requests the analog self-test `selector` names (ai_self_test_requests.h).
//   OffsetTest       requests the offset test of the BalanceCheckKind `selector` names, and
//   HardwareCheck    the AI hardware check `selector` names (AiHardwareCheck), with the value
//                    text (ai_check_requests.h); board and channel as the target gave them.
//   Record           the record form of the setter (`apply`) gets a record of its own (the
//   StoredRecord     filter values NaN; StoredRecord: a copy of the stored settings, which select
//                    the property's variant) whose member holds the text read: a word a word of
//                    the row's kind; a number a word of every kind or a number in the row's unit;
//                    a quantity as the AiQuantityText `selector` names.
//                    codes.notValid for a text that does not read. With codes.notUsed (always
//                    for StoredRecord) the address and the not-used marker are looked at first.
//                    The onSet hook, when the row has one, gets the answer.
//   ReferenceNode    a word of the row's kind, through setChannelPropGenericReferenceNode with
//                    the row's error base and codes.notValid, aliases read as words of the kind
//                    `selector` names; with codes.notUsed the not-used marker answers it first;
//                    flags.refreshDelay refreshes the effective delay whatever the answer.
// Shows (board 0 .. 128 and channel 0 .. 31 checked first, sval untouched when refused):
//   Word      the member's word of the row's kind ("" for a value without one)
//   Unit      the unit code's name
//   Number    the number, or the word of every kind it stands for ("PARAM_NOT_USED", "Off")
//   Integer   the decimal number, or "PARAM_NOT_USED"
//   Quantity  "10 V" for a real unit, else as Number
//   Stage     as getChannelPropGeneric: the row's name the number, "<name>[asUnit(<unit>)]"
//             the value taken as hertz in that unit
//   Limit     a range limit: the member in the channel's range unit. A plain number range
//             the number alone whatever the item; the item that is the row's name (any letter
//             case) the limit with its unit ("-10 V"); "<name>[asUnit(<unit>)]" the limit in
//             that unit as a bare number; another item ERR_COMMAND_INVALID, logged through the
//             row's trace scope (the row names its trace), sval untouched
//   Hook      the row's text hook alone, without the address check
// Shows of check results, without the address check, board and channel as the target gave
// them; their entry line is list K, or list L for a `parts` getter (an offset test's setter:
// list J):
//   BalanceResult   the result of the offset test of the BalanceCheckKind `selector` names
//   SelfTest        the result of the analog self-test `selector` names; throws without the
//                   self-test object, which SelfTestIfPresent answers with ERR_INTERNAL_ERROR
//   HardwareCheck   the report of the AI hardware check `selector` names (AiHardwareCheck)
// A `parts` getter hands the channel level's name on as the check's target; the form-1 ones
// hand on "". Its other shows: ScanDescription, the board's AI scan description of the
// version `selector` names; the shows above with the target's numbers.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

struct AiFamily;
using AiRow = prop::Descriptor<AiFamily>;

// How a Record store reads a quantity: a number with a unit; or "Off" and "Auto" as plain
// numbers of their codes as well, other words refused; or any other word as no value.
enum class AiQuantityText : uint8_t { WithUnit, OrOffAuto, OrAnyWord };

// One AI channel of one board: the number of the item is the channel's.
class AiCall : public PropCall {
public:
    using PropCall::PropCall;

    // The channel's stored settings and its change flag; the numbers must be valid.
    tagBOARD_AI_CHANNEL_PROP& stored() const { return record().m_ai_channels[static_cast<size_t>(itemNo())]; }
    uint8_t& changed() const { return record().m_ai_update[static_cast<size_t>(itemNo())].changed; }
    // The name of the channel's current mode; "" for a code without one.
    const char* modeName() const;
    // The property of the channel's current mode, or of the channel outside its modes; null
    // when the document has none.
    Prop::Property* modeNode(const char* name) const;
    Prop::Property* channelNode(const char* name) const;
};

// The hooks of the family's rows.
using AiTextHook = int32_t (*)(const AiCall& call, const AiRow& row, const std::string& name, std::string& out);
using AiSetHook = int32_t (*)(const AiCall& call, const AiRow& row, int32_t result);

struct AiFamily {
    using Record = tagBOARD_AI_CHANNEL_PROP;
    using Call = AiCall;

    enum class Store : uint8_t { None, Listed, Engine, EngineDependent, SelfTest, OffsetTest, HardwareCheck, Record,
                                 StoredRecord, ReferenceNode };
    enum class Show : uint8_t { None, Word, Unit, Number, Integer, Quantity, Stage, Limit, Hook, BalanceResult,
                                SelfTest, SelfTestIfPresent, HardwareCheck, ScanDescription };
    // The record form of a setter, which the Record stores end in.
    using Apply = int32_t (*)(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = &GetAIChannelIndexList;

    static int32_t set(const AiRow& row, int32_t board, int32_t channel, const std::string& text);
    static int32_t get(const AiRow& row, int32_t board, int32_t channel, const std::string& name, std::string& out);
    static int32_t getParts(const AiRow& row, const TargetPart& board, const TargetPart& channel,
                            const std::string& name, std::string& out);
};
