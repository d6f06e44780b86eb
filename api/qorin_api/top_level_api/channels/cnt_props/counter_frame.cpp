/*
 * Writes and reads one setting of a counter or board counter as its descriptor row directs, with
 * the same code for both kinds. A set checks the address, picks a path by the row's store,
 * converts the text and only then opens the entry trace, inside which the value is checked against
 * a property node and stored. A get picks its path by the row's show and formats the member
 * straight from the record. Both work on the board's own record through references, so a store
 * takes effect at once and raises the channel's change flag for later use.
 */
#include "qorin_api/top_level_api/channels/cnt_props/counter_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_descriptors.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

Prop::Property* CounterCall::modeNode(const char* name) const
{
    return channelModeNode(kind_.channelType, name);
}

Prop::Property* CounterCall::channelNode(const char* name) const
{
    // The base class name is required: this method hides the two-argument one it calls.
    return PropCall::channelNode(kind_.channelType, name);
}

namespace counter_frame {

using cnt_channel_access::CntItem;
using cnt_channel_access::CounterKind;
using Record = BOARD_CNT_CHANNEL_PROP;
using text_prop_frame::kNotUsedFloat;
using Store = CounterStore;
using Show = CounterShow;

constexpr int32_t kNotUsed = kParamNotUsed;

namespace {

// The row's member is a variant, and std::get throws std::bad_variant_access when it holds the
// other type. A row with a listed store or a Word show must therefore name an int32_t member, one
// with a limited or refused store a float member.
template <class T, class Row>
T& memberOf(const Row& row, Record& record)
{
    return std::get<prop::Access<Record, T>>(row.member)(record);
}

template <class Row>
text_prop_frame::PropCodes codesOf(const CounterCall& call, const Row& row)
{
    return cnt_channel_access::codes(call.kind(), static_cast<CntItem>(row.selector));
}

// Decides only whether set() looks for the marker before reading the text. For the other listed
// stores, bad text is answered first and storeListed finds the marker of a Word row inside the
// trace.
template <class Row>
bool markerBeforeTrace(const Row& row)
{
    return row.store == Store::Listed || row.store == Store::ListedOrSame;
}

// For these stores a repeated value succeeds even when the current mode has no node or no longer
// lists it.
template <class Row>
bool sameAnswersAtOnce(const Row& row)
{
    return row.store == Store::ListedOrSame || row.store == Store::ListedOrSameInTrace;
}

// The setter's entry trace over the step: board, channel and the record argument.
template <class Step>
int32_t tracedSet(const char* name, const char* recordItem, const CounterCall& call, Step step)
{
    // The scope object has to outlive the step, so that whatever the step logs falls between entry
    // and exit of the trace.
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        3, 0, uni::log::SourceLocation {__FILE__, __LINE__, name}, uni::log::intItem(" int nBoardNo = %d,", call.boardNo()),
        uni::log::intItem(" int nChannelNo = %d,", call.itemNo()), uni::log::RecordItem {recordItem});
    return step();
}

const Prop::Property* nodeOf(const CounterCall& call, const char* name, bool ofChannel)
{
    const Prop::Property* node = ofChannel ? call.channelNode(name) : call.modeNode(name);
    if (node == nullptr)
        QORIN_LOG_ERROR("Mode not found");
    return node;
}

// The order of the checks decides which answer wins. An unchanged value returns 0 before the
// acquisition check, so repeating a setting during a running acquisition is accepted and leaves
// the change flag alone; only a real change is refused there.
template <class Row>
int32_t storeListed(const Row& row, const CounterCall& call, int32_t value)
{
    const CounterKind& kind = call.kind();
    // Repeated inside the trace although set() has checked already; stored() below indexes by
    // these numbers.
    if (const int32_t refused = cnt_channel_access::checkAddress(kind, call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    int32_t& field = memberOf<int32_t>(row, call.stored());
    if (row.kind == prop::Kind::Word && field == kNotUsed)
        return codesOf(call, row).notUsed();
    if (sameAnswersAtOnce(row) && field == value)
        return 0;
    const Prop::Property* node = nodeOf(call, row.nodeName(), row.flags.channelNode);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    if (!counter_setter_frame::listed(*node, value))
        return codesOf(call, row).notValid();
    if (field == value)
        return 0;
    if (row.flags.refusedWhileAcquiring && call.record().m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    field = value;
    call.changed() = 1;
    return 0;
}

// The word category goes into the upper 16 bits, so words = 2 asks toCode for category 0x20000. A
// word's code is not tested here: one that the node does not list is refused later by storeListed.
// Only the number path can fail at the conversion itself.
template <class Row>
int32_t setListed(const Row& row, const char* recordItem, const CounterCall& call, const std::string& text)
{
    int32_t value = 0;
    if (row.kind == prop::Kind::Word)
        value = static_cast<int32_t>(call.kind().toCode(text.c_str(), static_cast<uint32_t>(row.words) << 16));
    else if (!text_prop_frame::intFromText(text.c_str(), call.kind().toCode, &value))
        return codesOf(call, row).notValid();
    return tracedSet(row.trace, recordItem, call, [&] { return storeListed(row, call, value); });
}

template <class Row>
int32_t storeLimited(const Row& row, const CounterCall& call, float value)
{
    const CounterKind& kind = call.kind();
    if (const int32_t refused = cnt_channel_access::checkAddress(kind, call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    const Prop::Property* node = nodeOf(call, row.nodeName(), false);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    // limitValue writes the field and the flag itself through these references. The node is passed
    // twice because it supplies both the limits and the elements to round to.
    const int limited = counter_setter_frame::limitValue(call.changed(), memberOf<float>(row, call.stored()),
                                                         row.store == Store::LimitedDown, *node, *node, value);
    return text_prop_frame::mapLimitResult(limited, codesOf(call, row));
}

template <class Row>
int32_t setLimited(const Row& row, const char* recordItem, const CounterCall& call, const std::string& text)
{
    // A value in the unit of the current mode's property; the store reports a missing one.
    const Prop::Property* node = call.modeNode(row.nodeName());
    float value = 0.0F;
    if (!text_prop_frame::floatFromText(text.c_str(), call.kind().toCode, &value,
                                        node != nullptr ? prop_util::unitOf(*node) : UNIT_INVALID))
        return codesOf(call, row).notValid();
    // The node is looked up again inside the trace, where its absence is logged and answered;
    // above it served only for the unit.
    return tracedSet(row.trace, recordItem, call, [&] { return storeLimited(row, call, value); });
}

} // namespace

template <class Row>
int32_t set(const CounterKind& kind, const char* recordItem, const Row& row, int32_t board, int32_t channel,
            const std::string& text)
{
    // Must come before any use of stored(), which needs valid numbers.
    if (const int32_t refused = cnt_channel_access::checkAddress(kind, board, channel); refused != 0)
        return refused;
    const CounterCall call(kind, board, channel);
    switch (row.store) {
    case Store::Listed:
    case Store::ListedOrSame:
    case Store::ListedInTrace:
    case Store::ListedOrSameInTrace:
        if (markerBeforeTrace(row) && memberOf<int32_t>(row, call.stored()) == kNotUsed)
            return codesOf(call, row).notUsed();
        return setListed(row, recordItem, call, text);
    case Store::Limited:
    case Store::LimitedDown:
        if (memberOf<float>(row, call.stored()) == kNotUsedFloat)
            return codesOf(call, row).notUsed();
        return setLimited(row, recordItem, call, text);
    case Store::Refused: {
        if (memberOf<float>(row, call.stored()) == kNotUsedFloat)
            return codesOf(call, row).notUsed();
        // The number is read only to tell bad text from good: unreadable text gives NOT_VALID, a
        // readable number is still turned down, and nothing is stored.
        float value = 0.0F;
        if (!text_prop_frame::floatFromText(text.c_str(), kind.toCode, &value))
            return codesOf(call, row).notValid();
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
    case Store::Ignored:
        return 0;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

template <class Row>
int32_t get(const CounterKind& kind, const Row& row, int32_t board, int32_t channel, std::string& out)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        4, 0, uni::log::SourceLocation {__FILE__, __LINE__, row.get.trace}, uni::log::intItem(" int nBoardNo = %d,", board),
        uni::log::intItem(" int nChannelNo = %d,", channel), uni::log::TextItem {" std::string sval = '%s',", out});
    if (const int32_t refused = cnt_channel_access::checkAddress(kind, board, channel); refused != 0)
        return refused;
    Record& stored = cnt_channel_access::storedChannel(kind, board, channel);
    switch (row.show) {
    case Show::Word:
        out = kind.toWord(memberOf<int32_t>(row, stored), row.words << 16);
        return 0;
    case Show::Number:
        // An integer member passes through uint32_t, so it is shown unsigned: 5 stays 5, while -1
        // reaches the formatter as 4294967296, the nearest float.
        if (const auto* number = std::get_if<prop::Access<Record, float>>(&row.member))
            out = kind.format(static_cast<int32_t>(text_prop_frame::kAnyCategory), (*number)(stored));
        else
            out = kind.format(static_cast<int32_t>(text_prop_frame::kAnyCategory),
                              static_cast<float>(static_cast<uint32_t>(memberOf<int32_t>(row, stored))));
        return 0;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

// The header only declares these templates, so a further row type needs its own pair of
// instantiations here or it will not link.
template int32_t set(const CounterKind&, const char*, const CntRow&, int32_t, int32_t, const std::string&);
template int32_t set(const CounterKind&, const char*, const BdCntRow&, int32_t, int32_t, const std::string&);
template int32_t get(const CounterKind&, const CntRow&, int32_t, int32_t, std::string&);
template int32_t get(const CounterKind&, const BdCntRow&, int32_t, int32_t, std::string&);

} // namespace counter_frame
