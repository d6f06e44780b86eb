#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/client_document_growth.h"
#include "uni/singleton.h"

#include <array>
#include <memory>
#include <string>

class QorinBoardMgr;

// The board manager as the device layer and the simulator reach it.
class QorinBoardMgrAccess : public IfBoardAccess {
public:
    explicit QorinBoardMgrAccess(QorinBoardMgr& mgr) : mgr_(mgr) {}

    QorinBoardType getBoardType(int board) override;
    SimulationInfo& getSimulationInfo(int board) override;
    bool getDeviceStateFlag(int board) override;
    void setDeviceStateFlag(int board, bool running) override;
    QorinSampleRateEntry getSampleRateEntry(int board, int entry) override;
    int getOperationMode(int board) override;
    int getExternalTrigger(int board) override;
    int32_t getDmaBuffer0Enabled(int board) override;
    bool isBoardInTimingMode(int board) override;
    std::shared_ptr<IfScanDescriptor> getScanDescriptor(int board, int stream) override;
    int getOpenResult(int board) override;
    void resetAcqBuffers(int board) override;
    qorin::IfUartBackend* getUartBackend(int board) override;
    std::shared_ptr<IfAcqBuffer> getAcqBuffer(int board, int n) override;
    bool getDmaOpenFlag(int board, int n) override;
    void setDmaOpenFlag(int board, int n, bool open) override;
    void* getDeviceHandle(int board) override;
    int32_t getBaseModelId(int board) override;
    bool hasScanDescriptor(int board, int n) override;
    int updateScanDescriptor(int board, int n) override;
    bool setBlockCount(int board, int n, uint32_t count) override;
    std::optional<int> applyAcqDataPath(int board) override;
    can::IfCANBackend* getCANBackend(int board) override;
    can::IfCANDataSimulationBackend* getCANDataSimulationBackend(int board) override;
    std::string getInternalName(int board) override;
    int32_t getFeatureBits(int board) override;
    pugi::xml_node getBaseBoardSetup(int board) override;
    int getDeviceParam(int board, int channelType) override;
    int getAiChannelCount(int board) override;
    // -1 until the board configuration files are installed.
    int RefreshBoardConfigXML(int board) override;
    const QorinDeviceRecord& getDeviceRecord(int board) override { return record(board); }
    std::shared_ptr<const pugi::xml_document> getPropertyDocShared(int board) override;
    std::shared_ptr<const pugi::xml_document> getConfigDocShared(int board) override;

private:
    // The record of a board the manager holds; std::out_of_range otherwise.
    QorinDeviceRecord& record(int board);

    QorinBoardMgr& mgr_;
};

// Owner of the 129 boards (128: the virtual target's extra board), each bound to its record of
// the device table, and of what clients have added to the node's documents. The table of
// boards changes only in clear and sortBoards, at start-up and shut-down; every other call only
// reads it and may come from any thread.
class QorinBoardMgr : public uni::Singleton<QorinBoardMgr> {
    friend class uni::Singleton<QorinBoardMgr>;

public:
    static constexpr int kBoards = kDeviceTableSize;

    ~QorinBoardMgr() override;

    // New boards bound to reset records, board count 0.
    void clear();
    // Never null: out of range (below 0, at or past the board count) gives the one empty board,
    // which has no device record and answers as a board that is not open.
    QorinBoard* getBoard(int n) const
    {
        return isValidBoard(n) ? boards_[static_cast<size_t>(n)].get() : &emptyBoard();
    }
    // Any of the 129 positions whatever the count; std::out_of_range otherwise.
    QorinBoard* getBoardChecked(int n) const;
    bool isValidBoard(int n) const { return n >= 0 && n < getBoardCount() && n < kBoards; }
    int getBoardCount() const;
    // std::out_of_range as getBoardChecked.
    SimulationInfo* getSimulationInfo(int n) const { return &getBoardChecked(n)->getSimulationInfo(); }

    // Chooses the device backend and fills the device table; false when no device answers.
    bool initBoards();
    // Puts the boards in use into the order of their records and binds every position.
    void sortBoards();
    static void reinitBoard(QorinDeviceRecord& record);

    // The start-up line of one board.
    static std::string boardLine(int board, const QorinDeviceRecord& record);

    // What clients have added to the node's documents since start-up; under the API mutex.
    ClientDocumentGrowth& clientDocumentGrowth() { return clientDocumentGrowth_; }

private:
    QorinBoardMgr();
    static QorinBoard& emptyBoard();
    void setBoardCount(int count);
    // Binds position i to number i and record i, for every position.
    void bindAll();
    void placeBoardsByEnclosure(int count);
    void logBoards(int count) const;

    std::array<std::shared_ptr<QorinBoard>, kBoards> boards_;
    QorinBoardMgrAccess access_;
    IfBoardAccess* previousAccess_ = nullptr;
    ClientDocumentGrowth clientDocumentGrowth_;
};

bool boardLess(const QorinBoard& a, const QorinBoard& b);
