#pragma once

// Acquisition start and stop: the only writers of a board's acquisition-running flag. Both
// wrap the board's start/stop backend with the bookkeeping around every start and stop.

// Prepares the streams, zeroes the sample counters, resets the CAN time reference, writes
// the calibration data, starts the backend and sets the running flag. ERR_BOARD_NOT_FOUND
// above 128, ERR_INVALID_BOARD_NO at or above the board count, ERR_BOARD_NOT_OPEN for a closed
// board, ERR_DAQ_ALREADY_STARTED while running, ERR_DAQ_CHANNEL_NOT_ASSIGNED for a board with
// nothing to acquire (no stream and no channel in use; a board with CAN channels, and a master
// or timing board, which gives its followers their clock, still start),
// ERR_INTERNAL_ERROR without a backend, the
// backend's error, or ERR_DAQ_CANNOT_START when the device start fails (the flag stays set so
// that a stop still reaches the hardware). Otherwise 0 or the backend's warning.
int CmdStartAcq(int nBoardNo, int nCommandId, int nVal);

// Clears the running flag first, then stops the backend, ends a waiting background
// acquisition, resets the CAN time reference and the TEDS entries. WARNING_DAQ_NOT_STARTED
// when it was not running; the backend's error; otherwise 0 (a backend warning is only
// logged).
int CmdStopAcq(int nBoardNo);
