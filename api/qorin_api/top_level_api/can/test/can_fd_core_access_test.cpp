/*
 * Drives the access layer of the CAN FD core against a scripted board whose registers, answers and
 * recorded calls the tests control. Time values come from register pairs of seconds and
 * nanoseconds. The reference time is loaded at the first conversion and kept until a reset.
 * Transmit rings have to be sized before they are bound to the driver.
 */
#include "fd_board_fixture.h"

#include "qorin_api/top_level_api/can/can_fd_core_access.h"

#include <gtest/gtest.h>

namespace can_fd_core_access_test {

using namespace can::qorin_can_fd;

class CanFdCoreAccess : public fd_test::FdBackendTest {
protected:
    void setBoardTime(uint32_t seconds, uint32_t nanoseconds)
    {
        board.registers[0x0C00] = seconds;
        board.registers[0x0C08] = nanoseconds;
    }
    void setReference(uint32_t seconds, uint32_t nanoseconds)
    {
        board.registers[0x0C10] = seconds;
        board.registers[0x0C18] = nanoseconds;
    }
    // Counts only reads of the seconds register, so one load of the seconds and nanoseconds pair
    // counts once.
    size_t referenceReads() const
    {
        size_t reads = 0;
        for (const auto& call : board.calls()) {
            if (call.operation == "registerRead" && call.arguments.at(2) == 0x0C10)
                ++reads;
        }
        return reads;
    }

    CanFDBackendQorinCanFDImpl impl {[] { return reinterpret_cast<void*>(0x1); }};
};

TEST_F(CanFdCoreAccess, StatusTimeIsTwicePollPeriodBackNeverBeforeZero)
{
    setBoardTime(0, 150'000'000);
    EXPECT_EQ(impl.statusTimeNs().seconds, 0);
    EXPECT_EQ(impl.statusTimeNs().nanoseconds, 0) << "150 ms is less than twice 100 ms";
    EXPECT_EQ(impl.statusTimeUs().microseconds, 0);
    // 3.1000005 s less twice 100 ms is 2.9000005 s; the microsecond form drops the last 500 ns.
    setBoardTime(3, 100'000'500);
    EXPECT_EQ(impl.statusTimeNs().seconds, 2);
    EXPECT_EQ(impl.statusTimeNs().nanoseconds, 900'000'500) << "borrowed from the seconds";
    EXPECT_EQ(impl.statusTimeUs().microseconds, 900'000);

    // The new period is stored only once the driver accepts it. With 10 ms the status time lies 20
    // ms back: 100,000,500 - 20,000,000 = 80,000,500 ns.
    board.setAnswer("setPollTimeMs", ApiFailed);
    EXPECT_EQ(impl.setPollPeriod(10), ApiFailed);
    EXPECT_EQ(impl.pollPeriod(), 100) << "the driver did not take it";
    board.setAnswer("setPollTimeMs", ApiSuccess);
    EXPECT_EQ(impl.setPollPeriod(10), ApiSuccess);
    EXPECT_EQ(impl.statusTimeNs().nanoseconds, 80'000'500);
}

TEST_F(CanFdCoreAccess, FirstConversionAfterAResetLoadsBothReferencesOnce)
{
    setReference(5, 500'000'000);
    EXPECT_EQ(referenceReads(), 0U);
    const RelativeTimeNs ns = impl.timeSinceReference({6, 250'000'000});
    ASSERT_TRUE(ns.valid);
    EXPECT_EQ(ns.time.seconds, 0);
    EXPECT_EQ(ns.time.nanoseconds, 750'000'000);
    // This form takes microseconds and counts ticks of 100 ns: 7.500001 s - 5.5 s = 2.000001 s, or
    // 20,000,010 ticks.
    const Ticks ticks = impl.ticksSinceReference({7, 500'001});
    ASSERT_TRUE(ticks.valid);
    EXPECT_EQ(ticks.ticks, 20'000'010);
    EXPECT_EQ(referenceReads(), 1U) << "both forms from one load";

    EXPECT_FALSE(impl.timeSinceReference({5, 499'999'999}).valid) << "earlier than the reference";
    EXPECT_FALSE(impl.ticksSinceReference({4, 999'999}).valid);

    impl.noteFrameTime(2, {1, 2});
    impl.noteFrameTicks(2, 99);
    // The reset also clears the last frame time and ticks noted for a channel, besides dropping
    // the references.
    impl.resetTimeReferences();
    EXPECT_EQ(impl.lastTime(2).seconds, 0);
    EXPECT_EQ(impl.lastTicks(2), 0);
    // A reference of zero is valid, so zero must not be taken to mean that none was loaded.
    setReference(0, 0);
    EXPECT_TRUE(impl.timeSinceReference({0, 1}).valid);
    EXPECT_EQ(referenceReads(), 2U) << "loaded again after the reset";
}

TEST_F(CanFdCoreAccess, FailedTimeReadsCountAsZero)
{
    // The registers hold 9, so the zeros below can come only from the failed reads.
    setBoardTime(9, 9);
    board.failingReads = {0x0C00, 0x0C08};
    EXPECT_EQ(impl.currentTimeNs().seconds, 0);
    EXPECT_EQ(impl.currentTimeNs().nanoseconds, 0);
}

TEST_F(CanFdCoreAccess, TransmitRingsAreBoundInOrderUntilTheDriverRefusesOne)
{
    impl.sizeReceiveRing(16);
    impl.sizeTransmitRings();
    EXPECT_EQ(impl.transmitRing(3).blocks(), 128U);
    EXPECT_EQ(impl.transmitRing(3).count(), 20U) << "80-byte frames";
    EXPECT_EQ(impl.bindTransmitRings(), ApiSuccess);
    // The board is given the address of the ring's own memory, so sizing a ring again after
    // binding could leave the driver with an old address.
    EXPECT_EQ(board.transmit[3], reinterpret_cast<uint8_t*>(impl.transmitRing(3).data()));
    // Dropping the recorded calls leaves only those of the second bind to be compared.
    board.clear();
    board.setAnswer("initTxBuffer", ApiFailed);
    EXPECT_EQ(impl.bindTransmitRings(), ApiFailed);
    EXPECT_EQ(board.operations(), std::vector<std::string> {"initTxBuffer"}) << "stops at the first refusal";
}

} // namespace can_fd_core_access_test
