/*
 * Checks which buffers makeAcqBuffers builds for a base model and simulation flag, and that the
 * list is empty when the driver gives no size or no mapping. The fixture switches the backend mode
 * and lets a recording driver answer the size query with the length of a memory file. The recorded
 * calls show whether the driver was asked at all.
 */
#include "qorin_api/low_level_api/buffers/acq_buffer_list.h"

#include "qorin_api/low_level_api/buffers/mmap_buffer.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/recording_device_backend.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace acq_buffer_list_test {

using qn_testing::RecordingDeviceBackend;

// The second family's driver in mode 2, with a memory file as the device descriptor.
class MakeAcqBuffers : public ::testing::Test {
protected:
    MakeAcqBuffers()
    {
        // A new memory file is empty; it gets the length the driver reports.
        EXPECT_EQ(ftruncate(fd, 1048576), 0);
        DevSetBackendMode(DEV_BACKEND_TIRVO);
        driver.setResults("dmaBufferSize", {1048576});
    }
    ~MakeAcqBuffers() override
    {
        DevSetBackendMode(savedMode);
        close(fd);
    }

    // Read during member initialisation, before the constructor body changes the mode.
    int savedMode = DevGetBackendMode();
    // Declared before driver, which takes the descriptor.
    int fd = memfd_create("tirvo0", MFD_CLOEXEC);
    RecordingDeviceBackend driver {DEV_BACKEND_TIRVO, false, fd};
    void* handle = reinterpret_cast<void*>(intptr_t {7});
};

TEST_F(MakeAcqBuffers, TwoProcessBuffersUnlessSecondFamilyOnHardware)
{
    // Another model on hardware, another model simulated, and the second family simulated: each
    // takes the early return.
    for (const auto& [baseModel, simulated] : {std::pair {0x12345678, false}, {0, true}, {kTirvoBaseModel, true}}) {
        const AcqBufferList buffers = makeAcqBuffers(handle, baseModel, simulated);
        ASSERT_EQ(buffers.size(), 2u) << baseModel << simulated;
        EXPECT_NE(dynamic_cast<AcqBuffer*>(buffers[BS_BUFFER0].get()), nullptr);
        EXPECT_NE(dynamic_cast<AcqBuffer*>(buffers[BS_BUFFER1].get()), nullptr);
        EXPECT_EQ(buffers[BS_BUFFER0]->data(), nullptr);
    }
    // The early return comes before the size query.
    EXPECT_TRUE(driver.calls().empty());
}

TEST_F(MakeAcqBuffers, SecondFamilyOnHardwareMapsTheDriversBuffer)
{
    const AcqBufferList buffers = makeAcqBuffers(handle, kTirvoBaseModel, false);
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(driver.calls().front(), (RecordingDeviceBackend::Call {"dmaBufferSize", {7, BS_BUFFER0}}));
    EXPECT_NE(buffers[0]->allocate(1048576), nullptr);
    // One byte more than was mapped.
    EXPECT_EQ(buffers[0]->allocate(1048577), nullptr);
}

TEST_F(MakeAcqBuffers, NoBufferWithoutASizeOrAMapping)
{
    driver.setAnswer("dmaBufferSize", ApiFailed);
    EXPECT_TRUE(makeAcqBuffers(handle, kTirvoBaseModel, false).empty());
    driver.setAnswer("dmaBufferSize", ApiSuccess);
    // Here a size is reported, but descriptor -1 cannot be mapped, so the later of the two failure
    // exits is taken.
    RecordingDeviceBackend unmappable {DEV_BACKEND_TIRVO, false, -1};
    unmappable.setResults("dmaBufferSize", {4096});
    EXPECT_TRUE(makeAcqBuffers(handle, kTirvoBaseModel, false).empty());
}

} // namespace acq_buffer_list_test
