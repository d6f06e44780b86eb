#pragma once

// The virtual board and the virtual enclosure: the documents of a board type or an enclosure
// that is not installed, built from a key text in board slot 128 and enclosure slot 64 and
// kept in the library's virtual documents.

#include <cstdint>
#include <string>

// Builds the virtual board that the key's "IDDEMO" entry describes (other entries are ignored),
// with the hardware check when selfTest is set. The merged code of the build's steps;
// ERR_TOO_MANY_SIMULATED_BOARDS while 128 boards or more are present.
int buildVirtualBoard(const std::string& key, bool selfTest);
// Builds the virtual enclosure that the key's "IDDEMO" entry describes; 0.
int buildVirtualEnclosure(const std::string& key);

// The steps of the "virtualboard" and "virtualenclosure" rows (board_info_descriptors.cpp):
// the builds a key text starts and the documents a build kept, as the rows' selector names
// them. A document answers with its XML declaration (the declaration alone before the first
// build); 0.
enum VirtualBuildKind : int32_t {
    kBuildVirtualBoard,
    kBuildVirtualBoardSelfTest,
    kBuildVirtualEnclosure,
};
int buildVirtualTarget(int32_t kind, const std::string& key);

enum VirtualDocumentKind : int32_t {
    kVirtualBoardProperties,
    kVirtualBoardConfig,
    kVirtualBoardFirmwareCheck,
    kVirtualBoardCheckResult,
    kVirtualEnclosureProperties,
};
int answerVirtualDocument(int32_t kind, std::string& sval);

// Fills a board record from its board's information block (device words, channel counts, CAN
// set-up): the simulated-board set-up of driver start-up, above this module; the library
// installs it when it loads. Install (nullptr: none) and answer the previous one.
using VirtualSlotFill = void (*)(int nBoardNo);
VirtualSlotFill setVirtualSlotFill(VirtualSlotFill fill);
