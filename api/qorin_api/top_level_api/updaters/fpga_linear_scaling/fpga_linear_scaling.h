#pragma once

// Brings the FPGA linear-scaling calibration (gain and offset) of analog-input channels into
// the hardware through the board's calibration access. nChannelNo is one AI channel,
// TARGET_INDEX_ALL (100000) or TARGET_INDEX_GROUP (100001, the board's AI group in list order).
// Channels that are not used, or in mode "CAN" or "ModeOff", need no calibration and answer 0.
// Several channels fold with combineResult. A single channel outside the board's AI channels
// answers ERR_AI_CHANNEL_NOT_VALID. The board number must name a board of the manager.
int SetCalData(int nBoardNo, int nChannelNo);
