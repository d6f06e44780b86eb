#pragma once

// What the CAN-FD setters, getters and bit-timing functions share: the address check, the
// stored record and its change flag, and the trace of a setter.

#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#define QN_CANFD_SETTER_TRACE()                                                                                        \
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,                                                                     \
                          ::uni::log::RecordItem {" BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp = {...},"})

namespace canfd_channel_access {

// Board 0 .. 128; a channel the records do not hold never reaches them.
inline int32_t checkAddress(int32_t nBoardNo, int32_t nChannelNo)
{
    if (!bus_prop_access::boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<uint32_t>(nChannelNo) >= static_cast<uint32_t>(bus_prop_access::kBusChannelRecords))
        return ERR_CANFD_CHANNEL_NOT_VALID;
    return 0;
}

// The address must have passed checkAddress.
inline BOARD_CANFD_CHANNEL_PROP_EX& stored(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->m_canfd_channels[static_cast<size_t>(nChannelNo)];
}

inline void markChanged(int32_t nBoardNo, int32_t nChannelNo)
{
    deviceRecord(nBoardNo)->canFdChanged[static_cast<size_t>(nChannelNo)] = 1;
}

template <class Field>
void store(int32_t nBoardNo, int32_t nChannelNo, Field& field, const Field& value)
{
    if (!(field == value)) {
        field = value;
        markChanged(nBoardNo, nChannelNo);
    }
}

// The mode's property map of the channel's current mode; null when the document lacks it.
inline PropertyMap* currentModeMap(int32_t nBoardNo, int32_t nChannelNo)
{
    return bus_prop_access::modeMap(nBoardNo, nChannelNo, PropChannelCANFD);
}

inline constexpr const auto& kBitTiming = channelpropcan::canbittiming;
inline constexpr const auto& kBitTimingHigh = channelpropcan::canbittiminghigh;

inline const char* timingName(int32_t phase)
{
    return phase == 1 ? kBitTimingHigh : kBitTiming;
}

} // namespace canfd_channel_access
