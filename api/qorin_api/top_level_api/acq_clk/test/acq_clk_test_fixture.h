#pragma once

#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_pll_access.h"
#include "qorin_api/testing/register_board.h"

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace acq_clk_test {

using Write = qn_testing::RegisterFileBackend::Write;

// The board's registers and I2C master; its shift-register engine finishes every transfer at
// once, and refuses the start of a transfer whose channel mask is listed.
class ClockPathDevice : public qn_testing::FakeI2cBus {
public:
    static constexpr uint32_t kShiftControl = 0x204;
    static constexpr uint32_t kShiftBusy = 0x10000000;

    using FakeI2cBus::FakeI2cBus;

    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        if (bar == 1 && offset == kShiftControl && (data & kShiftBusy) != 0) {
            if (refusedMasks.count(data & 0xFFFF) != 0)
                return 0;
            shiftStarts.push_back(data);
            data &= ~kShiftBusy;
        }
        return FakeI2cBus::registerWrite(handle, bar, offset, data);
    }

    std::set<uint32_t> refusedMasks;
    std::vector<uint32_t> shiftStarts; // as written, busy bit included
};

// The register board with the clock path's device, and the acquisition settings it reads.
class ClockPathBoard : public qn_testing::RegisterBoard<ClockPathDevice> {
public:
    AcqStoredSettings& acq() { return record().m_acq; }
    void setAcqClkSource(uint32_t source) { acq().SigRoute[kSigRouteAcqClk].Source = source; }

    // Gives the board a PLL backend (the fake) through its backend set.
    qn_testing::FakePllAccess& installPll()
    {
        pll = std::make_shared<qn_testing::FakePllAccess>(0);
        BackendFactories factories;
        factories.pll = [this](int) { return pll; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
        return *pll;
    }

    // BAR 1 writes to one register, in order.
    std::vector<uint32_t> writesTo(uint32_t offset) const { return registers.writesTo(1, offset); }
    std::vector<uint32_t> writtenOffsets() const
    {
        std::vector<uint32_t> offsets;
        for (const Write& w : registers.writes())
            offsets.push_back(w.offset);
        return offsets;
    }

    std::shared_ptr<qn_testing::FakePllAccess> pll;
};

} // namespace acq_clk_test
