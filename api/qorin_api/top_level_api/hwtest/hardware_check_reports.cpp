/*
 * Keeps the installed reports behind an atomic pointer that is never null: a static fallback
 * object is there from the start and returns whenever nullptr is installed.
 */
#include "qorin_api/top_level_api/hwtest/hardware_check_reports.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <atomic>

namespace {

class NoReports final : public IfHardwareCheckReports {
public:
    int32_t GetHardwareCheck(int32_t, int32_t, const std::string&, std::string&) override
    {
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
    int32_t GetHWCheckRangeResult(int32_t, int32_t, const std::string&, std::string&) override
    {
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
};

NoReports noReports;
std::atomic<IfHardwareCheckReports*> installedReports {&noReports};

} // namespace

IfHardwareCheckReports* setHardwareCheckReports(IfHardwareCheckReports* reports)
{
    // The first call answers the fallback object, not nullptr; passing that answer back in later
    // restores the initial state.
    return installedReports.exchange(reports != nullptr ? reports : &noReports, std::memory_order_acq_rel);
}

IfHardwareCheckReports& hardwareCheckReports()
{
    return *installedReports.load(std::memory_order_acquire);
}
