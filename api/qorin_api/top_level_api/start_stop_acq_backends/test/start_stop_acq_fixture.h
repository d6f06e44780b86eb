#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_sleep.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/fake_start_stop_updaters.h"
#include "qorin_api/testing/fake_update_timing.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace start_stop_test {

inline constexpr uint32_t kCtrl = 0x7C;
inline constexpr uint32_t kRoutes = 0x78;
inline constexpr uint32_t kReset = 0x08;
inline constexpr uint32_t kSourceLow = 240;
inline constexpr uint32_t kSourceHigh = 241;
inline constexpr uint32_t kSourcePps = 23;

// Registers that act as the hardware does where the sequences look, unless `stuck`: setting
// bit 8 of 0x08 or clearing the start bit (8) of 0x7C returns the state bits of 0x7C to idle.
// Everything else is a register file.
class AcqRegisters : public qn_testing::RegisterFileBackend {
public:
    using RegisterFileBackend::RegisterFileBackend;

    void setState(uint32_t code) { preset(1, kCtrl, (value(1, kCtrl) & ~0x07000000U) | (code << 24)); }
    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        const bool wasStarted = (value(1, kCtrl) & 0x100) != 0;
        const uint32_t status = RegisterFileBackend::registerWrite(handle, bar, offset, data);
        const bool reset = offset == kReset && (data & 0x100) != 0;
        const bool stopped = offset == kCtrl && wasStarted && (data & 0x100) == 0;
        if (status == 512 && bar == 1 && (reset || stopped) && !stuck)
            setState(0);
        return status;
    }
    uint32_t prepareAcqStop(void*) override
    {
        ++prepares;
        return prepareAnswer;
    }
    uint32_t finishAcqStop(void*) override
    {
        ++finishes;
        return finishAnswer;
    }

    bool stuck = false;
    uint32_t prepareAnswer = 512;
    uint32_t finishAnswer = 512;
    int prepares = 0;
    int finishes = 0;
};

// Board `n` of `count` boards open with a device handle, its start/stop backend (and optionally
// a timing updater) installed, sleeps and updater calls recorded; the board manager lives while
// it does.
class StartStopBoards {
public:
    explicit StartStopBoards(int count = 1)
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = count;
        for (int b = 0; b < count; ++b) {
            table.record(b).m_opened = 1;
            table.record(b).DrvHandle = handles_.data() + b;
        }
    }
    ~StartStopBoards() { QorinBoardMgr::DestroyInstance(); }
    StartStopBoards(const StartStopBoards&) = delete;
    StartStopBoards& operator=(const StartStopBoards&) = delete;

    QorinBoard& board(int b = 0) { return *QorinBoardMgr::instance()->getBoard(b); }
    QorinDeviceRecord& record(int b = 0) { return table.record(b); }
    AcqStoredSettings& acq(int b = 0) { return record(b).m_acq; }

    void install(std::shared_ptr<qorin::IfStartStopAcq> backend, std::shared_ptr<qn_testing::FakeUpdateTiming> timing = {},
                 int b = 0)
    {
        BackendFactories factories;
        factories.startStopAcq = [backend](int) { return backend; };
        factories.updateTiming = [timing](int) { return timing; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(b);
        board(b).setBackends(backends);
    }

    // The board type the property document names.
    void setType(const char* archetype, int b = 0)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Board").append_child("Key2Name").append_child("KEY").append_child("InternalId")
            .append_child("Archetype").text().set(archetype);
        board(b).setPropertyDoc(doc);
        board(b).setupFromPropertyDoc();
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    qn_testing::FakeSleepContext sleeps;
    qn_testing::FakeStartStopUpdaters updaters;

private:
    std::vector<int> handles_ = std::vector<int>(4);
};

// The register-file board: board 0 with AcqRegisters as device backend.
class RegisterBoard : public StartStopBoards {
public:
    RegisterBoard() = default;

    std::vector<uint32_t> writesTo(uint32_t offset) const { return registers.writesTo(1, offset); }

    AcqRegisters registers {DevGetBackendMode()};
};

// What every start/stop class shares: the hardware state, the board checks and the chassis
// controller. The tests of each class instantiate it with their class's maker.
using StartStopMaker = std::shared_ptr<qorin::IfStartStopAcq> (*)();
class StartStopAcqCommon : public ::testing::TestWithParam<StartStopMaker> {
protected:
    StartStopAcqCommon() { fx.install(backend); }

    RegisterBoard fx;
    std::shared_ptr<qorin::IfStartStopAcq> backend = GetParam()();
};

inline void noSimSleep(uint32_t) {}

// Board 0 on the simulator: the device functions reach the simulated board, whose acquisition
// state machine drives bits 24-26 of 0x7C.
class SimulatedBoard : public StartStopBoards {
public:
    SimulatedBoard() : previousMode_(DevGetBackendMode()), previousSleep_(sim::setSimSleep(&noSimSleep))
    {
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        simBoards[0].type = TAT_8652_MULTI;
        system = sim::QorinSystemSim::CreateInstance();
        system->setupBoards(1);
        system->resetBoard(0);
        system->installTypeSpecificHooks(0);
        system->deviceOpen(0);
        // The simulated start-up's handle of board 0.
        record().DrvHandle = reinterpret_cast<void*>(uintptr_t {1});
    }
    ~SimulatedBoard()
    {
        sim::QorinSystemSim::DestroyInstance();
        sim::setSimSleep(previousSleep_);
        DevSetBackendMode(previousMode_);
    }

    int simState() { return system->getBoardSim(0).acq().getState(); }
    void setSimState(int state) { system->getBoardSim(0).acq().setState(state); }
    uint32_t reg(uint32_t offset)
    {
        uint32_t value = 0;
        system->registerRead(0, 1, offset, value);
        return value;
    }

    // The simulator asks the board services for types and routes; the board manager's
    // backends are asked by the sequences.
    qn_testing::FakeBoardAccess simBoards;
    sim::QorinSystemSim* system = nullptr;

private:
    int previousMode_;
    sim::SimSleepFunction previousSleep_;
};

} // namespace start_stop_test
