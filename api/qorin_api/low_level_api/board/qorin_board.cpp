#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"
#include "qorin_api/top_level_api/quirks/feature_bit_handler.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/scandescriptor/src/scan_descriptor_factory.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_read.h"
#include "uni/api_support/conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace qorin_board_detail {

XmlDocumentPtr newDocument()
{
    return std::make_shared<pugi::xml_document>();
}

// Empties a document in place; a null pointer stays null.
void emptyDocument(const XmlDocumentPtr& doc)
{
    if (doc)
        doc->reset();
}

} // namespace qorin_board_detail

using qorin_board_detail::emptyDocument;
using qorin_board_detail::newDocument;

QorinBoard::QorinBoard()
    : impl_(std::make_shared<Impl>()),
      backends_(std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>())),
      canProxy_(std::make_shared<can::CANBackendProxy>()),
      configDoc_(newDocument()),
      configResultDoc_(newDocument()),
      tedsDoc_(newDocument())
{
}

QorinBoard::~QorinBoard() = default;

int32_t QorinBoard::open()
{
    // Close forgot the record; the board number it kept names it again.
    if (record_ == nullptr && bound_)
        record_ = deviceRecord(boardNo_);
    // The property document marks an open board: a second open answers what the first left.
    if (propertyDoc_)
        return openResult_;
    DocumentCache::boardListing();
    peripherals_.clear();
    rebuildPropertyDocument();
    scanDescriptors_ = createScanDescriptors(boardType_);
    // Every mode has the simulator: its board of this number follows the real one.
    sim::QorinSystemSim::instance()->resetBoard(boardNo_);
    return openResult_;
}

void QorinBoard::rebuildPropertyDocument()
{
    propertyDoc_.reset();
    IfBoardDocuments* documents = board_standins_detail::documents.find();
    mergedListingDoc_ = documents != nullptr ? documents->mergeBoardListing(boardNo_) : nullptr;
    propertyDoc_ = documents != nullptr ? documents->generateBoardPropertyXml(boardNo_, -1) : nullptr;
    openResult_ = processXMLProperties();
}

int32_t QorinBoard::processXMLProperties()
{
    if (!propertyDoc_ || !propertyDoc_->document_element()) {
        QORIN_LOG_ERROR("Board does not have a valid Property.XML int m_board_id = {},", boardNo_);
        return -1;
    }
    QORIN_LOG_DEBUG("Adding new Board to Config-Structure:  int m_board_id = {},", boardNo_);
    properties_ = std::make_shared<Prop::Board>(boardNo_);
    const int32_t result = ProcessBoardProp(propertyDoc_->document_element(), properties_.get());
    if (result < 0)
        QORIN_LOG_WARNING("{} int m_board_id = {},", LookupErrorConstantText(result), boardNo_);
    else if (result > 0)
        QORIN_LOG_ERROR("{} int m_board_id = {},", LookupErrorConstantText(result), boardNo_);
    return result;
}

void QorinBoard::close()
{
    backends_->reset();
    canProxy_->clearTargets();
    acqBuffers_.clear();
    openResult_ = 0;
    bufferEnabled_ = {};
    for (auto& count : sampleCounts_)
        count.store(0);
    record_ = nullptr;

    emptyDocument(propertyDoc_);
    emptyDocument(mergedListingDoc_);
    emptyDocument(configDoc_);
    emptyDocument(configResultDoc_);
    emptyDocument(tedsDoc_);
    // Channels write their TEDS data below this root.
    if (tedsDoc_)
        tedsDoc_->append_child("AITEDSEx");
    apiInfoDoc_.reset();
    channelModuleDoc_.reset();

    calNode_ = {};
    selfCalNode_ = {};
    balanceSlots_.clear();
    selfTest1_.clear();
    selfTest2_.clear();
    for (ChannelSlotTable& table : channelSlots_)
        table.clear();
    baseEeprom_.clear();
    selfCalEeprom_.clear();
    conEeprom_.clear();
    properties_.reset();

    analogRates_ = {};
    initList_.clear();
    peripherals_.clear();
    tedsCaches_.clear();
    tedsChainSelectors_.clear();
    {
        std::lock_guard lock(actSampleMutex_);
        actSampleCount_ = 0;
    }
    boardType_ = TAT_UNKNOWN;
}

void QorinBoard::releaseDocuments()
{
    propertyDoc_.reset();
    mergedListingDoc_.reset();
    apiInfoDoc_.reset();
}

void QorinBoard::failHardwareTest()
{
    openResult_ = ERR_HW_TEST_CRITICAL;
    boardCommands().CmdCloseBoard(boardNo_, 2, 0, 0);
}

QorinDeviceRecord QorinBoard::snapshotDeviceRecord(int boardNo)
{
    return deviceTable().records.at(static_cast<size_t>(boardNo));
}

void QorinBoard::restoreDeviceIdentity(int boardNo, const QorinDeviceRecord& snapshot)
{
    QorinDeviceRecord& record = deviceTable().records.at(static_cast<size_t>(boardNo));
    record.DrvHandle = snapshot.DrvHandle;
    std::memcpy(record.m_driver_name, snapshot.m_driver_name, sizeof record.m_driver_name);
    record.m_device_no = snapshot.m_device_no;
    record.m_acq_prop_used = snapshot.m_acq_prop_used;
    record.m_board_info = snapshot.m_board_info;
    if (simulationActive.load()) {
        record.m_board_type = snapshot.m_board_type;
        record.m_feature_bits = snapshot.m_feature_bits;
        if (snapshot.m_feature_bits != -1) {
            const auto handler = quirks::createFeatureBitHandler(static_cast<uint32_t>(snapshot.m_board_type));
            record.m_feature_bits =
                static_cast<int32_t>(handler->getFeatureBits(static_cast<uint32_t>(snapshot.m_feature_bits)));
        }
    }
}

int32_t QorinBoard::getChannelCount(int type) const
{
    const QorinChannelCounts& counts = record_->m_channel_counts;
    switch (type) {
    case 0:
        return counts.ai;
    case 1:
        return counts.cnt;
    case 2:
        return counts.dio;
    case 3:
        return counts.boardCnt;
    case 4:
        return counts.can;
    case 5:
        return counts.canfd;
    case 6:
        return counts.aref;
    case 7:
        return counts.uart;
    default:
        return 0;
    }
}

QorinSampleRateEntry* QorinBoard::getSampleRateEntry(int n) const
{
    if (n < 0 || static_cast<size_t>(n) >= record_->m_sample_rates.size())
        return nullptr;
    return &record_->m_sample_rates[static_cast<size_t>(n)];
}

int QorinBoard::registerRead(uint32_t bar, uint32_t offset, uint32_t* value) const
{
    return DevRegisterRead(getDeviceHandle(), bar, offset, value) == ApiSuccess ? ERR_NONE : ERR_GET_VALUE;
}

int QorinBoard::registerWrite(uint32_t bar, uint32_t offset, uint32_t value) const
{
    return DevRegisterWrite(getDeviceHandle(), bar, offset, value) == ApiSuccess ? ERR_NONE : ERR_SET_VALUE;
}

pugi::xml_node QorinBoard::findTedsChannelNode(int channel) const
{
    if (!tedsDoc_)
        return {};
    return tedsDoc_->document_element().child(fmt::format("AI{}", channel).c_str());
}

void QorinBoard::storeTedsChannelData(int channel, pugi::xml_node data)
{
    pugi::xml_node root = tedsDoc_->document_element();
    if (!root)
        root = tedsDoc_->append_child("AITEDSEx");
    const std::string name = fmt::format("AI{}", channel);
    pugi::xml_node node = root.child(name.c_str());
    if (!node)
        node = root.append_child(name.c_str());
    while (node.first_child())
        node.remove_child(node.first_child());
    for (pugi::xml_node child : data.children())
        node.append_copy(child);
}

pugi::xml_node QorinBoard::getChannelModuleRoot() const
{
    return channelModuleDoc_ ? channelModuleDoc_->document_element() : pugi::xml_node {};
}

pugi::xml_node QorinBoard::getApiInfoDocRoot() const
{
    return apiInfoDoc_ ? apiInfoDoc_->document_element().first_child() : pugi::xml_node {};
}

pugi::xml_node QorinBoard::buildApiInfoDoc(const std::function<void(pugi::xml_node root)>& writer)
{
    if (apiInfoDoc_)
        return {};
    XmlDocumentPtr doc = newDocument();
    writer(doc->append_child("__API"));
    apiInfoDoc_ = std::move(doc);
    return getApiInfoDocRoot();
}

bool QorinBoard::scanDescriptorContains(int index, const std::string& name) const
{
    const auto& descriptor = scanDescriptors_.at(index);
    return descriptor && descriptor->contains(name);
}

const std::vector<ScanDescriptorData>& QorinBoard::findScanDescriptorEntry(int index, const std::string& name) const
{
    static const std::vector<ScanDescriptorData> empty;
    const auto& descriptor = scanDescriptors_.at(index);
    return descriptor && descriptor->contains(name) ? descriptor->at(name) : empty;
}

int QorinBoard::updateScanDescriptor(int index) const
{
    const auto& descriptor = scanDescriptors_.at(index);
    return descriptor ? descriptor->update(*this) : ERR_INTERNAL_ERROR;
}

uint32_t QorinBoard::getScanDescriptorSize(int index) const
{
    const auto& descriptor = scanDescriptors_.at(index);
    return descriptor ? descriptor->getScanSize() : 0;
}

std::shared_ptr<teds::TEDSHWCache> QorinBoard::getTedsChain(int port)
{
    auto& cache = tedsCaches_[port];
    if (!cache)
        cache = std::make_shared<teds::TEDSHWCache>();
    return cache;
}

std::string QorinBoard::getTedsChainSelector(int channel) const
{
    const auto found = tedsChainSelectors_.find(channel);
    return found != tedsChainSelectors_.end() ? found->second : std::string {};
}

void QorinBoard::setBaseEepromXml(XmlDocumentPtr doc, int32_t source)
{
    if (doc)
        baseEeprom_.set(std::move(doc), source);
    else
        baseEeprom_.clear();
    calNode_ = pugi::xml_node();
    selfCalNode_ = pugi::xml_node();
}

void QorinBoard::setSelfCalEepromXml(XmlDocumentPtr doc, int32_t source)
{
    if (doc)
        selfCalEeprom_.set(std::move(doc), source);
    else
        selfCalEeprom_.clear();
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

namespace board_cal_detail {

uint32_t hexOrDecimal(const char* text)
{
    uint32_t value = 0;
    uni::parseHexOrDecimal32(text, value, 0);
    return value;
}

} // namespace board_cal_detail

pugi::xml_node QorinBoard::selectCalNode(const std::string& name, const XmlDocumentPtr& doc) const
{
    using board_cal_detail::hexOrDecimal;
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

namespace board_cal_detail {

// The counters the board's own manager keeps besides its interface.
const E2PromMgrCommon* managerImage(const std::shared_ptr<IfE2PromMgr>& mgr)
{
    return dynamic_cast<const E2PromMgrCommon*>(mgr.get());
}

} // namespace board_cal_detail

uint64_t QorinBoard::getEepromUsedBytes() const
{
    const E2PromMgrCommon* image = board_cal_detail::managerImage(e2promMgr_);
    return image != nullptr ? image->getBytesRead() : 0;
}

uint64_t QorinBoard::getEepromCapacity() const
{
    const E2PromMgrCommon* image = board_cal_detail::managerImage(e2promMgr_);
    return image != nullptr ? image->getCapacity() : 0;
}

void QorinBoard::setConEepromXml(XmlDocumentPtr doc, int32_t source)
{
    if (doc)
        conEeprom_.set(std::move(doc), source);
    else
        conEeprom_.clear();
}

namespace board_serial_detail {

std::string serialNumberOf(const XmlDocumentPtr& doc)
{
    if (!doc)
        return {};
    return doc->document_element().child("BoardInfo").child("SerialNumber").text().as_string();
}

constexpr char kSimulatedSerial[] = "12345678";

} // namespace board_serial_detail

std::string QorinBoard::getBaseSerialNumber() const
{
    return board_serial_detail::serialNumberOf(baseEeprom_.getDocument());
}

std::string QorinBoard::getConSerialNumber() const
{
    return board_serial_detail::serialNumberOf(conEeprom_.getDocument());
}

std::string QorinBoard::getBaseSerial() const
{
    if (simulationActive.load())
        return board_serial_detail::kSimulatedSerial;
    return e2promMgr_ ? e2promMgr_->getSerialNumber() : std::string {};
}

std::string QorinBoard::getHeaderSerial() const
{
    return simulationActive.load() ? std::string(board_serial_detail::kSimulatedSerial) : headerSerial_;
}

uint32_t QorinBoard::getActSampleValueCount() const
{
    std::lock_guard lock(actSampleMutex_);
    return actSampleCount_;
}

const uint32_t* QorinBoard::getActSampleValues() const
{
    std::lock_guard lock(actSampleMutex_);
    return actSampleStorage_.data();
}

void QorinBoard::sizeActSampleValues()
{
    const auto polling = backends_ != nullptr ? backends_->getPolling() : nullptr;
    const auto [start, end] = polling != nullptr ? polling->actSampleRange() : std::pair<uint32_t, uint32_t> {0, 0};
    const uint32_t count = end > start ? (end - start) / 4 : 0;
    std::lock_guard lock(actSampleMutex_);
    if (count > actSampleStorage_.size()) {
        // A larger array moves; the old one stays alive for addresses already handed out.
        std::vector<uint32_t> grown(count);
        retiredActSampleStorage_.push_back(std::move(actSampleStorage_));
        actSampleStorage_ = std::move(grown);
    }
    std::fill(actSampleStorage_.begin(), actSampleStorage_.end(), 0U);
    actSampleCount_ = count;
}

int QorinBoard::readActSampleValues()
{
    const auto polling = backends_ != nullptr ? backends_->getPolling() : nullptr;
    if (polling == nullptr)
        return ERR_NOT_SUPPORTED_FUNCTION;
    const auto [start, end] = polling->actSampleRange();
    const uint32_t count = end > start ? (end - start) / 4 : 0;
    std::lock_guard lock(actSampleMutex_);
    if (count != actSampleCount_)
        return ERR_INTERNAL_ERROR;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = start + 4 * i;
        uint32_t& entry = actSampleStorage_[i];
        if (!polling->isRegisterActive(offset)) {
            entry = 0;
            continue;
        }
        if (DevRegisterRead(getDeviceHandle(), 1, offset, &entry) != ApiSuccess)
            return ERR_GET_VALUE;
    }
    return 0;
}
