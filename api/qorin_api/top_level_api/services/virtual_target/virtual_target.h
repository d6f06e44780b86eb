#pragma once

// The virtual board and the virtual enclosure: the documents of a board type or an enclosure
// that is not installed, built from a key text in board slot 128 and enclosure slot 64 and
// kept in the library's virtual documents.

#include <string>

// Builds the virtual board that the key's "IDDEMO" entry describes (other entries are ignored),
// with the hardware check when selfTest is set. The merged code of the build's steps;
// ERR_TOO_MANY_SIMULATED_BOARDS while 128 boards or more are present.
int buildVirtualBoard(const std::string& key, bool selfTest);
// Builds the virtual enclosure that the key's "IDDEMO" entry describes; 0.
int buildVirtualEnclosure(const std::string& key);

// The handlers of the "virtualboard" and "virtualenclosure" targets, in the board form; the
// board part of the target is not used. The document getters answer the document with its XML
// declaration (the declaration alone before the first build).
int SetVirtualBoardKey_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetVirtualBoardSelfTest_Str(int nBoardNo, int nChannelNo, const std::string& value);
int GetVirtualBoardKey_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetVirtualBoardSelfTest_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetVirtualBoardProperties_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetVirtualBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetVirtualBoardFirmware_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetVirtualBoardCheckResult_Str(int nBoardNo, int nChannelNo, std::string& sval);
int SetVirtualEnclosureKey_Str(int nBoardNo, int nChannelNo, const std::string& value);
int GetVirtualEnclosureKey_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetVirtualEnclosureProperties_Str(int nBoardNo, int nChannelNo, std::string& sval);

// Fills a board record from its board's information block (device words, channel counts, CAN
// set-up): the simulated-board set-up of driver start-up, above this module; the library
// installs it when it loads. Install (nullptr: none) and answer the previous one.
using VirtualSlotFill = void (*)(int nBoardNo);
VirtualSlotFill setVirtualSlotFill(VirtualSlotFill fill);
