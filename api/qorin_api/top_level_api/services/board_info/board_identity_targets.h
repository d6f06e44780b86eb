#pragma once

#include <cstdint>
#include <string>

// Who a board is and where it sits: the board-form getters of the board-info table that are
// not rows (board_info_descriptors.cpp), each reading more than a record member. Board numbers
// above 128 (negative ones included) answer ERR_BOARD_NOT_FOUND, except where noted. On a
// result other than 0 sval keeps the caller's text.

// Hand-written: the board object's display name, which no record member holds.
int GetBoardTypeInfoBoardName_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Hand-written, a node of a document: "BoardInfo/SerialNumber" of the base EEPROM document,
// trimmed; ERR_INTERNAL_ERROR without the document or the node. No board number check: a
// number without a board has no document.
int GetBoardTypeInfoSerialNumber_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Hand-written, a node of another manager's document: "EnclosureInfo/Name" of the property
// document of the board's enclosure, trimmed; ERR_PARAM_INVALID when the enclosure has no
// document or the document no name.
int GetSystemInfoChassisName_Str(int nBoardNo, int nChannelNo, std::string& sval);
