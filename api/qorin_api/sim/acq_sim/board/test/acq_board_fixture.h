#pragma once

#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/acq_sim/board/test/stamp_generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace acq_board_test {

// Boards on a clock the test moves; channels 0 and 1 of kind 0 are 16-bit words at bytes 0
// and 2 of a 4-byte scan. Rings of 4-scan blocks.
class AcqBoardFixture : public ::testing::Test {
protected:
    static constexpr uint32_t scanBytes = 4;
    static constexpr uint32_t scansPerBlock = 4;

    AcqBoardFixture() : acq([this] { return nowUs.load(); })
    {
        descriptor.setScanSize(scanBytes);
        descriptor.setEntries({{0, 0, 0, 0xFFFF, 16}, {0, 1, 16, 0xFFFF, 16}});
        acq.registry().registerCreator("Stamp", std::make_shared<acq_sim::GeneratorCreatorT<StampGenerator>>());
        acq.setBoardCount(2);
        acq.setPolicy("SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY");
    }

    // Board set up as the simulator does it, with a ring of blocks blocks and one stamp
    // generator per channel.
    void setUpBoard(uint32_t board, uint32_t rate, int32_t blocks, int channels = 2)
    {
        memory.emplace_back(std::make_unique<uint8_t[]>(scanBytes * scansPerBlock * static_cast<uint32_t>(blocks)));
        buffers.emplace_back(std::make_unique<acq_sim::MeasurementBuffer>());
        acq_sim::MeasurementBuffer& ring = *buffers.back();
        ASSERT_TRUE(ring.attach(scanBytes, scansPerBlock, blocks, memory.back().get()));
        ring.zero();
        acq.setSampleRate(board, rate);
        ASSERT_TRUE(acq.attachBuffer(board, false, &ring));
        ASSERT_TRUE(acq.setScanDescriptor(board, &descriptor));
        for (int channel = 0; channel < channels; ++channel)
            stamps.push_back(std::dynamic_pointer_cast<StampGenerator>(acq.setGenerator(board, 0, channel, "Stamp")));
        ASSERT_TRUE(acq.prepareGeneration(board));
    }

    acq_sim::MeasurementBuffer& ring(size_t n = 0) { return *buffers.at(n); }
    void advanceMs(uint64_t ms) { nowUs += ms * 1000; }

    uint32_t pass(uint32_t board = 0)
    {
        uint32_t count = 0xDEADBEEF;
        EXPECT_TRUE(acq.generateAndCount(board, count));
        return count;
    }
    uint32_t due(uint32_t board = 0)
    {
        uint32_t count = 0xDEADBEEF;
        EXPECT_TRUE(acq.samplesDue(board, count));
        return count;
    }
    size_t writeOffset(size_t n = 0) { return static_cast<size_t>(ring(n).writeCursor().address() - ring(n).data()); }
    size_t readOffset(size_t n = 0) { return static_cast<size_t>(ring(n).readCursor().address() - ring(n).data()); }
    uint16_t wordAt(size_t byte, size_t n = 0)
    {
        uint16_t value = 0;
        std::memcpy(&value, ring(n).data() + byte, sizeof value);
        return value;
    }

    std::atomic<uint64_t> nowUs = 5'000'000;
    acq_common::ScanDescriptor descriptor;
    acq_sim::AcqSystemSim acq;
    std::vector<std::unique_ptr<uint8_t[]>> memory;
    std::vector<std::unique_ptr<acq_sim::MeasurementBuffer>> buffers;
    std::vector<std::shared_ptr<StampGenerator>> stamps;
};

} // namespace acq_board_test
