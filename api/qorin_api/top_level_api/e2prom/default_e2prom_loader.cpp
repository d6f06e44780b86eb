#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_import_resolver.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

namespace default_e2prom_detail {

constexpr char kAllSafeFeatures[] = "GlobalUsedListing:BoardFeatures/AllSafe";

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "0x" or "0X" reads hexadecimal, else decimal; the whole text, 32 bits.
bool readVersion(const std::string& text, uint32_t& out)
{
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, out, hex ? 16 : 10);
    return first != last && error == std::errc() && end == last;
}

// A model text goes into an XPath literal: one that could end the literal selects nothing.
bool isLiteralSafe(const std::string& text)
{
    return text.find('\'') == std::string::npos;
}

} // namespace default_e2prom_detail

namespace loader_parts = default_e2prom_detail;

bool DefaultE2PromLoader::loadDefault(const char* section, const char* entry, const char* modelPath,
                                      const char* versionPath, const std::string& model, const std::string& version,
                                      bool exactOnly, pugi::xml_document& document) const
{
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    if (!listing)
        return false;
    const pugi::xml_node defaults = listing->document_element().child(section);
    uint32_t wanted = 0;
    if (!defaults || !loader_parts::readVersion(version, wanted) || !loader_parts::isLiteralSafe(model))
        return false;
    const pugi::xpath_node_set candidates =
        defaults.select_nodes(fmt::format("./{}[{}='{}']", entry, modelPath, model).c_str());
    pugi::xml_node chosen;
    pugi::xml_node highest;
    uint32_t highestVersion = 0;
    for (const pugi::xpath_node& candidate : candidates) {
        const pugi::xml_node node = candidate.node();
        const pugi::xml_node versionNode = node.first_element_by_path(versionPath);
        uint32_t candidateVersion = 0;
        if (!versionNode ||
            !loader_parts::readVersion(loader_parts::trimmed(versionNode.text().get()), candidateVersion))
            continue;
        if (candidateVersion == wanted) {
            chosen = node;
            break;
        }
        if (!exactOnly && candidateVersion > highestVersion) {
            highest = node;
            highestVersion = candidateVersion;
        }
    }
    if (!chosen)
        chosen = highest;
    return chosen && document.append_copy(chosen);
}

bool DefaultE2PromLoader::loadBaseEEPromDefault(const std::string& model, const std::string& version, bool exactOnly,
                                                pugi::xml_document& document) const
{
    return loadDefault("BaseEEPromDefault", "BaseEEPROM", "BoardInfo/BaseModel", "BoardInfo/BaseVersion", model,
                       version, exactOnly, document);
}

bool DefaultE2PromLoader::loadConEEPromDefault(const std::string& model, const std::string& version, bool exactOnly,
                                               pugi::xml_document& document) const
{
    return loadDefault("ConEEPromDefault", "ConEEPROM", "BoardInfo/ConModel", "BoardInfo/ConVersion", model, version,
                       exactOnly, document);
}

bool DefaultE2PromLoader::FindDefaultBaseEEPromXML(const QorinBoard& board, bool exactOnly,
                                                   pugi::xml_document& document) const
{
    QORIN_TRACE_SCOPE(4, " bool exactOnly = {},", exactOnly);
    // The version word's hexadecimal digits are read as a decimal number: 0x00102 is 102.
    return loadBaseEEPromDefault(fmt::format("{:08X}", static_cast<uint32_t>(board.getBaseModelId())),
                                 fmt::format("{:05X}", board.getBaseVersion()), exactOnly,
                                 document);
}

bool DefaultE2PromLoader::resolveVariables(pugi::xml_document& document) const
{
    const pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    XMLImportResolver resolver(0);
    if (const pugi::xml_node variable = root.child("Variable"))
        resolver.registerContext(variable, "Variable");
    if (const DocumentCache::DocumentPtr listing = DocumentCache::boardListing())
        resolver.registerContext(listing->document_element().child("GlobalUsedListing"), "GlobalUsedListing");
    return resolver.resolve(root);
}

bool DefaultE2PromLoader::setAllSafeFeatures(pugi::xml_document& document, bool skip) const
{
    if (skip)
        return true;
    pugi::xml_node features = document.document_element().child("BoardFeatures");
    const pugi::xml_node import = features.child("ImportFrom");
    if (!import)
        return false;
    pugi::xml_node moved = features.append_copy(import);
    if (!moved || !features.remove_child(import))
        return false;
    pugi::xml_attribute source = moved.attribute("src");
    if (!source)
        source = moved.append_attribute("src");
    return source.set_value(loader_parts::kAllSafeFeatures);
}

int DefaultE2PromLoader::install(QorinBoard& board, const pugi::xml_document& document, int source) const
{
    auto base = std::make_shared<pugi::xml_document>();
    auto selfCal = std::make_shared<pugi::xml_document>();
    if (!CopySelfCalNode(document, *base, *selfCal))
        return ERROR_BASEEEPROM_FILE_NULL;
    board.setBaseEepromXml(std::move(base), source);
    board.setSelfCalEepromXml(std::move(selfCal), source);
    return ERR_NONE;
}

namespace default_e2prom_detail {

// Import failures (nesting too deep, too much copied) leave the document unusable.
bool resolveOrFail(const DefaultE2PromLoader& loader, pugi::xml_document& document)
{
    try {
        return loader.resolveVariables(document);
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace default_e2prom_detail

int DefaultE2PromLoader::loadSafeDefaultBaseEEProm(QorinBoard& board) const
{
    if (board.getBaseEepromXml())
        return ERR_INTERNAL_ERROR;
    pugi::xml_document document;
    if (!FindDefaultBaseEEPromXML(board, false, document) || !document.document_element() ||
        !setAllSafeFeatures(document, false) || !loader_parts::resolveOrFail(*this, document))
        return ERROR_BASEEEPROM_FILE_NULL;
    return install(board, document, E2PromSourceSafeDefault);
}

int DefaultE2PromLoader::loadDefaultBaseEEProm(QorinBoard& board, bool simulated, bool exactOnly) const
{
    if (board.getBaseEepromXml())
        return ERR_INTERNAL_ERROR;
    pugi::xml_document document;
    if (!FindDefaultBaseEEPromXML(board, exactOnly, document) || !document.document_element())
        return ERROR_BASEEEPROM_FILE_NULL;
    const QorinDeviceRecord* record = board.getDeviceRecord();
    if (simulated && record != nullptr && record->m_feature_bits != -1) {
        pugi::xml_node featureSet = document.document_element().first_element_by_path("BoardInfo/SelfCal/FeatureSet");
        if (featureSet)
            featureSet.text().set(fmt::format("{:08X}", static_cast<uint32_t>(record->m_feature_bits)).c_str());
    }
    if (!loader_parts::resolveOrFail(*this, document))
        return ERROR_BASEEEPROM_FILE_NULL;
    return install(board, document, simulated ? E2PromSourceSimulation : E2PromSourceDefault);
}
