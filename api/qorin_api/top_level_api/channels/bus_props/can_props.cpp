#include "qorin_api/top_level_api/channels/bus_props/can_props.h"

#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cmath>
#include <cstdio>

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

using CanEnumMember = ListedWord<CanRecord>;

constexpr CanEnumMember kCanListenOnly {&CanRecord::listenOnly, 3, "ListenOnly", ERROR_CAN_LISTENONLY_NOT_USED,
                                  ERROR_CAN_LISTENONLY_NOT_VALID};
constexpr CanEnumMember kCanTermination {&CanRecord::termination, 4, "Termination", ERROR_CAN_TERMINATION_NOT_USED,
                                   ERROR_CAN_TERMINATION_NOT_VALID};
constexpr CanEnumMember kCanPhyLayer {&CanRecord::phyLayer, 5, "PhyLayer", ERROR_CAN_PHYLAYER_NOT_USED,
                                ERROR_CAN_PHYLAYER_NOT_VALID};
constexpr CanEnumMember kCanSyncCounter {&CanRecord::syncCounter, 6, "SyncCounter", ERROR_CAN_SYNCCOUNTER_NOT_USED,
                                   ERROR_CAN_SYNCCOUNTER_NOT_VALID};
constexpr CanEnumMember kCanLoopback {&CanRecord::loopback, 7, "Loopback", ERROR_CAN_LOOPBACK_NOT_USED,
                                ERROR_CAN_LOOPBACK_NOT_VALID};
constexpr CanEnumMember kCanWriteFrameRetransmit {&CanRecord::writeFrameRetransmit, 8, "WriteFrameRetransmit",
                                            ERROR_CAN_WRITEFRAMERETRANSMIT_NOT_USED,
                                            ERROR_CAN_WRITEFRAMERETRANSMIT_NOT_VALID};

using CanSetter = int32_t (*)(int32_t, int32_t, CanRecord);

int32_t setCanEnumText(const CanEnumMember& m, int32_t nBoardNo, int32_t nChannelNo, const std::string& text, CanSetter setter)
{
    CanRecord requested {};
    requested.*m.word = static_cast<int32_t>(StrToEnum_CAN(text.c_str(), m.category << 16));
    return setter(nBoardNo, nChannelNo, requested);
}

int32_t canWordText(int32_t nBoardNo, int32_t nChannelNo, int32_t CanRecord::*word, uint32_t category, std::string& sval)
{
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = EnumToStr_CAN(canStored(nBoardNo, nChannelNo).*word, static_cast<int32_t>(category << 16));
    return 0;
}

struct CanDefault {
    const char* node;
    int32_t CanRecord::*word;
};

constexpr std::array<CanDefault, 7> kCanDefaults {{
    {"Used", &CanRecord::used},
    {"BaudRate", &CanRecord::baudRate},
    {"ListenOnly", &CanRecord::listenOnly},
    {"Termination", &CanRecord::termination},
    {"SyncCounter", &CanRecord::syncCounter},
    {"Loopback", &CanRecord::loopback},
    {"StatusMessages", &CanRecord::statusMessages},
}};

} // namespace can_props_detail

using namespace can_props_detail;

#define QN_CAN_ENUM_SETTER(name, member)                                                                               \
    int32_t SetChannelPropCAN##name(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)        \
    {                                                                                                                  \
        QN_CAN_SETTER_TRACE();                                                                                         \
        return setListedWord(qorinTraceScope, kCanChannel, member, nBoardNo, nChannelNo, CanChnProp.*member.word);                                         \
    }                                                                                                                  \
    int32_t SetChannelPropCAN##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)              \
    {                                                                                                                  \
        return setCanEnumText(member, nBoardNo, nChannelNo, value, &SetChannelPropCAN##name);                             \
    }                                                                                                                  \
    int32_t GetChannelPropCAN##name##_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)                     \
    {                                                                                                                  \
        QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);                                                           \
        return canWordText(nBoardNo, nChannelNo, member.word, member.category, sval);                                     \
    }

QN_CAN_ENUM_SETTER(ListenOnly, kCanListenOnly)
QN_CAN_ENUM_SETTER(Termination, kCanTermination)
QN_CAN_ENUM_SETTER(PhyLayer, kCanPhyLayer)
QN_CAN_ENUM_SETTER(SyncCounter, kCanSyncCounter)
QN_CAN_ENUM_SETTER(Loopback, kCanLoopback)
QN_CAN_ENUM_SETTER(WriteFrameRetransmit, kCanWriteFrameRetransmit)

int32_t SetChannelPropCANUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)
{
    QN_CAN_SETTER_TRACE();
    constexpr CanEnumMember kUsed {&CanRecord::used, 2, "Used", 0, ERROR_CAN_USED_NOT_VALID, true};
    return setListedWord(qorinTraceScope, kCanChannel, kUsed, nBoardNo, nChannelNo, CanChnProp.used);
}

// Only the two values of "Used" count: a number or a special word is no use state.
int32_t SetChannelPropCANUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    const uint32_t code = StrToEnum_CAN(value.c_str(), kCanKindUsed);
    if (isSpecialCode(code))
        return ERROR_CAN_USED_NOT_VALID;
    CanRecord requested {};
    requested.used = static_cast<int32_t>(code);
    return SetChannelPropCANUsed(nBoardNo, nChannelNo, requested);
}

int32_t GetChannelPropCANUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return canWordText(nBoardNo, nChannelNo, &CanRecord::used, 2, sval);
}

// No document check; an unknown word is refused, and a change reaches the hardware through
// the change flag like every other setting.
int32_t SetChannelPropCANStatusMessages(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)
{
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    canStore(nBoardNo, nChannelNo, canStored(nBoardNo, nChannelNo).statusMessages, CanChnProp.statusMessages);
    return 0;
}

int32_t SetChannelPropCANStatusMessages_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string&,
                                            const std::string& value)
{
    const uint32_t code = StrToEnum_CAN(value.c_str(), 0xA0000);
    if (code == text_prop_frame::kWordNotKnown)
        return ERR_INVALID_VALUE;
    CanRecord requested {};
    requested.statusMessages = static_cast<int32_t>(code);
    return SetChannelPropCANStatusMessages(nBoardNo, nChannelNo, requested);
}

int32_t GetChannelPropCANStatusMessages_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return canWordText(nBoardNo, nChannelNo, &CanRecord::statusMessages, 10, sval);
}

int32_t SetChannelPropCANBaudRate(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp)
{
    QN_CAN_SETTER_TRACE();
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t& word = canStored(nBoardNo, nChannelNo).baudRate;
    if (word == kParamNotUsed)
        return ERROR_CAN_BAUDRATE_NOT_USED;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, PropChannelCAN, "BaudRate");
    if (node == nullptr) {
        QORIN_LOG_ERROR("Property not found");
        return ERR_INTERNAL_ERROR;
    }
    const auto requested = static_cast<uint32_t>(CanChnProp.baudRate);
    if (!IsWithinProgLimits(nBoardNo, *node, requested))
        return ERROR_CAN_BAUDRATE_NOT_VALID;
    const auto backend = QorinBoardMgr::instance()->getBoard(nBoardNo)->getCANBackend();
    if (!backend)
        return ERR_INTERNAL_ERROR;
    const auto entry = backend->getAchievableBaudRate(requested, 0, nChannelNo);
    if (!entry)
        return ERROR_CANFD_BAUDRATE_NOT_VALID;
    const uint32_t kept = rateWithinTolerance(requested, entry->baudRate) ? requested : entry->baudRate;
    canStore(nBoardNo, nChannelNo, word, static_cast<int32_t>(kept));
    return kept == requested ? 0 : WARNING_CANFD_BAUDRATE_ADJUSTED;
}

// A dictionary word of any kind as its value (a special word whole), else a leading decimal
// number as "%d" reads it.
int32_t SetChannelPropCANBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (canStored(nBoardNo, nChannelNo).baudRate == kParamNotUsed)
        return ERROR_CAN_BAUDRATE_NOT_USED;
    CanRecord requested {};
    const uint32_t code = StrToEnum_CAN(value.c_str(), text_prop_frame::kAnyCategory);
    if (code != text_prop_frame::kWordNotKnown)
        requested.baudRate = static_cast<int32_t>(code);
    else if (std::sscanf(value.c_str(), "%d", &requested.baudRate) != 1)
        return ERROR_CAN_BAUDRATE_NOT_VALID;
    return SetChannelPropCANBaudRate(nBoardNo, nChannelNo, requested);
}

int32_t GetChannelPropCANBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (const int32_t refused = canAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const auto rate = static_cast<uint32_t>(canStored(nBoardNo, nChannelNo).baudRate);
    sval = settingValueText(static_cast<float>(rate), &EnumToStr_CAN, static_cast<int32_t>(kCanKindAny));
    return 0;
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

int32_t GetChannelPropCANMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = EnumToStr_CAN(0, static_cast<int32_t>(kCanKindMode));
    return 0;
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
