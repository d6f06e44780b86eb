#pragma once

// The bus channels' families of descriptor rows (bus_descriptors.cpp): one for each of the
// CAN, CAN-FD and UART kinds, the same steps over the kind's records, words and codes.
//
// Stores (the row's trace scope opened first; words read as the row's dictionary context):
//   Listed    board 0 .. 128 (ERR_BOARD_NOT_FOUND), a channel the records hold (the kind's
//             channel error); codes.notUsed (when not 0) while the member holds the not-used
//             marker; ERR_INTERNAL_ERROR, logged "Property not found", without the node of the
//             channel's current mode (flags.channelNode: of the channel); codes.notValid for a
//             value the node does not list; then stored, a change with the kind's change flag.
//   UseState  as Listed, a number or a special word refused first with codes.notValid.
//   Unchecked a word the dictionary does not know is ERR_INVALID_VALUE; then the address and
//             the store as Listed, without the document.
//   Rate      untraced: the address as Listed; codes.notUsed while the member holds the
//             not-used marker; a word of the row's context as its code, else a leading decimal
//             number as "%d" reads it (codes.notValid for neither); then the value, in the member
//             of an otherwise empty record, handed to the row's apply, which checks it against
//             the CAN backend, stores and traces it.
//   Sentence  (UART, a setter told the name written) untraced: a word row's text read as a word
//             of its context; a quantity row's as a rate in Hz (a number, optionally with a
//             frequency unit; a text without a number is 0 Hz), codes.notValid for a unit of
//             another kind or one the table lacks. The value, in the member of an otherwise
//             empty record, goes with the name to the row's apply (the sentence's record
//             setter, which traces, checks and stores it).
//   Timing    (CAN-FD, a setter told the name written) untraced: the bit timing of the phase
//             `selector` names, as setCANFDBitTimingText (canfd_props.h) takes it.
// Shows (the row's getter trace at level 4):
//   Word      the address as Listed; the member's word ("" for a value without one).
//   Rate      the address as Listed; a CAN kind's bit rate as a number, or the special word it
//             stands for.
//   FirstWord the board only checked; the word of code 0 of the row's context, whatever the
//             record holds.
//   Hertz     the address as Listed; the special word the member stands for, else the member as
//             a rate in Hz ("5 Hz").
//   Timing    (CAN-FD) the bit timing of the phase `selector` names, as canFDBitTimingText
//             writes it for the name the client wrote.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/channels/bus_props/can_props.h"
#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"
#include "qorin_api/top_level_api/channels/bus_props/uart_props.h"

#include <cstdint>
#include <string>
#include <variant>

// Where a bus kind's channels and their change flags lie in the board's record.
template <auto Channels, auto Changed>
struct BusRecords {
    static auto& stored(QorinDeviceRecord& record, int32_t channel)
    {
        return (record.*Channels)[static_cast<size_t>(channel)];
    }
    static uint8_t* changed(QorinDeviceRecord& record, int32_t channel)
    {
        return &(record.*Changed)[static_cast<size_t>(channel)];
    }
};

// How a bus kind reaches its records, words and codes.
struct CanKind : BusRecords<&QorinDeviceRecord::m_can_channels, &QorinDeviceRecord::canChanged> {
    using Record = BOARD_CAN_CHANNEL_PROP_EX;
    static constexpr PropChannelType type = PropChannelCAN;
    static constexpr int32_t channelNotValid = ERR_CAN_CHANNEL_NOT_VALID;
    static constexpr PropListExpander itemList = &GetCANChannelIndexList;
    static constexpr const char* recordItem = " BOARD_CAN_CHANNEL_PROP_EX CanChnProp = {...},"; // of a setter's trace
};
struct CanFdKind : BusRecords<&QorinDeviceRecord::m_canfd_channels, &QorinDeviceRecord::canFdChanged> {
    using Record = BOARD_CANFD_CHANNEL_PROP_EX;
    static constexpr PropChannelType type = PropChannelCANFD;
    static constexpr int32_t channelNotValid = ERR_CANFD_CHANNEL_NOT_VALID;
    static constexpr PropListExpander itemList = &GetCANFDChannelIndexList;
    static constexpr const char* recordItem = " BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp = {...},";
};
// The UART update reads the record: there is no change flag. A setter's trace lists the value
// text.
struct UartKind {
    using Record = BOARD_UART_CHANNEL_PROP_EX;
    static constexpr PropChannelType type = PropChannelUART;
    static constexpr int32_t channelNotValid = ERR_UART_CHANNEL_NOT_VALID;
    static constexpr PropListExpander itemList = &GetUartChannelIndexList;
    static constexpr const char* recordItem = nullptr;
    static Record& stored(QorinDeviceRecord& record, int32_t channel)
    {
        return record.m_uart_channels[static_cast<size_t>(channel)];
    }
    static uint8_t* changed(QorinDeviceRecord&, int32_t) { return nullptr; }
};

// One channel of one bus kind of one board.
template <class Kind>
class BusCall : public PropCall {
public:
    using PropCall::PropCall;

    // The address must have passed the check.
    typename Kind::Record& stored() const { return Kind::stored(record(), itemNo()); }
    uint8_t* changed() const { return Kind::changed(record(), itemNo()); }
    Prop::Property* modeNode(const char* name) const;
    Prop::Property* channelNode(const char* name) const;
};

template <class Kind>
struct BusFamily {
    using Record = typename Kind::Record;
    using Call = BusCall<Kind>;
    // The kind's record setter a Rate store ends in, or the named one a Sentence store ends in.
    using RecordApply = int32_t (*)(int32_t nBoardNo, int32_t nChannelNo, Record settings);
    using NamedApply = int32_t (*)(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                   const Record* ChnProp);
    using Apply = std::variant<RecordApply, NamedApply>;
    enum class Store : uint8_t { None, Listed, UseState, Unchecked, Rate, Sentence, Timing };
    enum class Show : uint8_t { None, Word, Rate, FirstWord, Hertz, Timing };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = Kind::itemList;

    static int32_t set(const prop::Descriptor<BusFamily>& row, int32_t board, int32_t channel,
                       const std::string& text);
    static int32_t setNamed(const prop::Descriptor<BusFamily>& row, int32_t board, int32_t channel,
                            const std::string& name, const std::string& text);
    static int32_t get(const prop::Descriptor<BusFamily>& row, int32_t board, int32_t channel,
                       const std::string& name, std::string& out);
};

using CanFamily = BusFamily<CanKind>;
using CanFdFamily = BusFamily<CanFdKind>;
using UartFamily = BusFamily<UartKind>;
using CanRow = prop::Descriptor<CanFamily>;
using CanFdRow = prop::Descriptor<CanFdFamily>;
using UartRow = prop::Descriptor<UartFamily>;
