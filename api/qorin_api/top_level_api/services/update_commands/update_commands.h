#pragma once

// The update commands: they carry a board's stored settings to its hardware through the
// parameter updaters. The composites issue further codes through the integer dispatch they are
// given (the lock flag passed on unchanged) and fold the results; no command stops at a failed
// step and none clears a change flag. While the board acquires, the acquisition steps answer
// ERR_COMMAND_NOT_ALLOWED and write nothing.

// The integer set dispatch the composites re-enter (InternalSetParam_i32).
using IntSetDispatch = int (*)(int nBoardNo, int nCommandId, int nVal, bool apiLocked);

// Codes 65, 83 (all channels), 18, 17, then the calibration data and the threshold DACs
// (their results unused); combineResult fold.
int CmdUpdateParamAll(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch);
// Codes 19, 20, 21, 22, 54, 55; first-error fold.
int CmdUpdateParamAcqAll(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch);
// Codes 23, 51, 24, 25, 26, 27, 35, 82 for all channels; combineResult fold.
int CmdUpdateParamChnAll(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch);
// Acquisition registers, code 20, input filters, clock path, ADC control (those four only after
// an acquisition setting changed or when forced), code 66; first-error fold.
int CmdUpdateParamAcq(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch);
// After a route change or when forced: the multiplexer registers, IRIG_IO and the board-type
// hook; first-error fold.
int CmdUpdateParamMux(int nBoardNo, int nCommandId, int nVal);
// Code 21 or 22, after its internal signal changed.
int CmdUpdateParamIntsig(int nBoardNo, int nCommandId, int nVal);
// The clock path, after an acquisition setting changed or when forced.
int CmdUpdateParamAcqSampleRate(int nBoardNo, int nCommandId, int nVal, bool apiLocked);
// DMA set-up while "DMABuffer0Enabled" is on, else its release (answering 0).
int CmdUpdateParamAcqBuffer(int nBoardNo, int nCommandId, int nVal, bool apiLocked);
// The acquisition control registers, with no change-flag, running or board test.
int CmdUpdateParamAcqSigRoute(int nBoardNo, int nCommandId, int nVal);
// The board's timing updater; ERR_INTERNAL_ERROR without one.
int CmdUpdateParamTiming(int nBoardNo, int nCommandId, int nVal);
// The CAN or CAN-FD channel updater for channel nVal (or all); the dispatch writes the failure line.
int CmdUpdateParamCAN(int nBoardNo, int nCommandId, int nVal);
int CmdUpdateParamCANFD(int nBoardNo, int nCommandId, int nVal);
