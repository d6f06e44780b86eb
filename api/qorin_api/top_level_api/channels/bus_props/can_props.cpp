#include "qorin_api/top_level_api/channels/bus_props/can_props.h"

#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cmath>

#define QN_CAN_SETTER_TRACE()                                                                                          \
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,                                                                     \
                          ::uni::log::RecordItem {" BOARD_CAN_CHANNEL_PROP_EX CanChnProp = {...},"})

namespace can_props_detail {

using namespace bus_prop_access;
using CanRecord = BOARD_CAN_CHANNEL_PROP_EX;

// Board 0 .. 128; a channel the records do not hold never reaches them.
int32_t canAddress(int32_t nBoardNo, int32_t nChannelNo)
{
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<uint32_t>(nChannelNo) >= static_cast<uint32_t>(kBusChannelRecords))
        return ERR_CAN_CHANNEL_NOT_VALID;
    return 0;
}

CanRecord& canStored(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->m_can_channels[static_cast<size_t>(nChannelNo)];
}

uint8_t& canFlag(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->canChanged[static_cast<size_t>(nChannelNo)];
}

void canStore(int32_t nBoardNo, int32_t nChannelNo, int32_t& word, int32_t value)
{
    if (word != value) {
        word = value;
        canFlag(nBoardNo, nChannelNo) = 1;
    }
}

constexpr BusChannel<CanRecord> kCanChannel {PropChannelCAN, &canAddress, &canStored, &canFlag};

struct CanDefault {
    const char* node;
    int32_t CanRecord::*word;
};

constexpr std::array<CanDefault, 7> kCanDefaults {{
    {channelprop::used, &CanRecord::used},
    {channelpropcan::canbaudrate, &CanRecord::baudRate},
    {channelpropcan::canlistenonly, &CanRecord::listenOnly},
    {channelpropcan::cantermination, &CanRecord::termination},
    {channelpropcan::cansynccounter, &CanRecord::syncCounter},
    {channelpropcan::canloopback, &CanRecord::loopback},
    {channelpropcan::canstatusmessages, &CanRecord::statusMessages},
}};

} // namespace can_props_detail

using namespace can_props_detail;

int32_t SetChannelPropCANBaudRate(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)
{
    QN_CAN_SETTER_TRACE();
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t& word = canStored(nBoardNo, nChannelNo).baudRate;
    if (word == kParamNotUsed)
        return ERROR_CAN_BAUDRATE_NOT_USED;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, PropChannelCAN, channelpropcan::canbaudrate);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Property not found");
        return ERR_INTERNAL_ERROR;
    }
    const auto requested = static_cast<uint32_t>(CanChnProp.baudRate);
    if (!IsWithinProgLimits(nBoardNo, *node, requested))
        return ERROR_CAN_BAUDRATE_NOT_VALID;
    const auto backend = PropCall(nBoardNo).board().getCANBackend();
    if (!backend)
        return ERR_INTERNAL_ERROR;
    const auto entry = backend->getAchievableBaudRate(requested, 0, nChannelNo);
    if (!entry)
        return ERROR_CANFD_BAUDRATE_NOT_VALID;
    const uint32_t kept = rateWithinTolerance(requested, entry->baudRate) ? requested : entry->baudRate;
    canStore(nBoardNo, nChannelNo, word, static_cast<int32_t>(kept));
    return kept == requested ? 0 : WARNING_CANFD_BAUDRATE_ADJUSTED;
}

int32_t SetChannelPropCANMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)
{
    return setBusMode(kCanChannel, nBoardNo, nChannelNo, CanChnProp,
                      EnumToStr_CAN(CanChnProp.mode, static_cast<int32_t>(kCanKindMode)), ERROR_CAN_MODE_NOT_VALID,
                      &SetChannelPropCANDefault);
}

int32_t SetChannelPropCANMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    CanRecord requested {};
    requested.mode = static_cast<int32_t>(StrToEnum_CAN(value.c_str(), kCanKindMode));
    return SetChannelPropCANMode(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropCANDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)
{
    QN_CAN_SETTER_TRACE();
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const char* name = EnumToStr_CAN(CanChnProp.mode, static_cast<int32_t>(kCanKindMode));
    const PropertyMap* mode = prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, PropChannelCAN, name);
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    CanRecord& record = canStored(nBoardNo, nChannelNo);
    for (const CanDefault& entry : kCanDefaults)
        loadDefaultWord(*mode, entry.node, record.*entry.word, "ZAVUZ");
    canFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}

int32_t GetCANChannelIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t nChannelNo)
{
    list->clear();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return busChannelList(list, nBoardNo, nChannelNo, deviceRecord(nBoardNo)->m_channel_counts.can,
                          ERR_CAN_CHANNEL_NOT_VALID);
}
