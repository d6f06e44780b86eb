#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_access/simulation_info.h"
#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <cstdint>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

// Operation mode of a board's record.
enum BoardOperationMode : int { OperationModeSlave = 0, OperationModeMaster = 1, OperationModeTiming = 3 };
// External trigger of a board's record.
enum BoardExternalTrigger : int { ExternalTriggerPosEdge = 1, ExternalTriggerNegEdge = 2, ExternalTriggerFalse = 15 };

// What lower layers (the simulator above all) need of the board model: the board manager's
// boards by number. The board manager implements it; every operation raises
// std::out_of_range for a board number it does not hold.
class IfBoardAccess {
public:
    virtual ~IfBoardAccess() = default;

    virtual QorinBoardType getBoardType(int board) = 0;
    virtual SimulationInfo& getSimulationInfo(int board) = 0;
    // The record's acquisition-running flag.
    virtual bool getDeviceStateFlag(int board) = 0;
    virtual void setDeviceStateFlag(int board, bool running) = 0;
    virtual QorinSampleRateEntry getSampleRateEntry(int board, int entry) = 0;
    virtual int getOperationMode(int board) = 0;
    virtual int getExternalTrigger(int board) = 0;
    // The acquisition property "DMABuffer0Enabled" as held in the record.
    virtual int32_t getDmaBuffer0Enabled(int board) = 0;
    // The board's timing backend reports the board in timing mode.
    virtual bool isBoardInTimingMode(int board) = 0;
    // Scan description of data stream 0 or 1; empty when the board has none.
    virtual std::shared_ptr<IfScanDescriptor> getScanDescriptor(int board, int stream) = 0;

    // Board open and close, UART. A number without a board answers as the board manager's
    // empty board: open result 0, no DMA buffer open, nothing to reset, no UART backend.
    // The result (an API result code) of the board's last open and initialisation.
    virtual int getOpenResult(int board) = 0;
    // Every acquisition buffer of the board frees its memory and clears its size and positions.
    virtual void resetAcqBuffers(int board) = 0;
    // Null when the board has none.
    virtual qorin::IfUartBackend* getUartBackend(int board) = 0;

    // What the per-board DMA set-up needs of a board.
    // Acquisition buffer n; std::out_of_range when the board has no buffer n.
    virtual std::shared_ptr<IfAcqBuffer> getAcqBuffer(int board, int n) = 0;
    // True while buffer n's DMA has been opened and started.
    virtual bool getDmaOpenFlag(int board, int n) = 0;
    virtual void setDmaOpenFlag(int board, int n, bool open) = 0;
    // The record's `DrvHandle` and `m_base_model`.
    virtual void* getDeviceHandle(int board) = 0;
    virtual int32_t getBaseModelId(int board) = 0;
    virtual bool hasScanDescriptor(int board, int n) = 0;
    // Lets scan descriptor n rebuild its layout from the board's settings; 0 on success.
    virtual int updateScanDescriptor(int board, int n) = 0;
    // Sets the property "BlockCount" of buffer n within its limits and then the buffer's own
    // block count; false when the property refused the value.
    virtual bool setBlockCount(int board, int n, uint32_t count) = 0;
    // Lets the acquisition-path backend apply the board's data path settings: its API result,
    // empty when the board has no such backend.
    virtual std::optional<int> applyAcqDataPath(int board) = 0;

    // The board's CAN backend and its data simulation face; null when the board has none.
    virtual can::IfCANBackend* getCANBackend(int board) = 0;
    virtual can::IfCANDataSimulationBackend* getCANDataSimulationBackend(int board) = 0;
    // What the register sub-simulations read of a board.
    virtual std::string getInternalName(int board) = 0;
    // The record's feature bits; -1 when the board reported none.
    virtual int32_t getFeatureBits(int board) = 0;
    // The "BoardSetup/BaseBoard" element of the property document; empty when there is none.
    virtual pugi::xml_node getBaseBoardSetup(int board) = 0;
    // The channel count of a channel type (0 AI, 4 CAN, 5 CAN-FD, 7 UART) in the board's
    // record; 0 for other types.
    virtual int getDeviceParam(int board, int channelType) = 0;
    // "BoardFeatures/AI/Channels" of the board's property document, 0 when absent.
    virtual int getAiChannelCount(int board) = 0;
    // Rebuilds the board configuration document from the board's settings: an API result.
    virtual int RefreshBoardConfigXML(int board) = 0;
    // The board's record of the device table (channel blocks and settings).
    virtual const QorinDeviceRecord& getDeviceRecord(int board) = 0;
    // The board's property and configuration documents; empty when the board has none.
    virtual std::shared_ptr<const pugi::xml_document> getPropertyDocShared(int board) = 0;
    virtual std::shared_ptr<const pugi::xml_document> getConfigDocShared(int board) = 0;
};

namespace board_access_detail {
inline std::atomic<IfBoardAccess*> installed {nullptr};
}

// Installs the board manager's access (null: none) and returns the previous one.
inline IfBoardAccess* setBoardAccess(IfBoardAccess* access)
{
    return board_access_detail::installed.exchange(access);
}

// The installed access; std::runtime_error "Singleton not instantiated" without a board manager.
inline IfBoardAccess& boardAccess()
{
    IfBoardAccess* access = board_access_detail::installed.load();
    if (access == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    return *access;
}

// The board's information block; the errors of boardAccess and std::out_of_range for a
// number without a board.
inline SimulationInfo& getBoardInfoBlock(int board)
{
    return boardAccess().getSimulationInfo(board);
}
