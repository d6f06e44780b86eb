#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>

namespace param_update_timing {

// Boards whose timing block is all FPGA: IRIG decoder and generator, disciplined clock,
// correction limit, delay compensation and external clock divider. Keeps no state: the
// settings come from the board's record, everything else is in the registers.
class UpdateTimingLegacy : public IfUpdateTiming {
public:
    bool hasBoardTiming(int board_no) override;
    bool isBoardInTimingMode(int board_no) override;
    int updateHardware(int board_no) override;
    int issueResync(int board_no) override;
    int getTimingState(int board_no, int32_t* state) override;
    int updateSystemTime(int board_no) override;
    int updateAcqStartTimeStruct(int board_no) override;
    int readMcuRegister(int board_no, uint32_t address, uint8_t* value) override;
    int writeMcuRegister(int board_no, uint32_t address, uint8_t value) override;
};

} // namespace param_update_timing
