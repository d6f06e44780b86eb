// The CAN, CAN-FD and UART commands of the approved client: one library call each (five for
// the CAN close), with the data server told of started, stopped and closed channels; and the
// end of the session, which stops and closes what they left running.

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_api/server/src/qorinet_server_wire.h"

#include <bitset>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qorinet_api {

namespace wire {

// Copies the frame into a local struct first, because a pointer into the message payload need not
// be aligned for CanWireFrame. It reads sizeof(CanWireFrame) bytes without a check of its own, so
// checkedWriteCount must have accepted the count before.
CanRecord toCanRecord(const uint8_t* wireFrame)
{
    CanWireFrame in;
    std::memcpy(&in, wireFrame, sizeof in);
    CanRecord out;
    out.channel = in.channel;
    out.word1 = in.word1;
    out.word2 = in.word2;
    std::memcpy(out.data, in.classicData, sizeof out.data);
    out.word3 = in.word3;
    out.word4 = in.word4;
    out.word5 = in.word5;
    out.word6 = in.word6;
    out.wide = in.wide;
    return out;
}

// Both CAN-FD write commands send the same wire frame; data picks which of its two payload arrays
// fills the record. The copy sizes are those of the wire arrays, so out.data must not become
// smaller than fdData.
CanFdRecord toCanFdRecord(const uint8_t* wireFrame, FdData data)
{
    CanWireFrame in;
    std::memcpy(&in, wireFrame, sizeof in);
    CanFdRecord out;
    out.channel = in.channel;
    out.word1 = in.word1;
    out.word2 = in.word2;
    out.word3 = in.word3;
    out.word4 = in.word4;
    out.word5 = in.word5;
    out.word6 = in.word6;
    out.wide = in.wide;
    if (data == FdData::Classic)
        std::memcpy(out.data, in.classicData, sizeof in.classicData);
    else
        std::memcpy(out.data, in.fdData, sizeof in.fdData);
    return out;
}

UartRecord toUartRecord(const uint8_t* wireItem)
{
    UartWireItem in;
    std::memcpy(&in, wireItem, sizeof in);
    UartRecord out;
    out.byte = in.byte;
    out.field = in.field;
    out.first = in.first;
    out.second = in.second;
    return out;
}

// Returns the count the request names if that many records fit behind the header, else -1, which
// makes handleCanUartWrite answer a format error without calling the library. Zero is accepted.
// With 40 bytes behind the header and records of 16 bytes, 40 / 16 gives 2: a count of 2 passes
// with 8 bytes left unread, a count of 3 gives -1.
int32_t checkedWriteCount(const uint8_t* payload, uint32_t length, size_t recordBytes)
{
    if (length < kWriteHeaderBytes)
        return -1;
    int32_t count = 0;
    std::memcpy(&count, payload + 4, sizeof count);
    // The header check above keeps the subtraction from wrapping, and dividing the room instead of
    // multiplying the count keeps a huge count from overflowing its way past the limit.
    if (count < 0 || static_cast<size_t>(count) > (length - kWriteHeaderBytes) / recordBytes)
        return -1;
    return count;
}

} // namespace wire

namespace {

// dispatchCommand in qorinet_server_dispatch.cpp lists these numbers as plain literals, so a
// number changed or added here has to be changed there too, or the command goes to another handler
// or is refused.
constexpr uint32_t CMD_CAN_OPEN = 80;
constexpr uint32_t CMD_CAN_CLOSE = 81;
constexpr uint32_t CMD_CAN_START = 84;
constexpr uint32_t CMD_CAN_STOP = 85;
constexpr uint32_t CMD_CAN_WRITE = 87;
constexpr uint32_t CMD_CAN_ERRORCNT = 90;
constexpr uint32_t CMD_CANFD_WRITE = 91;
constexpr uint32_t CMD_CANFD_WRITE_FD = 92;
constexpr uint32_t CMD_UART_OPEN = 96;
constexpr uint32_t CMD_UART_CLOSE = 97;
constexpr uint32_t CMD_UART_START = 100;
constexpr uint32_t CMD_UART_STOP = 101;
constexpr uint32_t CMD_UART_WRITE = 103;

// A missing entry point answers as the library does for a function it lacks.
constexpr int kCanUartNoEntry = ERR_FUNCTION_NOT_IMPLEMENTED;

template <class Function, class... Args>
int callEntry(Function function, Args... args)
{
    // With a missing entry point nothing is written through pointer arguments, so the caller's
    // starting values (an error count of 0, a written count of -1) are what gets logged or
    // replied.
    return function == nullptr ? kCanUartNoEntry : function(args...);
}

template <class... Args>
void logCanUart(fmt::format_string<Args...> format, Args&&... args)
{
    unilogger_qns().log(uni::log::UniLogSeverityLevel::DEBUG, format, std::forward<Args>(args)...);
}

// Once the library answered: a channel started or stopped; every channel of a closed bus, or
// where the CAN close failed, the channels of its stops that were done.
void tellChannels(IfQorinetDataServer& data, uint32_t command, uint32_t board, uint32_t channel, int result,
                  const std::bitset<4>& closeStops)
{
    // Start and stop notices need a result of exactly 0, while the closes below take any result up
    // to 0 as done. Commands that stop or start no channel, such as an open or an error count,
    // fall to the default.
    switch (command) {
    case CMD_CAN_START:
        if (result == 0)
            data.canStarted(board, channel);
        break;
    case CMD_CAN_STOP:
        if (result == 0)
            data.canStopped(board, channel);
        break;
    case CMD_CAN_CLOSE:
        if (result <= 0) {
            data.canStopped(board, IfQorinetDataServer::kEveryChannel);
            break;
        }
        // Reached with a positive result. If the stops of channels 0 and 2 returned 0 and the
        // others failed, closeStops has bits 0 and 2 set, and the data server gets a notice for
        // those two alone.
        for (uint32_t stopped = 0; stopped < closeStops.size(); ++stopped) {
            if (closeStops[stopped])
                data.canStopped(board, stopped);
        }
        break;
    case CMD_UART_CLOSE:
        if (result <= 0)
            data.uartStopped(board, IfQorinetDataServer::kEveryChannel);
        break;
    case CMD_UART_START:
        if (result == 0)
            data.uartStarted(board, channel);
        break;
    case CMD_UART_STOP:
        if (result == 0)
            data.uartStopped(board, channel);
        break;
    default:
        break;
    }
}

template <class Record, class Convert>
std::vector<Record> convertRecords(const uint8_t* payload, int32_t count, size_t wireBytes, Convert convert)
{
    std::vector<Record> records;
    records.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        records.push_back(convert(payload + wire::kWriteHeaderBytes + static_cast<size_t>(k) * wireBytes));
    return records;
}

} // namespace

// Runs one command in a fixed order: read board and channel, hold the data server's reads where a
// bus stops, call the library, record the outcome in busChannels_, reply, and only then tell the
// data server and resume the reads. Request and reply share one buffer, so nothing of the request
// can be read once the reply is built.
void QORINetServer::handleCanUartCommand(uint32_t command, uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    uint32_t board = 0;
    uint32_t channel = 0;
    // Opens and closes need just the board, 4 bytes; the others need the channel as well, 8 bytes.
    // A CMD_CAN_CLOSE of length 4 goes on, a CMD_CAN_STOP of length 4 is refused. The refusal
    // keeps the reply size of the command: 8 bytes for the error count, 4 otherwise.
    if (length < 4 || ((command != CMD_CAN_OPEN && command != CMD_CAN_CLOSE && command != CMD_UART_OPEN &&
                        command != CMD_UART_CLOSE) &&
                       length < 8)) {
        std::memset(buffer.data(), 0, 8);
        const uint32_t status = kReplyFormatError;
        std::memcpy(buffer.data(), &status, sizeof status);
        replyFromBuffer(command, command == CMD_CAN_ERRORCNT ? 8 : 4);
        return;
    }
    std::memcpy(&board, buffer.data(), sizeof board);
    if (length >= 8)
        std::memcpy(&channel, buffer.data() + 4, sizeof channel);
    const int b = static_cast<int>(board);
    const int ch = static_cast<int>(channel);
    const HxcorEntryPoints& api = hxcorEntryPoints;
    IfQorinetDataServer& data = selectedDataServer();
    // The notice of a stop or a close follows the library's answer: until it is taken, the data
    // server's read of the stopped channel would fail, and the library logs every failed call.
    const bool stopsBus = command == CMD_CAN_STOP || command == CMD_UART_STOP || command == CMD_CAN_CLOSE ||
                          command == CMD_UART_CLOSE;

    beginCommand(command);
    // Has to come before the library call and is undone by resumeBusReads at the end of the
    // method; an early return added in between would leave the board's reads held.
    if (stopsBus)
        data.holdBusReads(board);
    int result = 0;
    int errorCount = 0;
    std::bitset<4> closeStops;
    switch (command) {
    case CMD_CAN_OPEN:
        result = callEntry(api.KaLoOpenCAN, b);
        busChannels_.opened(SessionBus::Can, board, result);
        logCanUart("##SRV## CMD_CAN_OPEN: bid:{} --> {}", board, result);
        break;
    case CMD_CAN_CLOSE:
        // The four stops are tried whatever each returns, and the close follows even if all fail.
        // Their results matter only when the close itself returns a positive value: tellChannels
        // then reports the channels whose bit is set.
        for (int stopChannel = 0; stopChannel < 4; ++stopChannel)
            closeStops[stopChannel] = callEntry(api.KaLoStopCAN, b, stopChannel) == 0;
        result = callEntry(api.KaLoCloseCAN, b);
        busChannels_.closed(SessionBus::Can, board, result);
        logCanUart("##SRV## CMD_CAN_CLOSE: bid:{} --> {}", board, result);
        break;
    case CMD_CAN_START:
        result = callEntry(api.KaLoStartCAN, b, ch);
        busChannels_.started(SessionBus::Can, board, ch, result);
        logCanUart("##SRV## CMD_CAN_START: bid:{} chid:{} --> {}", board, channel, result);
        break;
    case CMD_CAN_STOP:
        result = callEntry(api.KaLoStopCAN, b, ch);
        busChannels_.stopped(SessionBus::Can, board, ch, result);
        logCanUart("##SRV## CMD_CAN_STOP: bid:{} chid:{} --> {}", board, channel, result);
        break;
    case CMD_CAN_ERRORCNT:
        result = callEntry(api.KaLoErrorCntCAN, b, ch, &errorCount);
        logCanUart("##SRV## CMD_CAN_ERRORCNT: bid:{} chid:{} --> {} cnt:{}", board, channel, result, errorCount);
        break;
    case CMD_UART_OPEN:
        result = callEntry(api.KaLoOpenDmaUart, b);
        busChannels_.opened(SessionBus::Uart, board, result);
        logCanUart("##SRV## CMD_UART_OPEN: bid:{} --> {}", board, result);
        break;
    case CMD_UART_CLOSE:
        result = callEntry(api.KaLoCloseDmaUart, b);
        busChannels_.closed(SessionBus::Uart, board, result);
        logCanUart("##SRV## CMD_UART_CLOSE: bid:{} --> {}", board, result);
        break;
    case CMD_UART_START:
        result = callEntry(api.KaLoStartDmaUart, b, ch);
        busChannels_.started(SessionBus::Uart, board, ch, result);
        logCanUart("##SRV## CMD_UART_START: bid:{} chid: {} --> {}", board, channel, result);
        break;
    case CMD_UART_STOP:
        result = callEntry(api.KaLoStopDmaUart, b, ch);
        busChannels_.stopped(SessionBus::Uart, board, ch, result);
        logCanUart("##SRV## CMD_UART_STOP: bid:{} chid: {} --> {}", board, channel, result);
        break;
    default:
        break;
    }
    endCommand(command);

    std::memset(buffer.data(), 0, 8);
    std::memcpy(buffer.data(), &result, sizeof result);
    uint32_t replyLength = 4;
    if (command == CMD_CAN_ERRORCNT) {
        std::memcpy(buffer.data() + 4, &errorCount, sizeof errorCount);
        replyLength = 8;
    }
    replyFromBuffer(command, replyLength);

    // The reply is sent before the data server is told. Resuming has to stay last: reads let go
    // before the notice could still reach the stopped channel.
    tellChannels(data, command, board, channel, result, closeStops);
    if (stopsBus)
        data.resumeBusReads(board);
}

// Works off the stops and closes that busChannels_ hands out at the end of a session. For an open
// board they go to the library; for a closed one only the data server is told of the stops. The
// reads of a board with a stop stay held until the whole list is done.
void QORINetServer::releaseSessionBuses(IfQorinetDataServer& data)
{
    const HxcorEntryPoints& api = hxcorEntryPoints;
    std::string results;
    std::optional<std::pair<uint32_t, bool>> boardOpen;
    std::set<uint32_t> held;
    for (const BusRelease& release : busChannels_.takeReleases()) {
        if (!boardOpen || boardOpen->first != release.board)
            boardOpen = {release.board, boardIsOpen(release.board)};
        const bool can = release.bus == SessionBus::Can;
        const auto channel = static_cast<uint32_t>(release.channel);
        if (!boardOpen->second) {
            // The buses of a board the library holds closed were stopped and closed with it.
            if (release.step == BusRelease::Step::Stop && can)
                data.canStopped(release.board, channel);
            else if (release.step == BusRelease::Step::Stop)
                data.uartStopped(release.board, channel);
            continue;
        }
        const int b = static_cast<int>(release.board);
        int result = 0;
        if (release.step == BusRelease::Step::Stop) {
            // insert reports true only the first time a board appears, so two stops on board 1
            // hold its reads once, matching the single resume after the loop.
            if (held.insert(release.board).second)
                data.holdBusReads(release.board);
            result = can ? callEntry(api.KaLoStopCAN, b, release.channel)
                         : callEntry(api.KaLoStopDmaUart, b, release.channel);
            if (result == 0 && can)
                data.canStopped(release.board, channel);
            else if (result == 0)
                data.uartStopped(release.board, channel);
            results += fmt::format("{}{} stop bid:{} chid:{} --> {}", results.empty() ? "" : ", ",
                                   can ? "CAN" : "UART", release.board, release.channel, result);
        } else {
            result = can ? callEntry(api.KaLoCloseCAN, b) : callEntry(api.KaLoCloseDmaUart, b);
            results += fmt::format("{}{} close bid:{} --> {}", results.empty() ? "" : ", ", can ? "CAN" : "UART",
                                   release.board, result);
        }
    }
    for (const uint32_t board : held)
        data.resumeBusReads(board);
    if (!results.empty())
        unilogger_qns().log(uni::log::UniLogSeverityLevel::INFO, "##SRV## session end: {}", results);
}

// Converts the wire records to the library's layout and passes them on in one call. A refused
// count skips the library and the heartbeat and is answered with kReplyFormatError; the reply is a
// 4-byte word in either case.
void QORINetServer::handleCanUartWrite(uint32_t command, uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    const size_t wireBytes = command == CMD_UART_WRITE ? sizeof(wire::UartWireItem) : sizeof(wire::CanWireFrame);
    const int32_t count = wire::checkedWriteCount(buffer.data(), length, wireBytes);
    int result = static_cast<int>(kReplyFormatError);
    if (count >= 0) {
        uint32_t board = 0;
        std::memcpy(&board, buffer.data(), sizeof board);
        const int b = static_cast<int>(board);
        const HxcorEntryPoints& api = hxcorEntryPoints;
        int written = -1;
        beginCommand(command);
        if (command == CMD_CAN_WRITE) {
            // The vector is handed over through a reinterpret_cast, so CanRecord must match the
            // library's frame in layout; this line would compile even if it did not. The same
            // holds for the UART and CAN-FD records below.
            auto records = convertRecords<wire::CanRecord>(buffer.data(), count, wireBytes, wire::toCanRecord);
            result = callEntry(api.KaLoWriteCAN, b, reinterpret_cast<PBOARD_CAN_FRAME>(records.data()), count,
                               &written);
            logCanUart("##SRV## CMD_CAN_WRITE: bid:{} cnt:{} --> {} cnt:{}", board, count, result, written);
        } else if (command == CMD_UART_WRITE) {
            auto records = convertRecords<wire::UartRecord>(buffer.data(), count, wireBytes, wire::toUartRecord);
            result = callEntry(api.KaLoWriteDmaUart, b, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), count,
                               &written);
            logCanUart("##SRV## CMD_UART_WRITE: bid:{} cnt: {} --> {} cnt: {}", board, count, result, written);
        } else {
            const wire::FdData data = command == CMD_CANFD_WRITE ? wire::FdData::Classic : wire::FdData::Fd;
            auto records = convertRecords<wire::CanFdRecord>(
                buffer.data(), count, wireBytes, [data](const uint8_t* in) { return wire::toCanFdRecord(in, data); });
            result = callEntry(api.KaLoWriteCANEx, b, reinterpret_cast<PBOARD_CAN_FD_FRAME>(records.data()), count,
                               &written);
            logCanUart("##SRV## CMD_CANFD_WRITE: bid:{} cnt:{} --> {} cnt:{}", board, count, result, written);
        }
        endCommand(command);
    }
    std::memset(buffer.data(), 0, 4);
    std::memcpy(buffer.data(), &result, sizeof result);
    replyFromBuffer(command, 4);
}

} // namespace qorinet_api
