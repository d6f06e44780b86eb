#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>

namespace param_update_timing {

// Chassis controllers of generation 2: the FPGA timing block plus a timing micro-controller
// that keeps PTP time and can be PTP master on the RJ45 connector. Keeps no state: the sync
// records, the registers and the micro-controller hold it.
class UpdateTimingCC2 : public IfUpdateTiming {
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
    // The PTP port and data set of the micro-controller; 0 without micro-controller access.
    int configurePTPMaster(int board_no);
};

} // namespace param_update_timing
