#include "qorin_api/sim/acq_sim/measurement_buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace measurement_buffer_test {

using acq_sim::MeasurementBuffer;

TEST(MeasurementBuffer, FullRingAndEmptyRingAtEqualPositions)
{
    std::vector<uint8_t> memory(4 * 2 * 3);
    MeasurementBuffer ring;
    ASSERT_TRUE(ring.attach(4, 2, 3, memory.data()));
    EXPECT_EQ(ring.mode(), MeasurementBuffer::ExternalMemory);
    EXPECT_EQ(ring.freeScans(), 6u);
    EXPECT_EQ(ring.freeBlocks(), 3u);

    ring.advanceWrite(2);
    ring.advanceRead(2);
    ring.advanceWrite(6);
    EXPECT_EQ(ring.writeCursor(), ring.readCursor());
    EXPECT_FALSE(ring.notFull());
    EXPECT_EQ(ring.filledBytes(), ring.sizeBytes());
    EXPECT_EQ(ring.filledBlocks(), 3u);
    EXPECT_EQ(ring.freeScans(), 0u);

    ring.advanceRead(6);
    EXPECT_EQ(ring.filledBytes(), 0u);
    EXPECT_EQ(ring.freeBlocks(), 3u);
    EXPECT_EQ(ring.readBlockIndex(), 1u);
}

TEST(MeasurementBuffer, WriteUpToTheEndWrapsToTheStart)
{
    std::vector<uint8_t> memory(8 * 4);
    MeasurementBuffer ring;
    ASSERT_TRUE(ring.attach(8, 1, 4, memory.data()));
    ring.advanceWrite(1);
    EXPECT_EQ(ring.scansToEndFromWrite(), 3u);
    EXPECT_EQ(ring.blocksToEnd(), 3u);
    ring.advanceWrite(3);
    EXPECT_EQ(ring.writeCursor().address(), memory.data());
    EXPECT_EQ(ring.filledScans(), 4u);
    ring.advanceRead(3);
    EXPECT_EQ(ring.filledBytes(), 8u);
    EXPECT_EQ(ring.scansToEndFromRead(), 1u);
}

TEST(MeasurementBuffer, AttachRefusesSizesThatDoNotFit)
{
    struct Case {
        int32_t scanSize, scansPerBlock, blockCount;
    };
    uint8_t byte = 0;
    for (const Case& c : {Case {65536, 65536, 2}, Case {-1, 1, 1}, Case {1, 1, -4}, Case {0x40000000, 2, 1},
                          Case {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}}) {
        MeasurementBuffer ring;
        EXPECT_FALSE(ring.attach(c.scanSize, c.scansPerBlock, c.blockCount, &byte)) << c.scanSize;
        EXPECT_EQ(ring.sizeBytes(), 0u);
    }
}

TEST(MeasurementBuffer, MemoryIsNeededOnlyForANonZeroSize)
{
    MeasurementBuffer sized;
    EXPECT_FALSE(sized.attach(4, 1, 1, nullptr));
    MeasurementBuffer empty;
    EXPECT_TRUE(empty.attach(0, 1, 1, nullptr));
    EXPECT_FALSE(empty.hasMemory());
    EXPECT_FALSE(empty.rewind());
}

TEST(MeasurementBuffer, CapacityIsAnUpperBound)
{
    std::vector<uint8_t> memory(64);
    MeasurementBuffer exact;
    EXPECT_TRUE(exact.attachWithCapacity(4, 4, 4, memory.data(), 64));
    MeasurementBuffer over;
    EXPECT_FALSE(over.attachWithCapacity(4, 4, 4, memory.data(), 63));
    EXPECT_EQ(over.sizeBytes(), 0u);
}

TEST(MeasurementBuffer, OwnedAndExternalMemoryExcludeEachOther)
{
    std::vector<uint8_t> memory(16);
    MeasurementBuffer attached;
    ASSERT_TRUE(attached.attach(4, 1, 4, memory.data()));
    EXPECT_FALSE(attached.allocate(4, 1, 4));
    EXPECT_EQ(attached.data(), memory.data());

    MeasurementBuffer owned;
    ASSERT_TRUE(owned.allocate(4, 1, 4));
    uint8_t* ownedMemory = owned.data();
    EXPECT_FALSE(owned.attach(4, 1, 8, memory.data()));
    EXPECT_EQ(owned.data(), ownedMemory);
    EXPECT_EQ(owned.sizeBytes(), 16u);
    EXPECT_TRUE(owned.release());
    EXPECT_FALSE(owned.hasMemory());
    EXPECT_EQ(owned.sizeBytes(), 0u);
    EXPECT_FALSE(MeasurementBuffer().allocate(0, 1, 1));
}

TEST(MeasurementBuffer, CopyToWrapsOnBothSidesWithoutMovingPositions)
{
    std::vector<uint8_t> sourceMemory(4 * 6);
    std::iota(sourceMemory.begin(), sourceMemory.end(), uint8_t {1});
    std::vector<uint8_t> targetMemory(4 * 4);
    MeasurementBuffer source;
    MeasurementBuffer target;
    ASSERT_TRUE(source.attach(4, 1, 6, sourceMemory.data()));
    ASSERT_TRUE(target.attach(4, 1, 4, targetMemory.data()));
    source.advanceWrite(5);
    source.advanceRead(1);
    target.advanceWrite(3);
    target.advanceRead(3);

    EXPECT_EQ(source.copyTo(target), 4u);
    EXPECT_EQ(source.readCursor().address(), sourceMemory.data() + 4);
    EXPECT_EQ(target.writeCursor().address(), targetMemory.data() + 12);
    // Scans 1..4 of the source went to target scans 3, 0, 1, 2.
    EXPECT_EQ(targetMemory[12], 5);
    EXPECT_EQ(targetMemory[0], 9);
    EXPECT_EQ(targetMemory[4], 13);
    EXPECT_EQ(targetMemory[8], 17);

    MeasurementBuffer other;
    std::vector<uint8_t> otherMemory(16);
    ASSERT_TRUE(other.attach(8, 1, 2, otherMemory.data()));
    EXPECT_EQ(source.copyTo(other), 0u);
}

TEST(MeasurementBuffer, RewindZeroesAndReturnsToTheStart)
{
    std::vector<uint8_t> memory(8, 0xAA);
    MeasurementBuffer ring;
    ASSERT_TRUE(ring.attach(4, 1, 2, memory.data()));
    ring.advanceWrite(1);
    EXPECT_EQ(ring.writeCursor().word(), 0xAAAAAAAAu);
    EXPECT_TRUE(ring.rewind());
    EXPECT_EQ(ring.writeCursor().address(), memory.data());
    EXPECT_EQ(memory, std::vector<uint8_t>(8, 0));
}

TEST(MeasurementBuffer, ConstructorsAndInit)
{
    MeasurementBuffer owned(4, 2, 2);
    EXPECT_EQ(owned.mode(), MeasurementBuffer::OwnedMemory);
    EXPECT_EQ(owned.sizeBytes(), 16u);
    EXPECT_EQ(owned.writeCursor(), MeasurementBuffer::Cursor::atStart(owned));
    EXPECT_EQ(std::vector<uint8_t>(owned.data(), owned.end()), std::vector<uint8_t>(16, 0));

    std::vector<uint8_t> memory(24);
    MeasurementBuffer attached(4, 3, 2, memory.data());
    EXPECT_EQ(attached.mode(), MeasurementBuffer::ExternalMemory);
    EXPECT_EQ(attached.data(), memory.data());
    EXPECT_EQ(MeasurementBuffer::Cursor::atEnd(attached).address(), memory.data() + 24);

    owned.advanceWrite(1);
    owned.init();
    EXPECT_EQ(owned.mode(), MeasurementBuffer::NoMemory);
    EXPECT_FALSE(owned.hasMemory());
    EXPECT_EQ(owned.sizeBytes(), 0u);
    EXPECT_TRUE(owned.notFull());
    EXPECT_EQ(owned.writeCursor().address(), nullptr);
    EXPECT_TRUE(owned.attach(4, 1, 6, memory.data()));
}

TEST(MeasurementBuffer, CursorLoadAndStoreWrapAtTheEnd)
{
    std::vector<uint8_t> memory(6);
    MeasurementBuffer ring(2, 1, 3, memory.data());
    MeasurementBuffer::Cursor at = ring.writeCursor();
    at.advance(5);
    const uint8_t bytes[3] = {1, 2, 3};
    at.store(bytes, 3);
    EXPECT_EQ(memory, (std::vector<uint8_t> {2, 3, 0, 0, 0, 1}));
    uint8_t back[3] = {};
    at.load(back, 3);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), (std::vector<uint8_t> {1, 2, 3}));
    at.advance(7);
    EXPECT_EQ(at.address(), memory.data());
    EXPECT_NE(at, MeasurementBuffer::Cursor(&ring, memory.data() + 1));
}

} // namespace measurement_buffer_test
