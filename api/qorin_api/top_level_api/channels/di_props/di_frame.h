#pragma once

// The digital channels' family of descriptor rows (di_prop_table.cpp): the call a row's
// handler makes for one channel, and the steps with which the frame stores a set and writes a
// get. Every step checks board 0 .. 128 and channel 0 .. 63 first and, refused, leaves the
// record and the getter's text as they were. A row's trace names the developer log's entry
// line of the step (setters at level 3, getters at level 4).
//
// Stores:
//   Used     the channel's use state: a word of the row's dictionary kind, listed by the
//            channel's node outside its modes and stored in its byte with the change flag. In
//            this order: ERR_INTERNAL_ERROR ("Mode not found") without the node; codes.notValid
//            for a word of another kind or one the node does not list; 0 without a store for an
//            unchanged value; ERR_DAQ_ALREADY_STARTED for a change while the board acquires.
//   Listed   the low byte of a word of the row's kind, in the same order after codes.notUsed
//            while the member holds PARAM_NOT_USED, against the node of the channel's mode.
//   Limited  a number, or a word of any kind as its code, in the unit of the mode's node:
//            codes.notUsed while the member holds PARAM_NOT_USED, codes.notValid for a text
//            that does not read; then (traced) clamped to the node's "ProgMin"/"ProgMax", or
//            rounded up to one of its elements, and stored with the change flag; the errors and
//            warnings count from codes.base. The row's onSet step follows a store.
//   Record   codes.notUsed while the member holds PARAM_NOT_USED; a word of any kind as its
//            code, else a leading decimal integer ("%d"), codes.notValid for neither; then the
//            value, in the member of an otherwise empty record, handed to the row's apply (the
//            record setter, which traces, checks and stores it).
// Shows:
//   Word     the member's word of the row's kind ("" for a value without one)
//   Used     the use state's word
//   Number   the number, or the word of every kind it stands for ("PARAM_NOT_USED", "Auto")
//   Hook     the row's text hook
// A getter of the target's parts (get.parts) writes the scan description of the version the
// row's selector names, of the DI channels the parts address (channel_scan_description.h).

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/channels/di_props/di_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

struct DiFamily;
using DiRow = prop::Descriptor<DiFamily>;

namespace Prop {
class Property;
}

// One DI channel of one board: the number of the item is the channel's.
class DiCall : public PropCall {
public:
    using PropCall::PropCall;

    // The channel's stored settings and its change flag; the numbers must be valid.
    BOARD_DI_CHANNEL_PROP& stored() const { return record().m_di_channels[static_cast<size_t>(itemNo())]; }
    uint8_t& changed() const { return record().diChanged[static_cast<size_t>(itemNo())]; }
    // The property of the channel's current mode, or of the channel outside its modes; null
    // when the document has none.
    Prop::Property* modeNode(const char* name) const;
    Prop::Property* channelNode(const char* name) const;
};

struct DiFamily {
    using Record = BOARD_DI_CHANNEL_PROP;
    using Call = DiCall;

    enum class Store : uint8_t { None, Used, Listed, Limited, Record };
    enum class Show : uint8_t { None, Word, Used, Number, Hook };
    // The record setter a Record store ends in.
    using Apply = int32_t (*)(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = &GetDIChannelIndexList;

    static int32_t set(const DiRow& row, int32_t board, int32_t channel, const std::string& text);
    static int32_t get(const DiRow& row, int32_t board, int32_t channel, const std::string& name, std::string& out);
    static int32_t getParts(const DiRow& row, const TargetPart& board, const TargetPart& item, const std::string& name,
                            std::string& out);

    // The traced store of a Limited row's value, as a set after its text is read.
    static int32_t storeLimited(const DiRow& row, int32_t board, int32_t channel, float value);
};
