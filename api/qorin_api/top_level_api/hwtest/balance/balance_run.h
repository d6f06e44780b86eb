#pragma once

// The run of a balance check: refuses a second one, stores the board configurations away,
// builds the test map, sets up acquisition and averaging on every board that takes part,
// starts the boards and, step after step, evaluates and sets up the next step until each
// board is finalised once (stopped where the run started it, calibration data stored, result
// documents built, configuration restored). Runs under the global API mutex.

#include "qorin_api/low_level_api/board/board_extras.h"
#include "qorin_api/top_level_api/services/background/avg_data_acq.h"

#include <cstdint>

namespace balance {

// The averaging targets of a step in values: the window N = sample rate (truncated) × the
// averaging time / 1000, measured after the scans available and one block more.
struct StepTargets {
    uint64_t preRun = 0;
    uint64_t measure = 0;
};
StepTargets stepTargets(float sampleRate, int nAvgTimeMs, int available, int blockSize);

// ERR_DAQ_ALREADY_STARTED while any board has an armed background task; PushBoardConfig's
// result when it fails; else 0 (later failures are logged and end up in the documents).
int performBalanceCheck(int nBoardNo, int nChannelNo, int nAvgTimeMs, int eTestType);
int performAmplifierBalanceCheck(int nBoardNo, int nChannelNo, int nAvgTimeMs);
int performSensorBalanceCheck(int nBoardNo, int nChannelNo, int nAvgTimeMs);

// The processing function of a board's background task: -1 sets up the first step, a positive
// count evaluates the finished one first. Always 0.
int BalanceAIProcessingFunc(void* ctx, int nSamplesProcessed, void* pDataAcq,
                            BackgroundTaskRecord::FreeSamplesHandler fAcquisition,
                            BackgroundTaskRecord::CompletionCallback fError, void* errCtx);
// The error callback of a board's background task: its open test cases end in a hardware
// error and the board and the boards it drains are terminated.
void AbnormalBackgroundTermination(void* errCtx, int nBoardNo, int error);
// Ends the run on a board; a board already finalised in this run is left alone.
void terminateBoard(int nBoardId, bool bStopOthers);
// Terminates every board of the test map, the boards that drain others last. Always 0.
int cancelBalanceCheck();

} // namespace balance
