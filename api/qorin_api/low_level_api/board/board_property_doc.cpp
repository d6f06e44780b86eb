// The board's property document: built from the listings, trimmed to the channel counts the
// hardware reports, saved for inspection and processed into the property tree; the identity
// the board takes from it and the small queries other modules make on it.

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board/trigger_level_property_names.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <boost/lexical_cast.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <regex>
#include <strings.h>

namespace board_property_doc_detail {

// A channel entry's name: its type, then its number.
const std::regex& channelEntryName()
{
    // Used with regex_match, the two groups have to cover the whole name: "AI12" splits into "AI"
    // and "12", while "AI1_2" does not match. The static keeps the compiled expression for later
    // calls.
    static const std::regex expression("([^0-9]+)(\\d+)", std::regex::ECMAScript);
    return expression;
}

// The decimal int of a text made of digits only; false when it does not fit.
bool channelNumber(const std::string& digits, int& number)
{
    try {
        size_t used = 0;
        number = std::stoi(digits, &used, 10);
        // std::stoi stops at the first character that is not a digit, so the characters used must
        // equal the whole length. A number too large for int throws and is answered with false.
        return used == digits.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Only the word "true" counts, in any letter case; "1" is false. A null node reads as empty text,
// so callers may pass the result of a failed lookup.
bool isTrueText(const pugi::xml_node& node)
{
    return ::strcasecmp(node.text().get(), "true") == 0;
}

// Removes the element children the predicate names; the others keep their order.
template <class Predicate>
void removeChildrenIf(pugi::xml_node parent, Predicate remove)
{
    for (pugi::xml_node child = parent.first_child(); child;) {
        // Fetched before the removal, because a removed child can no longer lead to its sibling.
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element && remove(std::string(child.name())))
            parent.remove_child(child);
        child = next;
    }
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Stored as the level of a source whose group lacks the matching property.
constexpr float kTriggerLevelUnset = 2147482624.0F;

// Letter case is ignored. Every other text gives Legacy, also the empty text read from an absent
// element.
QorinBoard::FpgaType fpgaTypeOf(const char* text)
{
    if (::strcasecmp(text, "Avalon") == 0)
        return QorinBoard::Avalon {};
    if (::strcasecmp(text, "Lattice_1") == 0)
        return QorinBoard::Lattice_1 {};
    return QorinBoard::Legacy {};
}

} // namespace board_property_doc_detail

// Trimming comes before saving and processing, so the inspection copy and the property tree both
// show the reduced channels. Without installed documents propertyDoc_ is null, trimming and saving
// return early, and openResult_ becomes the -1 of processXMLProperties().
void QorinBoard::rebuildPropertyDocument()
{
    propertyDoc_.reset();
    IfBoardDocuments* documents = board_standins_detail::documents.find();
    mergedListingDoc_ = documents != nullptr ? documents->mergeBoardListing(boardNo_) : nullptr;
    propertyDoc_ = documents != nullptr ? documents->generateBoardPropertyXml(boardNo_, -1) : nullptr;
    trimToChannelCounts();
    selectCalNodes();
    savePropertyDoc();
    openResult_ = processXMLProperties();
}

void QorinBoard::trimToChannelCounts()
{
    if (!propertyDoc_ || record_ == nullptr)
        return;
    const pugi::xml_node root = propertyDoc_->document_element();
    const pugi::xml_node features = root.child("BoardFeatures");
    const pugi::xml_node channels = root.child("ChannelProperties");
    if (!root || !features || !channels)
        return;
    // Held by reference and passed on as pointers, so that a count corrected in trimChannelType()
    // reaches the board's record.
    QorinChannelCounts& counts = record_->m_channel_counts;
    const std::pair<const char*, int32_t*> types[] = {
        {"AI", &counts.ai},   {"ARef", &counts.aref},   {"CNT", &counts.cnt},   {"BoardCNT", &counts.boardCnt},
        {"CAN", &counts.can}, {"CANFD", &counts.canfd}, {"UART", &counts.uart},
    };
    for (const auto& [type, count] : types)
        trimChannelType(type, count, features, channels);
    trimDiscret(counts.dio, features, channels);
    // The key is looked up before its value is read, so a configuration without the key leaves the
    // counter signal sources in place.
    if (isSimulatedBoard(boardNo_) && QorinConfig::instance().contains("simulation/loadsafedefaulteeprom") &&
        QorinConfig::instance().getBool("simulation/loadsafedefaulteeprom"))
        removeCounterSignalSources(channels);
}

// Lowers the listed channel count to the reported one, never raises it, then removes the entries
// numbered from that count upwards. With 8 AI channels listed and a count of 2, the text becomes
// "2", AI0 and AI1 stay and AI2 to AI7 go. With a count of 16 the text stays "8". True means the
// arguments were usable, not that anything was removed.
bool QorinBoard::trimChannelType(const std::string& type, int32_t* count, pugi::xml_node features,
                                 pugi::xml_node channels)
{
    using namespace board_property_doc_detail;
    if (type.empty() || !features || !channels || count == nullptr)
        return false;
    if (pugi::xml_node declared = features.first_element_by_path((type + "/Channels").c_str())) {
        // Throws boost::bad_lexical_cast when the listed text is not a number.
        const auto listed = boost::lexical_cast<uint32_t>(declared.text().get());
        // Widened to 64 bits because a 32-bit comparison of signed with unsigned would turn a
        // negative count into a huge one.
        if (static_cast<int64_t>(*count) < static_cast<int64_t>(listed)) {
            // A board with a real EEPROM always has its first UART; detected ones stay.
            if (type == "UART" && baseEeprom_.getSource() != E2PromSourceSafeDefault)
                *count = std::max(*count, 1);
            declared.text().set(std::to_string(*count).c_str());
        }
    }
    const int32_t limit = *count;
    removeChildrenIf(channels, [&type, limit](const std::string& name) {
        std::string entryType;
        std::string digits;
        // The type is compared as a whole, so trimming "CAN" leaves "CANFD0" alone and trimming
        // "CNT" leaves "BoardCNT0" alone.
        if (!splitChannelEntryName(name, entryType, digits) || entryType != type)
            return false;
        int number = 0;
        // A number that does not fit an int lies above every possible limit, so its entry goes
        // too.
        return !channelNumber(digits, number) || number >= limit;
    });
    return true;
}

bool QorinBoard::splitChannelEntryName(const std::string& name, std::string& type, std::string& digits)
{
    std::smatch parts;
    // On a mismatch both output texts keep what they held.
    if (!std::regex_match(name, parts, board_property_doc_detail::channelEntryName()))
        return false;
    type = parts[1].str();
    digits = parts[2].str();
    return true;
}

// Acts only on a reported count of zero; for other counts it answers false and changes nothing.
// The DI and DIO texts, where present, become "0", and since each parsed number is at least 0,
// every channel entry whose name starts with "Discret" is removed.
bool QorinBoard::trimDiscret(int32_t count, pugi::xml_node features, pugi::xml_node channels)
{
    using namespace board_property_doc_detail;
    const pugi::xml_node discret = features.child("Discret");
    if (count != 0 || !discret)
        return false;
    for (const char* name : {"DI", "DIO"}) {
        if (pugi::xml_node child = discret.child(name))
            child.text().set(std::to_string(count).c_str());
    }
    removeChildrenIf(channels, [count](const std::string& name) {
        if (!startsWith(name, "Discret"))
            return false;
        const std::string rest = name.substr(7);
        int number = 0;
        // The digit check comes first because std::stoi would also accept a sign or leading
        // blanks.
        const bool decimal = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos &&
                             channelNumber(rest, number);
        return !decimal || number >= count;
    });
    return true;
}

bool QorinBoard::removeCounterSignalSources(pugi::xml_node element)
{
    if (!element)
        return false;
    board_property_doc_detail::removeChildrenIf(element, [](const std::string& name) {
        return board_property_doc_detail::startsWith(name, "CounterSignalSources");
    });
    return true;
}

void QorinBoard::savePropertyDoc() const
{
    if (!propertyDoc_)
        return;
    std::string directory;
    if (uni::getSystemXmlDirectory(directory) != 0)
        return;
    // A copy for inspection only: a failed save changes nothing.
    xpugi::saveToFile(static_cast<const pugi::xml_node&>(*propertyDoc_),
                      fmt::format("{}/Board{}_Properties.XML", directory, boardNo_), true);
}

// Replaces the property tree with one read from the document and then refreshes the record's
// tables that derive from it. Without a document root it answers -1 and leaves the present tree
// and tables alone. Otherwise the reader's code is returned unchanged; its sign only selects the
// log level.
int32_t QorinBoard::processXMLProperties()
{
    if (!propertyDoc_ || !propertyDoc_->document_element()) {
        QORIN_LOG_ERROR("Board does not have a valid Property.XML int m_board_id = {},", boardNo_);
        return -1;
    }
    QORIN_LOG_DEBUG("Adding new Board to Config-Structure:  int m_board_id = {},", boardNo_);
    // Empties the old tree itself, so that another holder of it does not go on reading outdated
    // properties.
    if (properties_)
        properties_->clear();
    properties_ = std::make_shared<Prop::Board>(boardNo_);
    // The reader comes from the installed module table; without one this call throws
    // std::bad_function_call.
    const int32_t result = boardModules().processBoardProp(propertyDoc_->document_element(), *properties_);
    if (result < 0)
        QORIN_LOG_WARNING("{} int m_board_id = {},", LookupErrorConstantText(result), boardNo_);
    else if (result > 0)
        QORIN_LOG_ERROR("{} int m_board_id = {},", LookupErrorConstantText(result), boardNo_);
    // Both updates run whatever the result was, so the tables follow the new tree even when
    // reading it failed part way.
    updateTriggerLevelDefaults();
    updateSharedChannelTables();
    return result;
}

void QorinBoard::updateTriggerLevelDefaults()
{
    using board_property_doc_detail::kTriggerLevelUnset;
    if (record_ == nullptr || !properties_)
        return;
    // Names that the new tree no longer has must not survive from the previous one.
    record_->m_trigger_levels.clear();
    // The counter signal sources of the channel properties beside the board-level groups.
    for (const ModeMap* sources : {&*properties_->getBoardLevel(), &properties_->getSignalSources()->getModes()}) {
        for (const auto& [name, group] : *sources) {
            // Each group gets an entry, even with neither property. A name found in both maps ends
            // with the levels of the signal sources, which come second. A group with only the
            // threshold property gets 87.5 and kTriggerLevelUnset.
            QorinTriggerLevel& level = record_->m_trigger_levels[name];
            level.first = group.getProperties().count(triggerlevelprop::Threshold) != 0 ? 87.5F : kTriggerLevelUnset;
            level.second = group.getProperties().count(triggerlevelprop::ReTrigger) != 0 ? 62.5F : kTriggerLevelUnset;
        }
    }
}

void QorinBoard::updateSharedChannelTables()
{
    if (record_ == nullptr || !properties_)
        return;
    record_->m_const_sources.clear();
    record_->m_function_generators.clear();
    const ModeMap& shared = *properties_->getAttributes();
    if (const auto constants = shared.find("SourceChannel_A_CONST"); constants != shared.end()) {
        for (const auto& [name, property] : constants->second.getProperties()) {
            // A constant without a default element gets no entry, rather than one with an invented
            // value.
            if (const IDElement* element = prop_util::getDefaultElement(&property))
                record_->m_const_sources[name] = static_cast<int32_t>(element->getValue().toDW());
        }
    }
    if (const auto generators = shared.find("FGenProperties"); generators != shared.end()) {
        for (const auto& entry : generators->second.getProperties())
            record_->m_function_generators[entry.first] = QorinFunctionGenerator {};
    }
}

// Takes over names, board type, FPGA type and initialisation list. A name or archetype element
// that is absent leaves its member as it was; without a base board setup the FPGA type and the
// list stay untouched as well.
void QorinBoard::setupFromPropertyDoc()
{
    if (!propertyDoc_)
        return;
    const pugi::xml_node root = propertyDoc_->document_element();
    if (const pugi::xml_node name = root.first_element_by_path("Key2Name/KEY/DisplayName"))
        displayName_ = name.text().get();
    if (const pugi::xml_node name = root.first_element_by_path("Key2Name/KEY/InternalId/InternalName"))
        internalName_ = name.text().get();
    if (const pugi::xml_node archetype = root.first_element_by_path("Key2Name/KEY/InternalId/Archetype"))
        boardType_ = boardTypeFromString(archetype.text().get());
    const pugi::xml_node base = getBaseBoardSetup();
    if (!base)
        return;
    const FpgaType fpga = board_property_doc_detail::fpgaTypeOf(base.child("FpgaType").text().get());
    // Assigned only when the kind differs, so a variant that already holds this kind is not
    // replaced.
    if (fpga.index() != fpgaType_.index())
        fpgaType_ = fpga;
    IfBoardInitFunctions* functions = board_standins_detail::initFunctions.find();
    for (const pugi::xpath_node& selected : base.select_nodes("InitSequence/Function")) {
        const std::string name = selected.node().attribute("Name").value();
        std::function<int32_t(int)> function;
        if (functions != nullptr)
            function = functions->getInitFunc(name);
        // Entries keep the document's order, in which runInitSequence() calls them. One without a
        // function is still listed, and the sequence throws boost::bad_function_call on reaching
        // it.
        initList_.push_back({name, boardNo_, std::move(function)});
    }
}

pugi::xml_node QorinBoard::getBaseBoardSetup() const
{
    // The node is a handle into propertyDoc_ and must not be used after that document is rebuilt.
    // It is null when the document or the element is absent.
    return propertyDoc_ ? propertyDoc_->document_element().first_element_by_path("BoardSetup/BaseBoard")
                        : pugi::xml_node {};
}

pugi::xml_node QorinBoard::getConBoardSetup() const
{
    return propertyDoc_ ? propertyDoc_->document_element().first_element_by_path("BoardSetup/ConBoard")
                        : pugi::xml_node {};
}

std::string QorinBoard::getSlotNoText() const
{
    const pugi::xml_node slot =
        propertyDoc_ ? propertyDoc_->document_element().first_element_by_path("SystemInfo/SlotNo") : pugi::xml_node {};
    // The fallback stands for an absent document or element; an element that is present but empty
    // gives an empty text.
    return slot ? std::string(slot.text().get()) : std::string("SlotNo Failed");
}

int QorinBoard::getAiChannelCount() const
{
    const pugi::xml_node channels = propertyDoc_
                                        ? propertyDoc_->document_element().first_element_by_path("BoardFeatures/AI/Channels")
                                        : pugi::xml_node {};
    // Reads the count after trimming, so it can be lower than the listing's. Text that is not a
    // number throws boost::bad_lexical_cast.
    return channels ? boost::lexical_cast<int>(channels.text().get()) : 0;
}

bool QorinBoard::hasChannelModuleSupport() const
{
    return propertyDoc_ && board_property_doc_detail::isTrueText(
                               propertyDoc_->document_element().first_element_by_path("BoardFeatures/ChannelModuleSupport"));
}

bool QorinBoard::hasCustomBaseClockSupport() const
{
    return propertyDoc_ &&
           board_property_doc_detail::isTrueText(
               propertyDoc_->document_element().first_element_by_path("BoardFeatures/CustomBaseClockSupport"));
}
