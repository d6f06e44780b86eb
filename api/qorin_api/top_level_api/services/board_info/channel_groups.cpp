#include "qorin_api/top_level_api/services/board_info/channel_groups.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

namespace channel_groups {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%d" read from the token's start; nothing when no number begins there or it does not
// fit an int.
std::optional<int32_t> leadingNumber(std::string_view token)
{
    size_t i = 0;
    while (i < token.size() && isBlank(token[i]))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    int64_t value = 0;
    const size_t firstDigit = i;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    if (i == firstDigit)
        return std::nullopt;
    return static_cast<int32_t>(negative ? -value : value);
}

size_t mostEntries(int32_t bound)
{
    return static_cast<size_t>(std::max(bound, 0)) * kGroupEntriesPerChannel;
}

// A group list with its bound, the channel count of the same type.
struct Group {
    std::vector<int32_t>& list;
    int32_t bound;
};

Group groupOf(QorinDeviceRecord& r, int32_t group)
{
    switch (group) {
    case kGroupARef:
        return {r.m_aref_group, r.m_channel_counts.aref};
    case kGroupCnt:
        return {r.m_cnt_group, r.m_channel_counts.cnt};
    case kGroupBoardCnt:
        return {r.m_board_cnt_group, r.m_channel_counts.boardCnt};
    case kGroupDiscret:
        return {r.m_di_group, r.m_channel_counts.dio};
    default:
        return {r.m_ai_group, r.m_channel_counts.ai};
    }
}

} // namespace channel_groups

using namespace channel_groups;

int ParseChannelGroup(std::vector<int32_t>& list, int32_t bound, const std::string& text)
{
    const std::string_view tokens(text);
    const size_t most = mostEntries(bound);
    // At most `most` entries: the token after the last one the list may hold refuses the text.
    std::vector<int32_t> parsed;
    try {
        size_t start = 0;
        while (start <= tokens.size()) {
            const size_t end = std::min(tokens.find(';', start), tokens.size());
            if (end > start) {
                const std::optional<int32_t> index = leadingNumber(tokens.substr(start, end - start));
                if (!index || *index < 0 || *index >= bound)
                    return ERR_PARAM_INVALID;
                if (parsed.size() == most) {
                    QORIN_LOG_ERROR("A group holds at most {} entries, {} for each of its {} channels", most,
                                    kGroupEntriesPerChannel, bound);
                    return ERR_PARAM_INVALID;
                }
                parsed.push_back(*index);
            }
            start = end + 1;
        }
    } catch (const std::bad_alloc&) {
        return ERR_INTERNAL_ERROR;
    }
    list = std::move(parsed);
    return 0;
}

void FormatChannelGroup(const std::vector<int32_t>& list, std::string& out)
{
    out.clear();
    for (const int32_t index : list) {
        out += std::to_string(index);
        out += ';';
    }
}

const std::vector<int32_t>& channelGroupOf(QorinDeviceRecord& record, int32_t group)
{
    return groupOf(record, group).list;
}

int setChannelGroup(QorinDeviceRecord& record, int32_t group, const std::string& text)
{
    const Group found = groupOf(record, group);
    return ParseChannelGroup(found.list, found.bound, text);
}
