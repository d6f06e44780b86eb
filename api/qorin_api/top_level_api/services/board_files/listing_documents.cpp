#include "qorin_api/top_level_api/services/board_files/listing_documents.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_import_resolver.h"
#include "uni/immortal_object.h"
#include "xml_wrapper/xpugi.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace listing_documents_detail {

pugi::xml_node boardListingRoot(const DocumentCache::DocumentPtr& listing)
{
    return listing ? listing->document_element() : pugi::xml_node {};
}

void copyAttribute(pugi::xml_node target, const pugi::xml_node& source, const char* name)
{
    if (const pugi::xml_attribute attribute = source.attribute(name))
        target.append_attribute(name) = attribute.value();
}

// The text of the path below the node as an attribute; nothing when the path is missing.
void textAttribute(pugi::xml_node target, const pugi::xml_node& source, const char* path, const char* name)
{
    const pugi::xml_node node = source.first_element_by_path(path);
    if (node)
        target.append_attribute(name) = xpugi::getNodeText(node).c_str();
}

// "Entries" with one element per match of the path, filled by the writer; null for no match.
template <class Writer>
ListingDocumentPtr entries(const pugi::xml_node& root, const char* path, const char* entryName, Writer writer)
{
    if (!root)
        return nullptr;
    const pugi::xpath_node_set matches = root.select_nodes(path);
    if (matches.empty())
        return nullptr;
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node entriesRoot = document->append_child("Entries");
    for (const pugi::xpath_node& match : matches)
        writer(entriesRoot.append_child(entryName), match.node());
    return document;
}

ListingDocumentPtr copyOfChild(const pugi::xml_node& root, const char* name)
{
    const pugi::xml_node child = root.child(name);
    if (!child)
        return nullptr;
    auto document = std::make_shared<pugi::xml_document>();
    document->append_copy(child);
    return document;
}

// Decimal, or hexadecimal after "0x"; 0 when missing or unreadable.
uint32_t readNumber(const pugi::xml_attribute& attribute)
{
    const char* text = attribute.value();
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    const unsigned long value = std::strtoul(hex ? text + 2 : text, &end, hex ? 16 : 10);
    return end != nullptr && end != (hex ? text + 2 : text) ? static_cast<uint32_t>(value) : 0;
}

// Name, model and version of each default EEPROM document of the board listing.
ListingDocumentPtr eepromEntries(const char* path, const char* entryName, const std::string& model,
                                 const std::string& version)
{
    return entries(boardListingRoot(DocumentCache::boardListing()), path, entryName,
                   [&](pugi::xml_node entry, const pugi::xml_node& source) {
                       copyAttribute(entry, source, "Name");
                       textAttribute(entry, source, ("BoardInfo/" + model).c_str(), model.c_str());
                       textAttribute(entry, source, ("BoardInfo/" + version).c_str(), version.c_str());
                   });
}

// Never destroyed: the driver's singleton clears them during the process's static teardown,
// which may come after a function-local static's destruction.
std::shared_ptr<const ListingDocuments>& installed()
{
    static uni::ImmortalObject<std::shared_ptr<const ListingDocuments>> holder;
    return *holder;
}

std::mutex& installedMutex()
{
    static uni::ImmortalObject<std::mutex> mutex;
    return *mutex;
}

} // namespace listing_documents_detail

using namespace listing_documents_detail;

ListingDocumentPtr ProcessBoardListing_Base()
{
    return eepromEntries("BaseEEPromDefault/BaseEEPROM", "BaseEEPROM", "BaseModel", "BaseVersion");
}

ListingDocumentPtr ProcessBoardListing_Con()
{
    return eepromEntries("ConEEPromDefault/ConEEPROM", "ConEEPROM", "ConModel", "ConVersion");
}

ListingDocumentPtr ProcessBoardListing_Key2Name()
{
    return entries(boardListingRoot(DocumentCache::boardListing()), "Key2Name/KEY", "Key2Name",
                   [](pugi::xml_node entry, const pugi::xml_node& key) {
                       std::string name = xpugi::getNodeText(key.child("FamilyName"));
                       if (const pugi::xml_node type = key.child("Type")) {
                           const std::string text = xpugi::getNodeText(type);
                           if (!name.empty() && !text.empty())
                               name += "-";
                           name += text;
                       }
                       if (const pugi::xml_node conBv = key.child("ConBv")) {
                           const std::string text = xpugi::getNodeText(conBv);
                           if (!name.empty() && !text.empty())
                               name += ".";
                           name += text;
                       }
                       entry.append_attribute("Name") = name.c_str();
                       for (const char* attribute : {"BaseModel", "BaseVersion", "ConModel", "ConVersion"})
                           copyAttribute(entry, key, attribute);
                   });
}

ListingDocumentPtr ProcessEnclosureListing_Key2Name()
{
    return entries(boardListingRoot(DocumentCache::enclosureListing()), "Key2Name/KEY", "Key2Name",
                   [](pugi::xml_node entry, const pugi::xml_node& key) {
                       textAttribute(entry, key, "Name", "Name");
                       copyAttribute(entry, key, "EncName");
                       copyAttribute(entry, key, "EncOption");
                       textAttribute(entry, key, "UserSlotCnt", "UserSlotCnt");
                   });
}

ListingDocumentPtr ProcessPeripheralDevices()
{
    const pugi::xml_node root = boardListingRoot(DocumentCache::boardListing());
    return root ? copyOfChild(root, "Peripherals") : nullptr;
}

ListingDocumentPtr ProcessSamplingRateWhiteList()
{
    const pugi::xml_node root = boardListingRoot(DocumentCache::boardListing());
    return root ? copyOfChild(root, "CrossBoardSamplingRates") : nullptr;
}

ListingDocumentPtr ProcessEnclosureListing_Resolved()
{
    const pugi::xml_node source = boardListingRoot(DocumentCache::enclosureListing());
    if (!source || !source.child("EnclosureOptions") || !source.child("Key2Name"))
        return nullptr;
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_node root = document->append_copy(source);
    XMLImportResolver resolver(0);
    resolver.registerContext(root.child("EnclosureOptions"), "EnclosureListingXML");
    try {
        resolver.resolve(root.child("Key2Name"));
    } catch (const std::runtime_error& error) {
        // Imports nested too deep or too many: no resolved listing rather than half of one.
        QORIN_LOG_ERROR("{}", error.what());
        return nullptr;
    }
    return document;
}

void ProcessEnclosureOptionTables()
{
    QorinEnclosureMgr* manager = QorinEnclosureMgr::instance();
    const pugi::xml_node root = boardListingRoot(DocumentCache::enclosureListing());
    const pugi::xml_node options = root.child("EnclosureOptions");
    if (!options)
        return;
    std::vector<EncOptionCatalogueEntry> tables;
    // An option without Tag keeps the tag read last, across tables too.
    std::string tag;
    for (const pugi::xml_node table : options.children("Table")) {
        EncOptionCatalogueEntry entry;
        entry.encType = static_cast<int32_t>(readNumber(table.attribute("Type")));
        entry.encVersion = static_cast<int32_t>(readNumber(table.attribute("Version")));
        for (const pugi::xml_node option : table.children("Option")) {
            if (!option.attribute("Value"))
                continue;
            EncOptionDesc desc;
            desc.id = static_cast<int32_t>(readNumber(option.attribute("Value")));
            if (const pugi::xml_attribute tagAttribute = option.attribute("Tag"))
                tag = tagAttribute.value();
            desc.name = tag;
            desc.defaultValue = static_cast<int32_t>(readNumber(option.attribute("Default")));
            for (const pugi::xml_node key : option.children("Key")) {
                if (key.attribute("Value"))
                    desc.values.push_back({static_cast<int32_t>(readNumber(key.attribute("Value"))),
                                           xpugi::getNodeText(key)});
            }
            entry.options.push_back(std::move(desc));
        }
        tables.push_back(std::move(entry));
    }
    manager->setOptionCatalogue(std::move(tables));
}

std::shared_ptr<const ListingDocuments> buildListingDocuments()
{
    auto holder = std::make_shared<ListingDocuments>();
    holder->baseEepromListing = ProcessBoardListing_Base();
    holder->conEepromListing = ProcessBoardListing_Con();
    holder->key2NameListing = ProcessBoardListing_Key2Name();
    holder->listing6 = ProcessSamplingRateWhiteList();
    holder->peripheralListing = ProcessPeripheralDevices();
    holder->encKey2NameListing = ProcessEnclosureListing_Key2Name();
    holder->enclosureListing = ProcessEnclosureListing_Resolved();
    ProcessEnclosureOptionTables();
    installListingDocuments(holder);
    return holder;
}

void installListingDocuments(std::shared_ptr<const ListingDocuments> holder)
{
    std::lock_guard lock(installedMutex());
    installed() = std::move(holder);
}

std::shared_ptr<const ListingDocuments> listingDocuments()
{
    std::lock_guard lock(installedMutex());
    return installed();
}

void clearListingDocuments()
{
    std::lock_guard lock(installedMutex());
    installed().reset();
}
