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
// Shows (board 0 .. 128 and channel 0 .. 31 checked first, sval untouched when refused):
//   Word      the member's word of the row's kind ("" for a value without one)
//   Unit      the unit code's name
//   Number    the number, or the word of every kind it stands for ("PARAM_NOT_USED", "Off")
//   Integer   the decimal number, or "PARAM_NOT_USED"
//   Quantity  "10 V" for a real unit, else as Number
//   Stage     as getChannelPropGeneric: the row's name the number, "<name>[asUnit(<unit>)]"
//             the value taken as hertz in that unit
//   Hook      the row's text hook alone, without the address check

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

    enum class Store : uint8_t { None, Listed, Engine, EngineDependent, SelfTest };
    enum class Show : uint8_t { None, Word, Unit, Number, Integer, Quantity, Stage, Hook };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = &GetAIChannelIndexList;

    static int32_t set(const AiRow& row, int32_t board, int32_t channel, const std::string& text);
    static int32_t get(const AiRow& row, int32_t board, int32_t channel, const std::string& name, std::string& out);
};
