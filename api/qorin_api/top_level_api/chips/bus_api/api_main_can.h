#pragma once

#include "qorin_api/api/hxcor_api.h"

#include <cstdint>
#include <vector>

// The CAN functions of the parameter core: each checks the board, takes the board's CAN backend
// and calls one or a few of its operations. They take no lock: the exports hold the CAN
// mutexes, and the direct callers take them through qorin::AllCanLocks. Every function throws
// "Singleton not instantiated" without the board manager.

// 0, or ERR_BOARD_NOT_FOUND, ERR_INVALID_BOARD_NO, ERR_BOARD_NOT_OPEN, ERR_NOT_SUPPORTED_FUNCTION
// (neither CAN nor CAN-FD channels).
int CheckBoardCAN(int nBoardNo);

int InternalOpenCAN(int nBoardNo);
int InternalCloseCAN(int nBoardNo);
// nChannelNo -1: every channel; only channels whose "Used" setting is set are started.
int InternalStartCAN(int nBoardNo, int nChannelNo);
int InternalStopCAN(int nBoardNo, int nChannelNo);
// ERR_INTERNAL_ERROR for a null buffer or count, before any other check.
int InternalReadCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount);
int InternalReadCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount);
int InternalReadCANNg(int nBoardNo, PBOARD_CAN_FD_FRAME_NG pCanFrames, int nMaxFrameCount, int* nRealFrameCount);
// The count of frames sent is 0 after every failed check. A null count, or null frames with a
// count above 0, answer ERR_PARAM_INVALID before anything else.
int InternalWriteCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount);
int InternalWriteCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount);
// A null counter answers ERR_PARAM_INVALID.
int InternalErrorCntCAN(int nBoardNo, int nChannelNo, int* nErrorCount);
int InternalFreeFramesCAN(int nBoardNo, int nFrameCount);
// No board check: board initialisation hands the backend the board's CAN channel count.
int InternalSetCANChannelCount(int nBoardNo, int nChannelCount);

// The wrap test of the frame readers' 32-bit channel time stamps: a channel wrapped when its
// stored last stamp is greater than the new frame's.
inline bool canTimeStampGreater(uint32_t a, uint32_t b)
{
    return a > b;
}

// The CAN channel list of (board, channel): kind 1 and the CAN channels when the board has
// any, else kind 2 and the CAN-FD channels, else kind 0 and none. Channel -1 or
// TARGET_INDEX_ALL: every channel. ERR_BOARD_NOT_FOUND for a board above 128,
// ERR_CAN_CHANNEL_NOT_VALID / ERR_CANFD_CHANNEL_NOT_VALID for a channel the board lacks.
int GetCANChannelList(std::vector<int>* channels, int* kind, int nBoardNo, int nChannelNo);
