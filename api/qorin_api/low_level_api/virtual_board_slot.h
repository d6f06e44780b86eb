#pragma once

// The virtual board of slot 128 exists only while the virtual target builds it, and only for
// the thread that builds it, which holds the API mutex: the pool, the samplers, the receive
// threads and the calls that take no API mutex never see the slot, and no process-wide setting
// (board count, backend mode, simulation flag) changes under them.

#include <cstdint>

// Opens the slot for the calling thread while it lives.
class VirtualBoardSlot {
public:
    VirtualBoardSlot();
    ~VirtualBoardSlot();
    VirtualBoardSlot(const VirtualBoardSlot&) = delete;
    VirtualBoardSlot& operator=(const VirtualBoardSlot&) = delete;

private:
    bool previous_;
};

// Whether the calling thread builds the virtual board.
bool isVirtualBoardSlotOpen();
// The board count the calling thread sees: the table's, 129 while it builds the virtual board.
int32_t visibleBoardCount();
