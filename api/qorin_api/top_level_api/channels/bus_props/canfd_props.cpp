#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"

#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/canfd_channel_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"

#include <sstream>

namespace canfd_props_detail {

using namespace bus_prop_access;
using namespace canfd_channel_access;
using FdRecord = BOARD_CANFD_CHANNEL_PROP_EX;

using FdEnumMember = ListedWord<FdRecord>;

uint8_t& fdFlag(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->canFdChanged[static_cast<size_t>(nChannelNo)];
}

constexpr BusChannel<FdRecord> kFdChannel {PropChannelCANFD, &checkAddress, &stored, &fdFlag};

constexpr FdEnumMember kFdListenOnly {&FdRecord::listenOnly, 3, "ListenOnly", ERROR_CANFD_LISTENONLY_NOT_USED,
                                  ERROR_CANFD_LISTENONLY_NOT_VALID};
constexpr FdEnumMember kFdTermination {&FdRecord::termination, 4, "Termination", ERROR_CANFD_TERMINATION_NOT_USED,
                                   ERROR_CANFD_TERMINATION_NOT_VALID};
constexpr FdEnumMember kFdPhyLayer {&FdRecord::phyLayer, 5, "PhyLayer", ERROR_CANFD_PHYLAYER_NOT_USED,
                                ERROR_CANFD_PHYLAYER_NOT_VALID};
constexpr FdEnumMember kFdSyncCounter {&FdRecord::syncCounter, 6, "SyncCounter", ERROR_CANFD_SYNCCOUNTER_NOT_USED,
                                   ERROR_CANFD_SYNCCOUNTER_NOT_VALID};
constexpr FdEnumMember kFdLoopback {&FdRecord::loopback, 7, "Loopback", ERROR_CANFD_LOOPBACK_NOT_USED,
                                ERROR_CANFD_LOOPBACK_NOT_VALID};
constexpr FdEnumMember kFdWriteFrameRetransmit {&FdRecord::writeFrameRetransmit, 8, "WriteFrameRetransmit",
                                            ERROR_CANFD_WRITEFRAMERETRANSMIT_NOT_USED,
                                            ERROR_CANFD_WRITEFRAMERETRANSMIT_NOT_VALID};
// Stored without a document check.
constexpr FdEnumMember kFdTxSelfAcknowledge {&FdRecord::txAcknowledge, 9, nullptr, 0, 0};
constexpr FdEnumMember kFdStatusMessages {&FdRecord::statusMessages, 10, nullptr, 0, 0};

// An unknown word is refused; a change reaches the hardware through the change flag.
int32_t setFdUnchecked(const FdEnumMember& m, int32_t nBoardNo, int32_t nChannelNo, int32_t value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    store(nBoardNo, nChannelNo, stored(nBoardNo, nChannelNo).*m.word, value);
    return 0;
}

using FdSetter = int32_t (*)(int32_t, int32_t, FdRecord);

int32_t setFdEnumText(const FdEnumMember& m, int32_t nBoardNo, int32_t nChannelNo, const std::string& text, FdSetter setter)
{
    const uint32_t code = StrToEnum_CANFD(text.c_str(), m.category << 16);
    if (m.node == nullptr && code == text_prop_frame::kWordNotKnown)
        return ERR_INVALID_VALUE;
    FdRecord requested {};
    requested.*m.word = static_cast<int32_t>(code);
    return setter(nBoardNo, nChannelNo, requested);
}

int32_t fdWordText(int32_t nBoardNo, int32_t nChannelNo, int32_t FdRecord::*word, uint32_t category, std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = EnumToStr_CANFD(stored(nBoardNo, nChannelNo).*word, static_cast<int32_t>(category << 16));
    return 0;
}

int32_t fdRateText(int32_t nBoardNo, int32_t nChannelNo, int32_t FdRecord::*word, std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const auto rate = static_cast<uint32_t>(stored(nBoardNo, nChannelNo).*word);
    sval = settingValueText(static_cast<float>(rate), &EnumToStr_CANFD, static_cast<int32_t>(kCanKindAny));
    return 0;
}

// The emptyDocumentDeclaration an empty document saves as.
const std::string& emptyDocumentDeclaration()
{
    static const std::string text = [] {
        pugi::xml_document doc;
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        return out.str();
    }();
    return text;
}

int32_t fdTimingText(int32_t nBoardNo, int32_t nChannelNo, int32_t phase, const std::string& name, std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (name.empty())
        return ERROR_CANFD_BITTIMING_ITEM_NOT_VALID;
    const char* property = timingName(phase);
    if (name.find("[dynamicConstraints()]") != std::string::npos) {
        std::string answer = emptyDocumentDeclaration();
        if (PropertyMap* mode = currentModeMap(nBoardNo, nChannelNo); mode != nullptr)
            if (const Prop::Property* node = prop_util::getProperty(mode, property); node != nullptr)
                for (const IDElement& element : node->getElements())
                    answer += element.getValue().toString();
        sval = std::move(answer);
        return 0;
    }
    if (name == property) {
        const FdRecord& record = stored(nBoardNo, nChannelNo);
        writeCANBitTimingParameters(sval, phase == 1 ? record.bitTimingHigh : record.bitTiming, false);
    }
    return 0;
}

} // namespace canfd_props_detail

using namespace canfd_props_detail;

#define QN_CANFD_WORD_GETTER(name, word, category)                                                                     \
    int32_t GetChannelPropCANFD##name##_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)                   \
    {                                                                                                                  \
        QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);                                                           \
        return fdWordText(nBoardNo, nChannelNo, &FdRecord::word, category, sval);                                          \
    }

#define QN_CANFD_ENUM_SETTER(name, member)                                                                      \
    int32_t SetChannelPropCANFD##name(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)  \
    {                                                                                                                  \
        QN_CANFD_SETTER_TRACE();                                                                                       \
        return setListedWord(qorinTraceScope, kFdChannel, member, nBoardNo, nChannelNo, CanFDChnProp.*member.word);                                         \
    }

#define QN_CANFD_TEXT_SETTER(name, member)                                                                             \
    int32_t SetChannelPropCANFD##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)            \
    {                                                                                                                  \
        return setFdEnumText(member, nBoardNo, nChannelNo, value, &SetChannelPropCANFD##name);                           \
    }

#define QN_CANFD_NAMED_TEXT_SETTER(name, member)                                                                       \
    int32_t SetChannelPropCANFD##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string&,                  \
                                            const std::string& value)                                                  \
    {                                                                                                                  \
        return setFdEnumText(member, nBoardNo, nChannelNo, value, &SetChannelPropCANFD##name);                           \
    }

QN_CANFD_ENUM_SETTER(ListenOnly, kFdListenOnly)
QN_CANFD_ENUM_SETTER(Termination, kFdTermination)
QN_CANFD_ENUM_SETTER(PhyLayer, kFdPhyLayer)
QN_CANFD_ENUM_SETTER(SyncCounter, kFdSyncCounter)
QN_CANFD_ENUM_SETTER(Loopback, kFdLoopback)
QN_CANFD_ENUM_SETTER(WriteFrameRetransmit, kFdWriteFrameRetransmit)
QN_CANFD_TEXT_SETTER(ListenOnly, kFdListenOnly)
QN_CANFD_TEXT_SETTER(Termination, kFdTermination)
QN_CANFD_TEXT_SETTER(PhyLayer, kFdPhyLayer)
QN_CANFD_TEXT_SETTER(SyncCounter, kFdSyncCounter)
QN_CANFD_TEXT_SETTER(Loopback, kFdLoopback)
QN_CANFD_TEXT_SETTER(WriteFrameRetransmit, kFdWriteFrameRetransmit)

int32_t SetChannelPropCANFDTxSelfAcknowledge(int32_t nBoardNo, int32_t nChannelNo,
                                             BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    return setFdUnchecked(kFdTxSelfAcknowledge, nBoardNo, nChannelNo, CanFDChnProp.txAcknowledge);
}

int32_t SetChannelPropCANFDStatusMessages(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    return setFdUnchecked(kFdStatusMessages, nBoardNo, nChannelNo, CanFDChnProp.statusMessages);
}

QN_CANFD_NAMED_TEXT_SETTER(TxSelfAcknowledge, kFdTxSelfAcknowledge)
QN_CANFD_NAMED_TEXT_SETTER(StatusMessages, kFdStatusMessages)

QN_CANFD_WORD_GETTER(Used, used, 2)
QN_CANFD_WORD_GETTER(ListenOnly, listenOnly, 3)
QN_CANFD_WORD_GETTER(Termination, termination, 4)
QN_CANFD_WORD_GETTER(PhyLayer, phyLayer, 5)
QN_CANFD_WORD_GETTER(SyncCounter, syncCounter, 6)
QN_CANFD_WORD_GETTER(Loopback, loopback, 7)
QN_CANFD_WORD_GETTER(WriteFrameRetransmit, writeFrameRetransmit, 8)
QN_CANFD_WORD_GETTER(TxSelfAcknowledge, txAcknowledge, 9)
QN_CANFD_WORD_GETTER(StatusMessages, statusMessages, 10)

int32_t SetChannelPropCANFDUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    QN_CANFD_SETTER_TRACE();
    constexpr FdEnumMember kUsed {&FdRecord::used, 2, "Used", 0, ERROR_CANFD_USED_NOT_VALID, true};
    return setListedWord(qorinTraceScope, kFdChannel, kUsed, nBoardNo, nChannelNo, CanFDChnProp.used);
}

// Only the two values of "Used" count: a number or a special word is no use state.
int32_t SetChannelPropCANFDUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    const uint32_t code = StrToEnum_CANFD(value.c_str(), kCanKindUsed);
    if (isSpecialCode(code))
        return ERROR_CANFD_USED_NOT_VALID;
    FdRecord requested {};
    requested.used = static_cast<int32_t>(code);
    return SetChannelPropCANFDUsed(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropCANFDMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    return setBusMode(kFdChannel, nBoardNo, nChannelNo, CanFDChnProp,
                      EnumToStr_CANFD(CanFDChnProp.mode, static_cast<int32_t>(kCanKindMode)), ERROR_CANFD_MODE_NOT_VALID,
                      &SetChannelPropCANFDDefault);
}

int32_t SetChannelPropCANFDMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    FdRecord requested {};
    requested.mode = static_cast<int32_t>(StrToEnum_CANFD(value.c_str(), kCanKindMode));
    return SetChannelPropCANFDMode(nBoardNo, nChannelNo, requested);
}

int32_t GetChannelPropCANFDMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = EnumToStr_CANFD(0, static_cast<int32_t>(kCanKindMode));
    return 0;
}

int32_t GetChannelPropCANFDBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return fdRateText(nBoardNo, nChannelNo, &FdRecord::baudRate, sval);
}

int32_t GetChannelPropCANFDBaudRateHigh_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return fdRateText(nBoardNo, nChannelNo, &FdRecord::baudRateHigh, sval);
}

int32_t GetChannelPropCANFDBitTiming_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                                         std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return fdTimingText(nBoardNo, nChannelNo, 0, name, sval);
}

int32_t GetChannelPropCANFDBitTimingHigh_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                                             std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return fdTimingText(nBoardNo, nChannelNo, 1, name, sval);
}

int32_t GetCANFDChannelIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t nChannelNo)
{
    list->clear();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return busChannelList(list, nBoardNo, nChannelNo, deviceRecord(nBoardNo)->m_channel_counts.canfd,
                          ERR_CANFD_CHANNEL_NOT_VALID);
}
