/*
 * Carries out the descriptor rows of the CAN, CAN-FD and UART channels, turning a text into a
 * stored word and a stored word back into text. BusFamily's set, setNamed and get choose a path by
 * the row's store or show value and pass on to the templates in bus_frame. Where those touch the
 * board's record themselves, they check the address first, then reach the row's member through
 * wordOf. Dictionary, error code, trace item and change flag are settled at compile time by the
 * Kind.
 */
#include "qorin_api/top_level_api/channels/bus_props/bus_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/units/scalar_text.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

template <class Kind>
Prop::Property* BusCall<Kind>::modeNode(const char* name) const
{
    return this->channelModeNode(Kind::type, name);
}

template <class Kind>
Prop::Property* BusCall<Kind>::channelNode(const char* name) const
{
    // The base name is spelled out because this class's own channelNode hides PropCall's;
    // unqualified, the two-argument call would not compile.
    return PropCall::channelNode(Kind::type, name);
}

namespace bus_frame {

using bus_prop_access::boardInRange;
using bus_prop_access::isSpecialCode;
using bus_prop_access::kBusChannelRecords;
using bus_prop_access::kHertz;
using bus_prop_access::listed;

// The words of every context, the same code in each kind's dictionary.
constexpr uint32_t kAnyWord = kUartKindAny;
// show() passes kAnyWord to whichever dictionary the kind has, so the build stops if the UART and
// CAN codes ever differ.
static_assert(kAnyWord == kCanKindAny);

template <class Kind>
using Row = prop::Descriptor<BusFamily<Kind>>;

// The reference points into the record passed in, so one row can address the board's stored
// channel or an empty request record, and a write through it lands in that record.
template <class Kind>
int32_t& wordOf(const Row<Kind>& row, typename Kind::Record& record)
{
    return std::get<prop::Access<typename Kind::Record, int32_t>>(row.member)(record);
}

template <class Kind>
uint32_t wordCode(const std::string& text, uint32_t context)
{
    if constexpr (std::is_same_v<Kind, UartKind>)
        return StrToEnum_UART(text.c_str(), context);
    else if constexpr (std::is_same_v<Kind, CanFdKind>)
        return StrToEnum_CANFD(text.c_str(), context);
    else
        return StrToEnum_CAN(text.c_str(), context);
}

template <class Kind>
const char* wordText(int32_t code, uint32_t context)
{
    if constexpr (std::is_same_v<Kind, UartKind>)
        return EnumToStr_UART(static_cast<uint32_t>(code), context);
    else if constexpr (std::is_same_v<Kind, CanFdKind>)
        return EnumToStr_CANFD(code, static_cast<int32_t>(context));
    else
        return EnumToStr_CAN(code, static_cast<int32_t>(context));
}

// Board 0 .. 128; a channel the records do not hold never reaches them.
template <class Kind>
int32_t checkAddress(int32_t board, int32_t channel)
{
    if (!boardInRange(board))
        return ERR_BOARD_NOT_FOUND;
    // The cast lets one comparison refuse both ends: channel 4 fails, and -1 becomes 4294967295
    // and fails too. Callers rely on this before stored() indexes the array.
    if (static_cast<uint32_t>(channel) >= static_cast<uint32_t>(kBusChannelRecords))
        return Kind::channelNotValid;
    return 0;
}

// UART has no flag, so its word is simply written. For the CAN kinds an equal value leaves both
// word and flag alone, and the flag is only raised here, never cleared.
template <class Kind>
void store(const BusCall<Kind>& call, int32_t& word, int32_t value)
{
    uint8_t* changed = call.changed();
    if (changed == nullptr) {
        word = value;
        return;
    }
    if (word != value) {
        word = value;
        *changed = 1;
    }
}

// The setter's entry line: the record argument of the kind's record setters, or the value text.
template <class Kind, class Step>
int32_t tracedSet(const Row<Kind>& row, int32_t board, int32_t channel, const std::string& text, Step step)
{
    const uni::log::SourceLocation where {__FILE__, __LINE__, row.trace};
    const auto boardItem = uni::log::intItem(" int nBoardNo = %d,", board);
    const auto channelItem = uni::log::intItem(" int nChannelNo = %d,", channel);
    if constexpr (Kind::recordItem != nullptr) {
        auto qorinTraceScope = uni::log::makeItemTraceScope(row.traceLevel != 0 ? row.traceLevel : 3, 0, where,
                                                            boardItem, channelItem,
                                                            uni::log::RecordItem {Kind::recordItem});
        return step(qorinTraceScope);
    } else {
        auto qorinTraceScope = uni::log::makeItemTraceScope(
            row.traceLevel != 0 ? row.traceLevel : 4, 0, where, boardItem, channelItem,
            uni::log::CStringItem {" const char* String = '%s' (0x%p),", " const char* String = %s (0x%p),",
                                   text.c_str()});
        return step(qorinTraceScope);
    }
}

// A UART setter's error line never carried its entry text.
void logMissingNode()
{
    QORIN_LOG_ERROR("Property not found");
}

template <class Kind, class Scope>
void logMissingNode([[maybe_unused]] Scope& qorinTraceScope)
{
    if constexpr (Kind::recordItem != nullptr)
        QORIN_LOG_ERROR("Property not found");
    else
        logMissingNode();
}

// The order fixes which error a caller sees and protects the record: the address is checked before
// stored() indexes it, and the marker is tested before the document is searched.
template <class Kind, class Scope>
int32_t storeListed(Scope& qorinTraceScope, const Row<Kind>& row, const BusCall<Kind>& call, int32_t value)
{
    if (const int32_t refused = checkAddress<Kind>(call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    int32_t& word = wordOf<Kind>(row, call.stored());
    // A row with notUsed of 0 skips this test, so its member can be set even while it holds
    // kParamNotUsed.
    if (row.codes.notUsed != 0 && word == kParamNotUsed)
        return row.codes.notUsed;
    const Prop::Property* node =
        row.flags.channelNode ? call.channelNode(row.nodeName()) : call.modeNode(row.nodeName());
    if (node == nullptr) {
        logMissingNode<Kind>(qorinTraceScope);
        return ERR_INTERNAL_ERROR;
    }
    if (!listed(*node, static_cast<uint32_t>(value)))
        return row.codes.notValid;
    store(call, word, value);
    return 0;
}

template <class Kind>
int32_t setListed(const Row<Kind>& row, int32_t board, int32_t channel, const std::string& text, int32_t value)
{
    return tracedSet<Kind>(row, board, channel, text, [&](auto& qorinTraceScope) {
        return storeListed<Kind>(qorinTraceScope, row, BusCall<Kind>(board, channel, qorinTraceScope), value);
    });
}

template <class Kind>
int32_t storeUnchecked(const Row<Kind>& row, int32_t board, int32_t channel, uint32_t code)
{
    // Tested ahead of the address, so an unknown word on board 200 gives ERR_INVALID_VALUE, not
    // ERR_BOARD_NOT_FOUND.
    if (code == text_prop_frame::kWordNotKnown)
        return ERR_INVALID_VALUE;
    if (const int32_t refused = checkAddress<Kind>(board, channel); refused != 0)
        return refused;
    const BusCall<Kind> call(board, channel);
    store(call, wordOf<Kind>(row, call.stored()), static_cast<int32_t>(code));
    return 0;
}

template <class Kind>
int32_t applyRate(const Row<Kind>& row, int32_t board, int32_t channel, const std::string& text, uint32_t code)
{
    if (const int32_t refused = checkAddress<Kind>(board, channel); refused != 0)
        return refused;
    if (wordOf<Kind>(row, BusCall<Kind>(board, channel).stored()) == kParamNotUsed)
        return row.codes.notUsed;
    // The request starts empty and gets only the rate; nothing of the stored channel is copied
    // into it.
    typename Kind::Record requested {};
    int32_t& rate = wordOf<Kind>(row, requested);
    // Words win over numbers. With a text the dictionary does not know, "%d" reads the leading
    // digits and ignores the rest: "500000 bit" gives 500000, while "fast" matches nothing and is
    // refused.
    if (code != text_prop_frame::kWordNotKnown)
        rate = static_cast<int32_t>(code);
    else if (std::sscanf(text.c_str(), "%d", &rate) != 1)
        return row.codes.notValid;
    return std::get<typename BusFamily<Kind>::RecordApply>(row.apply)(board, channel, requested);
}

// A rate text in Hz: a number, optionally with a frequency unit; a text without a number
// counts as 0. False for a unit the table lacks, a unit of another kind or a rate no int holds.
bool rateFromText(const std::string& text, int32_t* hertz)
{
    Scalar scalar {};
    // A failed parse has two meanings. If "%f" still finds a number, the part after it was not
    // understood and the text is refused; if not, the scalar is reset and the rate becomes 0.
    if (parseScalarText(&scalar, text.c_str(), nullptr) == nullptr) {
        float number = 0.0F;
        if (std::sscanf(text.c_str(), "%f", &number) == 1)
            return false;
        scalar = {};
    }
    // A bare number is taken as Hz as it stands. The later conversion to int drops the fraction,
    // so 2.9 becomes 2, and the negated range test also refuses NaN.
    if (scalar.unit != UNIT_INVALID && scalar.unit != UNIT_PLAIN) {
        if (scalar.kind() != kHertz)
            return false;
        scalar = scalar.convertTo(kHertz);
    }
    // Every float of this range converts to an int; 2^31 itself does not.
    if (!(std::fabs(scalar.value) < 2147483648.0F))
        return false;
    *hertz = static_cast<int32_t>(scalar.value);
    return true;
}

// Address and word code pass unchecked to the row's apply, which does those checks; only a rate
// can be refused here.
template <class Kind>
int32_t applySentence(const Row<Kind>& row, int32_t board, int32_t channel, const std::string& name,
                      const std::string& text)
{
    typename Kind::Record requested {};
    int32_t& value = wordOf<Kind>(row, requested);
    if (row.kind == prop::Kind::Quantity) {
        if (!rateFromText(text, &value))
            return row.codes.notValid;
    } else {
        value = static_cast<int32_t>(wordCode<Kind>(text, static_cast<uint32_t>(row.words)));
    }
    return std::get<typename BusFamily<Kind>::NamedApply>(row.apply)(board, channel, name, &requested);
}

template <class Kind>
int32_t show(const Row<Kind>& row, int32_t board, int32_t channel, const std::string& name, std::string& out)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        4, 0, uni::log::SourceLocation {__FILE__, __LINE__, row.get.trace},
        uni::log::intItem(" int nBoardNo = %d,", board), uni::log::intItem(" int nChannelNo = %d,", channel),
        uni::log::TextItem {" std::string sval = '%s',", out});
    // Only CAN-FD has a timing text, so the other kinds compile without this call. It leaves
    // before checkAddress, and the timing function gets board and channel exactly as the caller
    // gave them.
    if constexpr (std::is_same_v<Kind, CanFdKind>) {
        if (row.show == BusFamily<Kind>::Show::Timing)
            return canFDBitTimingText(row.selector, board, channel, name, out);
    }
    if (row.show == BusFamily<Kind>::Show::FirstWord) {
        if (!boardInRange(board))
            return ERR_BOARD_NOT_FOUND;
        out = wordText<Kind>(0, static_cast<uint32_t>(row.words));
        return 0;
    }
    if (const int32_t refused = checkAddress<Kind>(board, channel); refused != 0)
        return refused;
    const BusCall<Kind> call(board, channel, qorinTraceScope);
    const int32_t word = wordOf<Kind>(row, call.stored());
    if (row.show == BusFamily<Kind>::Show::Hertz) {
        const char* special = wordText<Kind>(word, kAnyWord);
        out = *special != '\0' ? std::string(special) : formatScalar({static_cast<float>(word), kHertz});
        return 0;
    }
    if constexpr (!std::is_same_v<Kind, UartKind>) {
        if (row.show == BusFamily<Kind>::Show::Rate) {
            const auto lookup = std::is_same_v<Kind, CanFdKind> ? &EnumToStr_CANFD : &EnumToStr_CAN;
            // Going through uint32_t keeps a code with its top bit set positive as a float; cast
            // straight from int32_t it would turn negative.
            out = settingValueText(static_cast<float>(static_cast<uint32_t>(word)), lookup,
                                   static_cast<int32_t>(kCanKindAny));
            return 0;
        }
    }
    out = wordText<Kind>(word, static_cast<uint32_t>(row.words));
    return 0;
}

} // namespace bus_frame

template <class Kind>
int32_t BusFamily<Kind>::set(const prop::Descriptor<BusFamily>& row, int32_t board, int32_t channel,
                             const std::string& text)
{
    using namespace bus_frame;
    const uint32_t code = wordCode<Kind>(text, static_cast<uint32_t>(row.words));
    switch (row.store) {
    case Store::UseState:
        // Refused before tracedSet opens its scope, so no setter entry line is written, and before
        // the address check, so a bad board is not reported.
        if (isSpecialCode(code))
            return row.codes.notValid;
        return setListed<Kind>(row, board, channel, text, static_cast<int32_t>(code));
    case Store::Listed:
        return setListed<Kind>(row, board, channel, text, static_cast<int32_t>(code));
    case Store::Unchecked:
        return storeUnchecked<Kind>(row, board, channel, code);
    case Store::Rate:
        return applyRate<Kind>(row, board, channel, text, code);
    // Reached by None and by Sentence and Timing, which need the written name and so work only
    // through setNamed.
    default:
        return ERR_INTERNAL_ERROR;
    }
}

template <class Kind>
int32_t BusFamily<Kind>::setNamed(const prop::Descriptor<BusFamily>& row, int32_t board, int32_t channel,
                                  const std::string& name, const std::string& text)
{
    if (row.store == Store::Sentence)
        return bus_frame::applySentence<Kind>(row, board, channel, name, text);
    if constexpr (std::is_same_v<Kind, CanFdKind>) {
        if (row.store == Store::Timing)
            return setCANFDBitTimingText(row.selector, board, channel, name, text);
    }
    // The other stores have no use for the name, so rows told it, such as the unchecked words, end
    // in set() like the rest.
    return set(row, board, channel, text);
}

template <class Kind>
int32_t BusFamily<Kind>::get(const prop::Descriptor<BusFamily>& row, int32_t board, int32_t channel,
                             const std::string& name, std::string& out)
{
    if (row.show == Show::None)
        return ERR_INTERNAL_ERROR;
    return bus_frame::show<Kind>(row, board, channel, name, out);
}

// The templates' bodies live in this file, so other units link against these six instantiations; a
// new kind needs its two lines here.
template struct BusFamily<CanKind>;
template struct BusFamily<CanFdKind>;
template struct BusFamily<UartKind>;
template class BusCall<CanKind>;
template class BusCall<CanFdKind>;
template class BusCall<UartKind>;
