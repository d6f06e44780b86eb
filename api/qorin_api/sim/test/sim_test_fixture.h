#pragma once

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_sleep.h"
#include "qorin_api/sim/sim_status.h"
#include "qorin_api/testing/fake_acq_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace sim_test {

inline std::vector<uint32_t>& recordedSleeps()
{
    static std::vector<uint32_t> sleeps;
    return sleeps;
}

inline void recordSleep(uint32_t milliseconds)
{
    recordedSleeps().push_back(milliseconds);
}

// A simulated system over fake boards; the acquisition side runs on a clock the test moves
// (or is a scripted one, see useScriptedAcquisition). Sleeps are recorded.
class SimSystemTest : public ::testing::Test {
protected:
    SimSystemTest() : previousSleep_(sim::setSimSleep(&recordSleep))
    {
        recordedSleeps().clear();
        system = sim::QorinSystemSim::CreateInstance();
        dynamic_cast<acq_sim::AcqSystemSim&>(system->getAcqSystem()).setClock([this] { return nowUs.load(); });
    }
    ~SimSystemTest() override
    {
        sim::QorinSystemSim::DestroyInstance();
        sim::setSimSleep(previousSleep_);
    }

    // Boards 0..types.size()-1 of those types, set up and opened.
    void setUpBoards(std::initializer_list<QorinBoardType> types)
    {
        int n = 0;
        for (QorinBoardType type : types)
            boards[n++].type = type;
        ASSERT_TRUE(system->setupBoards(n));
        for (int board = 0; board < n; ++board) {
            system->resetBoard(board);
            system->installTypeSpecificHooks(board);
            system->deviceOpen(board);
        }
    }

    // Before setUpBoards: the acquisition side answers from the scripts of acq.
    void useScriptedAcquisition()
    {
        auto scripted = std::make_unique<qn_testing::FakeAcqSystemSim>();
        acq = scripted.get();
        system->replaceAcqSystem(std::move(scripted));
    }

    uint32_t read(int board, uint32_t bar, uint32_t offset)
    {
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(system->registerRead(board, bar, offset, value), ApiSuccess);
        return value;
    }

    qn_testing::FakeBoardAccess boards;
    sim::QorinSystemSim* system = nullptr;
    qn_testing::FakeAcqSystemSim* acq = nullptr;
    std::atomic<uint64_t> nowUs = 1'000'000;

private:
    sim::SimSleepFunction previousSleep_;
};

inline void* handleOf(int board)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(board) + 1);
}

// Device functions in backend mode 0 over simulated boards whose records carry the handle
// board number + 1, as the simulated start-up gives them.
class SimDevTest : public SimSystemTest {
protected:
    SimDevTest() : previousMode_(DevGetBackendMode()) { DevSetBackendMode(DEV_BACKEND_SIMULATOR); }
    ~SimDevTest() override { DevSetBackendMode(previousMode_); }

    void setUpSimulatedBoards(std::initializer_list<QorinBoardType> types)
    {
        setUpBoards(types);
        deviceTable().count = static_cast<int32_t>(types.size());
        for (int board = 0; board < static_cast<int>(types.size()); ++board)
            table.record(board).DrvHandle = handleOf(board);
    }

    qn_testing::ScopedDeviceTable table;

private:
    int previousMode_;
};

} // namespace sim_test
