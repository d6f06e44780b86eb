#pragma once

// The board-level hardware checks that the firmware sub-targets "Base", "Con" and "mcu" run
// and read. The hardware-check module (`top_level_api/hwtest/`) installs them when the library
// loads; without them every call answers ERR_FUNCTION_NOT_IMPLEMENTED.

#include <string>

enum class BoardCheck { DataTransfer, I2C, Hardware, CAN };

class IfBoardChecks {
public:
    virtual ~IfBoardChecks() = default;
    // subTarget: as the caller wrote it.
    virtual int setCheck(BoardCheck check, int nBoardNo, int nItemNo, const std::string& subTarget,
                         const std::string& value) = 0;
    virtual int getCheck(BoardCheck check, int nBoardNo, int nItemNo, const std::string& subTarget,
                         std::string& out) = 0;
};

// Installs the checks (nullptr: none) and answers the previous ones; install before any call.
IfBoardChecks* setBoardChecks(IfBoardChecks* checks);
IfBoardChecks& boardChecks();
