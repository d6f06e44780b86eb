#pragma once

#include "qorin_api/low_level_api/board_access/board_access.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the board manager's boards (the board and enclosure model replaces it): one
// plain record per board number that a test adds. Installs itself while it exists.
class FakeBoardAccess : public IfBoardAccess {
public:
    struct Board {
        QorinBoardType type = TAT_UNKNOWN;
        SimulationInfo simulationInfo;
        bool acqRunning = false;
        std::array<QorinSampleRateEntry, 2> rates {};
        int operationMode = OperationModeSlave;
        int externalTrigger = ExternalTriggerFalse;
        int32_t dmaBuffer0Enabled = 0;
        bool timingMode = false;
        std::array<std::shared_ptr<IfScanDescriptor>, 2> scanDescriptors;
        int openResult = 0;
        std::array<bool, 2> dmaOpen {};
        int acqBufferResets = 0;
        qorin::IfUartBackend* uartBackend = nullptr;

        std::vector<std::shared_ptr<IfAcqBuffer>> acqBuffers;
        void* handle = nullptr;
        int32_t baseModel = 0;
        std::array<int, 2> scanUpdateResults {};
        bool blockCountAccepted = true;
        std::optional<int> acqPathResult = 0; // empty: no acquisition-path backend
        std::vector<std::pair<int, uint32_t>> blockCountsSet;
        can::IfCANBackend* canBackend = nullptr;
        can::IfCANDataSimulationBackend* canDataBackend = nullptr;

        std::string internalName;
        int32_t featureBits = -1;
        // Holds the "BoardSetup" element; empty: the board has no property document.
        std::shared_ptr<pugi::xml_document> propertyDoc;
        std::map<int, int> channelCounts; // record channel count by channel type
        int aiChannelCount = 0;           // "BoardFeatures/AI/Channels"
        int configRefreshes = 0;
        int configRefreshResult = 0;
        QorinDeviceRecord record;
        std::shared_ptr<pugi::xml_document> configDoc;
    };

    FakeBoardAccess() : previous_(setBoardAccess(this)) {}
    ~FakeBoardAccess() override { setBoardAccess(previous_); }
    FakeBoardAccess(const FakeBoardAccess&) = delete;
    FakeBoardAccess& operator=(const FakeBoardAccess&) = delete;

    // Adds the board when it is not there yet.
    Board& operator[](int board) { return boards_[board]; }

    QorinBoardType getBoardType(int board) override { return at(board).type; }
    SimulationInfo& getSimulationInfo(int board) override { return at(board).simulationInfo; }
    bool getDeviceStateFlag(int board) override { return at(board).acqRunning; }
    void setDeviceStateFlag(int board, bool running) override { at(board).acqRunning = running; }
    QorinSampleRateEntry getSampleRateEntry(int board, int entry) override
    {
        return at(board).rates.at(static_cast<size_t>(entry));
    }
    int getOperationMode(int board) override { return at(board).operationMode; }
    int getExternalTrigger(int board) override { return at(board).externalTrigger; }
    int32_t getDmaBuffer0Enabled(int board) override { return at(board).dmaBuffer0Enabled; }
    bool isBoardInTimingMode(int board) override { return at(board).timingMode; }
    std::shared_ptr<IfScanDescriptor> getScanDescriptor(int board, int stream) override
    {
        return at(board).scanDescriptors.at(static_cast<size_t>(stream));
    }

    int getOpenResult(int board) override { return boardOrEmpty(board).openResult; }
    void resetAcqBuffers(int board) override { ++boardOrEmpty(board).acqBufferResets; }
    qorin::IfUartBackend* getUartBackend(int board) override { return boardOrEmpty(board).uartBackend; }

    std::shared_ptr<IfAcqBuffer> getAcqBuffer(int board, int n) override
    {
        return at(board).acqBuffers.at(static_cast<size_t>(n));
    }
    bool getDmaOpenFlag(int board, int n) override
    {
        return boardOrEmpty(board).dmaOpen.at(static_cast<size_t>(n));
    }
    void setDmaOpenFlag(int board, int n, bool open) override
    {
        boardOrEmpty(board).dmaOpen.at(static_cast<size_t>(n)) = open;
    }
    void* getDeviceHandle(int board) override { return at(board).handle; }
    int32_t getBaseModelId(int board) override { return at(board).baseModel; }
    bool hasScanDescriptor(int board, int n) override
    {
        return at(board).scanDescriptors.at(static_cast<size_t>(n)) != nullptr;
    }
    int updateScanDescriptor(int board, int n) override
    {
        return at(board).scanUpdateResults.at(static_cast<size_t>(n));
    }
    bool setBlockCount(int board, int n, uint32_t count) override
    {
        Board& b = at(board);
        b.blockCountsSet.emplace_back(n, count);
        if (!b.blockCountAccepted)
            return false;
        b.acqBuffers.at(static_cast<size_t>(n))->setBlockCount(count);
        return true;
    }
    std::optional<int> applyAcqDataPath(int board) override { return at(board).acqPathResult; }
    can::IfCANBackend* getCANBackend(int board) override { return boardOrEmpty(board).canBackend; }
    can::IfCANDataSimulationBackend* getCANDataSimulationBackend(int board) override
    {
        return boardOrEmpty(board).canDataBackend;
    }
    std::string getInternalName(int board) override { return at(board).internalName; }
    int32_t getFeatureBits(int board) override { return at(board).featureBits; }
    pugi::xml_node getBaseBoardSetup(int board) override
    {
        const auto& doc = at(board).propertyDoc;
        return doc ? doc->child("BoardSetup").child("BaseBoard") : pugi::xml_node {};
    }
    int getDeviceParam(int board, int channelType) override
    {
        const auto& counts = at(board).channelCounts;
        const auto found = counts.find(channelType);
        return found == counts.end() ? 0 : found->second;
    }
    int getAiChannelCount(int board) override { return at(board).aiChannelCount; }
    int RefreshBoardConfigXML(int board) override
    {
        Board& b = at(board);
        ++b.configRefreshes;
        return b.configRefreshResult;
    }
    const QorinDeviceRecord& getDeviceRecord(int board) override { return at(board).record; }
    std::shared_ptr<const pugi::xml_document> getPropertyDocShared(int board) override
    {
        return at(board).propertyDoc;
    }
    std::shared_ptr<const pugi::xml_document> getConfigDocShared(int board) override { return at(board).configDoc; }

private:
    Board& at(int board) { return boards_.at(board); }
    // The board manager's empty board for a number it does not hold.
    Board& boardOrEmpty(int board)
    {
        const auto found = boards_.find(board);
        if (found != boards_.end())
            return found->second;
        empty_ = Board {};
        return empty_;
    }

    IfBoardAccess* previous_;
    std::map<int, Board> boards_;
    Board empty_;
};

// A board's scan description with entries a test sets directly; a rebuild changes nothing and
// answers updateResult.
class FakeScanDescriptor : public IfScanDescriptor {
public:
    void clear() override { entries.clear(); }
    int update(const QorinBoard& board) override { return updateScanDescriptor(board, entries); }
    bool contains(const std::string& name) const override { return entries.count(name) != 0; }
    const std::vector<ScanDescriptorData>& at(const std::string& name) const override { return entries.at(name); }
    const ScanEntryMap& getEntries() const override { return entries; }
    uint32_t getScanSize() const override { return scanSize; }
    int getDescriptorType() const override { return descriptorType; }
    int getBufferDirection() const override { return bufferDirection; }
    int updateScanDescriptor(const QorinBoard&, ScanEntryMap&) override
    {
        ++updates;
        return updateResult;
    }

    ScanEntryMap entries;
    uint32_t scanSize = 0;
    int descriptorType = 1;
    int bufferDirection = 0;
    int updateResult = 0;
    int updates = 0;
};

} // namespace qn_testing
