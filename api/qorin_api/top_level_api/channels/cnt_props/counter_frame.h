#pragma once

// The family of descriptor rows of the counters and the board counters (cnt_descriptors.cpp),
// one frame for both kinds: the two keep the same record and properties and differ in what a
// CounterKind holds. A row's item number (selector) picks its result codes in the kind's area.
//
// Stores (the address checked first, then, unless the store says otherwise, PARAM_NOT_USED in
// the member answered with the item's NOT_USED code before the entry trace):
//   Listed          the text read by the row's kind (Word: a word of the row's category;
//                   Integer: any word or a number), then traced: the value must be listed by
//                   the property's node of the current mode (flags.channelNode: of the
//                   channel); ERR_INTERNAL_ERROR ("Mode not found") without a node, NOT_VALID
//                   for a value not listed, ERR_DAQ_ALREADY_STARTED for a change while the
//                   board acquires (flags.refusedWhileAcquiring); a change sets the flag.
//   ListedOrSame    as Listed; the stored value answers 0 before the node is looked at.
//   ListedInTrace   as Listed, PARAM_NOT_USED found inside the trace only.
//   ListedOrSameInTrace
//   Limited         a number (any word, or a number in the unit of the mode's node) clamped to
//   LimitedDown     "ProgMin"/"ProgMax", else rounded up (Down: down) to an element.
//   Refused         the text is checked, then ERR_FUNCTION_NOT_IMPLEMENTED: the defaults give it.
//   Ignored         any text is taken and nothing is stored.
// Shows (the address checked first, the text untouched when refused):
//   Word            the member's word of the row's category
//   Number          the member through the kind's value formatter
// A getter of the target's parts (get.parts) writes the scan description of the version the
// row's selector names, of the channels the parts address (channel_scan_description.h); the
// board counters serve channel 0 only (boardCounterScanReach).

#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One counter or board counter of one board: the number of the item is the channel's.
class CounterCall : public PropCall {
public:
    CounterCall(const cnt_channel_access::CounterKind& kind, int32_t boardNo, int32_t channelNo)
        : PropCall(boardNo, channelNo), kind_(kind)
    {
    }

    const cnt_channel_access::CounterKind& kind() const { return kind_; }
    // The channel's stored settings and its change flag; the numbers must be valid.
    BOARD_CNT_CHANNEL_PROP& stored() const { return kind_.settings(record(), itemNo()); }
    uint8_t& changed() const { return kind_.changed(record(), itemNo()); }
    // The property of the channel's current mode, or of the channel outside its modes; null
    // when the document has none.
    Prop::Property* modeNode(const char* name) const;
    Prop::Property* channelNode(const char* name) const;

private:
    const cnt_channel_access::CounterKind& kind_;
};

enum class CounterStore : uint8_t {
    None,
    Listed,
    ListedOrSame,
    ListedInTrace,
    ListedOrSameInTrace,
    Limited,
    LimitedDown,
    Refused,
    Ignored
};
enum class CounterShow : uint8_t { None, Word, Number };

namespace counter_frame {

// The name of a traced function made of parts at compile time ("SetChannelProp", "BdCnt",
// "SourceA"), so that one row list serves both kinds.
template <const char*... Parts>
struct Joined {
    static constexpr size_t length(const char* part)
    {
        size_t n = 0;
        while (part[n] != '\0')
            ++n;
        return n;
    }
    static constexpr std::array<char, (length(Parts) + ... + 1)> make()
    {
        std::array<char, (length(Parts) + ... + 1)> out {};
        size_t at = 0;
        for (const char* part : {Parts...})
            for (; *part != '\0'; ++part)
                out[at++] = *part;
        return out;
    }
    static constexpr auto text = make();
};

template <class Row>
int32_t set(const cnt_channel_access::CounterKind& kind, const char* recordItem, const Row& row, int32_t board,
            int32_t channel, const std::string& text);
template <class Row>
int32_t get(const cnt_channel_access::CounterKind& kind, const Row& row, int32_t board, int32_t channel,
            std::string& out);

} // namespace counter_frame

// Only board-counter channel 0 has a scan description: ERR_TARGET_UNKNOWN for every board or
// "boardcntgrp", ERR_BOARDCNT_CHANNEL_NOT_VALID when the target selects another channel.
int32_t boardCounterScanReach(const TargetPart& board, const TargetPart& channel);

// Kind: a struct naming the CounterKind (kind()), the channel expander (itemList), the record
// argument of the setters' entry trace (recordItem), the prefix of the functions' names and
// the channel type of its scan description (scanType).
template <class Kind>
struct CounterFamily {
    using Record = BOARD_CNT_CHANNEL_PROP;
    using Call = CounterCall;
    using Store = CounterStore;
    using Show = CounterShow;
    using Row = prop::Descriptor<CounterFamily>;

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = Kind::itemList;

    static int32_t set(const Row& row, int32_t board, int32_t channel, const std::string& text)
    {
        return counter_frame::set(Kind::kind(), Kind::recordItem, row, board, channel, text);
    }
    static int32_t get(const Row& row, int32_t board, int32_t channel, const std::string&, std::string& out)
    {
        return counter_frame::get(Kind::kind(), row, board, channel, out);
    }
    static int32_t getParts(const Row& row, const TargetPart& board, const TargetPart& channel, const std::string&,
                            std::string& out)
    {
        if constexpr (Kind::boardCounter)
            if (const int32_t refused = boardCounterScanReach(board, channel); refused != 0)
                return refused;
        return channelScanDescription(Kind::scanType, board, channel, out, row.selector);
    }
};
