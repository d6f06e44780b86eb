#pragma once

// The board-counter updater: the stored settings of board-counter channel 0 go into the
// board's registers BoardCNT_SEL (BAR 1 0x60) and BoardCNT_MODE (0x64).

#include <cstddef>
#include <cstdint>

// CMD_UPDATE_PARAM_BOARD_CNT: a board-counter channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
int ParamUpdateChannelBdCNT(unsigned nBoardNo, int nChannelNo);
// Composes and writes both registers; only channel 0 exists.
int updateBdCntQorinGeneric(int nBoardNo, int nChannelNo);
// The input selector byte of a source code and an inverted code.
uint8_t lookupBdCntInputSelector(uint32_t source, uint32_t inverted);

// One row of the board counter's input selector table.
struct BdCntInputSelector {
    uint32_t source;
    uint8_t selector;
    bool fixed;
};
// The table's rows, in lookup order.
const BdCntInputSelector* bdCntInputSelectorTable(size_t* count);
