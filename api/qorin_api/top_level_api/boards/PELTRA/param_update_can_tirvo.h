#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "uni/command_runner.h"

#include <array>
#include <memory>

namespace param_update_can {

// The bus termination of the compact system's two CAN channels: one active-low line of a Linux
// GPIO chip each, switched by running "/usr/bin/gpioset" (no shell: argv only).
class Tirvo86XX final : public IfUpdateCan {
public:
    struct GpioLine {
        int chip;
        int line;
    };
    static constexpr std::array<GpioLine, 2> kLines = {{{7, 15}, {8, 5}}};
    static constexpr const char* kGpioset = "/usr/bin/gpioset";

    explicit Tirvo86XX(std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>())
        : runner_(std::move(runner))
    {
    }

    // 0; ERR_INTERNAL_ERROR for a channel other than 0 or 1 and when the tool cannot run or
    // fails. Simulated boards: 0, nothing run.
    int updateTermination(int board, int channel) override;

private:
    std::shared_ptr<uni::IfCommandRunner> runner_;
};

} // namespace param_update_can
