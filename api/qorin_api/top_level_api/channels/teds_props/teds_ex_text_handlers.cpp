#include "qorin_api/top_level_api/channels/teds_props/teds_ex_text_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_commands.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_frame.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_prop_support.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

namespace teds_ex_text {
namespace {

#define QN_TEDS_GETTER_TRACE()                                                                         \
    QN_TEDS_TARGET_TRACE(tgt, subtgt, item_str, (::uni::log::TextItem {" std::string sval = '%s',", sval})); \
    QORIN_LOG_FUNC_CALL()
// Also refuses every level but an analog-input channel.
#define QN_TEDS_SETTER_ENTRY()                                                                               \
    QN_TEDS_TARGET_TRACE(                                                                                     \
        tgt, subtgt, item_str,                                                                                \
        (::uni::log::CStringItem {" char* String = '%s' (0x%p),", " char* String = %s (0x%p),", String.c_str()})); \
    QORIN_LOG_FUNC_CALL();                                                                                    \
    if (subtgt.nType != kTedsChannelType)                                                                     \
    return ERROR_TEDS_NOT_SUPPORTED

// Hexadecimal digits in pairs, by the global locale's classification; nothing otherwise.
std::optional<std::vector<uint8_t>> strictHex(const std::string& text)
{
    if (text.empty() || text.size() % 2 != 0 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return std::nullopt;
    return decodeHexBytes(text);
}

// One channel of an initialisation: its chain as identified and the document of the chain its
// selector picks a member in, then the members it keeps, and its result so far.
struct ChainOfChannel {
    int32_t board = 0;
    int32_t channel = 0;
    std::shared_ptr<teds::IfTEDSHWAccess> access;
    std::vector<std::shared_ptr<teds::IfTEDSData>> members;
    std::string selector;
    std::unique_ptr<pugi::xml_document> chain;
    int32_t result = 0;
};

// Every channel of the target, each with its chain identified.
std::vector<ChainOfChannel> identifiedChains(const TargetPart& tgt, const TargetPart& subtgt)
{
    std::vector<ChainOfChannel> chains;
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, tgt.nNo, 0);
    for (const int32_t board : boards) {
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, board, subtgt.nNo);
        for (const int32_t channel : channels) {
            ChainOfChannel& chain = chains.emplace_back();
            chain.board = board;
            chain.channel = channel;
            chain.access = tedsAccessOf(board);
            if (!chain.access) {
                chain.result = ERROR_TEDS_NOT_SUPPORTED;
                continue;
            }
            chain.result = chain.access->identifyTEDSChain(chain.members, board, channel);
            if (chain.result != 0)
                continue;
            chain.selector = PropCall(board).board().getTedsChainSelector(channel);
            if (chain.selector.empty())
                continue;
            chain.chain = std::make_unique<pugi::xml_document>();
            pugi::xml_node root = chain.chain->append_child("TEDSChain");
            for (const auto& member : chain.members)
                root.append_copy(TEDSXmlConverter(member).toXmlDocument()->document_element());
        }
    }
    return chains;
}

// The identified members a selector names by serial number and raw ROM code; 0, or the
// selection's code.
int32_t keepSelectedMembers(std::vector<std::shared_ptr<teds::IfTEDSData>>& members, const XPathAnswer& selected)
{
    pugi::xml_node match;
    if (const int32_t picked = tedsChainMemberOf(selected, match); picked != 0)
        return picked;
    const std::optional<std::vector<uint8_t>> serial = strictHex(xpugi::getNodeText(match.child("SerialNumber")));
    const std::optional<std::vector<uint8_t>> rom = strictHex(xpugi::getNodeText(match.child("ROMCodeRaw")));
    if (!serial || serial->size() > sizeof(uint64_t) || !rom)
        return ERR_PARAM_INVALID;
    uint64_t number = 0;
    for (const uint8_t byte : *serial)
        number = number << 8 | byte;
    std::erase_if(members, [&](const std::shared_ptr<teds::IfTEDSData>& member) {
        return member->getSerialNumber() != number || member->getROMCode() != *rom;
    });
    return 0;
}

// The selectors of every channel evaluated together, on the chains as the call found them: one
// request's texts, which fork one child at most.
void keepSelectedMembers(std::vector<ChainOfChannel>& chains)
{
    std::vector<XPathText> texts;
    std::vector<ChainOfChannel*> selecting;
    for (ChainOfChannel& chain : chains)
        if (chain.chain) {
            texts.emplace_back(chain.selector, chain.chain->document_element(), XPathWanted::nodeSet);
            selecting.push_back(&chain);
        }
    if (texts.empty())
        return;
    ClientXPathRequest request;
    std::vector<XPathAnswer> answers(texts.size());
    evaluateClientXPathTexts(texts, request.limit(), answers);
    for (size_t index = 0; index < selecting.size(); ++index)
        selecting[index]->result = keepSelectedMembers(selecting[index]->members, answers[index]);
}

// The first "KEY" of the TEDS listing with that name; empty without one or without the listing.
pugi::xml_node listingKey(const DocumentCache::DocumentPtr& listing, const std::string& name)
{
    if (!listing)
        return {};
    for (const pugi::xml_node key : listing->document_element().children("KEY"))
        if (name == key.attribute("Name").value())
            return key;
    return {};
}

// One channel's sensor initialised from the listing's key of that name or from a hex image, once
// its selector kept one member.
int32_t initialised(ChainOfChannel& chain, const std::string& String)
{
    if (chain.members.empty())
        return ERROR_TEDS_NOT_FOUND;
    if (chain.members.size() > 1)
        return ERROR_TEDS_MORE_THAN_ONE;
    const std::shared_ptr<teds::IfTEDSData>& target = chain.members.front();
    if (const pugi::xml_node key = listingKey(DocumentCache::tedsListing(), String))
        return TEDSExInitialize(chain.board, chain.channel, target, key);
    const std::optional<std::vector<uint8_t>> image = strictHex(String);
    if (!image)
        return ERR_PARAM_INVALID;
    if (!SetTEDSEepromRegion(*target, *image))
        return ERROR_TEDS_DATA_INVALID;
    return chain.access->writeTEDS(target, chain.board, chain.channel, kTedsWriteOptions);
}

bool isValidSelector(const std::string& text)
{
    if (text.size() > kMaxTedsChainSelector)
        return false;
    try {
        const pugi::xpath_query query(text.c_str());
        return static_cast<bool>(query) && query.return_type() == pugi::xpath_type_node_set;
    } catch (const pugi::xpath_exception&) {
        return false;
    }
}

} // namespace
} // namespace teds_ex_text

using namespace teds_ex_text;

int32_t GetTEDSChainSelector_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                                 std::string& sval)
{
    QN_TEDS_GETTER_TRACE();
    if (subtgt.nType != kTedsChannelType)
        return ERROR_TEDS_NOT_SUPPORTED;
    sval = PropCall(tgt.nNo).board().getTedsChainSelector(subtgt.nNo);
    return 0;
}

int32_t SetTEDSChainSelector_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                                 const std::string& String)
{
    QN_TEDS_SETTER_ENTRY();
    // A selector that cannot be evaluated would fail every later write and initialisation.
    if (!String.empty() && !isValidSelector(String))
        return logged(qorinTraceScope, ERR_PARAM_INVALID);
    PropCall(tgt.nNo).board().setTedsChainSelector(subtgt.nNo, String);
    return 0;
}

int32_t SetTEDSWriteEx_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                           const std::string& String)
{
    QN_TEDS_SETTER_ENTRY();
    const auto access = tedsAccessOf(tgt.nNo);
    if (!access)
        return logged(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
    const auto data = std::make_shared<teds::TEDSData>();
    TEDSXmlConverter converter(data);
    bool read = false;
    try {
        read = converter.readXmlText(String.c_str());
    } catch (const std::exception&) {
        read = false; // malformed numbers or hex texts
    }
    return logged(qorinTraceScope,
                  read ? access->writeTEDS(data, tgt.nNo, subtgt.nNo, kTedsWriteOptions) : ERR_PARAM_INVALID);
}

// Over every board and AI channel a group names: their chains identified, then their selectors
// evaluated together, then each sensor initialised in turn.
int32_t SetTEDSInitEx_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                          const std::string& String)
{
    QN_TEDS_SETTER_ENTRY();
    std::vector<ChainOfChannel> chains = identifiedChains(tgt, subtgt);
    keepSelectedMembers(chains);
    int32_t folded = 0;
    for (ChainOfChannel& chain : chains) {
        const int32_t result = chain.result != 0 ? chain.result : initialised(chain, String);
        logNonZero(qorinTraceScope, result);
        foldFirstError(folded, result);
    }
    return folded;
}

namespace teds_ex_text {
namespace {

// A hand-written direction, over every board and AI channel of a group number.
template <class Handler>
constexpr prop::Direction own(Handler handler)
{
    return {.handler = handler};
}

// One sensor's or the chain's TEDS document; the getter traces under its own name.
constexpr TedsExRow document(const char* name, TedsDocument which, const char* trace)
{
    return {.name = name,
            .show = TedsExFamily::Show::Document,
            .selector = static_cast<int32_t>(which),
            .get = {.parts = true, .trace = trace}};
}

constexpr std::array<TedsExRow, 5> kRows {{
    document("tedsreadex", TedsDocument::Sensor, "GetTEDSReadEx_Str"),
    {.name = "tedswriteex", .set = own(PropSetter4 {&SetTEDSWriteEx_Str})},
    {.name = "tedsinitex", .set = {.handler = PropSetter4 {&SetTEDSInitEx_Str}, .lists = prop::Lists::Passed}},
    document("tedsreadexchain", TedsDocument::Chain, "GetTEDSReadExChain_Str"),
    {.name = "tedschainselector",
     .set = own(PropSetter4 {&SetTEDSChainSelector_Str}),
     .get = own(PropGetter4 {&GetTEDSChainSelector_Str})},
}};

} // namespace
} // namespace teds_ex_text

constinit const std::array<PropHandlerEntry, 6> TedsExStrCommandTable =
    prop::handlerEntries<TedsExFamily, teds_ex_text::kRows>();

void registerTedsPropTables()
{
    setPropHandlerTable(kExtendedTedsTableKey, TedsExStrCommandTable);
}
