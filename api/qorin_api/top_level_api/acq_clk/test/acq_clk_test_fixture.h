#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_pll_access.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"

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

// Board 0 bound to a fresh record with a device handle, its registers in a register file, its
// sleeps recorded; the board manager lives while it does.
class ClockPathBoard {
public:
    ClockPathBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        board().setProperties(tree);
    }
    ~ClockPathBoard() { QorinBoardMgr::DestroyInstance(); }
    ClockPathBoard(const ClockPathBoard&) = delete;
    ClockPathBoard& operator=(const ClockPathBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    AcqStoredSettings& acq() { return record().m_acq; }
    void setAcqClkSource(uint32_t source) { acq().SigRoute[kSigRouteAcqClk].Source = source; }

    // "BoardSetup/BaseBoard/Updater" holding the given key and text.
    void selectUpdater(const char* key, const char* text)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Board").append_child("BoardSetup").append_child("BaseBoard").append_child("Updater")
            .append_child(key).text().set(text);
        board().setPropertyDoc(doc);
    }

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

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    ClockPathDevice registers {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    std::shared_ptr<Prop::Board> tree = std::make_shared<Prop::Board>(0);
    std::shared_ptr<qn_testing::FakePllAccess> pll;

private:
    int handle_ = 0;
};

} // namespace acq_clk_test
