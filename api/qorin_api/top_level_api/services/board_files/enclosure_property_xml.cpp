#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"
#include "qorin_api/top_level_api/services/board_files/text_element.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <string>

namespace enclosure_property_detail {


// One word: the name of its key; other counts: the words as 4-digit lower-case hexadecimal.
std::string optionValueText(const QorinEnclosureMgr& manager, int index, const EncOption& option)
{
    if (option.array.size() == 1)
        return manager.getOptionValueName(index, static_cast<int32_t>(option.id), option.array.front());
    std::string text;
    for (const uint16_t word : option.array)
        text += fmt::format("{:04x}", word);
    return text;
}

} // namespace enclosure_property_detail

void SaveEnclosurePropertyXML(const std::shared_ptr<pugi::xml_document>& document, int nEnclosureNo)
{
    std::string directory;
    if (uni::getSystemXmlDirectory(directory) != 0 || !document)
        return;
    saveXmlDocument(document, fmt::format("{}/Enc{}_Properties.xml", directory, nEnclosureNo));
}

std::shared_ptr<pugi::xml_document> GenerateEnclosurePropertyXML(int nEnclosureNo)
{
    const QorinEnclosureMgr& manager = *QorinEnclosureMgr::instance();
    if (!manager.isValidEnclosure(nEnclosureNo)) {
        QORIN_LOG_ERROR("Invalid EnclosureNumber  int nEnclosureNo = {},", nEnclosureNo);
        return nullptr;
    }
    const QorinEnclosure& enclosure = manager.getEnclosure(nEnclosureNo);
    if (nEnclosureNo != QorinEnclosureMgr::kDefaultEnclosure && enclosure.getXmlDocument() &&
        enclosure.getXmlDocument()->document_element()) {
        SaveEnclosurePropertyXML(enclosure.getXmlDocument(), nEnclosureNo);
        return enclosure.getXmlDocument();
    }
    const DocumentCache::DocumentPtr listing = DocumentCache::enclosureListing();
    if (!listing || !listing->document_element()) {
        QORIN_LOG_ERROR("EnclosureListing.xml not found");
        return nullptr;
    }
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = document->append_child("Properties");
    root.append_attribute("EnclosureID") = nEnclosureNo;
    const pugi::xml_node revision = selectNode(listing->document_element(), "BaseRevision");
    if (!revision) {
        QORIN_LOG_ERROR("Version section not found in EnclosureListing.xml");
        return nullptr;
    }
    root.append_copy(revision);
    const pugi::xml_node key = Key2NodeEnclosure(nEnclosureNo);
    if (!key) {
        QORIN_LOG_ERROR("Enclosure Key not found in EnclosureListing.xml");
        return nullptr;
    }
    pugi::xml_node info = setNodeName(root.append_copy(key), "EnclosureInfo");
    appendTextElement(info, "EncType", std::to_string(enclosure.getEncType()));
    appendTextElement(info, "EncVersion", std::to_string(enclosure.getEncVersion()));
    appendTextElement(info, "SerialNumber", fmt::format("{:08X}", enclosure.getSerialNumber()));
    appendTextElement(info, "UserData", enclosure.getUserData());
    if (enclosure.getEncType() != -1 && enclosure.getEncVersion() != -1) {
        for (const EncOption& option : enclosure.getOptions()) {
            const std::string name = manager.getOptionName(nEnclosureNo, static_cast<int32_t>(option.id));
            const std::string value = enclosure_property_detail::optionValueText(manager, nEnclosureNo, option);
            if (!value.empty())
                appendTextElement(info, name.c_str(), value);
        }
    }
    if (pugi::xml_node system = info.child("SystemInfo")) {
        appendTextElement(system, "VendorId", fmt::format("{:04X}", enclosure.getPCIVendorId()));
        appendTextElement(system, "DeviceId", fmt::format("{:04X}", enclosure.getPCIDeviceId()));
        appendTextElement(system, "PCIDevNo", std::to_string(static_cast<int32_t>(enclosure.getDeviceNo())));
        pugi::xml_node buses = system.append_child("PCIBusNumbers");
        unsigned position = 0;
        for (const uint32_t bus : enclosure.getBusNumbers())
            appendTextElement(buses, fmt::format("ID{}", position++).c_str(), std::to_string(static_cast<int32_t>(bus)));
    }
    SaveEnclosurePropertyXML(document, nEnclosureNo);
    return document;
}
