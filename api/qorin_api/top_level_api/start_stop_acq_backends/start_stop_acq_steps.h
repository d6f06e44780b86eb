#pragma once

// The steps the start/stop classes share: board checks, the acquisition state, the reset pulse,
// the forced bit, the constant-high route switch and the wait for idle.

#include <cstddef>
#include <cstdint>
#include <optional>

class QorinBoard;
struct AcqStoredSettings;

namespace qorin::start_stop {

inline constexpr uint32_t kAcqCtrlRegister = 0x7C;
inline constexpr uint32_t kSigRouteRegister = 0x78;
inline constexpr uint32_t kStartBit = 0x100;
inline constexpr uint32_t kForcedBit = 0x200;
inline constexpr int kStateIdle = 0;
inline constexpr int kStateSynced = 1;
inline constexpr int kStateRunning = 3;

// The code to answer at once (also 0 for the chassis controller, which is left alone), or
// nothing when the board may be started or stopped. "Singleton not instantiated" without the
// board manager.
std::optional<int> checkBoard(int board);

// The board's stored acquisition settings; the board passed checkBoard.
AcqStoredSettings& storedSettings(int board);
float storedSampleRate(int board);
bool isLowOrHigh(uint32_t source);
// The board's timing updater says so; a board without one is not in timing mode.
bool isInTimingMode(int board);

// Register 0x7C as the hardware shows the state: bits 24-26 mapped to 0, 1, 3 or -1.
int readHardwareState(int board);
// The state as the rest of the library sees it (GetAcqState).
int readState(int board);

// A busy board gets a reset pulse: 0 when it was idle, WARNING_ACQUISITION_ACQRESET when the pulse
// made it idle, ERROR_ACQUISITION_BOARD_NOT_IDLE when it did not.
int resetIfBusy(int board);

// The common head of a start: board checks, reset if busy, start counter, start bit.
struct StartHead {
    bool finished; // answer `result` at once
    int result;    // else the reset step's result, answered when the rest succeeds
};
StartHead beginStart(int board);

// DevPrepareAcqStop: true when the device layer accepted it (a refusal is logged).
bool prepareStop(int board);

// "SET" clears the bits of clearOnSet and sets the forced bit; "RELASE" clears it; any other
// text answers ERR_INTERNAL_ERROR without touching the register. ERR_GET_VALUE, ERR_SET_VALUE.
int setForcedBit(int board, const char* action, uint32_t clearOnSet);
// A synced board is forced to running (up to 100 polls 10 ms apart) and released again; the
// results are only logged.
void forceRunning(int board, uint32_t clearOnSet);

// Puts 0x0C (0x4C with the glitch filter) into the route field at the bit shift of register
// 0x78: 0, or ERR_INTERNAL_ERROR (logged) when the read or the write fails.
int switchRouteHigh(int board, size_t route, unsigned shift);
// Restores a route through the acquisition register writer; a failure is only logged.
void restoreRoute(int board, uint32_t routeId);
// Clears the start bit; a failure is only logged.
void clearStartBit(int board);

// Polls up to `polls` times 1 ms apart for idle, then completes the stop: 0 when idle,
// WARNING_ACQUISITION_ACQRESET after a reset pulse, ERR_INTERNAL_ERROR when the device layer
// refuses to finish.
int finishStop(int board, int polls);

} // namespace qorin::start_stop
