#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <memory>

namespace acq_path {

// The data path the board's "BoardSetup/BaseBoard/Updater/AcqDataPathType" names
// (case-insensitive); empty for a missing element or an unknown name.
std::shared_ptr<IfAcqPath> createAcqPath(int boardNo);

// The hardware code of a "SampleRateDivider": 5, 10, 20, 25, 50, 100 give 1 to 6, any other 0.
uint32_t SampleRateDividerCode(uint32_t divider);

// PCI boards: nothing to prepare.
class AcqPathLegacy : public IfAcqPath {
public:
    explicit AcqPathLegacy(int boardNo) : boardNo_(boardNo) {}
    int updateAcqDataPath() override { return 0; }
    int getBoardNo() const { return boardNo_; }

private:
    int boardNo_;
};

// Compact systems whose FPGA thins each channel by its divider: analog codes in 0x94, the
// digital-input code in 0x40B4, counter codes in bits 28-30 of their channel registers.
class AcqPathPeltra : public IfAcqPath {
public:
    explicit AcqPathPeltra(int boardNo) : boardNo_(boardNo) {}
    // 0, or ERR_INTERNAL_ERROR before any write for more analog channels than 0x94 holds (8).
    int updateAcqDataPath() override;

private:
    int boardNo_;
};

} // namespace acq_path
