/*
 * Checks how a device call finds the backend that carries it out: by the current mode, by the
 * object installed for a mode, or by the handle when that is the virtual board's. Recording
 * backends are installed for the length of a scope, and the tests compare their addresses or the
 * operations they logged. The last test covers the scope object that makes the virtual board's
 * slot visible to one thread.
 */
#include "qorin_api/low_level_api/device_backend.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace device_backend_test {

class BackendMode : public ::testing::Test {
protected:
    // The mode outlives a test, so the value read when the fixture was built is put back here;
    // otherwise the next test would start in whatever mode this one chose.
    void TearDown() override { DevSetBackendMode(saved_); }
    int saved_ = DevGetBackendMode();
};

TEST_F(BackendMode, IsTheBoardDriverAtLoadAndTakesAnyValue)
{
    EXPECT_EQ(saved_, DEV_BACKEND_PCI);
    // The setter does not check the number: 3 and -1, for which no backend is installed, are
    // stored and read back as given.
    for (const int mode : {0, 2, 3, -1}) {
        DevSetBackendMode(mode);
        EXPECT_EQ(DevGetBackendMode(), mode);
    }
}

TEST_F(BackendMode, InstalledBackendsServeTheirModeUntilRemoved)
{
    {
        // The recorder is in place only inside this block, and the comparison after the block
        // relies on its removal.
        qn_testing::RecordingDeviceBackend simulator(DEV_BACKEND_SIMULATOR);
        EXPECT_EQ(&deviceBackend(DEV_BACKEND_SIMULATOR), &simulator);
        EXPECT_NE(&deviceBackend(DEV_BACKEND_TIRVO), &simulator);
    }
    // With the recorder gone, the simulator's mode resolves to the same fallback object as mode 3.
    EXPECT_EQ(&deviceBackend(DEV_BACKEND_SIMULATOR), &deviceBackend(3));
    EXPECT_EQ(setDeviceBackend(3, nullptr), nullptr);
}

TEST_F(BackendMode, AModeWithoutBackendOpensNothingAndAnswersTheRestWithSuccess)
{
    IfDeviceBackend& idle = deviceBackend(7);
    // The 5 is a marker and not a real handle; the failed open and close must both leave it alone.
    void* handle = reinterpret_cast<void*>(5);
    char error[kOpenErrorTextSize] = {};
    EXPECT_EQ(idle.deviceOpen(0, &handle, error), ApiFailed);
    EXPECT_EQ(idle.deviceClose(handle), ApiFailed);
    EXPECT_EQ(handle, reinterpret_cast<void*>(5));
    // A register read without a backend reports success but writes no data, so 99 survives.
    // Callers cannot tell from the status that nothing was read.
    uint32_t data = 99;
    EXPECT_EQ(idle.registerRead(handle, 1, 0, &data), ApiSuccess);
    EXPECT_EQ(data, 99u);
    EXPECT_EQ(idle.deviceFd(5), -1);
    EXPECT_FALSE(idle.hasI2cMaster());
    EXPECT_FALSE(idle.acqGetStartTime(handle, nullptr, nullptr).has_value());
}

// What only the simulator has: without it the library gets the singleton's refusal, and the
// generator hook does nothing.
TEST_F(BackendMode, WithoutTheSimulatorItsOwnOperationsAreRefused)
{
    IfDeviceBackend& absent = deviceBackend(DEV_BACKEND_SIMULATOR);
    EXPECT_THROW(absent.setupExtraBoard(), std::runtime_error);
    EXPECT_THROW(absent.simulatedCanLink(0), std::runtime_error);
    EXPECT_THROW(absent.resetSimulatedBoard(0), std::runtime_error);
    EXPECT_NO_THROW(absent.updateChannelGenerator(0, 0, 0));
}

// The virtual board's device calls go to the simulator in every mode; the other handles follow
// the mode.
TEST_F(BackendMode, TheVirtualBoardsHandleIsAlwaysTheSimulators)
{
    qn_testing::RecordingDeviceBackend simulator(DEV_BACKEND_SIMULATOR);
    qn_testing::RecordingDeviceBackend driver(DEV_BACKEND_PCI);
    DevSetBackendMode(DEV_BACKEND_PCI);
    uint32_t data = 0;
    EXPECT_EQ(DevRegisterRead(virtualBoardHandle(), 1, 0x18, &data), ApiSuccess);
    void* handle = virtualBoardHandle();
    EXPECT_EQ(DevDeviceOpen(128, "QorinPxi", &handle), ApiSuccess);
    EXPECT_EQ(simulator.operations(), (std::vector<std::string> {"registerRead", "deviceOpen"}));
    EXPECT_TRUE(driver.calls().empty());

    // A value other than the virtual board's handle, so the same read now lands in the driver of
    // the current mode.
    void* board0 = reinterpret_cast<void*>(uintptr_t {3});
    EXPECT_EQ(DevRegisterRead(board0, 1, 0x18, &data), ApiSuccess);
    EXPECT_EQ(driver.operations(), (std::vector<std::string> {"registerRead"}));
    EXPECT_EQ(&deviceBackendFor(board0), &driver);
}

TEST(VirtualBoardSlot, OnlyTheBuildingThreadSeesTheSlot)
{
    qn_testing::ScopedDeviceTable table;
    deviceTable().count = 3;
    EXPECT_EQ(visibleBoardCount(), 3);
    {
        const VirtualBoardSlot slot;
        EXPECT_TRUE(isVirtualBoardSlotOpen());
        EXPECT_EQ(visibleBoardCount(), kDeviceTableSize);
        int seenElsewhere = -1;
        // While this thread sees the whole table, the other one must still get the plain count of
        // 3. The join comes before the check so that seenElsewhere is written by then.
        std::thread other([&] { seenElsewhere = visibleBoardCount(); });
        other.join();
        EXPECT_EQ(seenElsewhere, 3);
        {
            const VirtualBoardSlot nested;
        }
        EXPECT_TRUE(isVirtualBoardSlotOpen()) << "a nested scope puts the outer state back";
    }
    EXPECT_FALSE(isVirtualBoardSlotOpen());
    EXPECT_EQ(visibleBoardCount(), 3);
    EXPECT_EQ(deviceTable().count, 3) << "the table's count never changes";
}

} // namespace device_backend_test
