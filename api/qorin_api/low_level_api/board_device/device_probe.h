#pragma once

#include <cstdint>

// Board start-up with the board driver (backend mode 1; the table count holds the number of
// driver devices, every record its driver name): keeps the devices that open and reset, in
// device-number order without gaps, with device number, type word, slot and segment, each
// closed again. The table count becomes the number of boards found. Always true.
bool DevProbeBoards();

// The board's slot number from the five low input lines of its port expander 2; true when
// read, and only then is *pSlotNo written.
bool DevGetSlotNumber(int nBoardNo, uint32_t* pSlotNo);
