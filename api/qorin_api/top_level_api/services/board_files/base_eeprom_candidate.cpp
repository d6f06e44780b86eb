#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/base_image_trial.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace base_eeprom_candidate {

// An element told apart from its siblings: its name and the attributes that choose among
// calibration sections.
std::string elementKey(const pugi::xml_node& element)
{
    return std::string(element.name()) + '\n' + element.attribute("FeatureSet").value() + '\n' +
           element.attribute("FeatureMask").value();
}

// Numbers for the elements of a document, one for each path of keys from the root, in
// document order and without recursion; the root's "Source" (which the board adds) left out.
class ElementPaths {
public:
    template <class Visit>
    void walk(const pugi::xml_node& root, Visit visit)
    {
        std::vector<std::pair<pugi::xml_node, size_t>> pending {{root, number(0, elementKey(root))}};
        while (!pending.empty()) {
            const auto [element, path] = pending.back();
            pending.pop_back();
            if (!visit(element, path))
                return;
            for (const pugi::xml_node& child : element.children()) {
                if (child.type() != pugi::node_element || (element == root && std::strcmp(child.name(), "Source") == 0))
                    continue;
                pending.emplace_back(child, number(path, elementKey(child)));
            }
        }
    }

private:
    size_t number(size_t parent, std::string key)
    {
        return numbers_.try_emplace({parent, std::move(key)}, numbers_.size() + 1).first->second;
    }

    std::map<std::pair<size_t, std::string>, size_t> numbers_;
};

// The first element of the current document without counterpart in the candidate; empty when
// every one has one.
pugi::xml_node firstMissing(const pugi::xml_node& current, const pugi::xml_node& candidate)
{
    ElementPaths paths;
    std::vector<bool> present;
    paths.walk(candidate, [&present](const pugi::xml_node&, size_t path) {
        if (present.size() <= path)
            present.resize(path + 1);
        present[path] = true;
        return true;
    });
    pugi::xml_node missing;
    paths.walk(current, [&](const pugi::xml_node& element, size_t path) {
        if (path < present.size() && present[path])
            return true;
        missing = element;
        return false;
    });
    return missing;
}

std::string pathOf(pugi::xml_node element)
{
    std::vector<const char*> names;
    for (; element && element.type() == pugi::node_element; element = element.parent())
        names.push_back(element.name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path.append("/").append(*name);
    return path;
}

} // namespace base_eeprom_candidate

int32_t checkBaseEepromCandidate(const QorinBoard& board, const pugi::xml_document& base,
                                 const xpugi::DocumentPtr& selfCal)
{
    using namespace base_eeprom_candidate;
    if (std::strcmp(base.document_element().name(), "BaseEEPROM") != 0 || !isBaseEepromDocumentOf(board, base)) {
        QORIN_LOG_WARNING("Base EEPROM document refused: not a \"BaseEEPROM\" document of the board with its "
                          "\"BoardInfo/SerialNumber\" ({})",
                          LookupErrorConstantText(ERROR_BASE_EEPROM_READ));
        return ERROR_BASE_EEPROM_READ;
    }
    xpugi::DocumentPtr readBack;
    if (const int32_t refused = readBackThroughImage(board, base, selfCal, readBack); refused != ERR_NONE)
        return refused;
    const XmlDocumentPtr current = board.getBaseEepromXml();
    if (!current)
        return ERR_NONE;
    if (const pugi::xml_node missing = firstMissing(current->document_element(), readBack->document_element())) {
        QORIN_LOG_WARNING("Base EEPROM document refused: the board does not open without its {} ({})",
                          pathOf(missing), LookupErrorConstantText(ERROR_DEFAULT_CONFIG_FAILED));
        return ERROR_DEFAULT_CONFIG_FAILED;
    }
    return ERR_NONE;
}
