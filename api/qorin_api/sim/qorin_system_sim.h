#pragma once

#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "uni/singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Root of the hardware simulator: routes the device functions' requests by board number to
// the simulated boards (and board 128, the virtual target's extra board), owns the
// acquisition simulation and coordinates acquisition start and stop across boards.
// Unlocked: set-up runs when no acquisition does; routed calls reach the boards directly.
class QorinSystemSim : public uni::Singleton<QorinSystemSim> {
    friend class uni::Singleton<QorinSystemSim>;

public:
    static constexpr int extraBoardNumber = 128;

    // Rebuilds count boards, bound in order; false when a board does not bind.
    bool setupBoards(int count);
    void setupExtraBoard();
    // The board simulator; std::out_of_range for a board that is not set up.
    QorinBoardSim& getBoardSim(int board);
    void resetBoard(int board);
    void installTypeSpecificHooks(int board);
    acq_sim::IfAcqSystemSim& getAcqSystem() { return *acqSystem_; }
    bool publishSampleRate(int board);
    // std::out_of_range for a board that is not set up.
    bool updateScanDescriptors(int board);
    int64_t writeStartTime(int board, int64_t time);
    int64_t writeStartTimeNow(int board);
    // The calendar clock of the start time, seconds since 1970 (tests install their own).
    void setCalendarClock(std::function<int64_t()> clock) { calendarSeconds_ = std::move(clock); }

    // 0, or 100007 for a key that is no simulation parameter.
    int setSimParameter(const std::string& key, const std::string& value);
    int getSimParameter(const std::string& key, std::string& value) const;

    // Routed requests, answering driver status values; a board out of range answers 513
    // unless noted.
    int dmaBufferGet(int board, uint32_t buffer, uint8_t*& memory, uint32_t& elementSize,
                     uint32_t& elementsPerBlock, uint32_t& blockCount);
    int dmaBufferInit(int board, uint32_t buffer, uint8_t* memory, uint32_t elementSize, uint32_t elementsPerBlock,
                      uint32_t blockCount);
    int dmaOpen(int board, uint32_t buffer);
    int dmaClose(int board, uint32_t buffer);
    int dmaStart(int board, uint32_t buffer);
    int startAsyncDma(int board);
    int stopAsyncDma(int board);
    int getAvailSampleCount(int board, uint32_t buffer, uint32_t& count);
    // Out of range answers 512.
    int waitAvailSampleCount(int board, uint32_t buffer, uint32_t& count);
    int setFreeSampleCount(int board, uint32_t buffer, uint32_t count);
    int getBufferFreeMem(int board, uint32_t buffer, uint32_t& free);
    int waitBufferFreeMem(int board, uint32_t buffer, uint32_t& free);
    int getBoardMemSize(int board, uint32_t buffer, uint32_t& size);
    int getBoardFreeMem(int board, uint32_t buffer, uint32_t& free);
    int getCurrentStartPosition(int board, uint32_t buffer, uint8_t*& position);
    int getWriteCursorPosition(int board, uint32_t buffer, uint8_t*& position);
    int commitOutputSamples(int board, uint32_t buffer, uint32_t count);
    int registerRead(int board, uint32_t bar, uint32_t offset, uint32_t& value);
    int registerWrite(int board, uint32_t bar, uint32_t offset, uint32_t value);
    // std::out_of_range for a board that is not set up.
    int deviceOpen(int board);
    int deviceClose(int board);
    // Out of range answers 512.
    int prepareAcquisition(int board);
    int startAcquisition(int board);
    int stopAcquisition(int board);

private:
    QorinSystemSim();

    // The bound board simulator of that number; null otherwise.
    QorinBoardSim* route(int board);
    // Every bound board simulator in board-number order, the extra board last.
    std::vector<QorinBoardSim*> boundBoards();
    bool isCoordinated(int board);
    int startCoordinated(int board);
    int stopCoordinated(int board);

    std::vector<std::unique_ptr<QorinBoardSim>> boards_;
    QorinBoardSim extraBoard_;
    std::unique_ptr<acq_sim::IfAcqSystemSim> acqSystem_;
    std::function<int64_t()> calendarSeconds_;
};

} // namespace sim
