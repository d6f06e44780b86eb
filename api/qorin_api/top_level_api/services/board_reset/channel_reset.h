#pragma once

// Each channel back to the mode and use state its property document names as defaults, written
// through the text setters a client uses. The board number must be an existing board's.

int _ResetChannelAI(int nBoardNo, int nChannelNo);
int _ResetChannelCNT(int nBoardNo, int nChannelNo);
int _ResetChannelDI(int nBoardNo, int nChannelNo);
int _ResetChannelBDCNT(int nBoardNo, int nChannelNo);
int _ResetChannelCAN(int nBoardNo, int nChannelNo);
int _ResetChannelCANFD(int nBoardNo, int nChannelNo);
int _ResetChannelARef(int nBoardNo, int nChannelNo);
int _ResetChannelUART(int nBoardNo, int nChannelNo);
