#pragma once

#include "qorin_api/low_level_api/board/acq_buffer_set.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/board_extras.h"
#include "qorin_api/low_level_api/board/board_records.h"
#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/low_level_api/board/if_snx_data.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_access/simulation_info.h"
#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <pugixml.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Prop {
class Board;
}

// One acquisition board: its identity, documents, backends, buffers and the per-channel and
// per-test tables other modules keep for it; bound to its record of the device table.
// No lock of its own: the API mutex serialises calls, and start-up opens each board on one
// thread. Only the sample counts and the free-sample budget change atomically.
class IfE2PromMgr;

class QorinBoard {
public:
    struct Legacy {};
    struct Avalon {};
    struct Lattice_1 {};
    using FpgaType = std::variant<Legacy, Avalon, Lattice_1>;

    QorinBoard();
    ~QorinBoard();
    QorinBoard(const QorinBoard&) = delete;
    QorinBoard& operator=(const QorinBoard&) = delete;

    void bindDevice(int boardNo, QorinDeviceRecord* record)
    {
        boardNo_ = boardNo;
        record_ = record;
        bound_ = true;
    }

    // The open result; a board that already has its property document answers at once. Builds
    // and processes the property document, takes the board's identity from it, creates the
    // resources and runs the identification passes, each of which may rebuild the document.
    // A board never bound to a record (the board manager's empty board): ERR_BOARD_NOT_FOUND.
    int32_t open();
    // Releases backends, buffers and results and forgets the device record; never fails.
    void close();
    // Drops the property, merged-listing and API-information documents so that the next open
    // rebuilds.
    void releaseDocuments();
    // Result ERR_HW_TEST_CRITICAL, then closed through the command path.
    void failHardwareTest();

    void setInitDone(bool done) { initDone_ = done; }
    bool isInitDone() const { return initDone_; }
    // Calls `init` unless the board was initialised once already (then 0); the flag is set
    // unless the result is an error. An empty function throws std::bad_function_call.
    int32_t runInitOnce(const std::function<int32_t()>& init);
    // Runs the initialisation list in order and folds the results (the first failure stays
    // until a later error replaces it). An entry without a function throws
    // boost::bad_function_call and ends the sequence.
    int32_t runInitSequence();

    // Property document (board_property_doc.cpp). Rebuild: merged listing, generated
    // document, trimmed to the channel counts of the device record, calibration nodes, file
    // copy, processing; the processing result becomes the open result.
    void rebuildPropertyDocument();
    // Names, board type, FPGA type and the initialisation list from the property document.
    void setupFromPropertyDoc();
    // 0, -1 without a valid property document, else the code of the document processing.
    int32_t processXMLProperties();
    void trimToChannelCounts();
    // Lowers the "<type>/Channels" count to the device count (a UART count of 0 becomes 1
    // unless the base EEPROM document is a safe default) and removes the channel entries
    // "<type><n>" with n at or above the count. False for an empty name or element. Throws
    // boost::bad_lexical_cast for a count that is not a number.
    bool trimChannelType(const std::string& type, int32_t* count, pugi::xml_node features, pugi::xml_node channels);
    // A channel entry's name "<type><digits>" ("([^0-9]+)(\\d+)" matching the whole name);
    // false for any other name.
    static bool splitChannelEntryName(const std::string& name, std::string& type, std::string& digits);
    // With no digital inputs: the "Discret" counts become 0 and the "Discret" entries go.
    static bool trimDiscret(int32_t count, pugi::xml_node features, pugi::xml_node channels);
    static bool removeCounterSignalSources(pugi::xml_node element);
    // "Board<n>_Properties.XML" in the system XML directory; failures are ignored.
    void savePropertyDoc() const;
    void updateTriggerLevelDefaults();
    void updateSharedChannelTables();
    // Elements of the property document; empty without the document or the element.
    pugi::xml_node getBaseBoardSetup() const;
    pugi::xml_node getConBoardSetup() const;
    // "SystemInfo/SlotNo", or "SlotNo Failed".
    std::string getSlotNoText() const;
    // "BoardFeatures/AI/Channels", 0 when absent; boost::bad_lexical_cast for a non-number.
    int getAiChannelCount() const;
    bool hasChannelModuleSupport() const;
    bool hasCustomBaseClockSupport() const;

    // Resources and identification passes (board_resources.cpp).
    // Backends, scan descriptors of the board type, CAN and UART DMA modes, the actual-value
    // image, the MCU access and the AI hardware information; the board is opened through the
    // command path for it when it is not open, and closed again.
    void setupBoardResources();
    // The MCU firmware version into the device record; -1 when it cannot be read.
    void readMcuFirmwareVersion();
    bool hasMcuAccess() const;
    // A "Teds_KM43D" board with firmware above 0x188C, or any such board in simulation.
    bool usesConnectionBox() const;
    // Whether a connection box answered; it is then added to the peripheral devices.
    bool detectConnectionBox();
    // The connection box's detection with the LED on or off, for boards that use one; 0.
    int attachConnectionBox();
    int detachConnectionBox();
    // "{:04x}" of the device record's firmware versions.
    std::string getBaseFirmwareText() const;
    std::string getMcuFirmwareText() const;

    // Channel modules (board_channel_modules.cpp): the "ModularChannelConfig" document from
    // the AI channels' TEDS. The code (0 or ERROR_AI_MODULES_MULTIPLE_DS2406_DETECTED) and
    // whether a channel was configured.
    std::pair<int32_t, bool> buildModularChannelConfig();
    // The module template of a channel's TEDS document; empty when none.
    static pugi::xml_node findModuleTemplate(const pugi::xml_document& teds);
    // In simulation, for a board with channel-module support: reset, identify, rebuild.
    void reidentifyModules();

    // Re-initialisation: a full copy of the record, and the identity written back into the
    // fresh record afterwards.
    static QorinDeviceRecord snapshotDeviceRecord(int boardNo);
    static void restoreDeviceIdentity(int boardNo, const QorinDeviceRecord& snapshot);

    // Identity and device record. A board without a record (the board manager's empty board,
    // a closed board) answers as a board that is not open: the record fields read as zero and
    // their setters change nothing.
    int getBoardNo() const { return boardNo_; }
    QorinDeviceRecord* getDeviceRecord() const { return record_; }
    void* getDeviceHandle() const { return record_ != nullptr ? record_->DrvHandle : nullptr; }
    QorinBoardType getBoardType() const { return boardType_; }
    int getFpgaType() const { return static_cast<int>(fpgaType_.index()); }
    std::string getDisplayName() const { return displayName_; }
    std::string getInternalName() const { return internalName_; }
    int32_t getOpenResult() const { return openResult_; }
    void setOpenResult(int32_t result) { openResult_ = result; }
    bool isOpen() const { return fields().m_opened != 0; }
    bool isAcquisitionRunning() const { return fields().m_acq_running != 0; }
    void setAcquisitionRunning(bool running)
    {
        if (record_ != nullptr)
            record_->m_acq_running = running ? 1 : 0;
    }
    int32_t getBaseModelId() const { return fields().m_base_model; }
    void setBaseModelId(int32_t id)
    {
        if (record_ != nullptr)
            record_->m_base_model = id;
    }
    uint32_t getBaseVersion() const { return fields().m_base_version; }
    int32_t getConModelId() const { return fields().m_connector_model; }
    void setConModelId(int32_t id)
    {
        if (record_ != nullptr)
            record_->m_connector_model = id;
    }
    // 0 AI, 1 CNT, 2 DIO, 3 BoardCNT, 4 CAN, 5 CANFD, 6 ARef, 7 UART; 0 for other types.
    int32_t getChannelCount(int type) const;
    // Null for an entry the table does not hold.
    QorinSampleRateEntry* getSampleRateEntry(int n) const;
    // The entry with its float index 3n.
    std::pair<QorinSampleRateEntry*, int> getSampleRateEntrySpan(int n) const { return {getSampleRateEntry(n), 3 * n}; }
    uint32_t getTimingWord1() const { return static_cast<uint32_t>(fields().m_timing_words[0]); }
    uint32_t getTimingWord2() const { return static_cast<uint32_t>(fields().m_timing_words[1]); }
    bool isFirstSyncCode23() const { return fields().m_sync_connector_first == 23; }
    bool isSecondSyncCode23() const { return fields().m_sync_connector_second == 23; }
    bool isFirstSyncCode240Or241() const { return isCode240Or241(fields().m_sync_connector_first); }
    bool isSecondSyncCode240Or241() const { return isCode240Or241(fields().m_sync_connector_second); }
    bool isRevisionCode01() const { return fields().m_revision == '0' || fields().m_revision == '1'; }
    // 0, or ERR_GET_VALUE / ERR_SET_VALUE when the device layer does not answer 512.
    int registerRead(uint32_t bar, uint32_t offset, uint32_t* value) const;
    int registerWrite(uint32_t bar, uint32_t offset, uint32_t value) const;

    // Documents. Raw pointers stay valid until close or the next rebuild.
    pugi::xml_document* getPropertyDoc() const { return propertyDoc_.get(); }
    XmlDocumentPtr getPropertyDocShared() const { return propertyDoc_; }
    void setPropertyDoc(XmlDocumentPtr doc) { propertyDoc_ = std::move(doc); }
    pugi::xml_document* getMergedListingDoc() const { return mergedListingDoc_.get(); }
    XmlDocumentPtr getMergedListingDocShared() const { return mergedListingDoc_; }
    void setMergedListingDoc(XmlDocumentPtr doc) { mergedListingDoc_ = std::move(doc); }
    pugi::xml_document* getConfigDoc() const { return configDoc_.get(); }
    XmlDocumentPtr getConfigDocShared() const { return configDoc_; }
    void setConfigDoc(XmlDocumentPtr doc) { configDoc_ = std::move(doc); }
    pugi::xml_document* getConfigResultDoc() const { return configResultDoc_.get(); }
    void setConfigResultDoc(XmlDocumentPtr doc) { configResultDoc_ = std::move(doc); }
    pugi::xml_document* getTedsDoc() const { return tedsDoc_.get(); }
    XmlDocumentPtr getTedsDocShared() const { return tedsDoc_; }
    // "AI<channel>" below the TEDS root; empty when absent.
    pugi::xml_node findTedsChannelNode(int channel) const;
    // Replaces the children of "AI<channel>" (appended when absent) by copies of the element's.
    void storeTedsChannelData(int channel, pugi::xml_node data);
    pugi::xml_node getChannelModuleRoot() const;
    // The "Board" element below the "__API" root; empty while the board holds no such document.
    pugi::xml_node getApiInfoDocRoot() const;
    // Without an "__API" document: builds one aside with the root "__API", lets the writer fill
    // that root, keeps it and answers the root's first child. With one: an empty handle and no
    // change. A writer that throws leaves the board without the document.
    pugi::xml_node buildApiInfoDoc(const std::function<void(pugi::xml_node root)>& writer);
    Prop::Board* getProperties() const { return properties_.get(); }
    std::shared_ptr<Prop::Board> getPropertiesShared() const { return properties_; }
    // A tree built elsewhere in place of the document's (null: none).
    void setProperties(std::shared_ptr<Prop::Board> properties) { properties_ = std::move(properties); }
    XmlDocumentPtr getBaseEepromXml() const { return baseEeprom_.getDocument(); }
    XmlDocumentPtr getSelfCalEepromXml() const { return selfCalEeprom_.getDocument(); }
    XmlDocumentPtr getConEepromXml() const { return conEeprom_.getDocument(); }
    XmlDocumentPtr getBaseEepromXmlHandle() const { return baseEeprom_.getDocumentWithoutSource(); }
    XmlDocumentPtr getSelfCalEepromXmlHandle() const { return selfCalEeprom_.getDocumentWithoutSource(); }
    int32_t getBaseEepromXmlSource() const { return baseEeprom_.getSource(); }
    int32_t getConEepromXmlSource() const { return conEeprom_.getSource(); }
    E2PromXML& baseEeprom() { return baseEeprom_; }
    E2PromXML& selfCalEeprom() { return selfCalEeprom_; }
    E2PromXML& conEeprom() { return conEeprom_; }
    // A null document empties the holder. Setting the base document clears both calibration
    // nodes; setting the self-calibration document clears the self-calibration node and, when
    // the board has its property document, selects both calibration nodes again.
    void setBaseEepromXml(XmlDocumentPtr doc, int32_t source);
    void setSelfCalEepromXml(XmlDocumentPtr doc, int32_t source);
    void setConEepromXml(XmlDocumentPtr doc, int32_t source);
    // "BoardInfo/SerialNumber" of the base or connector document; empty when absent.
    std::string getBaseSerialNumber() const;
    std::string getConSerialNumber() const;
    // The serial of the EEPROM manager's image header; "12345678" while the boards are
    // simulated, empty without a manager.
    std::string getBaseSerial() const;
    // The connector image's header serial as last read; "12345678" while simulated.
    std::string getHeaderSerial() const;
    void setHeaderSerial(const std::string& serial) { headerSerial_ = serial; }
    pugi::xml_node getCalNode() const { return calNode_; }
    pugi::xml_node getSelfCalNode() const { return selfCalNode_; }
    // "BaseCal" of the base document and "SelfCal" of the self-calibration document.
    void selectCalNodes();
    // The name as an XPath from the document's root element. Of several matches the first
    // whose "FeatureSet" agrees with the board's feature set (the property document's
    // "BoardInfo/BaseBoard/SelfCal/FeatureSet") in the bits of its "FeatureMask".
    pugi::xml_node selectCalNode(const std::string& name, const XmlDocumentPtr& doc) const;

    // The EEPROM manager's image: layout version, bytes read and EEPROM capacity; 0 without
    // a manager, capacity 0 while its access backend is not valid.
    int getEepromLayoutVersion() const;
    uint64_t getEepromUsedBytes() const;
    uint64_t getEepromCapacity() const;

    // Backends: copies, empty when the board has none.
    std::shared_ptr<QorinBoardBackends> getBackends() const { return backends_; }
    // Replaces the backends (filled by their owner) and sizes what depends on them.
    void setBackends(std::shared_ptr<QorinBoardBackends> backends)
    {
        backends_ = std::move(backends);
        sizeActSampleValues();
    }
    std::shared_ptr<can::CANBackendProxy> getCANBackend() const { return canProxy_; }
    std::shared_ptr<can::IfCANBackend> getCANBackendIf() const { return canProxy_; }
    std::shared_ptr<can::IfCANDataSimulationBackend> getCANDataSimulationBackend() const { return canProxy_; }
    std::shared_ptr<qorin::IfUartBackend> getUartBackend() const { return backends_->getUartBackend(); }
    std::shared_ptr<sync_out::IfSyncOutBackend> getSyncOutBackend() const { return backends_->getSyncOut(); }
    std::shared_ptr<qorin::IfStartStopAcq> getStartStopAcq() const { return backends_->getStartStopAcq(); }
    std::shared_ptr<acq_path::IfAcqPath> getAcqPath() const { return backends_->getAcqPath(); }
    std::shared_ptr<polling::IfPollingBackend> getPolling() const { return backends_->getPolling(); }
    std::shared_ptr<dma::IfDmaConfig> getDmaConfig() const { return backends_->getDmaConfig(); }

    // Scan descriptors, index 0 or 1 (the caller keeps it in range).
    std::shared_ptr<IfScanDescriptor> getScanDescriptor(int index) const { return scanDescriptors_.at(index); }
    void setScanDescriptor(int index, std::shared_ptr<IfScanDescriptor> d) { scanDescriptors_.at(index) = std::move(d); }
    bool hasScanDescriptor(int index) const { return scanDescriptors_.at(index) != nullptr; }
    bool scanDescriptorContains(int index, const std::string& name) const;
    // The entry, or one shared empty entry.
    const std::vector<ScanDescriptorData>& findScanDescriptorEntry(int index, const std::string& name) const;
    uint32_t getScanDescriptorSize(int index) const;
    // Rebuilds descriptor index from the board's current channel settings: its result, 0;
    // ERR_INTERNAL_ERROR when the board has no such descriptor.
    int updateScanDescriptor(int index) const;
    ScanStateBlock getScanState() const { return scanState_; }
    void setScanState(const ScanStateBlock& state) { scanState_ = state; }

    // Acquisition buffers and their DMA state (board_init.cpp).
    std::vector<std::shared_ptr<IfAcqBuffer>>& getAcqBuffers() { return acqBuffers_.buffers(); }
    AcqBufferSet& getAcqBufferSet() { return acqBuffers_; }
    // std::out_of_range for an index past the buffers.
    std::shared_ptr<IfAcqBuffer> getAcqBuffer(int index) const { return acqBuffers_.at(static_cast<size_t>(index)); }
    bool getBufferEnabled(int n) const { return acqBuffers_.isEnabled(n); }
    void setBufferEnabled(int n, bool enabled) { acqBuffers_.setEnabled(n, enabled); }
    // Appends the board's buffers: two host buffers, or for a real board of the second
    // family one view of its driver buffer (none when the driver does not tell its size).
    void createAcqBuffers();
    void resetAcqBuffers() { acqBuffers_.resetAll(); }
    // Store the value in buffer index when it lies within the "ProgMin".."ProgMax" of the
    // buffer's "BlockCount" or "BlockSize" property (compared unsigned); whether it did.
    bool setBlockCount(int index, int32_t value);
    bool setBlockSize(int index, int32_t value);
    // The second DMA buffer, shared by the CAN and the UART stream; the UART one holds `size`
    // records.
    void AllocateDMA1BufferCAN(uint32_t size);
    void AllocateDMA1BufferUART(uint32_t size);
    // The DMA of buffer n is open and started: its buffer-enable flag, which the buffer
    // commands test.
    bool getDmaOpenFlag(int n) const { return getBufferEnabled(n); }
    void setDmaOpenFlag(int n, bool open) { setBufferEnabled(n, open); }
    uint64_t getSampleCount(int n) const { return sampleCounts_.at(n).load(); }
    // Stores the count alone; resetSampleCount also reloads the budget.
    void setSampleCount(int n, uint64_t count) { sampleCounts_.at(n).store(count); }
    void resetSampleCount(int n, uint64_t count)
    {
        setSampleCount(n, count);
        reloadFreeSampleBudget();
    }
    // Stores the larger of the stored count and `candidate`, reloads the budget and answers
    // the count; a count another thread raised first is never lowered.
    uint64_t raiseSampleCount(int n, uint64_t candidate)
    {
        auto& count = sampleCounts_.at(n);
        uint64_t current = count.load();
        while (current < candidate && !count.compare_exchange_weak(current, candidate)) {
        }
        reloadFreeSampleBudget();
        return current < candidate ? candidate : current;
    }
    // Ten seconds of samples at the board's sample rate; 0 without a device record or rate.
    void reloadFreeSampleBudget();
    // Samples that may be freed before the sample count is read from the hardware again.
    void armSampleBudget(int64_t samples) { freeSampleBudget_.store(samples); }
    int64_t getFreeSampleBudget() const { return freeSampleBudget_.load(); }
    // Lowers the budget by `samples` (nothing for 0 or fewer); true when it was smaller.
    bool consumeFreeSampleBudget(int64_t samples)
    {
        if (samples <= 0)
            return false;
        return freeSampleBudget_.fetch_sub(samples) < samples;
    }
    // The name the buffer commands use.
    bool consumeSampleBudget(int64_t samples) { return consumeFreeSampleBudget(samples); }
    double getAnalogRate(int n) const { return analogRates_.at(n); }
    void setAnalogRate(int n, double rate) { analogRates_.at(n) = rate; }

    // Per-channel and per-test tables, channel 0 to 31 (the caller keeps it in range).
    std::shared_ptr<IfSNXData> getSensorAdapterData(int channel) const { return sensorAdapters_.at(channel); }
    void setSensorAdapterData(int channel, std::shared_ptr<IfSNXData> data)
    {
        sensorAdapters_.at(channel) = std::move(data);
    }
    lintable_t getChannelLinearization(int channel) const { return linearization_.at(channel); }
    void setLinearisationTable(int channel, lintable_t table) { linearization_.at(channel) = std::move(table); }
    // The result document (a pugi::xml_document) of each channel's last AI mode checks, the
    // table getModeCheckSlotsA fills; none until the mode checks store one.
    const ChannelSlotTable& getModeCheckResults() const { return channelSlots_[0]; }
    // Created empty on first request and kept.
    std::shared_ptr<teds::TEDSHWCache> getTedsChain(int port);
    std::string getTedsChainSelector(int channel) const;
    void setTedsChainSelector(int channel, const std::string& text) { tedsChainSelectors_[channel] = text; }
    BalanceSlotBlock& getBalanceCheckSlots() { return balanceSlots_; }
    SelfTestContext& getSelfTestContext() { return selfTest1_; }
    SelfTestContext& getSelfTestContext2() { return selfTest2_; }
    ChannelSlotTable& getModeCheckSlotsA() { return channelSlots_[0]; }
    ChannelSlotTable& getModeCheckSlotsB() { return channelSlots_[1]; }
    ChannelSlotTable& getModeCheckSlotsBAlias() { return channelSlots_[1]; }
    ChannelSlotTable& getModeCheckSlotsC() { return channelSlots_[2]; }
    ChannelSlotTable& getSelfAdjustSlots() { return channelSlots_[3]; }
    ChannelSlotTable& getThreeWireOffsetSlots() { return channelSlots_[4]; }
    ChannelSlotTable& getOffsetCompensationSlots() { return channelSlots_[5]; }
    SimulationInfo& getSimulationInfo() { return simulationInfo_; }
    BackgroundTaskRecord& getBackgroundTask() { return backgroundTask_; }
    std::vector<PeripheralDevice>& getPeripheralDevices() { return peripherals_; }
    bool hasPeripheralDevices() const { return !peripherals_.empty(); }
    void addPeripheralDevice(const PeripheralDevice& device) { peripherals_.push_back(device); }
    // The first entry equal to the device (model and name) becomes a copy of it; none: nothing.
    void replacePeripheralDevice(const PeripheralDevice& device);
    std::vector<InitFunctionEntry>& getInitList() { return initList_; }
    // The actual-sample-value array: one value per register of the polling backend's range.
    // Its storage is kept while the board lives (close only empties it), so an address handed
    // out never dangles; refreshes of one board are serialised.
    uint32_t getActSampleValueCount() const;
    const uint32_t* getActSampleValues() const;
    // Sizes the array for the polling backend's range (0 entries without one), zeroed.
    void sizeActSampleValues();
    // Reads the range into the array: ERR_NOT_SUPPORTED_FUNCTION without a polling backend,
    // ERR_INTERNAL_ERROR when the range no longer fits the array, ERR_GET_VALUE when a read
    // fails (entries read so far stay updated).
    int readActualValues();
    // The name the sample-value commands use.
    int readActSampleValues() { return readActualValues(); }
    E2PromAccessErrorStat& getE2PromErrorStat() { return e2promErrors_; }
    std::shared_ptr<IfE2PromMgr> getE2PromMgr() const { return e2promMgr_; }
    // Installed by whoever creates the board's EEPROM side; null removes it.
    void setE2PromMgr(std::shared_ptr<IfE2PromMgr> mgr) { e2promMgr_ = std::move(mgr); }
    // Creates the EEPROM manager on first use and gives it the access backend of the board's
    // hardware type: the second family's file (or simulated store), the FPGA flash of the
    // Avalon boards (kept once made), else a new I2C EEPROM access.
    void createE2PromMgr();
    // Reads the image into the base and self-calibration documents (source E2PROM): 0,
    // ERROR_E2PROM_I2C_ERROR when the backend could not read it (documents unchanged), else
    // ERR_INTERNAL_ERROR. The backend's failed attempts go to the error statistics.
    int32_t readEeprom();
    // Write the documents back in the newest layout: all streams, or (full false on an image
    // of that layout) only the self-calibration stream. 0 without writing for documents that
    // may not be written; else the EEPROM module's answer (IfBoardEepromImage::write).
    int32_t writeBaseEeprom();
    // Writes `base` in place of the stored base document, all streams as above, whatever the
    // stored document's source. Only once the image took it does the board take `base`, and
    // both documents are then what the EEPROM holds (source E2PROM); a failed write leaves the
    // board's documents as they were.
    int32_t writeBaseEeprom(XmlDocumentPtr base);
    int32_t writeSelfCalEeprom(bool full);
    // The base document comes from a default or the EEPROM, or from simulation while simulated.
    bool isBaseEepromXmlWritable() const;
    // The compact system's enclosure model, named by the self-calibration feature set
    // ("BoardInfo/SelfCal/FeatureSet" of a self-calibration or whole base document, 0 without
    // one): "PELTRA-1500" with the identity code "40000100" when bit 28 is set, else "PELTRA-310"
    // with "40000000".
    struct CompactEnclosureModel {
        const char* name;
        const char* code;
    };
    static CompactEnclosureModel compactEnclosureModel(const pugi::xml_document& selfCal);
    // Compact system: names the enclosure after the feature set; whether it changed anything.
    bool fixEncIdentData();
    // The self-calibration feature set has no bit outside the property document's feature masks.
    bool isSelfCalFeatureSetSupported() const;

private:
    struct Impl {};

    static bool isCode240Or241(int32_t code) { return code == 240 || code == 241; }
    // The bound record, or one that stays zero for a board without one.
    const QorinDeviceRecord& fields() const;
    int32_t writeEepromStreams(bool all);
    // Opens the board through the command path when it is not open; whether it did.
    bool openForAccess();
    void closeAfterAccess(bool opened, int flag);

    std::shared_ptr<Impl> impl_;
    int32_t boardNo_ = 0;
    bool initDone_ = false;
    std::string displayName_;
    std::string internalName_;
    QorinBoardType boardType_ = TAT_UNKNOWN;
    FpgaType fpgaType_;
    std::shared_ptr<QorinBoardBackends> backends_;
    AcqBufferSet acqBuffers_;
    int32_t openResult_ = 0;
    std::shared_ptr<can::CANBackendProxy> canProxy_;
    XmlDocumentPtr mergedListingDoc_;
    XmlDocumentPtr propertyDoc_;
    XmlDocumentPtr configDoc_;
    XmlDocumentPtr configResultDoc_;
    XmlDocumentPtr tedsDoc_;
    XmlDocumentPtr apiInfoDoc_;
    XmlDocumentPtr channelModuleDoc_;
    pugi::xml_node calNode_;
    pugi::xml_node selfCalNode_;
    BalanceSlotBlock balanceSlots_;
    SelfTestContext selfTest1_;
    SelfTestContext selfTest2_;
    std::array<ChannelSlotTable, 6> channelSlots_;
    E2PromXML baseEeprom_;
    E2PromXML selfCalEeprom_;
    E2PromXML conEeprom_;
    QorinDeviceRecord* record_ = nullptr;
    bool bound_ = false; // the board manager's empty board never is
    std::string headerSerial_;
    std::shared_ptr<Prop::Board> properties_;
    std::array<std::shared_ptr<IfScanDescriptor>, 2> scanDescriptors_;
    std::array<std::atomic<uint64_t>, 2> sampleCounts_ {};
    std::atomic<int64_t> freeSampleBudget_ {0};
    ScanStateBlock scanState_;
    std::array<double, 2> analogRates_ {};
    SimulationInfo simulationInfo_;
    std::array<std::shared_ptr<IfSNXData>, 32> sensorAdapters_;
    std::array<lintable_t, 32> linearization_;
    E2PromAccessErrorStat e2promErrors_;
    std::shared_ptr<IfE2PromMgr> e2promMgr_; // none until the board creates its EEPROM manager
    BackgroundTaskRecord backgroundTask_;
    std::vector<InitFunctionEntry> initList_;
    std::vector<PeripheralDevice> peripherals_;
    std::map<int, std::shared_ptr<teds::TEDSHWCache>> tedsCaches_;
    std::map<int, std::string> tedsChainSelectors_;
    mutable std::mutex actSampleMutex_;
    std::vector<uint32_t> actSampleStorage_; // only grows
    std::vector<std::vector<uint32_t>> retiredActSampleStorage_;
    uint32_t actSampleCount_ = 0;
};
