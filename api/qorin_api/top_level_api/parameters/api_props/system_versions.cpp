/*
 * Builds one XML element with a child per versioned component and hands it out as text. Each
 * source is first gathered into a map of attribute names and values, which addVersionEntry turns
 * into a child element. A detail that cannot be read is left out as an attribute, and an
 * identification text that is empty or does not parse adds no children; the remaining entries are
 * still written. The identification's source is a replaceable function held in a static, while the
 * listings come through DocumentCache.
 */
#include "qorin_api/top_level_api/parameters/api_props/system_versions.h"

#include "qorin_api/top_level_api/parameters/api_props/api_property_names.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace {

using Entry = std::map<std::string, std::string>;

// Built on first use, so a source can be installed even while other static objects are being
// initialised; an empty function means no source.
EncIdentVersionsSource& encIdentVersions()
{
    static EncIdentVersionsSource source;
    return source;
}

// The text of a property of the library itself; nothing when it cannot be read.
bool readProperty(const char* target, const char* item, std::string& text)
{
    // Callers reuse one string for several reads, so the last property's text must not linger; a
    // warning code counts as not read too.
    text.clear();
    return InternalGetParamStruct_str(target, item, text) == 0;
}

Entry libraryEntry()
{
    Entry entry {{"Description", "ZORVATEK QORIN API"}, {"FileName", "hxcor_api.dll"}};
    std::array<char, 260> path {};
    if (uni::getApiLibraryDirectory(path.data(), path.size()) != nullptr)
        entry["FilePath"] = path.data();
    std::string text;
    if (readProperty("driver/api", apiprop::version, text))
        entry["Version"] = text;
    if (readProperty("driver/api", apiprop::comment, text))
        entry["Comment"] = text;
    return entry;
}

Entry driverEntry()
{
    Entry entry {{"Description", "ZORVATEK QORIN Driver"}};
    std::string text;
    if (readProperty("driver/sys", apiprop::version, text))
        entry["Version"] = text;
    return entry;
}

int32_t addEncIdentEntries(pugi::xml_node versions)
{
    const std::string text = encIdentVersions() ? encIdentVersions()() : std::string();
    pugi::xml_document document;
    if (text.empty() || !document.load_string(text.c_str()))
        return 0;
    int32_t result = 0;
    // The text's own numbers move up by two, its ID0 becoming ID2 and its ID1 becoming ID3, behind
    // the library and driver entries.
    for (const auto& [name, number] : {std::pair {"ID0", 2}, std::pair {"ID1", 3}}) {
        const pugi::xml_node element = xpugi::selectNode(document.document_element(), name).node();
        // A name that selects nothing gives a null node, whose type is not element either, so it
        // is skipped without an error.
        if (element.type() != pugi::node_element)
            continue;
        Entry entry;
        for (const char* attribute : {"Description", "FileName", "FilePath", "Version"})
            if (const pugi::xml_attribute found = element.attribute(attribute))
                entry[attribute] = found.value();
        result = combineResult(result, addVersionEntry(versions, number, entry));
    }
    return result;
}

using ListingReader = DocumentCache::DocumentPtr (*)(std::string&);

int32_t addListingEntry(pugi::xml_node versions, int32_t number, const char* fileName, ListingReader read)
{
    Entry entry {{"FileName", fileName}};
    std::string path;
    const DocumentCache::DocumentPtr document = read(path);
    // Taken whether or not a document came back, so an entry can name its path and still have no
    // Version.
    if (!path.empty())
        entry["FilePath"] = path;
    if (document) {
        const pugi::xml_node root = document->document_element();
        if (const pugi::xml_node description = xpugi::selectNode(root, "XMLDescription").node())
            entry["Description"] = xpugi::getNodeText(description);
        if (const pugi::xml_node revision = xpugi::selectNode(root, "BaseRevision").node())
            entry["Version"] = xpugi::getNodeText(revision);
    }
    return addVersionEntry(versions, number, entry);
}

} // namespace

EncIdentVersionsSource setEncIdentVersionsSource(EncIdentVersionsSource source)
{
    // After the swap the parameter holds the source installed before, which the caller can put
    // back later.
    std::swap(encIdentVersions(), source);
    return source;
}

int32_t addVersionEntry(pugi::xml_node versions, int32_t number, const std::map<std::string, std::string>& entry)
{
    pugi::xml_node element = versions.append_child(fmt::format("ID{}", number).c_str());
    if (!element)
        return ERR_INTERNAL_ERROR;
    int32_t result = 0;
    // A failure does not end the loop: set_value on a null attribute answers false, the error is
    // kept, and the remaining attributes are still tried.
    for (const auto& [name, value] : entry)
        if (!element.append_attribute(name.c_str()).set_value(value.c_str()))
            result = ERR_INTERNAL_ERROR;
    return result;
}

int32_t buildVersionsDocument(pugi::xml_document& document)
{
    pugi::xml_node versions = document.append_child("Versions");
    if (!versions)
        return ERR_INTERNAL_ERROR;
    // The order of these calls is the order of the children; the results of the first two do not
    // enter the returned one.
    addVersionEntry(versions, 0, libraryEntry());
    addVersionEntry(versions, 1, driverEntry());
    int32_t result = addEncIdentEntries(versions);
    result = combineResult(result, addListingEntry(versions, 4, "BoardListing.xml", &DocumentCache::boardListing));
    result = combineResult(result,
                           addListingEntry(versions, 5, "EnclosureListing.xml", &DocumentCache::enclosureListing));
    result = combineResult(result,
                           addListingEntry(versions, 6, "FirmwareListing.xml", &DocumentCache::firmwareListing));
    result = combineResult(result, addListingEntry(versions, 7, "TedsListing.xml", &DocumentCache::tedsListing));
    return result;
}

int32_t GetSystemVersions_Str(int32_t, int32_t, std::string& sval)
{
    pugi::xml_document document;
    buildVersionsDocument(document);
    // The element alone: no declaration.
    sval = xpugi::toString(document.document_element(), false);
    return 0;
}
