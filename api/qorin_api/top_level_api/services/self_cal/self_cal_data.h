#pragma once

// The self-calibration results of a board's analog inputs in its self-calibration EEPROM
// document: administrative data of a run, gain and offsets per channel and hardware range,
// the high-pass limits of the "Calibration" mode, and the reset of the document to the
// board's defaults. In-memory only; the command layer writes the image to the EEPROM.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <string>

// "Date", "Time", "BaseBoardTemp" and "ConPanelTemp" of the document's "BoardInfo/SelfCal"; an
// empty text leaves its child, a missing child is not created. 0, ERR_BOARD_NOT_FOUND above
// board 128, else ERR_INTERNAL_ERROR without the document or a child.
int SetSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                        const std::string& sDate, const std::string& sTime);
// The same without the check of the board number (no board: no document).
int writeSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                          const std::string& sDate, const std::string& sTime);
// The first "Range/ID<n>" entry of the channel's calibration method, in document order, whose
// value is not below fHWRange.
int getHWRangeNode(int nBoardNo, int nChannelNo, float fHWRange, _sValNode* pValNode);
// Null value pointers are skipped.
int SetSelfCalData(int nBoardNo, int nChannelNo, float fRange, const float* pfGain, const float* pfOffset,
                   const float* pfOffsetAC);
int GetSelfCalData(int nBoardNo, int nChannelNo, float fRange, float* pfGain, float* pfOffset, float* pfOffsetAC);
int GetHighestLowestHPF_Val(int nBoardNo, int nChannelNo, float* pfHPF_Val_min, float* pfHPF_Val_max);
// Rebuilds the self-calibration document from the board's default base EEPROM document,
// keeping the feature set of the current one.
int ResetSelfCal(int nBoardNo);
