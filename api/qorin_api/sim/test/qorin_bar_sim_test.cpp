/*
 * Exercises the simulated register banks on their own, without a board or system around them.
 * Values are stored per bank and offset; a write can notify observers of that offset, and a read
 * can pass through a handler that computes the result from the stored value. Observers report into
 * the fixture's calls list, which shows both whether and in what order they ran.
 */
#include "qorin_api/sim/qorin_bar_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorin_bar_sim_test {

using sim::QorinBarSim;

class QorinBarSimTest : public ::testing::Test {
protected:
    QorinBarSimTest() { bars.init(3); }

    QorinBarSim bars;
    std::vector<std::string> calls;
};

TEST_F(QorinBarSimTest, BankSizesAfterInit)
{
    struct Case {
        uint32_t bar, offset;
        bool exists;
    };
    // Bank 1 ends before 0xB000 and bank 2 before 0x152, so the last valid and the first invalid
    // offset of each are tried. Banks 0 and 3 have no registers.
    for (const Case& c : {Case {0, 0, false}, Case {1, 0, true}, Case {1, 0xAFFF, true}, Case {1, 0xB000, false},
                          Case {2, 0x151, true}, Case {2, 0x152, false}, Case {3, 0, false}}) {
        EXPECT_EQ(bars.isValidOffset(c.bar, c.offset), c.exists) << c.bar << "/" << std::hex << c.offset;
        // A start value that is never written, so a failed read can be seen to leave the caller's
        // variable untouched.
        uint32_t value = 77;
        EXPECT_EQ(bars.writeRegister(c.bar, c.offset, 5, true), c.exists);
        EXPECT_EQ(bars.readRegister(c.bar, c.offset, value, false), c.exists);
        EXPECT_EQ(value, c.exists ? 5u : 77u);
    }
    EXPECT_EQ(bars.boardNumber(), 3u);
}

TEST_F(QorinBarSimTest, OffsetsAreByteSlots)
{
    // Neighbouring offsets hold separate 32-bit values. If the bank were laid out as bytes, the
    // write to 0x7D would overwrite part of the value at 0x7C.
    bars.writeRegister(1, 0x7C, 1, false);
    bars.writeRegister(1, 0x7D, 2, false);
    uint32_t value = 0;
    bars.readRegister(1, 0x7C, value, false);
    EXPECT_EQ(value, 1u);
}

TEST_F(QorinBarSimTest, ObserversRunInOrderOnlyWhenNotified)
{
    // Only the addresses of these two are used, as the owners by which observers are later
    // removed; their values play no part.
    const int first = 0;
    const int second = 0;
    bars.addObserver(1, 0x40, &first, [this](QorinBarSim&, uint32_t bar, uint32_t offset, uint32_t value) {
        calls.push_back("first " + std::to_string(bar) + " " + std::to_string(offset) + " " + std::to_string(value));
    });
    bars.addObserver(1, 0x40, &second, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) {
        calls.push_back("second");
    });
    bars.writeRegister(1, 0x40, 9, false);
    EXPECT_TRUE(calls.empty());
    bars.writeRegister(1, 0x40, 9, true);
    EXPECT_EQ(calls, (std::vector<std::string> {"first 1 64 9", "second"}));

    calls.clear();
    // Removal needs bank, offset and owner to match: first a wrong offset, then an owner that
    // never registered, then a bank without registers.
    EXPECT_FALSE(bars.removeObservers(1, 0x44, &first));
    EXPECT_FALSE(bars.removeObservers(1, 0x40, &calls));
    EXPECT_FALSE(bars.removeObservers(3, 0x40, &first));
    EXPECT_TRUE(bars.removeObservers(1, 0x40, &first));
    bars.writeRegister(1, 0x40, 1, true);
    EXPECT_EQ(calls, (std::vector<std::string> {"second"}));
}

TEST_F(QorinBarSimTest, ObserverMayAddObserversWhileNotified)
{
    const int owner = 0;
    bars.addObserver(1, 0x10, &owner, [this, &owner](QorinBarSim& banks, uint32_t, uint32_t, uint32_t) {
        calls.push_back("outer");
        // Registers on the offset being notified, so the list of observers grows while it is
        // walked, and the new one still runs for the same write. A second write would add another
        // inner observer, hence the single write below.
        banks.addObserver(1, 0x10, &owner, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) {
            calls.push_back("inner");
        });
    });
    bars.writeRegister(1, 0x10, 0, true);
    EXPECT_EQ(calls, (std::vector<std::string> {"outer", "inner"}));
}

TEST_F(QorinBarSimTest, ReadHandlerComputesAndNeverReplaced)
{
    bars.writeRegister(2, 0x20, 10, false);
    EXPECT_TRUE(bars.installHandler(2, 0x20, [](QorinBarSim&, uint32_t, uint32_t, uint32_t stored) {
        return stored + 1;
    }));
    // An offset takes one handler, and the refused one must not displace the first, as the 11 read
    // below proves. The next call fails because bank 0 has no registers.
    EXPECT_FALSE(bars.installHandler(2, 0x20, [](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return 0u; }));
    EXPECT_FALSE(bars.installHandler(0, 0, [](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return 0u; }));

    uint32_t value = 0;
    bars.readRegister(2, 0x20, value, false);
    EXPECT_EQ(value, 11u);
    // With the last argument true the read skips the handler and returns the stored 10, which also
    // shows that the handler's result was not written back.
    bars.readRegister(2, 0x20, value, true);
    EXPECT_EQ(value, 10u);

    bars.removeHandler(2, 0x20);
    bars.readRegister(2, 0x20, value, false);
    EXPECT_EQ(value, 10u);
    // Removing the handler frees the offset for a new one.
    EXPECT_TRUE(bars.installHandler(2, 0x20, [](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return 1u; }));
}

TEST_F(QorinBarSimTest, ObserverOfAMemberFunction)
{
    struct Recorder {
        uint32_t last = 0;
        void onWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value) { last = value; }
    } recorder;
    // The recorder is both the object called and the owner for removal, so it has to outlive its
    // registration.
    bars.addObserver(1, 0x100, &recorder, &Recorder::onWrite);
    bars.writeRegister(1, 0x100, 0x1234, true);
    EXPECT_EQ(recorder.last, 0x1234u);
    EXPECT_TRUE(bars.removeObservers(1, 0x100, &recorder));
}

TEST_F(QorinBarSimTest, InitDropsHooksAndValues)
{
    const int owner = 0;
    bars.addObserver(1, 0x40, &owner, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) { calls.push_back("x"); });
    // Gives one call before init, which proves the observer worked; the count must still be 1
    // after the same offset is written again at the end.
    bars.writeRegister(1, 0x40, 4, true);
    bars.init(4);
    uint32_t value = 99;
    bars.writeRegister(1, 0x44, 0, true);
    bars.readRegister(1, 0x40, value, false);
    EXPECT_EQ(value, 0u);
    bars.writeRegister(1, 0x40, 1, true);
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace qorin_bar_sim_test
