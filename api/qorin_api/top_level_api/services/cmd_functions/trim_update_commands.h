#pragma once

// The CMR resistor and capacitive trims of the AI channels, written from the factory
// calibration of the base EEPROM document by the routine the board's "Updater" keys name.
// `channel` is an AI channel, 100000 (all) or 100001 (the channel group).

// "Updater/ResCmrUpdateType": 0 when the board names none.
int CmdUpdateResCMR(int nBoardNo, int nCommandId, int nVal);
// "Updater/CtrimmUpdateType": ERR_TARGET_UNKNOWN when the board names none.
int CmdUpdateCTRIMM(int nBoardNo, int nCommandId, int nChannelNo);

int Qorin8652dACC_UpdateCMR(int boardno, int channelno);
int QorinLV_UpdateCMR(int boardno, int channelno);
int QORIN8652MULTI_UpdateCMR(int boardno, int channelno);
int QorinLV_UpdateCTrimm(int boardno, int channelno);
