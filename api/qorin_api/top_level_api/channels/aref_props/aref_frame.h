#pragma once

// The reference outputs' family of descriptor rows (aref_prop_table.cpp): the call a row's
// handler makes for the channel, and the one step the frame serves, the get of a word (no
// row has a store step, so the family has no set). The
// record keeps channel 0 only; the value's set and get stay hand-written (aref_setters.h,
// aref_getters.h).
//
// Shows (board 0 .. 128 and channel 0 checked first, sval untouched when refused; the row's
// trace names the developer log's entry line, at level 4):
//   Word   the member's word of the row's kind ("" for a value without one)

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

struct ARefFamily;
using ARefRow = prop::Descriptor<ARefFamily>;

// The reference output of one board.
class ARefCall : public PropCall {
public:
    using PropCall::PropCall;

    ARefChannelProp& stored() const { return record().m_aref_channel; }
};

struct ARefFamily {
    using Record = ARefChannelProp;
    using Call = ARefCall;

    enum class Store : uint8_t { None };
    enum class Show : uint8_t { None, Word };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = &GetARefChannelIndexList;

    static int32_t get(const ARefRow& row, int32_t board, int32_t channel, const std::string& name, std::string& out);
};
