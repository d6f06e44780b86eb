#include "qorin_api/top_level_api/channels/teds_props/teds_ex_commands.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/channels/teds_hw/snx_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/snx_decoder.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_prop_support.h"

#include <exception>
#include <optional>
#include <string>

namespace teds_ex {
namespace {

constexpr int32_t kReadOptionBits = 0x1 | 0x2;
constexpr int kPortIoTemplate = 57;
constexpr size_t kSensorAdapterSlots = 32;

#define QN_TEDS_EX_TRACE(board, channel)                                                                 \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board),                              \
                      ::uni::log::intItem(" int nChannelNo = %d,", channel));                              \
    QORIN_LOG_FUNC_CALL()

std::optional<uint32_t> eepromRegion(const teds::IfTEDSData& data)
{
    for (uint32_t region = 0; region < data.getMemoryRegionCount(); ++region)
        if (data.getMemoryRegionName(region) == teds::kRegionEEPROM)
            return region;
    return std::nullopt;
}

// Malformed numbers and hex texts of a description count as a description the converter refuses.
bool readDescription(TEDSXmlConverter& converter, pugi::xml_node node)
{
    try {
        return converter.readXml(node);
    } catch (const std::exception&) {
        return false;
    }
}

const teds::tdl::TemplateSet& templateSet()
{
    return QorinTEDSParserMgr::instance()->getParser();
}

void storeAdapter(QorinBoard& board, int channel, std::shared_ptr<IfSNXData> adapter)
{
    if (adapter && channel >= 0 && static_cast<size_t>(channel) < kSensorAdapterSlots)
        board.setSensorAdapterData(channel, std::move(adapter));
}

// The channel's element holds exactly that "TEDSData".
void storeSingle(QorinBoard& board, int channel, const pugi::xml_document& decoded)
{
    pugi::xml_document chain;
    chain.append_child("TEDSChain").append_copy(decoded.document_element());
    board.storeTedsChannelData(channel, chain.document_element());
}

void markModule(pugi::xml_node tedsData)
{
    if (!tedsData.attribute("IsModuleTeds"))
        tedsData.append_attribute("IsModuleTeds") = "true";
}

// The member holding the maker's module template, and with the port template its one port chip.
void markModuleMembers(const pugi::xml_document& chain)
{
    const pugi::xml_node templ = QorinBoard::findModuleTemplate(chain);
    if (!templ)
        return;
    markModule(templ.parent().parent());
    if (std::string(templ.attribute("Number").value()) != std::to_string(kPortIoTemplate))
        return;
    const pugi::xpath_node_set ports = chain.document_element().select_nodes("TEDSData[TEDSType='DS2406']");
    if (ports.size() == 1)
        markModule(ports.first().node());
}

// Basic TEDS fields from the XML; the templates must match the decoded ones one to one, their
// values replacing the decoded values by name.
bool mergeDescription(teds::TEDSDescription& decoded, const teds::TEDSDescription& fromXml)
{
    decoded.manufacturerId = fromXml.manufacturerId;
    decoded.modelNumber = fromXml.modelNumber;
    decoded.versionLetter = fromXml.versionLetter;
    decoded.versionNumber = fromXml.versionNumber;
    decoded.serialNumber = fromXml.serialNumber;
    if (decoded.templates.size() != fromXml.templates.size())
        return false;
    for (size_t t = 0; t < decoded.templates.size(); ++t) {
        teds::TEDSTemplateInstance& target = decoded.templates[t];
        const teds::TEDSTemplateInstance& source = fromXml.templates[t];
        if (target.templateId() != source.templateId() || target.manufacturerId() != source.manufacturerId() ||
            target.countValues() != source.size())
            return false;
        for (const auto& property : source.properties()) {
            // Values the XML form cannot carry (unset fields) keep the decoded ones.
            if (property.type() == teds::TEDSTemplateInstance::Property::ValueType::None)
                continue;
            if (!target.setValue(property.name(), property.value()))
                return false;
        }
    }
    return true;
}

} // namespace
} // namespace teds_ex

using namespace teds_ex;

std::vector<uint8_t> GetTEDSEepromRegion(const teds::IfTEDSData& data)
{
    const std::optional<uint32_t> region = eepromRegion(data);
    return region && data.hasMemoryData(*region) ? data.getMemoryData(*region) : std::vector<uint8_t> {};
}

bool SetTEDSEepromRegion(teds::IfTEDSData& data, const std::vector<uint8_t>& bytes)
{
    const std::optional<uint32_t> region = eepromRegion(data);
    if (!region)
        return false;
    data.setMemoryData(*region, bytes);
    return true;
}

int32_t selectTedsChainMember(pugi::xml_node node, const char* selector, pugi::xml_node& match)
{
    ClientXPathRequest request;
    const std::string text = selector;
    const XPathText asked(text, node, XPathWanted::nodeSet);
    XPathAnswer answer;
    evaluateClientXPathTexts({&asked, 1}, request.limit(), {&answer, 1});
    return tedsChainMemberOf(answer, match);
}

int32_t tedsChainMemberOf(const XPathAnswer& answer, pugi::xml_node& match)
{
    // A selector that does not compile selects nothing, nor does one of another type; one too
    // costly is refused.
    const int32_t evaluated = clientXPathResult(answer);
    if (evaluated == ERROR_XML_XPATH_COMPILATION_ERROR)
        return ERROR_TEDS_NOT_FOUND;
    if (evaluated != ERR_NONE)
        return evaluated;
    const XPathEvaluated& found = answer.value;
    if (found.type != pugi::xpath_type_node_set || found.count == 0)
        return ERROR_TEDS_NOT_FOUND;
    if (found.count > 1)
        return ERROR_TEDS_MORE_THAN_ONE;
    match = found.first.node();
    if (match.type() != pugi::node_element || std::string(match.name()) != "TEDSData")
        return ERROR_TEDS_NOT_FOUND;
    return 0;
}

int32_t TEDSExDecode(int nBoardNo, int nChannelNo, const std::shared_ptr<teds::IfTEDSData>& data,
                     std::shared_ptr<pugi::xml_document>& out, std::shared_ptr<IfSNXData>& adapter)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    TEDSXmlConverter converter(data);
    const std::vector<uint8_t> image = GetTEDSEepromRegion(*data);
    if (!image.empty()) {
        auto decodedAdapter = std::make_shared<SNXData>();
        adapter = decodedAdapter;
        if (!SNXDecoder().decode(decodedAdapter, image)) {
            adapter.reset();
        } else {
            bool modeAvailable = false;
            const int mode = decodedAdapter->getPreferredMode();
            Prop::Board* properties = PropCall(nBoardNo).document();
            if (mode != -1 && properties != nullptr)
                modeAvailable = prop_util::getChannelModeProperties(properties, nChannelNo, PropChannelAI,
                                                                    GetAIEnumText(mode | kAiKindMode, 0)) != nullptr;
            converter.setAdapterData(decodedAdapter, modeAvailable);
        }
        auto description = std::make_shared<teds::TEDSDescription>();
        teds::printTEDS(templateSet(), image, nullptr, *description);
        converter.setDescription(description);
    }
    out = converter.toXmlDocument();
    return 0;
}

int32_t GetTEDSReadEx_Xml(int nBoardNo, int nChannelNo, std::shared_ptr<pugi::xml_document>& out)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    QorinBoard& board = PropCall(nBoardNo).board();
    const auto access = tedsAccessOf(nBoardNo);
    if (!access)
        return logged(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
    const auto data = std::make_shared<teds::TEDSData>();
    const int32_t read = access->readTEDS(data, nBoardNo, nChannelNo, access->getReadOptions() | kReadOptionBits);
    logNonZero(qorinTraceScope, read);
    if (read > 0)
        return read;
    std::shared_ptr<IfSNXData> adapter;
    const int32_t result = TEDSExDecode(nBoardNo, nChannelNo, data, out, adapter);
    if (result <= 0)
        storeAdapter(board, nChannelNo, adapter);
    if (out)
        storeSingle(board, nChannelNo, *out);
    return logged(qorinTraceScope, result);
}

int32_t GetTEDSReadExChain_Xml(int nBoardNo, int nChannelNo, std::shared_ptr<pugi::xml_document>& out)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    QorinBoard& board = PropCall(nBoardNo).board();
    const auto access = tedsAccessOf(nBoardNo);
    if (!access)
        return logged(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
    std::vector<std::shared_ptr<teds::IfTEDSData>> chain;
    const int32_t read =
        access->readTEDSChain(chain, nBoardNo, nChannelNo, access->getReadOptions() | kReadOptionBits);
    logNonZero(qorinTraceScope, read);
    if (read > 0)
        return read;
    int32_t result = chain.empty() ? read : 0;
    out = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = out->append_child("TEDSChain");
    for (const auto& member : chain) {
        std::shared_ptr<pugi::xml_document> decoded;
        std::shared_ptr<IfSNXData> adapter;
        result = TEDSExDecode(nBoardNo, nChannelNo, member, decoded, adapter);
        if (result > 0)
            continue;
        if (decoded)
            root.append_copy(decoded->document_element());
        storeAdapter(board, nChannelNo, adapter);
    }
    markModuleMembers(*out);
    board.storeTedsChannelData(nChannelNo, root);
    return logged(qorinTraceScope, result);
}

int32_t CmdBoardAiTEDSExRead(int nBoardNo, int nChannelNo)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    std::shared_ptr<pugi::xml_document> out;
    return GetTEDSReadEx_Xml(nBoardNo, nChannelNo, out);
}

int32_t CmdBoardAiTEDSExReadChain(int nBoardNo, int nChannelNo)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    std::shared_ptr<pugi::xml_document> out;
    return GetTEDSReadExChain_Xml(nBoardNo, nChannelNo, out);
}

int32_t CmdBoardAiTEDSExWrite(int nBoardNo, int nChannelNo)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    QorinBoard& board = PropCall(nBoardNo).board();
    const auto access = tedsAccessOf(nBoardNo);
    int32_t result = 0;
    pugi::xml_node chosen = board.findTedsChannelNode(nChannelNo);
    if (!access)
        result = ERROR_TEDS_NOT_SUPPORTED;
    else if (!chosen)
        result = ERROR_TEDS_DATA_INVALID;
    else if (const std::string selector = board.getTedsChainSelector(nChannelNo); !selector.empty())
        result = selectTedsChainMember(chosen, selector.c_str(), chosen);
    if (result == 0) {
        const auto data = std::make_shared<teds::TEDSData>();
        TEDSXmlConverter converter(data);
        result = readDescription(converter, chosen) ? access->writeTEDS(data, nBoardNo, nChannelNo, kTedsWriteOptions)
                                                    : ERR_PARAM_INVALID;
    }
    return logged(qorinTraceScope, result);
}

int32_t CmdBoardAiTEDSExSynchronize(int nBoardNo, int nChannelNo)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    QorinBoard& board = PropCall(nBoardNo).board();
    if (!tedsAccessOf(nBoardNo))
        return logged(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
    const pugi::xml_node stored = board.findTedsChannelNode(nChannelNo);
    if (!stored)
        return logged(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
    pugi::xml_document chain;
    pugi::xml_node root = chain.append_child("TEDSChain");
    for (const pugi::xml_node element : stored.children("TEDSData")) {
        const auto data = std::make_shared<teds::TEDSData>();
        const auto fromXml = std::make_shared<teds::TEDSDescription>();
        TEDSXmlConverter converter(data);
        converter.setDescription(fromXml);
        if (!readDescription(converter, element))
            return logged(qorinTraceScope, ERR_PARAM_INVALID);
        const std::vector<uint8_t> image = GetTEDSEepromRegion(*data);
        teds::TEDSDescription decoded;
        teds::printTEDS(templateSet(), image, nullptr, decoded);
        if (!mergeDescription(decoded, *fromXml))
            return logged(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        if (!SetTEDSEepromRegion(*data, teds::encodeTEDS(templateSet(), decoded, image.size())))
            return logged(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        std::shared_ptr<pugi::xml_document> redecoded;
        std::shared_ptr<IfSNXData> adapter;
        TEDSExDecode(nBoardNo, nChannelNo, data, redecoded, adapter);
        root.append_copy(redecoded ? redecoded->document_element() : element);
    }
    board.storeTedsChannelData(nChannelNo, root);
    return 0;
}

int32_t TEDSExInitialize(int nBoardNo, int nChannelNo, const std::shared_ptr<teds::IfTEDSData>& data,
                         pugi::xml_node description)
{
    QN_TEDS_EX_TRACE(nBoardNo, nChannelNo);
    QorinBoard& board = PropCall(nBoardNo).board();
    const auto access = tedsAccessOf(nBoardNo);
    if (!access)
        return logged(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
    const auto parsed = std::make_shared<teds::TEDSDescription>();
    TEDSXmlConverter converter(data);
    converter.setDescription(parsed);
    if (!readDescription(converter, description))
        return logged(qorinTraceScope, ERR_PARAM_INVALID);
    // One checksum byte a 32-byte page is the sensor's, not the image's.
    const std::optional<uint32_t> region = eepromRegion(*data);
    const uint32_t bytes = region ? data->getMemoryRegionSize(*region) : 0;
    const std::vector<uint8_t> image = teds::encodeTEDS(templateSet(), *parsed, bytes - bytes / 32);
    if (!SetTEDSEepromRegion(*data, image))
        return logged(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
    std::shared_ptr<pugi::xml_document> decoded;
    std::shared_ptr<IfSNXData> adapter;
    const int32_t result = TEDSExDecode(nBoardNo, nChannelNo, data, decoded, adapter);
    if (result > 0)
        return logged(qorinTraceScope, result);
    const int32_t written = access->writeTEDS(data, nBoardNo, nChannelNo, kTedsWriteOptions);
    // Kept only once the sensor holds it, so the document never runs ahead of the sensor.
    if (written <= 0 && decoded)
        storeSingle(board, nChannelNo, *decoded);
    return logged(qorinTraceScope, written);
}
