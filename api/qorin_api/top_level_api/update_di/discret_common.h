#pragma once

// The discrete outputs of a board's digital lines: the register-level access every board type
// without a family class of its own uses, and the factory that chooses it.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace discret {

// Output state of lines 0-31 in BAR 1 0x40AC, of lines 32-63 in 0x40B0.
class DiscretCommon final : public IfDiscretAccess {
public:
    explicit DiscretCommon(int board) : board_(board) {}
    int set(int channel) override;
    int clear(int channel, bool force) override;
    int setGroup(int group, int value) override;

private:
    int change(int channel, bool on, bool force);

    int board_;
};

} // namespace discret

// TAT_47XX_AO and TAT_PELTRA take their family's class from the board-family registry (none while
// no family provides it); every other board type DiscretCommon. std::runtime_error "Singleton
// not instantiated" without the board manager.
std::shared_ptr<discret::IfDiscretAccess> createDiscretAccess(int board);
