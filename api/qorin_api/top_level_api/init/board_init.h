#pragma once

// Board initialisation: the table of initialisation sequences that a board's property document
// names ("InitSequence/Function"), the open step that runs them once per board object, and the
// steps the sequences share.

#include <cstdint>
#include <string>

class IfBoardInitFunctions;

// A board's initialisation sequence: board number in, API result code out.
using fpInitFunc = int32_t (*)(int);

struct InitFuncEntry {
    const char* name;
    fpInitFunc InitFunc;
};

// The 26 sequences, closed by an entry whose name is null.
extern const InitFuncEntry sMap[27];

// The sequence of that name, compared ignoring case (no trimming); null when unknown.
fpInitFunc getInitFunc(std::string init_function_name);

namespace BoardInit {
// Run by the open command on every open of a board with a property document: the generic step
// and the board's sequence once per board object, then the CAN count, the UART backend, the
// acquisition buffers and the RAM partition.
int32_t initBoardHighLevel(int nBoardNo);
} // namespace BoardInit

// The board port expander (index 4 on I2C channel 10) as outputs driven high; nothing on boards
// without one.
int32_t initGenericQorinLowLevel(int nBoardNo);
// Silences the alert pin of the board's LM73 temperature sensor.
int32_t initDisableLM73AlertPin(int boardno);
// Programs the regions "AcquisitionProperties/AcqProp/BoardRamPartition" of the property
// document declares; ERR_INVALID_IOCTL when the device refuses one.
int32_t initBoardRamPartition(int nBoardNo);
// An unsigned 32-bit hexadecimal number (optional "0x", leading blanks skipped, text after it
// ignored); false and `fallback` when there is none or it does not fit.
bool parseHexU32(const char* text, uint32_t* out, uint32_t fallback);

namespace board_init {
// getInitFunc as the board model asks for it; installed when the library loads.
IfBoardInitFunctions& initFunctions();
} // namespace board_init
