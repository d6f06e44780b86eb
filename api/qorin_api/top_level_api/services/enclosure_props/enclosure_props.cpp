/*
 * Carries out the enclosure properties that need more than a field access: property documents, the
 * listing key, regeneration, the user data size and option entries. Each handler first resolves
 * the enclosure number through validEnclosure, so a number that is not valid is answered before a
 * text is parsed or a file touched. Both document setters go through setDocument, which fills a
 * new document, checks it and then installs it, so a refusal leaves the old one in place. The
 * option handlers turn a name into an id through the manager and search the enclosure's entries
 * for it. The enclosure manager must exist before any of this is called.
 */
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_props.h"

#include "qorin_api/top_level_api/services/enclosure_props/enclosure_frame.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_property_names.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/board_config/client_files.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <functional>
#include <strings.h>

namespace enclosure_props_detail {

QorinEnclosureMgr& manager()
{
    return *QorinEnclosureMgr::instance();
}

// The enclosure of a valid number, else none.
QorinEnclosure* validEnclosure(int32_t nEnclosureNo)
{
    // Uses the same lookup as the field rows, so handlers and rows agree on which numbers are
    // valid, the default enclosure included.
    return EnclosurePropCall(nEnclosureNo).enclosure();
}

// The one way a document, a text or a file's, replaces the enclosure's: `read` fills it, or
// answers the set's refusal.
int32_t setDocument(QorinEnclosure& enclosure, const std::function<int32_t(pugi::xml_document&)>& read)
{
    // A new document is filled, not the enclosure's own, so a failed read or a refused depth has
    // nothing to undo.
    auto document = std::make_shared<pugi::xml_document>();
    if (const int32_t refused = read(*document); refused != 0)
        return refused;
    // Checked after reading and before installing, for text and file alike. An element wrapped in
    // kMaxClientDepth - 1 others still fits; one more level is refused.
    if (!xpugi::fitsClientDepth(*document))
        return ERR_PARAM_INVALID;
    // An exception raised while the document is installed becomes a result code here and does not
    // reach the caller of the text interface.
    try {
        enclosure.setXmlDocument(std::move(document));
        return 0;
    } catch (const std::exception&) {
        return ERROR_BASE_EEPROM_READ;
    }
}

// Returns the first entry with the id, as a pointer into the enclosure's own options; use it
// before entries are added or removed. The id is compared as unsigned, the form in which the
// setter stores it, so the id of unknown names is found too.
EncOption* findOption(QorinEnclosure& enclosure, int32_t id)
{
    for (EncOption& option : enclosure.getOptions())
        if (option.id == static_cast<uint32_t>(id))
            return &option;
    return nullptr;
}

} // namespace enclosure_props_detail

using namespace enclosure_props_detail;

// Takes nEnclosureNo, nItemNo and sval from the function it stands in, so a getter using it must
// name its parameters that way. It stands first in the getter, so refused calls are traced too and
// sval is logged as the caller passed it.
#define QORIN_ENCLOSURE_GETTER_TRACE()                                                                             \
    QORIN_TRACE_SCOPE(4, " int nEnclosureNo = {}, int nItemNo = {}, std::string sval = '{}',", nEnclosureNo, nItemNo, \
                      sval)

int32_t GetEnclosureIndexList(std::vector<int32_t>* list, int32_t nEnclosureNo, int32_t)
{
    // Emptied before the check, so a refused number cannot leave earlier entries for the caller to
    // work on.
    list->clear();
    // Going through uint32_t turns -1 into 4294967295, so this one comparison refuses negative
    // numbers as well as those at or above the count.
    if (static_cast<uint64_t>(static_cast<uint32_t>(nEnclosureNo)) >= manager().getEnclosureCount())
        return ERR_ENCLOSURE_NO_NOT_VALID;
    list->push_back(nEnclosureNo);
    return 0;
}

std::shared_ptr<pugi::xml_document> GetEnclosureKeyDocument(int nEnclosureNo)
{
    const pugi::xml_node key = Key2NodeEnclosure(nEnclosureNo);
    if (!key)
        return nullptr;
    // The element is copied into a document of its own, so the result does not depend on the
    // listing's document staying as it is.
    auto document = std::make_shared<pugi::xml_document>();
    document->append_copy(key);
    return document;
}

int32_t SetEnclosurePropertiesXML_Str(int32_t nEnclosureNo, int32_t, const std::string& value)
{
    QorinEnclosure* enclosure = validEnclosure(nEnclosureNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // Capturing `value` by reference is enough, because setDocument runs the reader before it
    // returns.
    return setDocument(*enclosure, [&value](pugi::xml_document& document) -> int32_t {
        // Text that does not parse, such as an unclosed "<E>", is logged and answered with
        // ERROR_BASE_EEPROM_READ, the code the file form gives for the same content.
        const pugi::xml_parse_result parsed = document.load_string(value.c_str());
        if (!parsed)
            LogParsingErrors(parsed);
        return parsed ? 0 : ERROR_BASE_EEPROM_READ;
    });
}

int32_t SetEnclosurePropertiesXMLFile_Str(int32_t nEnclosureNo, int32_t, const std::string& value)
{
    QorinEnclosure* enclosure = validEnclosure(nEnclosureNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // A plain name means the file where the enclosure documents lie first.
    return setDocument(*enclosure, [&value](pugi::xml_document& document) -> int32_t {
        std::string path;
        // A refused name and a failed load are told apart: ERR_PARAM_INVALID before the file is
        // opened, ERROR_BASE_EEPROM_READ when it is missing or malformed.
        if (uni::clientReadPath(value, path, uni::kEnclosureDocumentRead) != ERR_NONE)
            return ERR_PARAM_INVALID;
        return loadConfigFile(path, document) ? 0 : ERROR_BASE_EEPROM_READ;
    });
}

int32_t GetEnclosurePropertiesXML_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval)
{
    QORIN_ENCLOSURE_GETTER_TRACE();
    const QorinEnclosure* enclosure = validEnclosure(nEnclosureNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (!enclosure->getXmlDocument())
        return ERR_PARAM_INVALID;
    // The result starts with the XML declaration and has no line breaks, for instance <?xml
    // version="1.0"?><E><EnclosureInfo /></E>.
    xpugi::printInto(sval, *enclosure->getXmlDocument(), false);
    return 0;
}

int32_t GetEnclosurePropertiesXMLFile_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval)
{
    QORIN_ENCLOSURE_GETTER_TRACE();
    const QorinEnclosure* enclosure = validEnclosure(nEnclosureNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (!enclosure->getXmlDocument())
        return ERR_PARAM_INVALID;
    // Here sval is input, the client's file name: "encl" is saved as "encl.xml" in the client
    // folder.
    const int written = writeClientXmlFile(*enclosure->getXmlDocument(), sval);
    // A refused name comes back as ERR_PARAM_INVALID and is passed on without a log line here;
    // just the internal failure is logged.
    if (written == ERR_INTERNAL_ERROR)
        QORIN_LOG_ERROR("Unknwon Error at saving file");
    return written;
}

int32_t GetEnclosureXMLKey_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval)
{
    QORIN_ENCLOSURE_GETTER_TRACE();
    if (validEnclosure(nEnclosureNo) == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const std::shared_ptr<pugi::xml_document> key = GetEnclosureKeyDocument(nEnclosureNo);
    // The enclosure exists at this point, so a missing KEY element is an internal error and not an
    // unknown enclosure.
    if (!key)
        return ERR_INTERNAL_ERROR;
    sval = xpugi::toString(*key, false);
    return 0;
}

int32_t SetEnclosureRegenXML_Str(int32_t nEnclosureNo, int32_t, const std::string&)
{
    QorinEnclosure* enclosure = validEnclosure(nEnclosureNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // Both fields are cleared before the generator runs, so whatever it reads of them is already
    // reset. They stay cleared when installing the new document fails.
    enclosure->setSerialNumber(0);
    enclosure->setUserData("");
    return manager().setEnclosurePropertyDoc(nEnclosureNo, GenerateEnclosurePropertyXML(nEnclosureNo)) < 0
               ? ERR_INTERNAL_ERROR
               : 0;
}

int32_t GetEnclosureMaxUserData_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval)
{
    QORIN_ENCLOSURE_GETTER_TRACE();
    if (validEnclosure(nEnclosureNo) == nullptr)
        return ERR_BOARD_NOT_FOUND;
    uint32_t size = 0;
    // Asked into a local variable, so a failing status leaves sval as it was. An enclosure can be
    // valid and still have no identification; the identification's own status then goes to the
    // caller.
    if (const int status = EncIdentGetMaxUserDataSize(nEnclosureNo, size); status != 0)
        return status;
    sval = std::to_string(size);
    return 0;
}

int32_t SetEnclosureOptionsItem_Str(const TargetPart& target, const TargetPart&, const std::string& name,
                                    const std::string& value)
{
    QorinEnclosure* enclosure = validEnclosure(target.nNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // Tested before the id lookup and without regard to case, so "CLEAR" works too and the value
    // is not read.
    if (::strcasecmp(name.c_str(), encprop::clear) == 0) {
        enclosure->getOptions().clear();
        return 0;
    }
    // Names without a definition share one id, QorinEnclosureMgr::kUnknownOptionId, so they also
    // share one entry: after "NoSuchOption" is set to 5, "OtherUnknown" reads 5.
    const int32_t id = manager().getOptionId(target.nNo, name);
    int32_t number = 0;
    // Parsed before any entry is touched, so a bad text such as "12x" or "2147483648" leaves the
    // options as they were.
    if (!uni::parseInt32(value, number, 0))
        return ERR_PARAM_INVALID;
    // 70000 is 0x11170 and keeps 0x1170, which is 4464; -1 keeps 0xFFFF and reads back as 65535.
    const auto word = static_cast<uint16_t>(number & 0xFFFF);
    // An existing entry has its whole word list replaced by this one word; otherwise an entry is
    // added, so repeated sets do not pile up entries.
    if (EncOption* option = findOption(*enclosure, id))
        option->array = {word};
    else
        enclosure->getOptions().push_back({static_cast<uint32_t>(id), 0, {word}});
    return 0;
}

int32_t GetEnclosureOptionsItem_Str(const TargetPart& target, const TargetPart&, const std::string& name,
                                    std::string& out)
{
    QorinEnclosure* enclosure = validEnclosure(target.nNo);
    if (enclosure == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const EncOption* option = findOption(*enclosure, manager().getOptionId(target.nNo, name));
    // The emptiness test must come before front(), which needs at least one word. An entry may be
    // there without words.
    if (option == nullptr || option->array.empty()) {
        out.clear();
        return WARNING_UNMAPPABLE_VALUE;
    }
    // Shows the first word alone, even where an entry holds several.
    out = std::to_string(option->array.front());
    return 0;
}
