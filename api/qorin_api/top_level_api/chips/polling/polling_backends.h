#pragma once

// The status polling backends of the controller and multi-input boards: the value registers
// from 0xE00 up to the control register, whose bit 1 switches the polling on.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace polling {

class PollingBackendAvalon : public IfPollingBackend {
public:
    PollingBackendAvalon(int board, uint32_t controlRegister) : board_(board), control_(controlRegister) {}
    int stopPolling() override { return setPollingEnabled(false); }
    int setPollingEnabled(bool on) override;
    bool isPollingEnabled() override;
    std::pair<uint32_t, uint32_t> getValueRegisterRange() override { return {kFirstValue, control_}; }

protected:
    static constexpr uint32_t kFirstValue = 0xE00;
    int board() const { return board_; }

private:
    int board_;
    uint32_t control_;
};

// "Polling_CC2": counters 0-3, the board counter and DI bus 0.
class PollingBackendCC final : public PollingBackendAvalon {
public:
    explicit PollingBackendCC(int board) : PollingBackendAvalon(board, 0xE2C) {}
    bool isValueRegisterUsed(uint32_t offset) override;
};

// "Polling_73xx_MULTI": AI channels 0-7, counters 0-1 and the board counter.
class PollingBackendMulti final : public PollingBackendAvalon {
public:
    explicit PollingBackendMulti(int board) : PollingBackendAvalon(board, 0xE38) {}
    bool isValueRegisterUsed(uint32_t offset) override;
};

} // namespace polling

// The backend "Updater/PollingType" names (case ignored); empty above board 128, without the key
// or for another value. std::runtime_error "Singleton not instantiated" without the board manager.
std::shared_ptr<polling::IfPollingBackend> createPollingBackend(int board);
