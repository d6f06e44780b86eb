// The board's EEPROM side: its EEPROM manager (whose image the EEPROM module reads and
// writes), the base and self-calibration documents and whether they may be written back, the
// calibration nodes, the compact system's fix-ups and the serial numbers.

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/model/eeprom/if_e2prom_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/api_support/conversion.h"

#include <stdexcept>

namespace board_eeprom_detail {

uint32_t hexOrDecimal(const char* text)
{
    uint32_t value = 0;
    uni::parseHexOrDecimal32(text, value, 0);
    return value;
}

// The EEPROM module, which holds the image work; std::runtime_error while it is not installed.
std::shared_ptr<IfBoardEepromImage> eepromImage()
{
    std::shared_ptr<IfBoardEepromImage> image = boardModules().eepromImage;
    if (!image)
        throw std::runtime_error("Singleton not instantiated");
    return image;
}

constexpr char kSimulatedSerial[] = "12345678";

// A null document empties the holder.
void store(E2PromXML& holder, XmlDocumentPtr doc, int32_t source)
{
    if (doc)
        holder.set(std::move(doc), source);
    else
        holder.clear();
}

std::string serialNumberOf(const XmlDocumentPtr& doc)
{
    if (!doc)
        return {};
    return doc->document_element().child("BoardInfo").child("SerialNumber").text().as_string();
}

// The board feature set of a self-calibration document ("BoardInfo/SelfCal/FeatureSet").
uint32_t selfCalFeatureSet(const pugi::xml_document& doc)
{
    return hexOrDecimal(doc.document_element().first_element_by_path("BoardInfo/SelfCal/FeatureSet").text().get());
}

constexpr uint32_t kLargeCompactSystemBit = 0x10000000U;

} // namespace board_eeprom_detail

void QorinBoard::createE2PromMgr()
{
    board_eeprom_detail::eepromImage()->createManager(*this);
}

int32_t QorinBoard::readEeprom()
{
    if (!e2promMgr_)
        return ERR_INTERNAL_ERROR;
    return board_eeprom_detail::eepromImage()->read(*this);
}

bool QorinBoard::isBaseEepromXmlWritable() const
{
    switch (baseEeprom_.getSource()) {
    case E2PromSourceDefault:
    case E2PromSourceE2Prom:
        return true;
    case E2PromSourceSimulation:
        return isSimulatedBoard(boardNo_);
    default:
        return false;
    }
}

int32_t QorinBoard::writeBaseEeprom()
{
    return writeEepromStreams(true);
}

int32_t QorinBoard::writeSelfCalEeprom(bool full)
{
    return writeEepromStreams(full);
}

int32_t QorinBoard::writeBaseEeprom(XmlDocumentPtr base)
{
    if (!e2promMgr_ || !base)
        return ERR_INTERNAL_ERROR;
    E2PromXML written;
    written.set(std::move(base), E2PromSourceE2Prom);
    const int32_t result = board_eeprom_detail::eepromImage()->write(*this, written.getDocumentWithoutSource(), true);
    if (result != 0)
        return result;
    setBaseEepromXml(written.getDocument(), E2PromSourceE2Prom);
    if (selfCalEeprom_.getDocument())
        setSelfCalEepromXml(getSelfCalEepromXmlHandle(), E2PromSourceE2Prom);
    return 0;
}

int32_t QorinBoard::writeEepromStreams(bool all)
{
    // Safe defaults, and simulated documents on real hardware, never reach a board.
    if (!isBaseEepromXmlWritable())
        return 0;
    if (!e2promMgr_)
        return ERR_INTERNAL_ERROR;
    return board_eeprom_detail::eepromImage()->write(*this, getBaseEepromXmlHandle(), all);
}

bool QorinBoard::fixEncIdentData()
{
    if (boardType_ != TAT_PELTRA)
        return false;
    const XmlDocumentPtr base = baseEeprom_.getDocument();
    const XmlDocumentPtr selfCal = selfCalEeprom_.getDocument();
    if (!base)
        return false;
    pugi::xml_node ident = base->document_element().find_node(
        [](const pugi::xml_node& node) { return std::string_view(node.name()) == "EncIdentData"; });
    // Without its self-calibration document the model cannot be told: nothing changes.
    if (!ident || !selfCal)
        return false;
    const CompactEnclosureModel model = compactEnclosureModel(*selfCal);
    pugi::xml_node name = ident.child("EncName");
    if (std::string_view(name.text().get()) == model.code)
        return false;
    if (!name)
        name = ident.append_child("EncName");
    pugi::xml_attribute attribute = ident.attribute("Name");
    if (!attribute)
        attribute = ident.append_attribute("Name");
    attribute.set_value(model.name);
    name.text().set(model.code);
    return true;
}

QorinBoard::CompactEnclosureModel QorinBoard::compactEnclosureModel(const pugi::xml_document& selfCal)
{
    if ((board_eeprom_detail::selfCalFeatureSet(selfCal) & board_eeprom_detail::kLargeCompactSystemBit) != 0)
        return {"PELTRA-1500", "40000100"};
    return {"PELTRA-310", "40000000"};
}

bool QorinBoard::isSelfCalFeatureSetSupported() const
{
    const XmlDocumentPtr selfCal = selfCalEeprom_.getDocument();
    if (!selfCal)
        return true;
    unsigned long mask = 0;
    if (propertyDoc_) {
        for (const pugi::xpath_node& item :
             propertyDoc_->document_element().select_nodes("BoardInfo/FeatureList/FeatureItem")) {
            unsigned long value = 0;
            uni::parseHexUInt64(item.node().attribute("Mask").value(), value, 0);
            mask |= value;
        }
    }
    if (mask == 0)
        return true;
    return (board_eeprom_detail::selfCalFeatureSet(*selfCal) & ~mask) == 0;
}

void QorinBoard::setBaseEepromXml(XmlDocumentPtr doc, int32_t source)
{
    board_eeprom_detail::store(baseEeprom_, std::move(doc), source);
    calNode_ = pugi::xml_node();
    selfCalNode_ = pugi::xml_node();
}

void QorinBoard::setSelfCalEepromXml(XmlDocumentPtr doc, int32_t source)
{
    board_eeprom_detail::store(selfCalEeprom_, std::move(doc), source);
    selfCalNode_ = pugi::xml_node();
    if (propertyDoc_)
        selectCalNodes();
}

void QorinBoard::selectCalNodes()
{
    const XmlDocumentPtr base = baseEeprom_.getDocument();
    const XmlDocumentPtr selfCal = selfCalEeprom_.getDocument();
    calNode_ = base ? selectCalNode("BaseCal", base) : pugi::xml_node();
    selfCalNode_ = selfCal ? selectCalNode("SelfCal", selfCal) : pugi::xml_node();
}

pugi::xml_node QorinBoard::selectCalNode(const std::string& name, const XmlDocumentPtr& doc) const
{
    using board_eeprom_detail::hexOrDecimal;
    if (!doc)
        return {};
    pugi::xpath_node_set matches;
    try {
        matches = doc->document_element().select_nodes(name.c_str());
    } catch (const pugi::xpath_exception&) {
        return {};
    }
    if (matches.empty())
        return {};
    if (matches.size() == 1)
        return matches.first().node();
    if (!propertyDoc_)
        return {};
    const uint32_t featureSet = hexOrDecimal(
        propertyDoc_->document_element().first_element_by_path("BoardInfo/BaseBoard/SelfCal/FeatureSet").text().get());
    for (const pugi::xpath_node& match : matches) {
        const pugi::xml_node node = match.node();
        const uint32_t set = hexOrDecimal(node.attribute("FeatureSet").value());
        const uint32_t mask = hexOrDecimal(node.attribute("FeatureMask").value());
        if (((set ^ featureSet) & mask) == 0)
            return node;
    }
    return {};
}

int QorinBoard::getEepromLayoutVersion() const
{
    return e2promMgr_ ? e2promMgr_->getHeaderVersion() : 0;
}

uint64_t QorinBoard::getEepromUsedBytes() const
{
    return e2promMgr_ ? board_eeprom_detail::eepromImage()->usedBytes(*e2promMgr_) : 0;
}

uint64_t QorinBoard::getEepromCapacity() const
{
    return e2promMgr_ ? board_eeprom_detail::eepromImage()->capacity(*e2promMgr_) : 0;
}

void QorinBoard::setConEepromXml(XmlDocumentPtr doc, int32_t source)
{
    board_eeprom_detail::store(conEeprom_, std::move(doc), source);
}

std::string QorinBoard::getBaseSerialNumber() const
{
    return board_eeprom_detail::serialNumberOf(baseEeprom_.getDocument());
}

std::string QorinBoard::getConSerialNumber() const
{
    return board_eeprom_detail::serialNumberOf(conEeprom_.getDocument());
}

std::string QorinBoard::getBaseSerial() const
{
    if (isSimulatedBoard(boardNo_))
        return board_eeprom_detail::kSimulatedSerial;
    return e2promMgr_ ? e2promMgr_->getSerialNumber() : std::string {};
}

std::string QorinBoard::getHeaderSerial() const
{
    return isSimulatedBoard(boardNo_) ? std::string(board_eeprom_detail::kSimulatedSerial) : headerSerial_;
}

