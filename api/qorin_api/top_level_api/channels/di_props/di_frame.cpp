#include "qorin_api/top_level_api/channels/di_props/di_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/channels/di_props/di_channel_access.h"
#include "qorin_api/top_level_api/channels/di_props/di_getters.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

Prop::Property* DiCall::modeNode(const char* name) const
{
    return channelModeNode(PropChannelDIO, name);
}

Prop::Property* DiCall::channelNode(const char* name) const
{
    return PropCall::channelNode(PropChannelDIO, name);
}

namespace di_frame {

using Record = BOARD_DI_CHANNEL_PROP;
using Store = DiFamily::Store;
using Show = DiFamily::Show;
using di_channel_access::checkAddress;

constexpr int32_t kAnyKind = static_cast<int32_t>(kDiKindAny);

template <class T>
T& memberOf(const DiRow& row, Record& record)
{
    return std::get<prop::Access<Record, T>>(row.member)(record);
}

// The trace scope of the row's direction over the step, with the arguments of that direction.
const char* traceOf(const DiRow& row, const prop::Direction& direction)
{
    return direction.trace != nullptr ? direction.trace : row.trace;
}

template <class Step>
int32_t tracedSet(const DiRow& row, int32_t board, int32_t channel, Step step)
{
    const char* trace = traceOf(row, row.set);
    if (trace == nullptr)
        return step();
    const int level = row.traceLevel != 0 ? row.traceLevel : 3;
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        level, 0, uni::log::SourceLocation {__FILE__, __LINE__, trace},
        uni::log::intItem(" int nBoardNo = %d,", board), uni::log::intItem(" int nChannelNo = %d,", channel),
        uni::log::RecordItem {" BOARD_DI_CHANNEL_PROP DiChnProp = {...},"});
    return step();
}

template <class Step>
int32_t tracedGet(const DiRow& row, int32_t board, int32_t channel, const std::string& out, Step step)
{
    const char* trace = traceOf(row, row.get);
    if (trace == nullptr)
        return step();
    const int level = row.traceLevel != 0 ? row.traceLevel : 4;
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        level, 0, uni::log::SourceLocation {__FILE__, __LINE__, trace},
        uni::log::intItem(" int nBoardNo = %d,", board), uni::log::intItem(" int nChannelNo = %d,", channel),
        uni::log::TextItem {" std::string sval = '%s',", out});
    return step();
}

const Prop::Property* missingNode()
{
    QORIN_LOG_ERROR("Mode not found");
    return nullptr;
}

bool isListedIn(const Prop::Property& node, uint32_t value)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(value)) >= 0;
}

// -- Used, Listed ------------------------------------------------------------------------

// The checks and the store of a listed value; known false: the text named no value, refused
// once the node is found.
template <class T>
int32_t storeListed(const DiRow& row, const DiCall& call, T& (*stored)(const DiRow&, Record&), uint32_t value,
                    bool known)
{
    if (const int32_t refused = checkAddress(call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    T& target = stored(row, call.stored());
    if (row.codes.notUsed != 0 && static_cast<int32_t>(target) == kParamNotUsed)
        return row.codes.notUsed;
    const Prop::Property* node = row.flags.channelNode ? call.channelNode(row.nodeName()) : call.modeNode(row.nodeName());
    if (node == nullptr && missingNode() == nullptr)
        return ERR_INTERNAL_ERROR;
    if (!known || !isListedIn(*node, value))
        return row.codes.notValid;
    if (static_cast<uint32_t>(target) == value)
        return 0;
    if (row.flags.refusedWhileAcquiring && call.record().m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    target = static_cast<T>(value);
    call.changed() = 1;
    return 0;
}

uint8_t& usedOf(const DiRow&, Record& record)
{
    return record.used;
}

int32_t setListed(const DiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    const uint32_t code = StrToEnum_Di(text.c_str(), static_cast<uint32_t>(row.words));
    return tracedSet(row, board, channel, [&] {
        const DiCall call(board, channel);
        if (row.store == Store::Used)
            return storeListed(row, call, &usedOf, code & 0xFFu, code != SYMBOL_PARAM_NOT_KNOWN);
        return storeListed(row, call, &memberOf<int32_t>, code & 0xFFu, true);
    });
}

// -- Limited -----------------------------------------------------------------------------

int32_t limitedResult(const DiRow& row, const DiCall& call, float value)
{
    if (const int32_t refused = checkAddress(call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    const Prop::Property* node = call.modeNode(row.nodeName());
    if (node == nullptr && missingNode() == nullptr)
        return ERR_INTERNAL_ERROR;
    uint8_t& flag = call.changed();
    float& target = memberOf<float>(row, call.stored());
    int result = ClampToProgLimits(&flag, &target, *node, value);
    if (result == kLimitNoRange)
        result = AdjustFloatToHigher(&flag, &target, value, *node);
    return text_prop_frame::mapLimitResult(result, {row.codes.base});
}

int32_t setLimited(const DiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    if (const int32_t refused = checkAddress(board, channel); refused != 0)
        return refused;
    const DiCall call(board, channel);
    if (di_channel_access::holdsNotUsed(memberOf<float>(row, call.stored())))
        return row.codes.notUsed;
    const Prop::Property* node = call.modeNode(row.nodeName());
    float value = 0.0F;
    if (!text_prop_frame::floatFromText(text.c_str(), &StrToEnum_Di, &value,
                                        node != nullptr ? prop_util::unitOf(*node) : UNIT_INVALID))
        return row.codes.notValid;
    return DiFamily::storeLimited(row, board, channel, value);
}

// -- Record ----------------------------------------------------------------------------

int32_t setRecord(const DiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    if (const int32_t refused = checkAddress(board, channel); refused != 0)
        return refused;
    if (memberOf<int32_t>(row, DiCall(board, channel).stored()) == kParamNotUsed)
        return row.codes.notUsed;
    Record requested {};
    if (!text_prop_frame::intFromText(text.c_str(), &StrToEnum_Di, &memberOf<int32_t>(row, requested)))
        return row.codes.notValid;
    return row.apply(board, channel, requested);
}

// -- Shows -------------------------------------------------------------------------------

float numberOf(const DiRow& row, Record& stored)
{
    if (const auto* number = std::get_if<prop::Access<Record, float>>(&row.member))
        return (*number)(stored);
    return static_cast<float>(memberOf<int32_t>(row, stored));
}

int32_t show(const DiRow& row, const DiCall& call, const std::string& name, std::string& out)
{
    if (const int32_t refused = checkAddress(call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    Record& stored = call.stored();
    switch (row.show) {
    case Show::Word:
        out = EnumToStr_Di(memberOf<int32_t>(row, stored), row.words);
        return 0;
    case Show::Used:
        out = EnumToStr_Di(int32_t {stored.used}, row.words);
        return 0;
    case Show::Number:
        DiValueToText(out, kAnyKind, numberOf(row, stored));
        return 0;
    case Show::Hook:
        return row.text(call, row, name, out);
    default:
        return ERR_INTERNAL_ERROR;
    }
}

} // namespace di_frame

int32_t DiFamily::set(const DiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    using namespace di_frame;
    switch (row.store) {
    case Store::Used:
    case Store::Listed:
        return setListed(row, board, channel, text);
    case Store::Limited:
        return setLimited(row, board, channel, text);
    case Store::Record:
        return setRecord(row, board, channel, text);
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int32_t DiFamily::storeLimited(const DiRow& row, int32_t board, int32_t channel, float value)
{
    using namespace di_frame;
    return tracedSet(row, board, channel, [&] {
        const DiCall call(board, channel);
        const int32_t result = limitedResult(row, call, value);
        return row.onSet != nullptr ? row.onSet(call, row, result) : result;
    });
}

int32_t DiFamily::get(const DiRow& row, int32_t board, int32_t channel, const std::string& name, std::string& out)
{
    using namespace di_frame;
    return tracedGet(row, board, channel, out, [&] { return show(row, DiCall(board, channel), name, out); });
}

int32_t DiFamily::getParts(const DiRow& row, const TargetPart& board, const TargetPart& item, const std::string&,
                           std::string& out)
{
    return channelScanDescription(kScanDiscretType, board, item, out, row.selector);
}
