#pragma once

// The text getters of counters and board counters, written once for both kinds: a stored
// word through the kind's dictionary, a stored number through its value formatter. The
// modules' named getters are generated with QN_COUNTER_WORD_GETTER / QN_COUNTER_NUMBER_GETTER.
// A refused address leaves sval as it was.

#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"

#include <cstdint>
#include <string>

namespace counter_getter_frame {

using cnt_channel_access::CounterKind;
using Record = BOARD_CNT_CHANNEL_PROP;

inline constexpr int32_t kAnyCategory = static_cast<int32_t>(text_prop_frame::kAnyCategory);

inline int32_t wordText(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, int32_t Record::*field,
                        int32_t category, std::string& sval)
{
    if (const int32_t refused = cnt_channel_access::checkAddress(k, nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = k.toWord(cnt_channel_access::storedChannel(k, nBoardNo, nChannelNo).*field, category << 16);
    return 0;
}

// A level as `level` makes it of the stored settings.
template <class Level>
int32_t levelText(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, std::string& sval, Level level)
{
    if (const int32_t refused = cnt_channel_access::checkAddress(k, nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = k.format(kAnyCategory, level(cnt_channel_access::storedChannel(k, nBoardNo, nChannelNo)));
    return 0;
}

inline int32_t numberText(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, float Record::*field,
                          std::string& sval)
{
    return levelText(k, nBoardNo, nChannelNo, sval, [field](const Record& stored) { return stored.*field; });
}

} // namespace counter_getter_frame

#define QN_COUNTER_WORD_GETTER(prefix, kind, name, field, category)                                                    \
    int32_t GetChannelProp##prefix##name##_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)                \
    {                                                                                                                  \
        QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);                                                           \
        return counter_getter_frame::wordText(kind, nBoardNo, nChannelNo, &BOARD_CNT_CHANNEL_PROP::field, category,     \
                                              sval);                                                                   \
    }

#define QN_COUNTER_NUMBER_GETTER(prefix, kind, name, field)                                                            \
    int32_t GetChannelProp##prefix##name##_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)                \
    {                                                                                                                  \
        QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);                                                           \
        return counter_getter_frame::numberText(kind, nBoardNo, nChannelNo, &BOARD_CNT_CHANNEL_PROP::field, sval);     \
    }
