#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"

#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_direct_division.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_legacy.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/units/configurable_sleep.h"

#include <strings.h>

#include <mutex>

namespace acq_clk {
namespace {

template <class Path>
std::shared_ptr<IfAcqClk> makePath(int boardNo)
{
    return std::make_shared<Path>(boardNo);
}

struct PathRow {
    const char* name;
    std::shared_ptr<IfAcqClk> (*make)(int);
};

constexpr PathRow kPathRows[] = {
    {"AcqClkPath_No_Clock", &makePath<AcqClkPathNoClock>},
    {"AcqClkPath_Legacy_Gen1", &makePath<AcqClkPathLegacyGen1>},
    {"AcqClkPath_Legacy_Gen1_HV", &makePath<AcqClkPathLegacyGen1HV>},
    {"AcqClkPath_Legacy_Gen2", &makePath<AcqClkPathLegacyGen2>},
    {"AcqClkPath_Legacy_Gen2_Multi", &makePath<AcqClkPathLegacyGen2Multi>},
    {"AcqClkPath_Legacy_Gen2_Skipper", &makePath<AcqClkPathLegacyGen2Skipper>},
    {"AcqClkPath_Direct_Division", &makePath<AcqClkPathDirectDivision>},
};

std::mutex resetBitMutex;

} // namespace

std::shared_ptr<IfAcqClk> createAcqClkPath(int boardNo)
{
    const std::string name = updaterSelection(boardNo, "AcqClkPathType");
    for (const PathRow& row : kPathRows)
        if (::strcasecmp(name.c_str(), row.name) == 0)
            return row.make(boardNo);
    return nullptr;
}

} // namespace acq_clk

void AcqClkWriteResetBit(int boardno)
{
    const std::lock_guard lock(acq_clk::resetBitMutex);
    (void)BoardRegisterWrite(boardno, 1, 0x140, 0x100000);
    configurableSleep(75);
}
