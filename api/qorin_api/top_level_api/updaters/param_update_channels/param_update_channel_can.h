#pragma once

// The CAN and CAN-FD channel updaters: the stored settings of changed channels go to the
// board's CAN backend, after their bus termination has been switched.

// CMD_UPDATE_PARAM_CAN: a CAN channel, or TARGET_INDEX_ALL (TARGET_INDEX_GROUP counts as all).
// A single channel not below the board's CAN count, or above 3, answers
// ERR_CAN_CHANNEL_NOT_VALID; so does "all" on a board reporting more than four channels, after
// updating channels 0 to 3.
int ParamUpdateChannelCAN(int nBoardNo, int nChannelNo);
// The same for the CAN-FD channels (ERR_CANFD_CHANNEL_NOT_VALID); afterwards every CAN-FD
// channel gets the backend's post-update step.
int ParamUpdateChannelCANFD(int nBoardNo, int nChannelNo);
// One channel, whatever its change flag.
int updateChannelCAN(int nBoardNo, int nChannelNo);
int updateChannelCANFD(int nBoardNo, int nChannelNo);
int postUpdateChannelCANFD(int nBoardNo, int nChannelNo);
