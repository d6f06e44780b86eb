/*
 * Puts single channels back to their default mode and use state. One routine, resetChannel, serves
 * every channel type; the constant ChannelKind rows hold what differs between types, and each
 * public function only picks its row. The routine looks the channel up in the board's property
 * tree, writes the mode first and the use state second through InternalSetParamStruct_str, and
 * combines the results by the FoldRule of the row. A channel the tree lacks goes to
 * missingChannel, which clears its use state in the device record and decides whether that is an
 * error.
 */
#include "qorin_api/top_level_api/services/board_reset/channel_reset.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <array>
#include <string>

namespace channel_reset_detail {

using UseStateName = const char* (*)(int32_t code, int32_t selector);

// EnumToStr_UART takes unsigned arguments and so does not fit the UseStateName pointer type; this
// wrapper converts them.
const char* uartUseStateName(int32_t code, int32_t selector)
{
    return EnumToStr_UART(static_cast<uint32_t>(code), static_cast<uint32_t>(selector));
}

// Decides whether a failed mode write stops the reset and which result is answered. ModeThenUsed
// and Counter stop at a mode error, and BoardCounter goes on to the use writes. BothWrites always
// does both and lets the use result win, and ModeOnly has no use write.
enum class FoldRule { ModeThenUsed, ModeOnly, Counter, BoardCounter, BothWrites };

// One row per channel type. The rule must match the items: the two counter rules write both
// useItems entries, ModeThenUsed and BothWrites only the first, and ModeOnly none. A row that has
// a use item also needs a dictionary.
struct ChannelKind {
    const char* traceName;
    PropChannelType type;
    const char* modeItem;
    std::array<const char*, 2> useItems; // null: none
    UseStateName dictionary;
    int32_t selector;
    FoldRule rule;
    const char* missingMessage;
    bool messageOnlyForError;
    int32_t QorinChannelCounts::*count;
};

constexpr ChannelKind kAi {"_ResetChannelAI", PropChannelAI, channelprop::mode, {channelprop::used, nullptr},
                           &GetAIEnumText, 0x90000,
                           FoldRule::ModeThenUsed, "Channel Configuration AI not retrievable", true,
                           &QorinChannelCounts::ai};
constexpr ChannelKind kCnt {"_ResetChannelCNT", PropChannelCNT, cntprop::countermode,
                            {channelprop::used, cntelement::UsedSub}, &EnumToStr_Cnt, 0x160000, FoldRule::Counter,
                            "Channel Configuration CNT not retrievable", false, &QorinChannelCounts::cnt};
constexpr ChannelKind kDi {"_ResetChannelDI", PropChannelDIO, channelprop::modeItem, {channelprop::used, nullptr},
                           &EnumToStr_Di, 0x20000,
                           FoldRule::BothWrites, "Channel Configuration DI not retrievable", false,
                           &QorinChannelCounts::dio};
constexpr ChannelKind kBdCnt {"_ResetChannelBDCNT", PropChannelBoardCNT, cntprop::countermode,
                              {channelprop::used, cntelement::UsedSub},
                              &EnumToStr_BdCnt, 0x160000, FoldRule::BoardCounter,
                              "Channel Configuration BoardCNT not retrievable", false, &QorinChannelCounts::boardCnt};
constexpr ChannelKind kCan {"_ResetChannelCAN", PropChannelCAN, channelprop::mode, {channelprop::used, nullptr},
                            &EnumToStr_CAN,
                            0x20000, FoldRule::ModeThenUsed, "Channel Configuration CAN not retrievable", false,
                            &QorinChannelCounts::can};
constexpr ChannelKind kCanFd {"_ResetChannelCANFD", PropChannelCANFD, channelprop::mode, {channelprop::used, nullptr},
                              &EnumToStr_CANFD, 0x20000, FoldRule::ModeThenUsed,
                              "Channel Configuration CANFD not retrievable", false, &QorinChannelCounts::canfd};
// The dictionary may be null here because ModeOnly returns before any use value is looked up.
constexpr ChannelKind kARef {"_ResetChannelARef", PropChannelARef, channelprop::mode, {nullptr, nullptr}, nullptr, 0,
                             FoldRule::ModeOnly, "Channel Configuration AREF not retrievable", false,
                             &QorinChannelCounts::aref};
constexpr ChannelKind kUart {"_ResetChannelUART", PropChannelUART, channelprop::mode, {channelprop::used, nullptr},
                             &uartUseStateName,
                             0x20000, FoldRule::ModeThenUsed, "Channel Configuration UART not retrievable", true,
                             &QorinChannelCounts::uart};

// The record's use state of a channel the document lacks.
void clearUseState(QorinDeviceRecord& record, PropChannelType type, unsigned channel)
{
    // A channel number past the end of the record's array is ignored. A negative number arrives
    // here as a very large unsigned value and is ignored in the same way.
    auto clearIn = [channel](auto& blocks, auto clear) {
        if (channel < blocks.size())
            clear(blocks[channel]);
    };
    switch (type) {
    case PropChannelAI:
        clearIn(record.m_ai_channels, [](auto& c) { c.Used = 0; });
        break;
    case PropChannelCNT:
        // Counters have two use states, the main counter and the sub counter, and both have to go.
        clearIn(record.m_counter_channels, [](auto& c) { c.used = c.subCounterUsed = 0; });
        break;
    case PropChannelDIO:
        clearIn(record.m_di_channels, [](auto& c) { c.used = 0; });
        break;
    case PropChannelBoardCNT:
        clearIn(record.m_board_counters, [](auto& c) { c.used = c.subCounterUsed = 0; });
        break;
    case PropChannelCAN:
        clearIn(record.m_can_channels, [](auto& c) { c.used = 0; });
        break;
    case PropChannelCANFD:
        clearIn(record.m_canfd_channels, [](auto& c) { c.used = 0; });
        break;
    case PropChannelUART:
        clearIn(record.m_uart_channels, [](auto& c) { c.words[0] = 0; });
        break;
    // Types without a use state in this switch, such as PropChannelARef, leave the record
    // untouched.
    default:
        break;
    }
}

// Handles a channel number that the property tree does not know. The use state is cleared first,
// whatever the answer, so the record does not go on showing the channel as used.
template <class Scope>
int missingChannel(Scope& qorinTraceScope, const ChannelKind& kind, QorinDeviceRecord* record, int nChannelNo)
{
    const auto channel = static_cast<unsigned>(nChannelNo);
    if (record != nullptr)
        clearUseState(*record, kind.type, channel);
    // Without a record the count is 0 and the missing channel is no error. With a count of 4, a
    // missing channel 2 is an error, while channel 4 lies outside the documented range and answers
    // ERR_NONE.
    const int32_t documented = record != nullptr ? record->m_channel_counts.*kind.count : 0;
    // A UART missing from a document that defines any UART channel is an error.
    const bool isError = kind.type == PropChannelUART ? documented > 0 : channel < static_cast<unsigned>(documented);
    const int result = isError ? ERR_INTERNAL_ERROR : ERR_NONE;
    // Some kinds log even when the answer is ERR_NONE. UART does not, as _ResetChannelsBoard asks
    // for channel 0 on boards without any UART too.
    if (!kind.messageOnlyForError || isError)
        QORIN_LOG_ERROR("{}", kind.missingMessage);
    return result;
}

// Turns the numeric default of a use item into the text that the setter takes, by way of the
// dictionary and selector of the kind.
std::string useStateValue(const ChannelKind& kind, Prop::Board* properties, int nChannelNo, const char* item)
{
    const Prop::Property* property = prop_util::getChannelProperty(properties, nChannelNo, kind.type, item);
    const IDElement* element = prop_util::getDefaultElement(property);
    // No default in the document means the channel is written as not used, instead of keeping its
    // present state.
    if (element == nullptr)
        return "False";
    return kind.dictionary(static_cast<int32_t>(element->getValue().getDW()), kind.selector);
}

// Turns a negative result into 0 and keeps errors: -3 becomes 0, 7 stays 7.
int withoutWarning(int result)
{
    return result < 0 ? ERR_NONE : result;
}

int resetChannel(const ChannelKind& kind, int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, "{}: int nBoardNo = {}, int nChannelNo = {},", kind.traceName, nBoardNo, nChannelNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    Prop::Board* properties = board->getProperties();
    Prop::Channel* channel = prop_util::getChannel(properties, nChannelNo, kind.type);
    if (channel == nullptr)
        return missingChannel(qorinTraceScope, kind, board->getDeviceRecord(), nChannelNo);

    std::string mode;
    // The document may name the default mode in an attribute; otherwise the first entry of the
    // mode container is taken and the substitution logged.
    if (const ValueVariant* named = channel->getAttributes().find("Default")) {
        mode = named->toString();
    } else {
        QORIN_LOG_ERROR("No Default-Mode found - trying to use 'first' Mode as default.");
        if (channel->getModes().empty()) {
            QORIN_LOG_ERROR("Channel has no Modes at all - no default settable");
            // Returned before the first write, so a channel without modes keeps its present
            // settings.
            return ERR_INTERNAL_ERROR;
        }
        mode = channel->getModes().begin()->first;
    }
    const std::string target =
        MakeTargetString(nBoardNo, static_cast<uint32_t>(kind.type), nChannelNo);
    // Only logs the result; what it means for the answer is left to the rule below.
    auto write = [&](const char* item, const std::string& value) {
        const int result = InternalSetParamStruct_str(target, item, value);
        logNonZero(qorinTraceScope, result);
        return result;
    };
    const int modeResult = write(kind.modeItem, mode);
    if (kind.rule == FoldRule::ModeOnly)
        return withoutWarning(modeResult);

    // Both values are looked up before either is written. A null item leaves its string empty, and
    // the rules that go with such rows never write it.
    std::array<std::string, 2> values;
    for (size_t i = 0; i < values.size(); ++i) {
        if (kind.useItems[i] != nullptr)
            values[i] = useStateValue(kind, properties, nChannelNo, kind.useItems[i]);
    }
    switch (kind.rule) {
    case FoldRule::ModeThenUsed:
        if (modeResult > 0)
            return modeResult;
        return withoutWarning(write(kind.useItems[0], values[0]));
    // Unlike the other rules, this one lets warnings through. A use result of 0 with a mode result
    // of -3 answers -3; a use result of 7 with a mode result of 5 answers 7.
    case FoldRule::BothWrites: {
        const int used = write(kind.useItems[0], values[0]);
        return used != ERR_NONE ? used : modeResult;
    }
    case FoldRule::Counter:
    case FoldRule::BoardCounter: {
        // Only the Counter rule stops here. For BoardCounter a mode error stays in the log, and
        // the answer comes from the use writes alone.
        if (kind.rule == FoldRule::Counter && modeResult > 0)
            return modeResult;
        const int used = write(kind.useItems[0], values[0]);
        // After an error on the main counter the sub counter is not written.
        if (used > 0)
            return used;
        return withoutWarning(write(kind.useItems[1], values[1]));
    }
    // Already answered above; the case is listed so that the switch names every rule.
    case FoldRule::ModeOnly:
        break;
    }
    return withoutWarning(modeResult);
}

} // namespace channel_reset_detail

using namespace channel_reset_detail;

int _ResetChannelAI(int nBoardNo, int nChannelNo)
{
    return resetChannel(kAi, nBoardNo, nChannelNo);
}
int _ResetChannelCNT(int nBoardNo, int nChannelNo)
{
    return resetChannel(kCnt, nBoardNo, nChannelNo);
}
// The one channel reset here that can answer a warning, because of its BothWrites rule.
int _ResetChannelDI(int nBoardNo, int nChannelNo)
{
    return resetChannel(kDi, nBoardNo, nChannelNo);
}
int _ResetChannelBDCNT(int nBoardNo, int nChannelNo)
{
    return resetChannel(kBdCnt, nBoardNo, nChannelNo);
}
int _ResetChannelCAN(int nBoardNo, int nChannelNo)
{
    return resetChannel(kCan, nBoardNo, nChannelNo);
}
int _ResetChannelCANFD(int nBoardNo, int nChannelNo)
{
    return resetChannel(kCanFd, nBoardNo, nChannelNo);
}
int _ResetChannelARef(int nBoardNo, int nChannelNo)
{
    return resetChannel(kARef, nBoardNo, nChannelNo);
}
int _ResetChannelUART(int nBoardNo, int nChannelNo)
{
    return resetChannel(kUart, nBoardNo, nChannelNo);
}
