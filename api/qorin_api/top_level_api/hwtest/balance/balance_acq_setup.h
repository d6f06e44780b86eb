#pragma once

// The acquisition of a balance check on one board: reset, the tested channels on, operation
// mode "Slave" without external clock or trigger at 30000 samples per second, and blocks of
// about one averaging window, at most 512 KiB each.

namespace balance {

// 0; ERR_BOARD_NOT_FOUND outside 0..128; ERR_DAQ_ALREADY_STARTED, nothing touched, while the
// board acquires; a failing CMD_UPDATE_PARAM_ACQ_ALL's result; the scan size query's error,
// or ERR_INTERNAL_ERROR for a scan size of 0, when channels are tested (the blocks cannot be
// sized: the board must not be armed).
int setupAcquisition(int nBoardNo, int nAvgTimeMs);

// The block size and count for an averaging time at a sample rate and a scan size above 0.
struct BlockSizing {
    int size = 0;
    int count = 0;
};
BlockSizing blockSizing(int nAvgTimeMs, float sampleRate, int scanBytes);

} // namespace balance
