#pragma once

// The calibration access of the 86XX LV ACC board: the default access, the channel's gain and
// offset registers being the channel's own.

#include "qorin_api/top_level_api/cal/cal_access_base.h"

namespace boards_86xx_lv_acc {
// The family's range mapping: the value itself, for every kind.
inline int map86xxRangeValue(int, int value)
{
    return value;
}
} // namespace boards_86xx_lv_acc

namespace cal {

class CalAccess_86xx_LV_ACC final : public CalAccessBase {
public:
    int getRegisterChannel(int board, int channel, int* registerChannel) override;
};

} // namespace cal
