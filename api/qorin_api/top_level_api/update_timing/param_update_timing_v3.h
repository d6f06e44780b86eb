#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>

namespace param_update_timing {

// Timing boards of generation 3: the FPGA timing block plus a timing micro-controller whose
// PTP clock runs on TAI and whose PTP port can be master on RJ45. Keeps no state.
class UpdateTimingV3 : public IfUpdateTiming {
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
    // The PTP port's master bytes from the RJ45 mode; a master port multicasts over UDP/IPv4
    // with end-to-end delay. 0 without micro-controller access.
    int configurePTPMaster(int board_no, bool master);
};

} // namespace param_update_timing
