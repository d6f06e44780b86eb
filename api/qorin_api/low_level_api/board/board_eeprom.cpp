// The board's EEPROM side: the access backend of its EEPROM manager, reading the image into
// the base and self-calibration documents and writing them back, the calibration nodes, the
// compact system's fix-ups and the serial numbers.

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_avalon_flash.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "uni/api_support/conversion.h"

#include <filesystem>

namespace board_eeprom_detail {

uint32_t hexOrDecimal(const char* text)
{
    uint32_t value = 0;
    uni::parseHexOrDecimal32(text, value, 0);
    return value;
}

// The counters and header of the board's own manager besides its interface.
E2PromMgrCommon* managerImage(const std::shared_ptr<IfE2PromMgr>& mgr)
{
    return dynamic_cast<E2PromMgrCommon*>(mgr.get());
}

bool isAvalonFlashType(uint32_t type)
{
    return type == 0x8200000B || type == 0x8200000C || type == 0x8200000D;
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
uint32_t selfCalFeatureSet(const XmlDocumentPtr& doc)
{
    return hexOrDecimal(doc->document_element().first_element_by_path("BoardInfo/SelfCal/FeatureSet").text().get());
}

} // namespace board_eeprom_detail

void QorinBoard::createE2PromMgr()
{
    using board_eeprom_detail::isAvalonFlashType;
    auto mgr = std::dynamic_pointer_cast<E2PromMgrBaseE2Prom>(e2promMgr_);
    if (!mgr)
        mgr = std::make_shared<E2PromMgrBaseE2Prom>();
    const std::shared_ptr<IfE2PromAccess> current = mgr->getAccess();
    const uint32_t type = record_ != nullptr ? static_cast<uint32_t>(record_->m_board_type) : 0;
    const bool simulated = simulationActive.load();
    std::shared_ptr<IfE2PromAccess> access;
    if (type == static_cast<uint32_t>(kTirvoBaseModel)) {
        if (simulated && std::dynamic_pointer_cast<E2PromAccess_Sim>(current))
            access = current;
        else if (!simulated && std::dynamic_pointer_cast<E2PromAccess_File>(current))
            access = current;
        else if (simulated)
            access = std::make_shared<E2PromAccess_Sim>();
        else {
            std::string directory;
            uni::getPersistenceDirectory(directory);
            const std::string file = (std::filesystem::path(directory) / ("eeprom" + std::to_string(boardNo_))).string();
            access = std::make_shared<E2PromAccess_File>(boardNo_, file);
        }
    } else if (isAvalonFlashType(type)) {
        access = current ? current : std::make_shared<E2PromAccess_AvalonFlash>(boardNo_);
    } else {
        access = std::make_shared<E2PromAccess_24LCXX>();
    }
    mgr->init(static_cast<unsigned>(boardNo_), access);
    e2promMgr_ = std::move(mgr);
}

int32_t QorinBoard::readEeprom()
{
    if (!e2promMgr_)
        return ERR_INTERNAL_ERROR;
    const bool read = e2promMgr_->readE2Prom();
    e2promErrors_.addReadErrors(static_cast<uint32_t>(e2promMgr_->getAccessRetryCount()));
    if (!read)
        return ERROR_E2PROM_I2C_ERROR;
    if (!e2promMgr_->unzipRawStreams())
        return ERR_INTERNAL_ERROR;
    E2PromXMLDataMgrBaseE2Prom data;
    if (!data.init(e2promMgr_) || !data.readDocuments())
        return ERR_INTERNAL_ERROR;
    const XmlDocumentPtr base = data.getBaseDocument();
    const XmlDocumentPtr selfCal = data.getSelfCalDocument();
    setBaseEepromXml(base, E2PromSourceE2Prom);
    setSelfCalEepromXml(selfCal, E2PromSourceE2Prom);
    return 0;
}

bool QorinBoard::isBaseEepromXmlWritable() const
{
    switch (baseEeprom_.getSource()) {
    case E2PromSourceDefault:
    case E2PromSourceE2Prom:
        return true;
    case E2PromSourceSimulation:
        return simulationActive.load();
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

int32_t QorinBoard::writeEepromStreams(bool all)
{
    // Safe defaults, and simulated documents on real hardware, never reach a board.
    if (!isBaseEepromXmlWritable())
        return 0;
    E2PromMgrCommon* image = board_eeprom_detail::managerImage(e2promMgr_);
    if (image == nullptr)
        return ERR_INTERNAL_ERROR;
    E2PromXMLDataMgrBaseE2Prom data;
    data.init(e2promMgr_);
    const uint8_t layout = e2promMgr_->getHeaderVersion();
    // A failure leaves the image with the layout it had.
    const auto refuse = [&data, layout]() {
        data.selectProcessor(layout);
        return ERR_INTERNAL_ERROR;
    };
    if (!data.selectProcessor(data.getLatestVersion()))
        return ERR_INTERNAL_ERROR;
    if (!data.setBaseDocument(baseEeprom_.getDocumentWithoutSource()))
        return refuse();
    if (selfCalEeprom_.getDocument() && !data.setSelfCalDocument(selfCalEeprom_.getDocumentWithoutSource()))
        return refuse();
    image->setSerialNumber(getBaseSerialNumber());
    bool written = false;
    if (all || layout != 2) {
        if (!data.composeAllStreams() || !e2promMgr_->zipToRawStreams())
            return refuse();
        written = image->writeE2Prom();
    } else {
        // Only the self-calibration stream of an image of the newest layout.
        if (!data.composeStream(1) || !e2promMgr_->zipToRawStreams(1))
            return refuse();
        written = e2promMgr_->writeStream(1);
    }
    e2promErrors_.addWriteErrors(static_cast<uint32_t>(image->getAccessRetryCount()));
    return written ? 0 : ERR_INTERNAL_ERROR;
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
    const bool large = (board_eeprom_detail::selfCalFeatureSet(selfCal) & 0x10000000U) != 0;
    const char* model = large ? "PELTRA-1500" : "PELTRA-310";
    const char* code = large ? "40000100" : "40000000";
    pugi::xml_node name = ident.child("EncName");
    if (std::string_view(name.text().get()) == code)
        return false;
    if (!name)
        name = ident.append_child("EncName");
    pugi::xml_attribute attribute = ident.attribute("Name");
    if (!attribute)
        attribute = ident.append_attribute("Name");
    attribute.set_value(model);
    name.text().set(code);
    return true;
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
    return (board_eeprom_detail::selfCalFeatureSet(selfCal) & ~mask) == 0;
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
    const E2PromMgrCommon* image = board_eeprom_detail::managerImage(e2promMgr_);
    return image != nullptr ? image->getBytesRead() : 0;
}

uint64_t QorinBoard::getEepromCapacity() const
{
    const E2PromMgrCommon* image = board_eeprom_detail::managerImage(e2promMgr_);
    return image != nullptr ? image->getCapacity() : 0;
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
    if (simulationActive.load())
        return board_eeprom_detail::kSimulatedSerial;
    return e2promMgr_ ? e2promMgr_->getSerialNumber() : std::string {};
}

std::string QorinBoard::getHeaderSerial() const
{
    return simulationActive.load() ? std::string(board_eeprom_detail::kSimulatedSerial) : headerSerial_;
}

