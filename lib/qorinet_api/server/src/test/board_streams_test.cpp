#include "qorinet_api/server/src/board_streams.h"

#include "qorinet_api/server/src/qorinet_data_server_v2_log.h"
#include "qorinet_api/server/src/test/fake_data_library.h"
#include "testing/capturing_log_backend.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace board_streams_test {

namespace streams = qorinet_api::board_streams;
using qn_datafake::FakeDataLibrary;
using qorinet_api::BoardStreamTable;

constexpr int kErrBufferInvalidBlockCount = 0x0701;
constexpr int kErrBufferNotAssigned = 0x0700;
constexpr int kAcqIdle = 0;
constexpr int kAcqStarted = 3;

// A table of boards: which drive the clock (Master or Timing), which were started and which
// stream.
struct Roles {
    Roles(std::vector<bool> driving, std::vector<uint32_t> startedBoards = {}, std::vector<uint32_t> streamingBoards = {})
        : drivers(std::move(driving)), started(std::move(startedBoards)), streaming(std::move(streamingBoards))
    {
    }
    std::vector<bool> drivers;
    std::vector<uint32_t> started;
    std::vector<uint32_t> streaming;
};

BoardStreamTable tableOf(const Roles& roles)
{
    BoardStreamTable boards(roles.drivers.size());
    for (size_t b = 0; b < boards.size(); ++b)
        boards[b].isMasterOrTiming = roles.drivers[b];
    for (const uint32_t b : roles.started)
        boards[b].acqStarted = true;
    for (const uint32_t b : roles.streaming)
        boards[b].acqActive = true;
    return boards;
}

// Only a start that makes a second board drive the clock while it acquires is refused: every
// board that drives no clock starts beside any number that do, and so does the first that
// drives it.
TEST(BoardStreams, OnlyTheStartOfASecondAcquiringClockDriverIsRefused)
{
    const struct {
        const char* what;
        Roles roles;
        uint32_t board;
        bool refused;
    } cases[] = {
        {"no board drives the clock", {{false, false, false}, {1}}, 2, false},
        {"a master alone", {{true, false, false}}, 0, false},
        {"a follower before its master", {{true, false, false}}, 1, false},
        {"a follower while its master acquires", {{true, false, false}, {0}}, 1, false},
        {"the master after its followers", {{true, false, false}, {1, 2}}, 0, false},
        {"the CAN board beside two masters that do not acquire", {{true, true, false}}, 2, false},
        {"the first of two masters", {{true, true, false}}, 0, false},
        {"a follower while one of two masters acquires", {{true, true, false}, {0}}, 2, false},
        {"the second master while the first acquires", {{true, true, false}, {0}}, 1, true},
        {"a timing board while a master acquires", {{true, false, true}, {0}}, 2, true},
        {"a master while a timing board acquires, its stream ended", {{false, true, true}, {1}}, 2, true},
        {"a master started again beside an idle one", {{true, true}, {0}}, 0, false},
        {"beyond the table", {{true, true}, {0}}, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(streams::drivesSecondClock(tableOf(c.roles), c.board), c.refused) << c.what;
}

// A follower's start waits for the board that drives its clock, unless such a board already
// acquires; a driver's own start always streams.
TEST(BoardStreams, AStartStreamsUnlessTheClockDriverHasYetToStart)
{
    const struct {
        const char* what;
        Roles roles;
        uint32_t started;
        bool streams;
    } cases[] = {
        {"no board drives the clock", {{false, false}}, 1, true},
        {"a follower before its master", {{true, false, false}}, 2, false},
        {"a follower while its master acquires", {{true, false, false}, {0, 1}, {0, 1}}, 2, true},
        {"the master after its followers", {{true, false, false}, {1, 2}, {1, 2}}, 0, true},
        {"a follower beside a master whose stream ended", {{true, false}, {0}}, 1, false},
        {"a follower of a timing board that acquires", {{false, false, true}, {2}, {2}}, 0, true},
        {"the first of two masters", {{true, true, false}}, 0, true},
        {"a follower while one of two masters acquires", {{true, true, false}, {1}, {1}}, 2, true},
        {"a follower while neither of two masters acquires", {{true, true, false}}, 2, false},
    };
    for (const auto& c : cases) {
        BoardStreamTable boards = tableOf(c.roles);
        boards[c.started].acqActive = true;
        EXPECT_EQ(streams::acqStreamingAfterStart(boards, c.started), c.streams) << c.what;
    }
}

// The boards that follow a clock stop streaming with the board that drove it, not with a board
// that drives a clock nobody acquires with.
TEST(BoardStreams, AStopEndsTheStreamOfTheClockItDrove)
{
    const struct {
        const char* what;
        Roles roles;  // as the stop leaves them
        uint32_t stopped;
        bool before;
        bool after;
    } cases[] = {
        {"the last of boards without a clock driver", {{false, false}}, 1, true, false},
        {"one of boards without a clock driver", {{false, false}, {0}, {0}}, 1, true, true},
        {"a follower while its master acquires", {{true, false, false}, {0, 2}, {0, 2}}, 1, true, true},
        {"a follower while its master waits", {{true, false}}, 1, false, false},
        {"the master", {{true, false}, {1}, {1}}, 0, true, false},
        {"an idle second master while the first acquires", {{true, true, false}, {0, 2}, {0, 2}}, 1, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(streams::acqStreamingAfterStop(tableOf(c.roles), c.stopped, c.before), c.after) << c.what;
}

TEST(BoardStreams, RingBlocksHoldTheSpanAtTheRate)
{
    const struct {
        double rate;
        int32_t blockScans;
        int32_t spanMs;
        uint32_t blocks;
    } cases[] = {
        {200000, 100, 100, 200},
        {200000, 100, 17, 34},
        {200000, 4, 17, 850},
        {150000, 100, 100, 150},
        {1000, 100, 100, 1},
        {200001, 100, 100, 201},
        {999.6, 1, 17, 17},
        {0, 100, 100, 0},
        {-5, 100, 100, 0},
        {1000, 0, 100, 0},
        {1e12, 1, 100, static_cast<uint32_t>(INT32_MAX)},
        {std::numeric_limits<double>::quiet_NaN(), 100, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(streams::ringBlocksFor(c.rate, c.blockScans, c.spanMs), c.blocks)
            << c.rate << " S/s, blocks of " << c.blockScans << ", " << c.spanMs << " ms";
}

// A ring that streams at its rate is kept whatever its count, the set-ups that streamed whole
// before the rings were checked among them; a shorter one is lengthened, to 100 ms where the
// board takes it, else to the 17 ms the stream needs, whether its count is the board's or one a
// client wrote; a ring no count makes stream has its start answered; every other board is the
// library's to answer.
TEST(BoardStreams, ARingIsKeptLengthenedOrItsStartAnswered)
{
    struct Case {
        const char* what;
        std::string rate;
        int blockScans;
        int blockCount;
        int result;
        bool lengthened;
        int blockCountAfter;
        std::vector<int> updates;
        int state = kAcqIdle;
        int updateResult = 0;
    };
    const Case cases[] = {
        {"51 ms: 200,000 S/s, 1024 blocks of 10", "200000", 10, 1024, 0, false, 1024, {}},
        {"77 ms: 200,000 S/s, 1024 blocks of 15", "200000", 15, 1024, 0, false, 1024, {}},
        {"97 ms: 200,000 S/s, 1024 blocks of 19", "200000", 19, 1024, 0, false, 1024, {}},
        {"51 ms: 100,000 S/s, 1024 blocks of 5", "100000", 5, 1024, 0, false, 1024, {}},
        {"92 ms: 100,000 S/s, 1024 blocks of 9", "100000", 9, 1024, 0, false, 1024, {}},
        {"40 ms: 100,000 S/s, 4 blocks of 1000", "100000", 1000, 4, 0, false, 4, {}},
        {"26 ms: 200,000 S/s, 1024 blocks of 5", "200000", 5, 1024, 0, false, 1024, {}},
        {"20 ms: 200,000 S/s, 1024 blocks of 4", "200000", 4, 1024, 0, false, 1024, {}},
        {"18 ms: 200,000 S/s, 36 blocks of 100", "200000", 100, 36, 0, false, 36, {}},
        {"17 ms, the line itself: 200,000 S/s, 34 blocks of 100", "200000", 100, 34, 0, false, 34, {}},
        {"40 ms: 200,000 S/s, 8 blocks of 1000", "200000", 1000, 8, 0, false, 8, {}},
        {"33 s: the board's own ring at 1,000 S/s", "1000", 1024, 32, 0, false, 32, {}},
        {"16 ms: 32 blocks of 100, the board's count or written back: 100 ms", "200000", 100, 32, 0, true, 200,
         {200}},
        {"16.5 ms, just below the line: 33 blocks of 100", "200000", 100, 33, 0, true, 200, {200}},
        {"10 ms: 2 blocks of 1000 a client wrote: 100 ms", "200000", 1000, 2, 0, true, 20, {20}},
        {"11 ms at 150,000 S/s: 100 ms", "150000", 50, 32, 0, true, 300, {300}},
        {"0.6 ms, 100 ms beyond what the board takes: 17 ms", "200000", 4, 32, 0, true, 850, {850}},
        {"5 ms: 1024 blocks of 1, 17 ms beyond what the board takes", "200000", 1, 1024, kErrBufferInvalidBlockCount,
         false, 1024, {}},
        {"0.3 ms: 32 blocks of 2, 17 ms beyond what the board takes", "200000", 2, 32, kErrBufferInvalidBlockCount,
         false, 32, {}},
        {"an acquiring board is the library's to answer", "200000", 100, 32, 0, false, 32, {}, kAcqStarted},
        {"a board without a ring", "200000", 0, 32, 0, false, 32, {}},
        {"a rate that is no number", "fast", 100, 32, 0, false, 32, {}},
        {"a buffer update that fails puts the ring back", "200000", 100, 32, kErrBufferNotAssigned, false, 32,
         {200, 32}, kAcqIdle, kErrBufferNotAssigned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qn_testing::CapturingLogBackend log;
        FakeDataLibrary library(1);
        library.with([&](auto& b) {
            b[0].sampleRate = c.rate;
            b[0].blockScans = c.blockScans;
            b[0].blockCount = c.blockCount;
            b[0].acqState = c.state;
            b[0].bufferUpdateResult = c.updateResult;
            return 0;
        });
        const streams::RingOutcome outcome = streams::prepareRing(0, unilogger_qndsv2());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.lengthened, c.lengthened);
        EXPECT_EQ(library.with([](auto& b) { return b[0].blockCount; }), c.blockCountAfter);
        EXPECT_EQ(library.with([](auto& b) { return b[0].bufferUpdates; }), c.updates);
    }
}

TEST(BoardStreams, TheRingsLengtheningAndTheRefusalsAreToldWithTheirFigures)
{
    qn_testing::CapturingLogBackend log;
    FakeDataLibrary library(3);
    library.with([](auto& b) {
        for (auto& board : b) {
            board.sampleRate = "200000";
            board.acqState = kAcqIdle;
        }
        b[0].blockScans = 100;
        b[1].blockScans = 2;
        b[2].blockScans = 1000;
        b[2].blockCount = 2;
        return 0;
    });
    streams::prepareRing(0, unilogger_qndsv2());
    streams::prepareRing(1, unilogger_qndsv2());
    streams::prepareRing(2, unilogger_qndsv2());
    EXPECT_EQ(log.messages("qndsv2"),
              (std::vector<std::string> {
                  "ring of board 0 lengthened from 32 to 200 blocks of 100 scans: 100.0 ms at 200000 S/s",
                  "start of board 1 refused: its ring of 32 blocks of 2 scans holds 0.3 ms at 200000 S/s, the data "
                  "stream needs 17 ms, and the board takes no 1700 blocks",
                  "ring of board 2 lengthened from 2 to 20 blocks of 1000 scans: 100.0 ms at 200000 S/s"}));
}

} // namespace board_streams_test
