#pragma once

#include "qorin_api/low_level_api/board/board_modules.h"

// A board's EEPROM image as the board's documents see it: the manager with the access backend
// of the board's hardware, reading the image into the base and self-calibration documents and
// writing them back. The board reaches it through its module table. The size of each stream
// written is noted for the board's documents, and for the documents read back from a stream last
// written to the board (base_image_notes.h).
class BoardEepromImage final : public IfBoardEepromImage {
public:
    // The access backend by the record's hardware type id: the second family's file (or the
    // simulated store), the Avalon boards' FPGA flash (kept once made), else a new I2C EEPROM.
    void createManager(QorinBoard& board) override;
    int32_t read(QorinBoard& board) override;
    int32_t write(QorinBoard& board, const std::shared_ptr<pugi::xml_document>& base, bool all) override;
    uint64_t usedBytes(const IfE2PromMgr& manager) const override;
    uint64_t capacity(const IfE2PromMgr& manager) const override;
};
