/*
 * Turns the clock-path name from a board's property document into a clock-path object through a
 * table of names and makers, and pulses the clock reset under a process-wide lock.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"

#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_direct_division.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_legacy.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/units/configurable_sleep.h"

#include <mutex>

namespace acq_clk {
namespace {

// The lookup goes from the top and stops at the first equal name, so names must stay unique. Each
// class needs a constructor that takes just the board number.
constexpr BackendChoice<IfAcqClk> kPathChoices[] = {
    {"AcqClkPath_No_Clock", &makeBackend<IfAcqClk, AcqClkPathNoClock>},
    {"AcqClkPath_Legacy_Gen1", &makeBackend<IfAcqClk, AcqClkPathLegacyGen1>},
    {"AcqClkPath_Legacy_Gen1_HV", &makeBackend<IfAcqClk, AcqClkPathLegacyGen1HV>},
    {"AcqClkPath_Legacy_Gen2", &makeBackend<IfAcqClk, AcqClkPathLegacyGen2>},
    {"AcqClkPath_Legacy_Gen2_Multi", &makeBackend<IfAcqClk, AcqClkPathLegacyGen2Multi>},
    {"AcqClkPath_Legacy_Gen2_Skipper", &makeBackend<IfAcqClk, AcqClkPathLegacyGen2Skipper>},
    {"AcqClkPath_Direct_Division", &makeBackend<IfAcqClk, AcqClkPathDirectDivision>},
};

std::mutex resetBitMutex;

} // namespace

std::shared_ptr<IfAcqClk> createAcqClkPath(int boardNo)
{
    return chooseBackend(updaterSelection(boardNo, "AcqClkPathType"), kPathChoices, boardNo);
}

} // namespace acq_clk

void AcqClkWriteResetBit(int boardno)
{
    // Held until the function returns, so the sleep lies inside the lock too.
    const std::lock_guard lock(acq_clk::resetBitMutex);
    (void)BoardRegisterWrite(boardno, 1, 0x140, 0x100000);
    configurableSleep(75);
}
