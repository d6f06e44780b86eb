/*
 * Decides whether a base EEPROM document may take the place of the board's own, by comparing it
 * with the catalogue's document and by building the EEPROM image in memory and reading it back.
 * The split functions turn a whole document into its base and self-calibration parts, with or
 * without that check. A change of the serial number alone has a cheaper path: serialNumberChange
 * recognises it by walking both documents in step, and checkSerialNumberChange then looks at the
 * number and the room in the EEPROM. The checks stop at the first failing step and answer its
 * code.
 */
#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/base_image_trial.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_type_info.h"
#include "qorin_api/top_level_api/services/board_files/catalogue_eeprom_match.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

namespace base_eeprom_candidate {

// What TypeInfoBoardFromXML reads of the base and self-calibration documents.
constexpr const char* kIdentity[] = {"BoardInfo/BaseModel", "BoardInfo/BaseVersion", "BoardInfo/SerialNumber"};
constexpr const char* kWords[] = {"BoardInfo/SelfCal/FeatureSet"};
constexpr EepromReading kBaseReading {kIdentity, kWords, "BoardFeatures", kBoardFeatureCounts};

EepromReading readingOf(const QorinBoard& board)
{
    // A copy of the shared constant, so the element allowed for this board does not leak into the
    // reading of another; a board without a device record keeps the plain reading.
    EepromReading reading = kBaseReading;
    if (const QorinDeviceRecord* record = board.getDeviceRecord(); record != nullptr && carriesEnclosureIdentity(*record))
        reading.carried = kEncIdentElement;
    return reading;
}

int32_t refused(int32_t code, const std::string& why)
{
    // Logs and hands the code back, so a failing step can log and leave with one return statement.
    QORIN_LOG_WARNING("Base EEPROM document refused: {} ({})", why, LookupErrorConstantText(code));
    return code;
}

int32_t refused(const EepromDeparture& departure)
{
    // A departure at an element that tells which board it is counts as a failed read; any other
    // departure counts as a failed default configuration.
    return refused(departure.identity ? ERROR_BASE_EEPROM_READ : ERROR_DEFAULT_CONFIG_FAILED,
                   "its " + departure.element + " " + departure.problem);
}

// The catalogue's document of the board as the board takes it for a default, split as the
// open splits what it reads; false when the catalogue holds none.
bool catalogueDocument(const QorinBoard& board, pugi::xml_document& base, pugi::xml_document& selfCal)
{
    const DefaultE2PromLoader loader;
    pugi::xml_document whole;
    try {
        // The order matters: variables are resolved in the whole document before the split, so
        // both parts carry resolved values. The first step that fails ends the chain, and the two
        // outputs are then not to be used.
        return loader.FindDefaultBaseEEPromXML(board, false, whole) && loader.resolveVariables(whole) &&
               CopySelfCalNode(whole, base, selfCal);
    } catch (const std::runtime_error&) {
        return false;
    }
}

bool sameNode(const pugi::xml_node& a, const pugi::xml_node& b)
{
    // Compares the node alone, not its children, which the walk visits by itself. pugixml gives an
    // empty string rather than null for a missing name or value, so strcmp is well defined here.
    if (a.type() != b.type() || std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0)
        return false;
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    // Attributes are compared pairwise in their order, so a="1" b="2" differs from b="2" a="1".
    for (; x && y; x = x.next_attribute(), y = y.next_attribute())
        if (std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0)
            return false;
    // Both lists must have run out together; otherwise one node has an attribute more than the
    // other.
    return !x && !y;
}

// The node after `node` in document order, past its subtree when `overSubtree`; null after the
// last.
pugi::xml_node following(pugi::xml_node node, bool overSubtree)
{
    if (!overSubtree && node.first_child())
        return node.first_child();
    // Climbs until a node has a next sibling. In <A><B/><C/></A> the step from A gives B, from B
    // gives C, and from C it climbs past A and the document to null.
    for (; node; node = node.parent())
        if (node.next_sibling())
            return node.next_sibling();
    return {};
}

pugi::xml_node serialNumberOf(const pugi::xml_document& document)
{
    // pugixml answers a null node for a missing child and lets the chain go on, so a document
    // without the element gives a null node here.
    return document.document_element().child("BoardInfo").child("SerialNumber");
}

// Another serial number of at most eight characters moves the zipped description a few bytes
// (at most ten were seen); an image noted this far inside the board's EEPROM holds any, and one
// nearer its end is made again to tell.
constexpr uint64_t kSerialNumberRoom = 1024;

} // namespace base_eeprom_candidate

int32_t checkBaseEepromCandidate(const QorinBoard& board, const pugi::xml_document& given,
                                 const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal)
{
    using namespace base_eeprom_candidate;
    // One reading serves all comparisons below, so the given document and the one read back are
    // measured by the same rules.
    const EepromReading reading = readingOf(board);
    if (std::strcmp(given.document_element().name(), "BaseEEPROM") != 0 || !isBaseEepromDocumentOf(board, given))
        return refused(ERROR_BASE_EEPROM_READ,
                       "not a \"BaseEEPROM\" document of the board with its \"BoardInfo/SerialNumber\"");
    pugi::xml_document ownBase;
    pugi::xml_document ownSelfCal;
    if (!catalogueDocument(board, ownBase, ownSelfCal))
        return refused(ERROR_BASEEEPROM_FILE_NULL, "the catalogue holds no base EEPROM document of the board");
    pugi::xml_document givenBase;
    pugi::xml_document givenSelfCal;
    // The given document is split again here for the comparison; the caller's base and selfCal go
    // into the image further down.
    if (!CopySelfCalNode(given, givenBase, givenSelfCal))
        return refused(ERROR_BASEEEPROM_FILE_NULL, "its self-calibration part does not split off");
    if (const auto departure = firstDeparture(ownBase.document_element(), givenBase.document_element(), reading))
        return refused(*departure);
    // A document without a self-calibration part leaves the board's.
    if (givenSelfCal.document_element().first_child())
        if (const auto departure =
                firstDeparture(ownSelfCal.document_element(), givenSelfCal.document_element(), reading))
            return refused(*departure);
    if (const int32_t refusal = carriedIdentityAnswer(board, given); refusal != ERR_NONE)
        return refusal;

    // Comes after the comparisons in memory, so an image is built just for a document that has
    // already passed them.
    xpugi::DocumentPtr readBack;
    if (const int32_t refusal = readBackThroughImage(board, base, selfCal, readBack); refusal != ERR_NONE)
        return refusal;
    // What the next start reads holds both parts; the self-calibration part is the one given
    // above, or the board's own.
    pugi::xml_document readBase;
    pugi::xml_document readSelfCal;
    if (!CopySelfCalNode(*readBack, readBase, readSelfCal))
        return refused(ERROR_BASE_EEPROM_READ, "its EEPROM image does not read back");
    // Compared a second time because the image may not give back what went in, and the next start
    // sees the image, not the given document.
    if (const auto departure = firstDeparture(ownBase.document_element(), readBase.document_element(), reading))
        return refused(*departure);
    return ERR_NONE;
}

int32_t splitBaseEepromDocument(const QorinBoard& board, const pugi::xml_document& whole, xpugi::DocumentPtr& base,
                                xpugi::DocumentPtr& selfCal)
{
    if (!isBaseEepromDocumentOf(board, whole))
        return ERROR_BASE_EEPROM_READ;
    // New documents rather than the old ones refilled, so whoever still shares the former pointers
    // keeps their content. When the split then fails, the pointers have already been replaced, so
    // the caller must go by the code.
    base = std::make_shared<pugi::xml_document>();
    selfCal = std::make_shared<pugi::xml_document>();
    if (!CopySelfCalNode(whole, *base, *selfCal))
        return ERROR_BASEEEPROM_FILE_NULL;
    return ERR_NONE;
}

int32_t splitBaseEepromCandidate(const QorinBoard& board, const pugi::xml_document& whole, xpugi::DocumentPtr& base,
                                 xpugi::DocumentPtr& selfCal)
{
    if (const int32_t refusal = splitBaseEepromDocument(board, whole, base, selfCal); refusal != ERR_NONE)
        return refusal;
    // On a refusal here both outputs are already filled; a zero answer is what allows their use.
    return checkBaseEepromCandidate(board, whole, base, selfCal);
}

std::optional<std::string> serialNumberChange(const pugi::xml_document& held, const pugi::xml_document& changed)
{
    using namespace base_eeprom_candidate;
    const pugi::xml_node heldSerial = serialNumberOf(held);
    // Without the element in the held document there is nothing to compare the new text with.
    if (!heldSerial)
        return std::nullopt;
    pugi::xml_node a = held;
    pugi::xml_node b = changed;
    pugi::xml_node changedSerial;
    while (a && b) {
        if (!sameNode(a, b))
            return std::nullopt;
        // Taken after sameNode, so the element's name and attributes already agree; its content is
        // then skipped in both documents, as that is where they may differ.
        const bool serial = a == heldSerial;
        if (serial)
            changedSerial = b;
        a = following(a, serial);
        b = following(b, serial);
    }
    // A node left over on either side means something was added or removed. The element met in
    // step must also be the one found by its path in the changed document.
    if (a || b || changedSerial != serialNumberOf(changed))
        return std::nullopt;
    // Exactly one plain text is accepted: an empty element, a CDATA section or a comment beside
    // the text gives no answer.
    const pugi::xml_node text = changedSerial.first_child();
    if (!text || text.next_sibling() || text.type() != pugi::node_pcdata ||
        std::strlen(text.value()) > kE2PromSerialSize)
        return std::nullopt;
    // Two equal documents also end here, with the unchanged serial number.
    return std::string(text.value());
}

int32_t checkSerialNumberChange(const QorinBoard& board, const xpugi::DocumentPtr& held,
                                const xpugi::DocumentPtr& changed, std::string_view serial)
{
    using namespace base_eeprom_candidate;
    if (!isEepromWord(serial)) {
        const std::string why =
            fmt::format("its BoardInfo/SerialNumber \"{}\" is no hexadecimal word of at most 8 digits", serial);
        return refused(ERROR_BASE_EEPROM_READ, why);
    }
    const xpugi::DocumentPtr selfCal = board.getSelfCalEepromXml();
    // With a capacity of 32768, a noted size of 31000 gives 32024 and passes without weighing,
    // while 32000 gives 33024 and is weighed. Without a note the image is weighed as well.
    if (const std::optional<uint64_t> noted = notedBaseImageBytes(board, held, selfCal))
        if (*noted + kSerialNumberRoom <= baseImageCapacity(board))
            return ERR_NONE;
    uint64_t bytes = 0;
    return weighBaseImage(board, changed, selfCal, bytes);
}
