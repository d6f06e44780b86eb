#pragma once

// The board state, bus and peripheral commands: acquisition state (code 50), firmware write
// protection (1033), CAN stream poll time (28), CAN-FD bus faults (56), the connection-box
// write of a peripheral device's EEPROM document (848) and the frequency-output and
// external-trigger register updates (54, 55). The dispatch has checked the board; none of
// them traces or logs on its own.

// 0, 1 and 3 as the acquisition settings report them; any other state as 0xFFFF.
int CmdGetAcqState(int nBoardNo, int* pVal);

// nVal 1 on, 0 off; anything else ERR_PARAM_INVALID.
int CmdSetFwWriteProtect(int nBoardNo, int nVal);
// pVal (may be null) receives 1 protected or 0; the updater's result.
int CmdGetFwWriteProtect(int nBoardNo, int* pVal);

// 10 to 1000 ms, else ERR_INVALID_VALUE; then the CAN backend's answer.
int CmdSetAsyncPollingTime(int nBoardNo, int nVal);

// Bit i set while CAN-FD channel i (below the board's CAN-FD channel count and 32) is in the
// bus-fault state.
int CmdIsBusFaultAll(int nBoardNo, int* pVal);

// Writes the EEPROM document of peripheral device nVal to the connection box. Nothing to
// write (no such device, no document, no box) answers 0; a failed write
// ERROR_EEPROM_WRITE_FAILED.
int CmdWritePeripheralEeprom(int nBoardNo, int nVal);

// Register entry 209 for code 54, 210 for code 55.
int CmdUpdateParamFreqOutExtTrig(int nBoardNo, int nCommandId);
