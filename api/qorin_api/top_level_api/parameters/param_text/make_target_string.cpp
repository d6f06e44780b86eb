#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <array>

std::string MakeTargetString(int32_t nBoardNo, uint32_t nChannelType, int32_t nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, uint32 nChannelType = 0x{:08X}, int nChannelNo = {},", nBoardNo,
                      nChannelType, nChannelNo);
    QORIN_LOG_FUNC_CALL();
    static constexpr std::array<const char*, 8> kChannelNames {"AI", "CNT", "Discret", "BoardCNT",
                                                               "CAN", "CANFD", "ARef", "uart"};
    if (nChannelType >= kChannelNames.size())
        return {};
    return fmt::format("BoardId{}/{}{}", nBoardNo, kChannelNames[nChannelType], nChannelNo);
}

std::string MakeTargetStringChannel(uint32_t nChannelType, int32_t nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " uint32 nChannelType = 0x{:08X}, int nChannelNo = {},", nChannelType, nChannelNo);
    QORIN_LOG_FUNC_CALL();
    const char* prefix = nullptr;
    switch (nChannelType) {
    case 2:
        prefix = "AI";
        break;
    case 3:
        prefix = "CNT";
        break;
    case 8:
        prefix = "Discret";
        break;
    case 9:
        prefix = "BoardCNT";
        break;
    case 10:
        prefix = "CAN";
        break;
    default:
        return {};
    }
    if (nChannelNo == TARGET_INDEX_ALL)
        return fmt::format("{}All", prefix);
    return fmt::format("{}{}", prefix, nChannelNo);
}
