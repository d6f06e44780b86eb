#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Who a board is and where it sits: the node steps of the board-info rows of the base EEPROM
// document, and the board-form getters of the board-info table that are not rows
// (board_info_descriptors.cpp). Board numbers above 128 (negative ones included) answer
// ERR_BOARD_NOT_FOUND, except where noted. On a result other than 0 sval keeps the caller's text.

class QorinBoard;

// The trimmed text of the node at the path below the root of the board's base EEPROM document;
// `missing` without the document or the node. No board number check: a number without a board
// has no document.
int answerBaseEepromNode(const QorinBoard& board, const char* path, std::string& sval, int missing);
// The node's text replaced, as a part set of the base document the board may refuse
// (eeprom_document_gate.h); ERR_PARAM_INVALID for an empty text or one longer than `longest`
// bytes (the node's text unchanged), `missing` as above.
int storeBaseEepromNode(const QorinBoard& board, const char* path, const std::string& text, size_t longest,
                        int missing);
// The same on each of the boards, or on none: the first board's refusal, before any board's
// document changes, when one of them would not take its change.
int storeBaseEepromNodeOnBoards(const std::vector<int32_t>& boards, const char* path, const std::string& text,
                                size_t longest, int missing);

// Not a row: the board object's display name, which no record member holds.
int GetBoardTypeInfoBoardName_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: a node of another manager's document, "EnclosureInfo/Name" of the property
// document of the board's enclosure, trimmed; ERR_PARAM_INVALID when the enclosure has no
// document or the document no name.
int GetSystemInfoChassisName_Str(int nBoardNo, int nChannelNo, std::string& sval);
