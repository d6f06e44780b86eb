#pragma once

// Digital outputs, the board identification LED and the board timing: each reaches one board
// backend. Channel 100000 means every digital channel of the board.

// Sets or clears one digital output (force also clears channels not configured as
// outputs). ERR_INVALID_BOARD_NO above 128; 0 for a board without a digital-output backend.
int CmdDiscretStateSet(int boardno, int cmdid, int chn);
int CmdDiscretStateClear(int boardno, int cmdid, int chn, bool force);
// Writes the 32 outputs of group cmdid & 0xF; ERR_DI_CHANNEL_NOT_VALID for a board without
// digital channels or a group above its channel count / 32.
int CmdDiscretGroup32Set(int boardno, int cmdid, int val);

// The LED in a colour (0 off) through the board's LED updater; its result.
int CmdIDLEDBoard_On(int boardno, int cmdid, int ledcol);
int CmdIDLEDBoard_Off(int boardno, int cmdid, int val);

// Forces a resynchronisation of the board clock. ERR_BOARD_NOT_FOUND above 128,
// ERR_INTERNAL_ERROR without a timing updater, WARNING_TIMINGSTATE_NOTIMINGMODE without
// timing hardware.
int CmdSetTimingState(int nBoardNo, int nCommandId, int nVal);
// Refreshes the board's time records; writes nothing through pVal.
int CmdGetTimingTime(int nBoardNo, int nCommandId, int* pVal);
// The board's synchronisation state (int32) through pVal; ERR_PARAM_INVALID for null.
int CmdGetTimingState(int nBoardNo, int nCommandId, void* pVal);
