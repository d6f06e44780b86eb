#pragma once

// The reference output of the 73XX power family: the boards have none to program, so both
// operations answer 0 and touch no hardware.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_a_ref {

class Qorin73xxPowerFamily : public IfUpdateARef {
public:
    int updateHardware(int, int) override { return 0; }
    int setCalPwm(int, int) override { return 0; }
};

} // namespace param_update_a_ref
