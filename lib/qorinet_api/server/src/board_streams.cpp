/*
 * Decides for each board what may stream and turns the library's board data into packets.
 * queryDaqSettings fills a BoardStreamRecord, and the block functions work on its fields:
 * blockFitsBuffer tests an address, prepareSampleBlock describes the bytes there and
 * nextBlockAddress moves on, in that order. The streaming rules and the fill limit read the
 * caller's table of records without changing it. The channel functions change its flags, and
 * recomputeStreamFlags has to follow a channel stop to bring the stream flags in line. prepareRing
 * and the CAN and UART reads go to the library and keep no state between calls.
 */
#include "qorinet_api/server/src/board_streams.h"

#include "qorinet_api/server/src/data_server_library.h"
#include "hxcor_api.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

namespace qorinet_api::board_streams {
namespace {

using Level = uni::log::UniLogSeverityLevel;

// Samples per second assumed when the board's rate cannot be read, so that its acquisition still
// counts in fillLimit: a scan of 4 bytes then counts as 8,000,000 bytes a second.
constexpr int64_t kRateWithoutSampleRate = 2'000'000;
constexpr int kAcqIdle = 0;
constexpr int64_t kCanStreamFillShare = 100'000'000;

// A failed query answers 0, which the caller cannot tell from a setting that is really 0; the log
// line is the only difference.
int queryI32(uint32_t board, int command, const char* name, const uni::log::ChannelLogger& logger,
             const char* prefix)
{
    int value = 0;
    if (const int result = datalib::getI32(static_cast<int>(board), command, value); result != 0) {
        // A board without a DMA stream, a CAN board for one, has no scan and no buffer to tell.
        const Level::T level = result == datalib::kErrorDmaNotAssigned ? Level::DEBUG : Level::ERROR;
        logger.log(level, "{} daq config: brd:{} {} failed: {}", prefix, board, name, datalib::errorName(result));
        return 0;
    }
    return value;
}

// One of the board's acquisition settings as the library prints it.
bool acqPropText(uint32_t board, const char* item, std::string& text)
{
    return datalib::getStructText(fmt::format("BoardID{}/AcqProp", board), item, text);
}

} // namespace

// The board must be a valid index. With board 0 as an idle master, a start of follower 1 answers
// false; once board 0 acquires, the same start answers true. Without any clock board the answer is
// true.
bool acqStreamingAfterStart(const BoardStreamTable& boards, uint32_t board)
{
    if (boards[board].isMasterOrTiming)
        return true;
    bool clockDriven = false;
    for (uint32_t other = 0; other < boards.size(); ++other) {
        if (other == board || !boards[other].isMasterOrTiming)
            continue;
        if (boards[other].acqActive)
            return true;
        // No answer yet: a later board may drive the clock and already acquire.
        clockDriven = true;
    }
    return !clockDriven;
}

bool drivesSecondClock(const BoardStreamTable& boards, uint32_t board)
{
    if (board >= boards.size() || !boards[board].isMasterOrTiming)
        return false;
    for (uint32_t other = 0; other < boards.size(); ++other) {
        // acqStarted and not acqActive: a board whose stream ended early still holds the clock in
        // the library.
        if (other != board && boards[other].isMasterOrTiming && boards[other].acqStarted)
            return true;
    }
    return false;
}

bool acqStreamingAfterStop(const BoardStreamTable& boards, uint32_t board, bool streaming)
{
    if (boards[board].isMasterOrTiming) {
        // The search does not skip the stopped board itself, so its acqActive must be cleared
        // before the call, or it would count as the other driver.
        const bool anotherDrives = std::any_of(boards.begin(), boards.end(), [](const auto& other) {
            return other.isMasterOrTiming && other.acqActive;
        });
        return anotherDrives && streaming;
    }
    // A follower's stop leaves the flag alone, since the clock boards decide it. Without any clock
    // board the flag lasts as long as some board acquires.
    if (anyBoard(boards, &BoardStreamRecord::isMasterOrTiming))
        return streaming;
    return anyBoard(boards, &BoardStreamRecord::acqActive);
}

void startCanChannel(BoardStreamRecord& record, int32_t channel)
{
    if (channel < 0)
        record.canChannelActive.fill(true);
    else if (channel < 4)
        record.canChannelActive[channel] = true;
    // Set for any channel number; the packet count restarts even when another channel of the board
    // was already running.
    record.canActive = true;
    record.canPacketCount = 0;
}

// Leaves canActive as it is; recomputeStreamFlags derives it from the channels afterwards.
void stopCanChannel(BoardStreamRecord& record, int32_t channel)
{
    if (channel < 0)
        record.canChannelActive.fill(false);
    else if (channel < 4)
        record.canChannelActive[channel] = false;
}

void startUartChannel(BoardStreamRecord& record, int32_t channel)
{
    if (channel >= 0 && channel < 4)
        record.uartChannelActive[channel] = true;
    record.uartActive = true;
    record.uartPacketCount = 0;
}

void stopUartChannel(BoardStreamRecord& record, int32_t channel)
{
    if (channel < 0)
        record.uartChannelActive.fill(false);
    else if (channel < 4)
        record.uartChannelActive[channel] = false;
}

// The member pointers let CAN and UART share this code: the caller passes the channel array and
// the stream flag that belong together.
bool recomputeStreamFlags(BoardStreamTable& boards, std::array<bool, 4> BoardStreamRecord::*channels,
                          bool BoardStreamRecord::*active)
{
    bool any = false;
    for (auto& board : boards) {
        const auto& started = board.*channels;
        board.*active = std::find(started.begin(), started.end(), true) != started.end();
        any = any || board.*active;
    }
    return any;
}

bool anyBoard(const BoardStreamTable& boards, bool BoardStreamRecord::*flag)
{
    return std::any_of(boards.begin(), boards.end(), [flag](const auto& board) { return board.*flag; });
}

// Example: 16-byte scans at 200,000 S/s make 3,200,000 bytes a second, so 9,600,000 for the
// acquisition; a CAN stream raises that to 109,600,000, and a maximum queue of 50,000,000 cuts it
// to 50,000,000.
uint32_t fillLimit(const BoardStreamTable& boards, uint32_t maxSendQueue)
{
    int64_t sum = 0;
    for (const auto& board : boards) {
        if (board.acqActive)
            sum += 3 * board.bytesPerSecond;
        if (board.canActive)
            sum += kCanStreamFillShare;
    }
    if (maxSendQueue != 0 && int64_t {maxSendQueue} < sum)
        sum = maxSendQueue;
    // With nothing to count there is no limit, even if a maximum send queue is set.
    if (sum <= 0)
        return kNoFillLimit;
    // The cap lies one below kNoFillLimit, so a huge sum is not taken for "no limit".
    return static_cast<uint32_t>(std::min<int64_t>(sum, kLargestFillLimit));
}

bool readsMasterOrTiming(uint32_t board)
{
    std::string text;
    return acqPropText(board, hxcor_item::OperationMode, text) &&
           (text == "Master" || text == "Timing");
}

bool drivesClock(uint32_t board)
{
    int open = 0;
    // The mode is asked only once the board is known to be open.
    return datalib::getI32(static_cast<int>(board), datalib::kOpenBoard, open) == 0 && open == 1 &&
           readsMasterOrTiming(board);
}

void queryDaqSettings(uint32_t board, uint32_t blockSamples, const SampleRateParser& parseRate,
                      const uni::log::ChannelLogger& logger, const char* logPrefix,
                      BoardStreamRecord& record)
{
    if (blockSamples == 0) {
        // A client that never set the block size streams the board's own.
        blockSamples = static_cast<uint32_t>(
            std::max(queryI32(board, datalib::kBufferBlockSize, "CMD_BUFFER_BLOCK_SIZE", logger, logPrefix), 0));
    }
    const int adcDelay = queryI32(board, datalib::kBoardAdcDelay, "CMD_BOARD_ADC_DELAY", logger, logPrefix);
    const int scanSize = queryI32(board, datalib::kBufferOneScanSize, "CMD_BUFFER_ONE_SCAN_SIZE", logger, logPrefix);
    const int bufferSize = queryI32(board, datalib::kBufferTotalMemSize, "CMD_BUFFER_TOTAL_MEM_SIZE", logger, logPrefix);
    int64_t bufferEnd = 0;
    // With an end of 0 blockFitsBuffer refuses every address from 0 up, so no block is read from
    // an unknown buffer.
    if (datalib::getI64(static_cast<int>(board), datalib::kBufferEndPointer, bufferEnd) != 0)
        bufferEnd = 0;

    std::string text;
    const bool isMasterOrTiming = readsMasterOrTiming(board);
    int32_t sampleRate = 0;
    int64_t bytesPerSecond = int64_t {scanSize} * kRateWithoutSampleRate;
    if (acqPropText(board, hxcor_item::SampleRate, text)) {
        sampleRate = parseRate(text);
        // A text that parses to 0 gives 0 bytes a second; the assumed rate stands only when the
        // text could not be read at all.
        bytesPerSecond = int64_t {scanSize} * sampleRate;
    }
    // Multiplied in 64 bits: 40,000,000 samples of 64 bytes are 2,560,000,000 bytes, more than an
    // int32_t holds, so blockBytes becomes 0 and blockFitsBuffer refuses every block.
    const int64_t blockBytes = int64_t {blockSamples} * scanSize;
    record.blockSamples = static_cast<int32_t>(std::min<uint32_t>(blockSamples, INT32_MAX));
    record.adcDelay = adcDelay;
    record.scanSize = scanSize;
    record.bufferSize = bufferSize;
    // A block that does not fit 32 bits cannot be sent: no blocks at all then.
    record.blockBytes = blockBytes <= INT32_MAX ? static_cast<int32_t>(blockBytes) : 0;
    record.bufferEnd = bufferEnd;
    record.isMasterOrTiming = isMasterOrTiming;
    record.sampleRate = sampleRate;
    record.bytesPerSecond = bytesPerSecond;
}

// Example: at 200,000 S/s with blocks of 1024 scans, 17 ms need 3.32 blocks, rounded up to 4, and
// 100 ms need 19.53, rounded up to 20. The cap at INT32_MAX keeps the casts in range.
uint32_t ringBlocksFor(double rate, int32_t blockScans, int32_t spanMs)
{
    if (!std::isfinite(rate) || rate <= 0 || blockScans <= 0)
        return 0;
    // In milliseconds, so that whole rates and spans make whole products.
    return static_cast<uint32_t>(std::min(std::ceil(rate * spanMs / (1000.0 * blockScans)), double {INT32_MAX}));
}

// An empty outcome lets the start go on with the ring untouched. Example at 200,000 S/s and 1024
// scans a block: 10 blocks (51.2 ms) stay, while 3 blocks (15.4 ms) become 20.
RingOutcome prepareRing(uint32_t board, const uni::log::ChannelLogger& logger)
{
    const int b = static_cast<int>(board);
    int blockScans = 0;
    int blockCount = 0;
    int state = -1;
    std::string rateText;
    if (datalib::getI32(b, datalib::kBufferBlockSize, blockScans) != 0
        || datalib::getI32(b, datalib::kBufferBlockCount, blockCount) != 0
        || datalib::getI32(b, datalib::kAcqState, state) != 0 || state != kAcqIdle
        || !acqPropText(board, hxcor_item::SampleRate, rateText))
        return {};
    // A text without a number gives 0, which makes the needed count 0 and leaves the ring alone.
    const double rate = std::strtod(rateText.c_str(), nullptr);
    const uint32_t needed = ringBlocksFor(rate, blockScans, kRingSpanNeededMs);
    if (needed <= static_cast<uint32_t>(std::max(blockCount, 0)))
        return {};
    // Reached only with needed above 0, which means rate and blockScans are positive and the
    // division by rate holds.
    const auto refuse = [&](const char* why) {
        logger.log(Level::WARNING,
                   "start of board {} refused: its ring of {} blocks of {} scans holds {:.1f} ms at {} S/s, the data "
                   "stream needs {} ms, and {}",
                   board, blockCount, blockScans, 1000.0 * blockScans * blockCount / rate, rateText,
                   kRingSpanNeededMs, why);
        return RingOutcome {datalib::kErrBufferInvalidBlockCount, false};
    };
    const uint32_t given = ringBlocksFor(rate, blockScans, kRingSpanGivenMs);
    uint32_t lengthened = given;
    if (datalib::setI32(b, datalib::kBufferBlockCount, static_cast<int>(given)) != 0) {
        lengthened = needed;
        if (datalib::setI32(b, datalib::kBufferBlockCount, static_cast<int>(needed)) != 0)
            return refuse(fmt::format("the board takes no {} blocks", needed).c_str());
    }
    // Only a positive result counts as a failure here; after a negative one the lengthened ring
    // stands.
    if (const int updated = datalib::setI32(b, datalib::kUpdateParamAcqBuffer, 0); updated > 0) {
        // The ring the board had, back as it was.
        datalib::setI32(b, datalib::kBufferBlockCount, blockCount);
        datalib::setI32(b, datalib::kUpdateParamAcqBuffer, 0);
        logger.log(Level::ERROR, "ring of board {} not lengthened to {} blocks: {}", board, lengthened,
                   datalib::errorName(updated));
        return {updated, false};
    }
    logger.log(Level::INFO, "ring of board {} lengthened from {} to {} blocks of {} scans: {:.1f} ms at {} S/s", board,
               blockCount, lengthened, blockScans, 1000.0 * blockScans * lengthened / rate, rateText);
    return {0, true};
}

// Only the start of the block must lie inside; it may run over the end, as prepareSampleBlock
// splits it. For a buffer from 2,000 to 10,000, a block of 1,000 at 9,500 fits, and one at 10,000
// does not.
bool blockFitsBuffer(const BoardStreamRecord& record, int64_t address)
{
    const int64_t bufferStart = record.bufferEnd - record.bufferSize;
    return record.blockBytes > 0 && record.blockBytes <= record.bufferSize && address >= bufferStart
           && address < record.bufferEnd;
}

void prepareSampleBlock(const QORINetBase& base, QORINetDataPacketRef& packet, uint32_t board,
                        const BoardStreamRecord& record, int64_t address)
{
    const int64_t tail = record.bufferEnd - address;
    // Gets the full block length even when the block wraps; secondLength then tells how many of
    // those bytes lie at the buffer start. A block of 1,000 at 9,500 in a buffer ending at 10,000
    // has a tail of 500 and a second range of 500.
    base.prepareDataPacket(packet, static_cast<uint8_t>(board), reinterpret_cast<const void*>(address),
                           static_cast<uint32_t>(record.blockBytes), record.dataPacketCount, kDataSampleFlags);
    if (tail < record.blockBytes) {
        packet.secondPayload = reinterpret_cast<const void*>(record.bufferEnd - record.bufferSize);
        packet.secondLength = static_cast<uint32_t>(record.blockBytes - tail);
    }
}

int64_t nextBlockAddress(const BoardStreamRecord& record, int64_t address)
{
    address += record.blockBytes;
    // An address exactly at the end wraps too. One subtraction is enough because blockFitsBuffer
    // admits no block larger than the buffer.
    if (address >= record.bufferEnd)
        address -= record.bufferSize;
    return address;
}

int32_t readCanFrames(uint32_t board, std::vector<uint8_t>& buffer, const StreamForward& forward,
                      const StreamOverwrite& onOverwrite)
{
    const auto read = hxcorEntryPoints.KaLoReadCANNg;
    if (read == nullptr)
        return datalib::kNoLibrary;
    buffer.resize(size_t {kCanFramesPerRead} * kCanFrameBytes);
    int frames = 0;
    const int result =
        read(static_cast<int>(board), reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(buffer.data()), kCanFramesPerRead, &frames);
    const bool overwritten = datalib::isOverwrite(result);
    if (result != 0 && !overwritten)
        return result;
    // Keeps the forwarded length within the buffer whatever count the library reports.
    frames = std::clamp(frames, 0, kCanFramesPerRead);
    if (frames > 0)
        forward(board, buffer.data(), static_cast<uint32_t>(frames * kCanFrameBytes));
    if (overwritten)
        onOverwrite(board, result);
    // An overwrite is returned as well, so a result other than 0 does not mean that nothing was
    // forwarded.
    return result;
}

int32_t pollUartItems(const BoardStreamTable& boards, const StreamForward& forward, const StreamOverwrite& onOverwrite)
{
    const auto read = hxcorEntryPoints.KaLoReadDmaUartRawFrame;
    const auto release = hxcorEntryPoints.KaLoFreeDmaUartRawFrame;
    for (uint32_t board = 0; board < boards.size(); ++board) {
        if (!boards[board].uartActive || boards[board].busReadsHeld)
            continue;
        // Checked inside the loop, so a library without this entry is an error only when some
        // board is due for a read.
        if (read == nullptr)
            return datalib::kNoLibrary;
        void* items = nullptr;
        int count = 0;
        const int result = read(static_cast<int>(board), &items, &count);
        if (result != 0) {
            if (datalib::isOverwrite(result))
                onOverwrite(board, result);
            return result;
        }
        if (count <= 0)
            continue;
        if (items != nullptr)
            forward(board, items, static_cast<uint32_t>(count) * kUartItemBytes);
        // Must come after forward, which reads the library's own memory; the items go back even
        // when their pointer was null.
        if (release != nullptr)
            release(static_cast<int>(board), count);
    }
    return 0;
}

std::vector<uint8_t> buildServerInfo(const QORINetBase& base, uint32_t address, uint32_t port)
{
    std::vector<uint8_t> packet(kServerInfoSize, 0);
    uint8_t* payload = packet.data() + sizeof(QORINetDataHeader);
    const uint32_t magic = kServerInfoMagic;
    // Magic, address and port fill the first 12 payload bytes in the machine's byte order; the
    // other 20 of the 32 stay zero.
    std::memcpy(payload, &magic, 4);
    std::memcpy(payload + 4, &address, 4);
    std::memcpy(payload + 8, &port, 4);
    base.buildDataPacket(packet, 0, 32, kInfoServer, kDataInfoFlags, 0);
    return packet;
}

std::vector<uint8_t> buildStreamEnded(const QORINetBase& base, uint8_t board, uint32_t value)
{
    std::vector<uint8_t> packet(kInfoPacketSize, 0);
    base.buildDataPacket(packet, board, 32, value, kDataInfoFlags, 0);
    return packet;
}

int32_t appendSampleCounts(const QORINetBase& base, const std::vector<bool>& openBoards, uni::ByteStorage& buffer,
                           uint32_t offset, const std::function<void(uint32_t, int64_t)>& onCount)
{
    // Room for every board, closed ones included, so the writes below stay inside the buffer.
    // Three boards at offset 100 need 256 bytes; with board 1 closed the packets lie at 100 and
    // 152, and the answer is 104.
    const size_t needed = size_t {offset} + openBoards.size() * kClockInfoPacketSize;
    if (buffer.size() < needed)
        buffer.resize(needed, 0);
    size_t position = offset;
    for (uint32_t board = 0; board < openBoards.size(); ++board) {
        // A closed board's query fails, and every failure is a line of the command log.
        if (!openBoards[board])
            continue;
        int64_t count = 0;
        if (datalib::getI64(static_cast<int>(board), datalib::kBoardActSampleCount, count) != 0)
            continue;
        std::memcpy(buffer.data() + position + sizeof(QORINetDataHeader), &count, sizeof count);
        base.buildDataPacket(buffer, static_cast<uint8_t>(board), sizeof count, kInfoSampleCount, kDataInfoFlags,
                             static_cast<uint32_t>(position));
        // Moves on only after a written packet, so skipped boards leave no gaps.
        position += kClockInfoPacketSize;
        if (onCount)
            onCount(board, count);
    }
    return static_cast<int32_t>(position - offset);
}

} // namespace qorinet_api::board_streams
