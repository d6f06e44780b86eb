#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/update_timing/pmc_service.h"
#include "qorin_api/units/rational_scalar.h"
#include "uni/command_runner.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace param_update_timing {

// What the compact system's updater reaches on the host; tests point it elsewhere.
struct PeltraHost {
    // systemctl and phc_ctl; a program overrunning the limit is killed.
    std::shared_ptr<uni::IfCommandRunner> runner =
        std::make_shared<uni::SpawnCommandRunner>(linuxptp::PMCService::kTimeLimit);
    // pmc; the same kind of runner by default.
    std::shared_ptr<uni::IfCommandRunner> pmcRunner =
        std::make_shared<uni::SpawnCommandRunner>(linuxptp::PMCService::kTimeLimit);
    // Holds "ptp4l.conf", the link to "ptp4l_master.conf" or "ptp4l_slave.conf".
    std::string ptp4lDirectory = "/writeable/etc/ptp4l";
    // The periodic output of the PTP hardware clock.
    std::string periodFile = "/sys/class/ptp/ptp0/period";
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
};

// The compact system: its time comes from the node's PTP stack. ptp4l is switched between a
// master and a slave configuration and asked for its state through pmc; the PTP hardware
// clock gives the system time and a pulse each second and 20 ns.
class UpdateTimingPeltra : public IfUpdateTiming {
public:
    // Simulated: no link change, no restart, no pmc run.
    explicit UpdateTimingPeltra(bool simulated, PeltraHost host = {});

    bool hasBoardTiming(int board_no) override;
    bool isBoardInTimingMode(int board_no) override;
    int updateHardware(int board_no) override;
    int issueResync(int board_no) override;
    int getTimingState(int board_no, int32_t* state) override;
    int updateSystemTime(int board_no) override;
    int updateAcqStartTimeStruct(int board_no) override;
    int readMcuRegister(int board_no, uint32_t address, uint8_t* value) override;
    int writeMcuRegister(int board_no, uint32_t address, uint8_t value) override;

    // 0 none, 1 master, 2 slave.
    int32_t ptpRole() const { return ptpRole_; }
    bool periodicOutputActive() const { return periodicOutputActive_; }

private:
    void selectPtp4lConfig(bool master);
    bool restartLinuxPtp();
    void stopPeriodicOutput();
    void startPeriodicOutput();
    int32_t querySlaveOnly();
    // Seconds on the TAI scale; empty when phc_ctl could not tell.
    std::optional<double> readPhcTime();
    // Its whole seconds; empty also for a time no clock can show (not finite, beyond int64).
    std::optional<int64_t> readPhcSeconds();
    int updateSystemTimeStructbyPTPTime(int board_no);
    int updateSystemTimeStructbySystemTime(int board_no);

    bool simulated_;
    PeltraHost host_;
    int32_t ptpRole_ = 0;
    bool correctionLimitSet_ = false;
    uint64_t outOfLimitCount_ = 0;
    uint64_t outOfLimitThreshold_ = 0;
    RationalScalar correctionLimit_;
    bool periodicOutputActive_ = false;
    linuxptp::PMCService pmcService_;
};

} // namespace param_update_timing
