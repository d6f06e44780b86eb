/*
 * Takes a board from its device record through opening to closing, and answers for its documents,
 * scan descriptors and sample values in between. Opening builds the property document, derives the
 * identity and resources from it, then runs identification passes that regenerate the document
 * with what they learned. Closing undoes this in an order that matters, since some steps still
 * need the device record. The board number outlives a close so that the record can be found again.
 * Accessors cope with a missing record or document by answering zero, null or an empty node.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/model/result_codes/api_error_code.h"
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

// The property and merged-listing documents start as null on purpose: open takes a property
// document that exists as the sign of an open board. The CAN proxy is made once and kept for the
// life of the board; only the backend behind it changes.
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

// The order is fixed: the document gives the board type, the simulator and resources are set up
// for that type, and the passes use those resources. The return value is the open result as the
// last step left it.
int32_t QorinBoard::open()
{
    // Close forgot the record; the board number it kept names it again.
    if (record_ == nullptr && bound_)
        record_ = deviceRecord(boardNo_);
    // The board manager's empty board stands for a number that names no board.
    if (record_ == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // The property document marks an open board: a second open answers what the first left.
    if (propertyDoc_)
        return openResult_;
    if (IfBoardDocuments* documents = board_standins_detail::documents.find())
        documents->loadBoardListing();
    // detectConnectionBox appends, so a box found by an earlier open would otherwise be listed
    // twice.
    peripherals_.clear();
    rebuildPropertyDocument();
    setupFromPropertyDoc();
    // Every mode has the simulator: its board of this number follows the real one, with the
    // registers of its board type (filter coefficients among them).
    deviceBackend(DEV_BACKEND_SIMULATOR).resetSimulatedBoard(boardNo_);
    setupBoardResources();
    // Only a positive result stops here, with the resources already set up; 0 and negative results
    // go on to the passes.
    if (openResult_ > 0)
        return openResult_;

    // Each pass that learns something new regenerates the document with it.
    const auto rebuild = [this]() {
        // Both documents go before the new ones are generated. Identity, backends and scan
        // descriptors are not set up again, so they stay as the first document defined them.
        releaseDocuments();
        rebuildPropertyDocument();
    };
    if (hasChannelModuleSupport()) {
        const auto [result, configured] = buildModularChannelConfig();
        openResult_ = result;
        if (configured)
            rebuild();
    }
    // Rebuilds even when the version could not be read, so the new document is generated with -1
    // in the record.
    if (hasMcuAccess()) {
        readMcuFirmwareVersion();
        rebuild();
    }
    // The test comes first so that the hardware is asked only on boards that use a box.
    if (usesConnectionBox() && detectConnectionBox())
        rebuild();
    if (hasCustomBaseClockSupport())
        rebuild();
    return openResult_;
}

// Starts with the backends, then detaches the CAN proxy under all CAN locks so that no CAN export
// sees it half cleared. boardNo_ and bound_ are left alone, because open needs them to find the
// record again.
void QorinBoard::close()
{
    backends_->reset();
    {
        qorin::AllCanLocks canLocks;
        canProxy_->clearBackend();
    }
    acqBuffers_.clear();
    openResult_ = 0;
    // While the record is bound the budget keeps the board's current sample rate.
    for (int n = 0; n < static_cast<int>(sampleCounts_.size()); ++n)
        resetSampleCount(n, 0);
    record_ = nullptr;

    // Emptying in place keeps the document objects, so whoever shares a pointer sees an empty
    // document. Node handles taken from them earlier are no longer valid.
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

    // These handles point into the EEPROM documents cleared below, and a pugixml handle does not
    // keep its document alive.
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
        // Only the count drops to 0; the storage stays because its address may have been handed
        // out.
        std::lock_guard lock(actSampleMutex_);
        actSampleCount_ = 0;
    }
    boardType_ = TAT_UNKNOWN;
}

// Drops the pointers themselves, where close empties most documents in place. open tests the
// property document for null, so this is what makes it build a new one.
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

// Returns a full copy, unaffected by later changes to the table. A number outside the table,
// negative ones included, throws std::out_of_range.
QorinDeviceRecord QorinBoard::snapshotDeviceRecord(int boardNo)
{
    return deviceTable().records.at(static_cast<size_t>(boardNo));
}

// Writes back only what ties the record to its driver and device; the other fields keep their
// fresh values. A real board also keeps the fresh board type and feature bits, while a simulated
// one gets them from the snapshot.
void QorinBoard::restoreDeviceIdentity(int boardNo, const QorinDeviceRecord& snapshot)
{
    QorinDeviceRecord& record = deviceTable().records.at(static_cast<size_t>(boardNo));
    record.DrvHandle = snapshot.DrvHandle;
    std::memcpy(record.m_driver_name, snapshot.m_driver_name, sizeof record.m_driver_name);
    record.m_device_no = snapshot.m_device_no;
    record.m_acq_prop_used = snapshot.m_acq_prop_used;
    record.m_board_info = snapshot.m_board_info;
    if (isSimulatedBoard(boardNo)) {
        record.m_board_type = snapshot.m_board_type;
        record.m_feature_bits = snapshot.m_feature_bits;
        // -1 is copied unchanged; other values are passed through featureBits together with the
        // board type.
        if (snapshot.m_feature_bits != -1) {
            record.m_feature_bits = static_cast<int32_t>(boardModules().featureBits(
                static_cast<uint32_t>(snapshot.m_board_type), static_cast<uint32_t>(snapshot.m_feature_bits)));
        }
    }
}

const QorinDeviceRecord& QorinBoard::fields() const
{
    static const QorinDeviceRecord none {};
    return record_ != nullptr ? *record_ : none;
}

int32_t QorinBoard::getChannelCount(int type) const
{
    const QorinChannelCounts& counts = fields().m_channel_counts;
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

// Points into the device record itself, so a write through it changes the device table.
QorinSampleRateEntry* QorinBoard::getSampleRateEntry(int n) const
{
    if (record_ == nullptr || n < 0 || static_cast<size_t>(n) >= record_->m_sample_rates.size())
        return nullptr;
    return &record_->m_sample_rates[static_cast<size_t>(n)];
}

// The device layer reports success as a nonzero code, so its answer is translated and must not be
// passed on as an API result.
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

// For channel 3 the data ends up below "AI3". Only the children are copied, not the name or
// attributes of the element given. It must not be the stored node itself, whose children are
// removed before the copying starts.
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

// Answers the first child of the document's root, not the root; empty as well when the writer
// added nothing.
pugi::xml_node QorinBoard::getApiInfoDocRoot() const
{
    return apiInfoDoc_ ? apiInfoDoc_->document_element().first_child() : pugi::xml_node {};
}

// The member is set only after the writer returns, so during the call getApiInfoDocRoot still
// answers an empty node.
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

// A missing descriptor and an unknown name both answer the static vector, so the returned
// reference has storage behind it.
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

// The map entry is taken by reference, so the new cache is stored in it and later calls for the
// port share that object until close clears the map.
std::shared_ptr<teds::TEDSHWCache> QorinBoard::getTedsChain(int port)
{
    auto& cache = tedsCaches_[port];
    if (!cache)
        cache = std::make_shared<teds::TEDSHWCache>();
    return cache;
}

// Looks up with find, which adds no entry for a channel without a selector.
std::string QorinBoard::getTedsChainSelector(int channel) const
{
    const auto found = tedsChainSelectors_.find(channel);
    return found != tedsChainSelectors_.end() ? found->second : std::string {};
}

uint32_t QorinBoard::getActSampleValueCount() const
{
    std::lock_guard lock(actSampleMutex_);
    return actSampleCount_;
}

// The lock covers fetching the address, not later reads through it. Take the length from
// getActSampleValueCount, since the storage may be longer than the valid part.
const uint32_t* QorinBoard::getActSampleValues() const
{
    std::lock_guard lock(actSampleMutex_);
    return actSampleStorage_.data();
}

void QorinBoard::sizeActSampleValues()
{
    const auto polling = backends_ != nullptr ? backends_->getPolling() : nullptr;
    const auto [start, end] = polling != nullptr ? polling->getValueRegisterRange() : std::pair<uint32_t, uint32_t> {0, 0};
    // A range from 0x200 to 0x240 gives 0x40 / 4 = 16 entries. The comparison keeps an empty or
    // reversed range from wrapping to a huge unsigned count.
    const uint32_t count = end > start ? (end - start) / 4 : 0;
    std::lock_guard lock(actSampleMutex_);
    if (count > actSampleStorage_.size()) {
        // A larger array moves; the old one stays alive for addresses already handed out.
        std::vector<uint32_t> grown(count);
        // Moving a vector hands over its heap block unchanged, so old addresses keep working,
        // though they no longer receive new values. The new array is allocated first, so a failed
        // allocation leaves the current one in place.
        retiredActSampleStorage_.push_back(std::move(actSampleStorage_));
        actSampleStorage_ = std::move(grown);
    }
    // Clears the whole storage, not just the valid part: going from 16 entries to 8 keeps the
    // array, zeroes all 16 and sets the count to 8.
    std::fill(actSampleStorage_.begin(), actSampleStorage_.end(), 0U);
    actSampleCount_ = count;
}

