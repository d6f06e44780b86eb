/*
 * Turns the mode code stored in a channel's settings block into its name. GetChannelModeName picks
 * a lookup function by channel type from a table; that function checks the channel number against
 * its own block count, reads the code from the record and asks the dictionary of its type,
 * together with a constant that says a mode is meant. Nothing in the record is changed.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"

#include <array>

namespace {

using ModeNameLookup = const char* (*)(const QorinDeviceRecord& record, int channel);

// The AI dictionary takes the kind merged into the code by OR, while the other dictionaries take
// it as a separate argument.
const char* aiModeName(const QorinDeviceRecord& record, int channel)
{
    // The range check has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (channel < 0 || channel >= kAiChannelBlocks)
        return "";
    return GetAIEnumText(static_cast<int32_t>(record.m_ai_channels[static_cast<size_t>(channel)].Mode) | kAiKindMode,
                         0);
}

const char* cntModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kCounterChannelBlocks)
        return "";
    return EnumToStr_Cnt(record.m_counter_channels[static_cast<size_t>(channel)].Mode,
                         static_cast<int32_t>(kCntKindMode));
}

const char* boardCntModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kBoardCounterChannelBlocks)
        return "";
    return EnumToStr_BdCnt(record.m_board_counters[static_cast<size_t>(channel)].Mode, 0x10000);
}

const char* diModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kDiChannelBlocks)
        return "";
    return EnumToStr_Di(record.m_di_channels[static_cast<size_t>(channel)].Mode, static_cast<int32_t>(kDiKindMode));
}

const char* canModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kCanChannelBlocks)
        return "";
    return EnumToStr_CAN(record.m_can_channels[static_cast<size_t>(channel)].mode, static_cast<int32_t>(kCanKindMode));
}

// CAN FD has its own channel array and dictionary but shares the block count and the mode kind
// with CAN, so changing either constant affects both lookups.
const char* canFdModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kCanChannelBlocks)
        return "";
    return EnumToStr_CANFD(record.m_canfd_channels[static_cast<size_t>(channel)].mode, static_cast<int32_t>(kCanKindMode));
}

const char* uartModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kUartChannelBlocks)
        return "";
    // The UART settings are kept as an array of words, so the mode is picked by its index and not
    // by a member name.
    const QorinUartChannelBlock& block = record.m_uart_channels[static_cast<size_t>(channel)];
    return EnumToStr_UART(static_cast<uint32_t>(block.words[QorinUartChannelBlock::kMode]), kUartKindMode);
}

// The record keeps the settings of ARef channel 0 only.
const char* arefModeName(const QorinDeviceRecord& record, int channel)
{
    return channel == 0 ? EnumToStr_ARef(record.m_aref_channel.mode, static_cast<int32_t>(kARefKindMode)) : "";
}

// By channel type.
constexpr std::array<ModeNameLookup, 8> kModeNameLookups {
    &aiModeName, &cntModeName, &diModeName, &boardCntModeName, &canModeName, &canFdModeName, &arefModeName, &uartModeName,
};

} // namespace

const char* GetChannelModeName(const QorinDeviceRecord* record, int channel, uint32_t type)
{
    // type is unsigned, so a negative number converted by a caller becomes large and is refused
    // here too.
    if (record == nullptr || type >= kModeNameLookups.size())
        return nullptr;
    // The type is used directly as the index, so the table order is the type numbering: digital
    // inputs are 2 and board counters 3. An entry in the wrong place would read another kind's
    // block.
    const ModeNameLookup lookup = kModeNameLookups[type];
    return lookup != nullptr ? lookup(*record, channel) : "";
}
