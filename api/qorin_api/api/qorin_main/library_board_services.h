#pragma once

#include "qorin_api/low_level_api/board_access/board_services.h"

// What board open, close and probing reach through IfBoardServices: the acquisition stop of
// the command functions, the PCA9554A drivers and the FPGA type read. Driver start-up installs
// it unless a test has installed its own.
class LibraryBoardServices : public IfBoardServices {
public:
    int CmdStopAcq(int board, int, int) override;
    int InitPCA9554(int board, int deviceIndex, uint32_t channelWord, uint8_t configuration, uint8_t polarity) override;
    int GetPCA9554(int board, int deviceIndex, uint32_t channelWord, int reg, uint8_t* out) override;
    int TypeInfoFromFPGA(int board) override;
};
