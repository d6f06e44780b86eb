#include "qorinet_api/server/src/board_streams.h"

#include "qorinet_api/server/src/qorinet_data_server_v2_log.h"
#include "qorinet_api/server/src/test/fake_data_library.h"
#include "testing/capturing_log_backend.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace board_streams_test {

namespace streams = qorinet_api::board_streams;
using qn_datafake::FakeDataLibrary;
using qorinet_api::BoardStreamTable;

constexpr int kErrBufferInvalidBlockCount = 0x0701;
constexpr int kErrBufferNotAssigned = 0x0700;
constexpr int kAcqIdle = 0;
constexpr int kAcqStarted = 3;

TEST(BoardStreams, TwoClockDriversConflictOneDoesNot)
{
    const auto table = [](std::vector<bool> drivers) {
        BoardStreamTable boards(drivers.size());
        for (size_t b = 0; b < drivers.size(); ++b)
            boards[b].isMasterOrTiming = drivers[b];
        return boards;
    };
    EXPECT_FALSE(streams::clockDriversConflict(table({false, false, false})));
    EXPECT_FALSE(streams::clockDriversConflict(table({true, false, false}))) << "a master and its slaves";
    EXPECT_TRUE(streams::clockDriversConflict(table({true, true, false})));
    EXPECT_TRUE(streams::clockDriversConflict(table({false, true, false, true}))) << "a master and a timing board";
    EXPECT_FALSE(streams::clockDriversConflict({}));
}

// A follower's start waits for the board that drives its clock, unless that board already
// acquires; the driver's own start always streams.
TEST(BoardStreams, AStartStreamsUnlessTheClockDriverHasYetToStart)
{
    const struct {
        const char* what;
        std::vector<bool> drivers;
        std::vector<bool> acquiring;
        uint32_t started;
        bool streams;
    } cases[] = {
        {"no board drives the clock", {false, false}, {false, false}, 1, true},
        {"a follower before its master", {true, false, false}, {false, false, false}, 2, false},
        {"a follower while its master acquires", {true, false, false}, {true, true, false}, 2, true},
        {"the master after its followers", {true, false, false}, {false, true, true}, 0, true},
        {"a follower beside a master whose stream ended", {true, false}, {false, true}, 1, false},
        {"a follower of a timing board that acquires", {false, false, true}, {false, false, true}, 0, true},
    };
    for (const auto& c : cases) {
        BoardStreamTable boards(c.drivers.size());
        for (size_t b = 0; b < boards.size(); ++b) {
            boards[b].isMasterOrTiming = c.drivers[b];
            boards[b].acqActive = c.acquiring[b] || b == c.started;
        }
        EXPECT_EQ(streams::acqStreamingAfterStart(boards, c.started), c.streams) << c.what;
    }
}

TEST(BoardStreams, RingBlocksHoldTheSpanAtTheRate)
{
    const struct {
        double rate;
        int32_t blockScans;
        uint32_t blocks;
    } cases[] = {
        {200000, 100, 200}, {150000, 100, 150}, {200000, 200, 100}, {1000, 100, 1},  {200001, 100, 201},
        {0, 100, 0},        {-5, 100, 0},       {1000, 0, 0},       {1e12, 1, static_cast<uint32_t>(INT32_MAX)},
        {std::numeric_limits<double>::quiet_NaN(), 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(streams::ringBlocksFor(c.rate, c.blockScans), c.blocks) << c.rate << " S/s, blocks of " << c.blockScans;
}

// A ring too short for the data server's polling at the board's rate gets the blocks it needs;
// one the board cannot make long enough answers the start; every other board is the library's.
TEST(BoardStreams, AShortRingIsLengthenedOrTheStartAnswered)
{
    struct Case {
        const char* what;
        std::string rate;
        int blockScans;
        int state;
        int updateResult;
        int result;
        bool lengthened;
        int blockCount;
        std::vector<int> updates;
    };
    const Case cases[] = {
        {"16 ms of 200,000 S/s in blocks of 100", "200000", 100, kAcqIdle, 0, 0, true, 200, {200}},
        {"21 ms of 150,000 S/s", "150000", 100, kAcqIdle, 0, 0, true, 150, {150}},
        {"3.2 s of 1,000 S/s is enough", "1000", 100, kAcqIdle, 0, 0, false, 32, {}},
        {"2,000 blocks of 10 scans are more than the board takes", "200000", 10, kAcqIdle, 0,
         kErrBufferInvalidBlockCount, false, 32, {}},
        {"an acquiring board is the library's to answer", "200000", 100, kAcqStarted, 0, 0, false, 32, {}},
        {"a board without a ring", "200000", 0, kAcqIdle, 0, 0, false, 32, {}},
        {"a rate that is no number", "fast", 100, kAcqIdle, 0, 0, false, 32, {}},
        {"a buffer update that fails puts the ring back", "200000", 100, kAcqIdle, kErrBufferNotAssigned,
         kErrBufferNotAssigned, false, 32, {200, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qn_testing::CapturingLogBackend log;
        FakeDataLibrary library(1);
        library.with([&](auto& b) {
            b[0].sampleRate = c.rate;
            b[0].blockScans = c.blockScans;
            b[0].acqState = c.state;
            b[0].bufferUpdateResult = c.updateResult;
            return 0;
        });
        const streams::RingOutcome outcome = streams::lengthenShortRing(0, unilogger_qndsv2());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.lengthened, c.lengthened);
        EXPECT_EQ(library.with([](auto& b) { return b[0].blockCount; }), c.blockCount);
        EXPECT_EQ(library.with([](auto& b) { return b[0].bufferUpdates; }), c.updates);
    }
}

TEST(BoardStreams, TheRingsLengtheningAndTheRefusalAreToldWithTheirFigures)
{
    qn_testing::CapturingLogBackend log;
    FakeDataLibrary library(2);
    library.with([](auto& b) {
        for (auto& board : b) {
            board.sampleRate = "200000";
            board.acqState = kAcqIdle;
        }
        b[0].blockScans = 100;
        b[1].blockScans = 10;
        return 0;
    });
    streams::lengthenShortRing(0, unilogger_qndsv2());
    streams::lengthenShortRing(1, unilogger_qndsv2());
    EXPECT_EQ(log.messages("qndsv2"),
              (std::vector<std::string> {
                  "ring of board 0 lengthened from 32 to 200 blocks of 100 scans: 100.0 ms at 200000 S/s",
                  "start of board 1 refused: its ring of 32 blocks of 10 scans holds 1.6 ms at 200000 S/s, the data "
                  "stream needs 100 ms, and the board takes no 2000 blocks"}));
}

} // namespace board_streams_test
