#include "qorin_api/top_level_api/mcu/mcu_interfaces.h"

#include "qorin_api/units/configurable_sleep.h"

namespace mcu_access {

namespace {
class SystemMcuClock final : public IfMcuClock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    void sleepMs(uint32_t milliseconds) const override { configurableSleep(milliseconds); }
};
} // namespace

const IfMcuClock& systemMcuClock()
{
    static const SystemMcuClock clock;
    return clock;
}

} // namespace mcu_access
