#pragma once

// The reports of the board hardware check that the analog channels' "hardwarecheck" and
// "hardwarecheckrange" getters answer. The board-level checks (hwtest/src/) serve them once
// the library's modules are installed; before, every report answers ERR_FUNCTION_NOT_IMPLEMENTED.

#include <cstdint>
#include <string>

class IfHardwareCheckReports {
public:
    virtual ~IfHardwareCheckReports() = default;
    virtual int32_t GetHardwareCheck(int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                                     std::string& sval) = 0;
    virtual int32_t GetHWCheckRangeResult(int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                                          std::string& sval) = 0;
};

// Installs the reports (nullptr: none) and answers the previous ones; install before any call.
IfHardwareCheckReports* setHardwareCheckReports(IfHardwareCheckReports* reports);
IfHardwareCheckReports& hardwareCheckReports();
