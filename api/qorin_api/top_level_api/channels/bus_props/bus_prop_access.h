#pragma once

// What the CAN, CAN-FD and UART property modules share: the board's property document, the
// nodes of a channel and of its current mode, the element test and the reading of a mode's
// default into a stored word.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace bus_prop_access {

// The records hold four channels of each bus type, whatever a board declares.
inline constexpr int32_t kBusChannelRecords = 4;
// The unit code of Hz, in which the UART rates are stored.
inline constexpr int32_t kHertz = 0x00040000;

inline bool boardInRange(int32_t nBoardNo)
{
    return static_cast<uint32_t>(nBoardNo) <= 128U;
}

// The board's property document; throws without the board manager, null for a board without
// one.
inline Prop::Board* properties(int32_t nBoardNo)
{
    return PropCall(nBoardNo).document();
}

inline const char* modeName(int32_t nBoardNo, int32_t nChannelNo, PropChannelType type)
{
    return GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, type);
}

inline PropertyMap* modeMap(int32_t nBoardNo, int32_t nChannelNo, PropChannelType type)
{
    return prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, type,
                                               modeName(nBoardNo, nChannelNo, type));
}

inline Prop::Property* modeNode(int32_t nBoardNo, int32_t nChannelNo, PropChannelType type, const char* name)
{
    return prop_util::getChannelModeProperty(properties(nBoardNo), nChannelNo, type,
                                             modeName(nBoardNo, nChannelNo, type), name);
}

inline Prop::Property* channelNode(int32_t nBoardNo, int32_t nChannelNo, PropChannelType type, const char* name)
{
    return prop_util::getChannelProperty(properties(nBoardNo), nChannelNo, type, name);
}

inline bool listed(const Prop::Property& node, uint32_t value)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(value)) >= 0;
}

// Whether a code names a special value (its kind 0x7fff) rather than a value of a category.
constexpr bool isSpecialCode(uint32_t code)
{
    return (code >> 16) == 0x7FFFu;
}

// How a bus channel type reaches its records: the address check, the stored record and the
// change flag (the address must have passed the check).
template <class Record>
struct BusChannel {
    PropChannelType type;
    int32_t (*address)(int32_t nBoardNo, int32_t nChannelNo);
    Record& (*stored)(int32_t nBoardNo, int32_t nChannelNo);
    uint8_t& (*flag)(int32_t nBoardNo, int32_t nChannelNo);
};

// The mode stored when the channel's document has it, then its defaults loaded.
template <class Record>
int32_t setBusMode(const BusChannel<Record>& channel, int32_t nBoardNo, int32_t nChannelNo, const Record& requested,
                   const char* name, int32_t notValid, int32_t (*loadDefaults)(int32_t, int32_t, Record))
{
    if (prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, channel.type, name) == nullptr)
        return notValid;
    if (const int32_t refused = channel.address(nBoardNo, nChannelNo); refused != 0)
        return refused;
    channel.stored(nBoardNo, nChannelNo).mode = requested.mode;
    (void)loadDefaults(nBoardNo, nChannelNo, requested);
    return 0;
}

// Whether the achievable rate lies within 0.25 % of the request: the difference in single
// precision, as the controllers' tables were made. A request of 0 never does.
inline bool rateWithinTolerance(uint32_t requested, uint32_t achievable)
{
    if (requested == 0)
        return false;
    const double deviation =
        static_cast<double>(std::fabs(static_cast<float>(requested) - static_cast<float>(achievable))) * 100.0 /
        static_cast<double>(requested);
    return deviation <= 0.25;
}

// A mode's default into a stored word: DW as it is, F truncated, a value with a unit leaves
// the word; none, or a kind that is no number, marks the property unused (the latter with the
// module's debug line).
template <class Word>
void loadDefaultWord(const PropertyMap& mode, const char* property, Word& word, std::string_view invalidPrefix)
{
    const ValueVariant value = prop_util::getDefaultValue(mode, property);
    switch (value.kind()) {
    case ValueVariant::DW: word = static_cast<Word>(value.getDW()); return;
    case ValueVariant::F: word = static_cast<Word>(static_cast<int64_t>(value.getF())); return;
    case ValueVariant::Scalar: return;
    case ValueVariant::None: break;
    default:
        QORIN_LOG_DEBUG("{}: Invalid Conversion Type  uint32 vv.GetValueType() = 0x{:08X},", invalidPrefix,
                        static_cast<uint32_t>(value.kind()));
    }
    word = static_cast<Word>(kParamNotUsed);
}

// The channels of a bus type a channel number addresses: every one (up to the records) for
// -1 and TARGET_INDEX_ALL, else the channel itself when the board has it. ERR_BOARD_NOT_FOUND
// or notValid leave the list empty.
int32_t busChannelList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo, int32_t count,
                       int32_t notValid);

} // namespace bus_prop_access
