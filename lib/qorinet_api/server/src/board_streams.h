#pragma once

// What both data servers keep and decide per board: the stream records, the master rule,
// the channel flags, the fill limit, the configuration queries and the packets built from
// them.

#include "qorinet_api/common/src/qorinet_base.h"
#include "uni/channel_logger.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qorinet_api {

struct BoardStreamRecord {
    bool acqActive = false;
    // From the board's start to its stop, whatever its stream does meanwhile: a stream that
    // ended still acquires in the library until the client stops it.
    bool acqStarted = false;
    int32_t acqState = -1;
    bool isMasterOrTiming = false;
    int32_t adcDelay = 0;
    int32_t sampleRate = 0;
    // 64-bit: a wide scan at a high rate overflows 32 bits.
    int64_t bytesPerSecond = 0;
    int32_t scanSize = 0;
    int32_t blockBytes = 0;
    int32_t blockSamples = 0;
    int32_t bufferSize = 0;
    int64_t bufferEnd = 0;
    uint32_t dataPacketCount = 0;
    bool canActive = false;
    std::array<bool, 4> canChannelActive {};
    int32_t canPacketCount = 0;
    bool uartActive = false;
    std::array<bool, 4> uartChannelActive {};
    int32_t reservedValue = 3;
    int32_t uartPacketCount = 0;
    // While the node stops one of the board's channels: neither bus is read.
    bool busReadsHeld = false;
};

using BoardStreamTable = std::vector<BoardStreamRecord>;

namespace board_streams {

inline constexpr uint32_t kNoFillLimit = 0xFFFFFFFF;
inline constexpr uint32_t kLargestFillLimit = 0xFFFFFFFE;
inline constexpr uint32_t kServerInfoMagic = 0x00010300;
inline constexpr uint32_t kServerInfoSize = 76;
inline constexpr uint32_t kInfoPacketSize = 76;
inline constexpr uint32_t kClockInfoPacketSize = 52;

// The board that drives the clock decides: its own start streams at once; a board that follows
// a clock waits while boards drive it and none of them acquires yet, and joins the running
// stream once one does.
bool acqStreamingAfterStart(const BoardStreamTable& boards, uint32_t board);
// The board drives the clock, and another board that drives it was started and acquires: two
// such boards hold each other's followers, so this start cannot stream. Boards that drive the
// clock but do not acquire do not count.
bool drivesSecondClock(const BoardStreamTable& boards, uint32_t board);
// The acquisition streaming flag once the board's acquisition stopped: the followers of a
// board that drove the clock stop with it, unless another such board still acquires.
bool acqStreamingAfterStop(const BoardStreamTable& boards, uint32_t board, bool streaming);

// A negative CAN channel means all of them; a UART start marks channels 0 to 3 only, while a
// negative UART stop, as the library's stop of the whole UART and a close, clears all of them.
void startCanChannel(BoardStreamRecord& record, int32_t channel);
void stopCanChannel(BoardStreamRecord& record, int32_t channel);
void startUartChannel(BoardStreamRecord& record, int32_t channel);
void stopUartChannel(BoardStreamRecord& record, int32_t channel);
// After a channel stop every board's stream flag follows its channels; true when any board
// still has a started channel.
bool recomputeStreamFlags(BoardStreamTable& boards, std::array<bool, 4> BoardStreamRecord::*channels,
                          bool BoardStreamRecord::*active);
bool anyBoard(const BoardStreamTable& boards, bool BoardStreamRecord::*flag);

// Three seconds of every started acquisition plus a share per CAN stream, at most the
// maximum send queue (0 = none); kNoFillLimit when nothing counts.
uint32_t fillLimit(const BoardStreamTable& boards, uint32_t maxSendQueue);

// Whether the board's "OperationMode" reads exactly "Master" or "Timing".
bool readsMasterOrTiming(uint32_t board);
// Whether the board drives the clock of an acquisition: open, and master or timing. A closed
// board drives none, whatever its mode after the close.
bool drivesClock(uint32_t board);

// The sample rate from the "SampleRate" text; 0 when it is no usable number.
using SampleRateParser = std::function<int32_t(const std::string& text)>;
// Reads the board's acquisition settings from the library into the record's configuration
// fields; a query that fails leaves its field 0 and is logged behind the prefix, at error level
// unless it tells that the board has no sample stream (ERROR_DMA_NOT_ASSIGNED). Block samples of
// 0 (the client set none) are the board's own block size.
void queryDaqSettings(uint32_t board, uint32_t blockSamples, const SampleRateParser& parseRate,
                      const uni::log::ChannelLogger& logger, const char* logPrefix,
                      BoardStreamRecord& record);

// What a board's ring must hold at its sample rate to stream: the samples that come while the
// data thread is away from the board. A start is taken at once (its event ends the thread's
// waits), and while a stream runs the thread's longest wait is its client check of 5 ms. At
// 200,000 S/s with 15 cores under a load of 17, rings of 12 ms streamed whole, one of 14 ms
// overwrote once, those of 10 ms and less overwrote; rings of 18 ms streamed whole before the
// start was taken at once. The block rate is no limit here: the data path sends millions of
// blocks a second (bench/data_stream_bench.cpp).
inline constexpr int32_t kRingSpanNeededMs = 17;
// What a ring the node lengthens is given where the board takes it: room for a busy node.
inline constexpr int32_t kRingSpanGivenMs = 100;
// The blocks of blockScans scans that hold the span at the rate; 0 when the rate or the block
// size tells nothing.
uint32_t ringBlocksFor(double rate, int32_t blockScans, int32_t spanMs);

struct RingOutcome {
    // 0, or the error that answers the start.
    int32_t result = 0;
    bool lengthened = false;
};
// Before the library starts the board's acquisition for the node's client. A ring that holds
// kRingSpanNeededMs at the board's rate is left as it is, whoever set its count. A shorter one
// is lengthened (block count, then the buffer update) to the blocks that hold kRingSpanGivenMs,
// or where the board takes no such count to those that hold kRingSpanNeededMs, whether its count
// is the board's own or one a client wrote (a tool that writes back every setting it read writes
// the board's own): the count read back then tells what streams. A ring that no count the board
// takes makes stream is answered ERR_BUFFER_INVALID_BLOCK_COUNT. A board without a ring, or not
// idle, is left to the library.
RingOutcome prepareRing(uint32_t board, const uni::log::ChannelLogger& logger);

// False when a block at the address would read outside the library's buffer.
bool blockFitsBuffer(const BoardStreamRecord& record, int64_t address);
// One sample block at the address; a block crossing the buffer end gets its second range
// from the buffer start.
void prepareSampleBlock(const QORINetBase& base, QORINetDataPacketRef& packet, uint32_t board,
                        const BoardStreamRecord& record, int64_t address);
// The address behind the block, wrapped at the buffer end.
int64_t nextBlockAddress(const BoardStreamRecord& record, int64_t address);

inline constexpr int kCanFrameBytes = 104;
inline constexpr int kCanFramesPerRead = 5000;
inline constexpr int kUartItemBytes = 8;

// Hands bytes read from the library to the client; called only when there is something.
using StreamForward = std::function<void(uint32_t board, const void* data, uint32_t length)>;
// A read that lost data to a full ring (datalib::isOverwrite), with the read's result.
using StreamOverwrite = std::function<void(uint32_t board, int32_t cause)>;
// One read of up to 5000 CAN frames into the buffer, every frame it took forwarded, whichever
// backend made the records: the library hands a frame out once. An overwrite forwards the frames
// the read still delivered, then calls onOverwrite.
int32_t readCanFrames(uint32_t board, std::vector<uint8_t>& buffer, const StreamForward& forward,
                      const StreamOverwrite& onOverwrite);
// One UART read per board with a started UART stream, in board order, each read freed after
// forwarding; a failing read ends the pass with its result (an overwrite calls onOverwrite
// first), so the later boards wait for the next pass.
int32_t pollUartItems(const BoardStreamTable& boards, const StreamForward& forward, const StreamOverwrite& onOverwrite);

std::vector<uint8_t> buildServerInfo(const QORINetBase& base, uint32_t address, uint32_t port);
// The stream-ended information packet of a board (value 2, 3 or 4), its payload 32 zero bytes:
// the value tells which stream ended, the server's log why.
std::vector<uint8_t> buildStreamEnded(const QORINetBase& base, uint8_t board, uint32_t value);
// Each open board's actual sample count (openBoards: whether the library holds board i open) as
// an information packet at offset (growing the buffer); boards whose count cannot be read add
// nothing. Answers the bytes written.
int32_t appendSampleCounts(const QORINetBase& base, const std::vector<bool>& openBoards, uni::ByteStorage& buffer,
                           uint32_t offset, const std::function<void(uint32_t, int64_t)>& onCount = {});

} // namespace board_streams
} // namespace qorinet_api
