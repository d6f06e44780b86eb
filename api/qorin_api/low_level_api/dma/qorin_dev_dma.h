#pragma once

// Per-board DMA set-up of the QORIN family (and of every board in simulation): two buffers
// in process memory. Not the device function devInitDma, which configures a stream's memory.
// All raise std::runtime_error "Singleton not instantiated" without the board manager.
namespace qorin_dev {

// Sizes buffer n from the scan size and its geometry, allocates it and registers it with the
// driver; 0 when the board has no scan descriptor n. std::out_of_range without buffer n.
int devInitSelectedDma(int nBoardNo, int n);
// Closes open buffers, sets up both and starts those with memory. A set-up error is the
// answer and starts nothing; a warning is the answer when everything else succeeded.
int devInitDma(int nBoardNo);
// Closes the open buffers and clears their flags whatever the driver answers; the status of
// the last close (512 when none was open).
int DevCloseBoardDma(int nBoardNo);
// Operation 2 of the board's acquisition-path backend; 100010 without one.
int updateAcqDataPath(int nBoardNo);

} // namespace qorin_dev
