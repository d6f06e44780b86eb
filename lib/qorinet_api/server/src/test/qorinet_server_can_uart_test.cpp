/*
 * Checks the CAN and UART commands at two levels. The first tests hand raw bytes to the wire
 * converters and compare the records that come out. The later ones send whole commands with ask(),
 * let script() decide what the library answers, and compare callLog() with the exact order of
 * library calls, holds and notices. Taking the log empties it, and notices follow the reply, so a
 * test asks one more command before it reads the log. The session fixture goes further: it runs
 * steps, ends the session and compares what the end released on the buses.
 */
#include "qorinet_api/server/src/test/command_dispatch_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace qorinet_server_can_uart_test {

using namespace command_dispatch_testing;
using Entries = std::vector<std::string>;

// Copies the value in the machine's own byte order and exactly sizeof T bytes of it, so the type
// at the call sets the width of the field. The offset is not checked: the vector must already be
// large enough. memcpy also permits offsets that are not aligned for T.
template <class T>
void putWire(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A wire CAN frame whose every field holds a distinct value, the unread bytes 0xEE.
std::vector<uint8_t> wireCanFrame(uint8_t channel)
{
    // Bytes 1 to 3 and 108 to 111 are written by nothing below and keep 0xEE, so a conversion that
    // reads them shows up as a wrong value.
    std::vector<uint8_t> frame(112, 0xEE);
    frame[0] = channel;
    // The eight classic data bytes at 12 to 19 split the words: words 0 and 1 go to offsets 4 and
    // 8, words 2 to 5 to 20, 24, 28 and 32. Word 2, for example, is 0x1003 at offset 20.
    for (uint32_t word = 0; word < 6; ++word)
        putWire<uint32_t>(frame, word < 2 ? 4 + 4 * word : 20 + 4 * (word - 2), 0x1000 + word + 1);
    const std::array<uint8_t, 8> classic = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    std::copy(classic.begin(), classic.end(), frame.begin() + 12);
    // Offset 36 is no multiple of eight, so this field is unaligned for a 64-bit read.
    putWire<uint64_t>(frame, 36, 0x0102030405060708ULL);
    // The 64 long data bytes fill 44 to 107 with 0x80 to 0xBF. None of these equals a classic
    // byte, so a record shows which of the two areas it was filled from.
    for (size_t k = 0; k < 64; ++k)
        frame[44 + k] = static_cast<uint8_t>(0x80 + k);
    return frame;
}

TEST(QORINetCanUartWire, CanFrameFieldsLandInTheLibraryRecords)
{
    const std::vector<uint8_t> frame = wireCanFrame(3);

    const wire::CanRecord classic = wire::toCanRecord(frame.data());
    EXPECT_EQ(classic.channel, 3);
    EXPECT_EQ(std::vector<uint32_t>({classic.word1, classic.word2, classic.word3, classic.word4, classic.word5,
                                     classic.word6}),
              std::vector<uint32_t>({0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006}));
    EXPECT_EQ(classic.data[0], 0x11);
    EXPECT_EQ(classic.data[7], 0x88);
    EXPECT_EQ(classic.wide, 0x0102030405060708ULL);

    // One frame carries both data areas, and the second argument alone picks the one that is
    // copied.
    const wire::CanFdRecord fromClassic = wire::toCanFdRecord(frame.data(), wire::FdData::Classic);
    EXPECT_EQ(fromClassic.channel, 3);
    EXPECT_EQ(fromClassic.word1, 0x1001u);
    EXPECT_EQ(fromClassic.word6, 0x1006u);
    EXPECT_EQ(fromClassic.wide, 0x0102030405060708ULL);
    EXPECT_EQ(fromClassic.data[0], 0x11);
    EXPECT_EQ(fromClassic.data[7], 0x88);
    // Only eight classic bytes exist. The other 56 must be zero, not the 0x88 and up that the
    // frame's long data area holds at these places.
    for (size_t k = 8; k < 64; ++k)
        EXPECT_EQ(fromClassic.data[k], 0) << k;

    const wire::CanFdRecord fromFd = wire::toCanFdRecord(frame.data(), wire::FdData::Fd);
    for (size_t k = 0; k < 64; ++k)
        EXPECT_EQ(fromFd.data[k], 0x80 + k) << k;
    EXPECT_EQ(fromFd.wide, 0x0102030405060708ULL);
}

TEST(QORINetCanUartWire, UartItemAndTheUnreadBytes)
{
    // Only byte 4 of the second word is a field. Bytes 5 to 7 stay 0xEE and must not leak into the
    // record.
    std::vector<uint8_t> item(16, 0xEE);
    putWire<uint32_t>(item, 0, 0xA1B2C3D4);
    item[4] = 0x5A;
    // The top bit is set on purpose of the check below: sign extension would give
    // 0xFFFFFFFFFFFFFFF0 instead.
    putWire<uint32_t>(item, 8, 0xFFFFFFF0);
    putWire<uint32_t>(item, 12, 7);
    const wire::UartRecord record = wire::toUartRecord(item.data());
    EXPECT_EQ(record.byte, 0x5A);
    EXPECT_EQ(record.field, 0xA1B2C3D4u);
    EXPECT_EQ(record.first, 0xFFFFFFF0ULL); // zero-extended
    EXPECT_EQ(record.second, 7ULL);
}

TEST(QORINetCanUartWire, WriteCountMustFitThePayload)
{
    struct Case {
        int32_t count;
        uint32_t length;
        size_t recordBytes;
        int32_t expected;
    };
    // A count fits if 8 + count * recordBytes is at most the length: two records of 112 need 232
    // bytes, so 231 gives -1. A negative count is refused however long the payload is, and so is a
    // payload of 4 bytes, which ends before the count. The last row guards the multiplication:
    // 0x7FFFFFFF * 16 cut to a signed 32-bit value is -16, which would seem to fit.
    const Case cases[] = {
        {0, 8, 112, 0},   {1, 120, 112, 1},  {2, 231, 112, -1}, {2, 232, 112, 2}, {-1, 400, 16, -1},
        {3, 56, 16, 3},   {4, 56, 16, -1},   {0, 4, 16, -1},    {0x7FFFFFFF, 64, 16, -1},
    };
    for (const Case& c : cases) {
        // The count is written at offset 4 even for the case of length 4, so the buffer holds at
        // least 8 bytes while the function is still told the shorter length.
        std::vector<uint8_t> payload(std::max<uint32_t>(c.length, 8), 0);
        putWire(payload, 4, c.count);
        EXPECT_EQ(wire::checkedWriteCount(payload.data(), c.length, c.recordBytes), c.expected)
            << c.count << " records in " << c.length << " bytes";
    }
}

class QORINetCanUartTest : public CommandDispatchTest {};

TEST_F(QORINetCanUartTest, StartAndStopNoticesOnlyOnSuccess)
{
    struct Case {
        uint32_t command;
        int result;
        Entries calls;
    };
    // Starts and single stops are announced on 0 only; even a negative result brings no notice.
    // Stops and closes hold the board's bus reads before the library call and resume them last,
    // after any notice and also when the call failed. 4294967295 is 0xFFFFFFFF, which stands for
    // every channel.
    const std::vector<Case> cases = {
        {84, 0, {"+84", "StartCAN 1 2", "-84", "canStarted 1 2"}},
        {84, -2, {"+84", "StartCAN 1 2", "-84"}},
        {84, 9, {"+84", "StartCAN 1 2", "-84"}},
        {85, 0, {"+85", "holdBusReads 1", "StopCAN 1 2", "-85", "canStopped 1 2", "resumeBusReads 1"}},
        {85, 1028, {"+85", "holdBusReads 1", "StopCAN 1 2", "-85", "resumeBusReads 1"}},
        {100, 0, {"+100", "StartDmaUart 1 2", "-100", "uartStarted 1 2"}},
        {100, -1, {"+100", "StartDmaUart 1 2", "-100"}},
        {101, 0, {"+101", "holdBusReads 1", "StopDmaUart 1 2", "-101", "uartStopped 1 2", "resumeBusReads 1"}},
        {101, -1, {"+101", "holdBusReads 1", "StopDmaUart 1 2", "-101", "resumeBusReads 1"}},
        {80, 0, {"+80", "OpenCAN 1", "-80"}},
        {96, 3, {"+96", "OpenDmaUart 1", "-96"}},
        // The close stops the whole UART: the data server reads none of the board's bus from
        // before it, and every channel is stopped for it once the close was done.
        {97, 0, {"+97", "holdBusReads 1", "CloseDmaUart 1", "-97", "uartStopped 1 4294967295", "resumeBusReads 1"}},
        {97, -1, {"+97", "holdBusReads 1", "CloseDmaUart 1", "-97", "uartStopped 1 4294967295", "resumeBusReads 1"}},
        {97, 1026, {"+97", "holdBusReads 1", "CloseDmaUart 1", "-97", "resumeBusReads 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " answered " + std::to_string(c.result));
        script().result = c.result;
        // Stops are answered from a separate value, so both are set and the row's answer applies
        // whichever call its command makes.
        script().stopResult = c.result;
        // Opens and closes take the board alone; the second word is sent to them too and appears
        // in none of their calls.
        const Frame reply = ask(c.command, words({1, 2}));
        EXPECT_EQ(reply.payload.size(), 4u);
        EXPECT_EQ(static_cast<int32_t>(reply.u32(0)), c.result);
        // Command 99 logs nothing itself. Its reply shows that the notices and the resume of the
        // command before it are logged; without it they could land in the next row.
        ask(99, {});
        EXPECT_EQ(callLog().take(), c.calls);
    }
}

// The reply carries the close's result alone. A close that was done stopped every channel for
// the data server; where it failed, the channels whose stops were done are stopped.
TEST_F(QORINetCanUartTest, CloseStopsEveryChannelAndAnswersTheClose)
{
    struct Case {
        int closeResult;
        int stopResult;
        Entries notices;
    };
    // Each channel is stopped by its own call before the close, and a refused stop keeps neither
    // the remaining stops nor the close from being made.
    const Entries everyStop = {"StopCAN 1 0", "StopCAN 1 1", "StopCAN 1 2", "StopCAN 1 3", "CloseCAN 1", "-81"};
    // With close 0 or -3 one notice covers all channels, although every stop answered 77. With
    // close 6 the stops decide: four notices if they answered 0, none if they answered 77.
    const std::vector<Case> cases = {
        {0, 77, {"canStopped 1 4294967295"}},
        {-3, 77, {"canStopped 1 4294967295"}},
        {6, 0, {"canStopped 1 0", "canStopped 1 1", "canStopped 1 2", "canStopped 1 3"}},
        {6, 77, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("close " + std::to_string(c.closeResult) + ", stops " + std::to_string(c.stopResult));
        script().result = c.closeResult;
        script().stopResult = c.stopResult;
        const Frame reply = ask(81, words({1}));
        // Comparing the whole payload also proves that nothing of the stops' 77 is appended.
        EXPECT_EQ(reply.payload, words({static_cast<uint32_t>(c.closeResult)}));
        ask(99, {});
        Entries expected = {"+81", "holdBusReads 1"};
        expected.insert(expected.end(), everyStop.begin(), everyStop.end());
        expected.insert(expected.end(), c.notices.begin(), c.notices.end());
        expected.push_back("resumeBusReads 1");
        EXPECT_EQ(callLog().take(), expected);
    }
}

TEST_F(QORINetCanUartTest, ErrorCountRepliesEightBytes)
{
    script().errorCount = 9;
    EXPECT_EQ(ask(90, words({0, 1})).payload, peerReply("can_errorcnt"));
    EXPECT_EQ(callLog().take(), (Entries {"+90", "ErrorCntCAN 0 1", "-90"}));
}

TEST_F(QORINetCanUartTest, WritesConvertEveryRecord)
{
    // Count 0: an empty array and count 0; the written count starts at -1.
    EXPECT_EQ(ask(87, words({1, 0})).payload, peerReply("can_result"));
    EXPECT_EQ(callLog().take(), (Entries {"+87", "WriteCAN 1 0 sent:-1", "-87"}));

    // Board 1 and count 2, followed by two frames of 112 bytes: 232 bytes, just what the count
    // needs. The same request serves all three CAN write commands.
    std::vector<uint8_t> request = words({1, 2});
    for (uint8_t channel : {0, 3}) {
        const auto frame = wireCanFrame(channel);
        request.insert(request.end(), frame.begin(), frame.end());
    }
    ask(87, request);
    ASSERT_EQ(script().canRecords.size(), 2u);
    EXPECT_EQ(script().canRecords[1].channel, 3);
    EXPECT_EQ(script().canRecords[1].wide, 0x0102030405060708ULL);

    // 91 and 92 lead to the same library call, so only the data tells them apart: 91 takes the
    // classic bytes, with data[7] 0x88 and data[8] 0, and 92 the long area, with data[63] 0xBF.
    ask(91, request);
    ASSERT_EQ(script().canFdRecords.size(), 2u);
    EXPECT_EQ(script().canFdRecords[0].data[7], 0x88);
    EXPECT_EQ(script().canFdRecords[0].data[8], 0);
    ask(92, request);
    EXPECT_EQ(script().canFdRecords[1].data[63], 0x80 + 63);
    EXPECT_EQ(callLog().take(), (Entries {"+87", "WriteCAN 1 2 sent:-1", "-87", "+91", "WriteCANEx 1 2 sent:-1", "-91",
                                          "+92", "WriteCANEx 1 2 sent:-1", "-92"}));

    std::vector<uint8_t> uart = words({0, 3});
    for (uint8_t byte : {'a', 'b', 'c'}) {
        std::vector<uint8_t> item(16, 0);
        item[4] = byte;
        uart.insert(uart.end(), item.begin(), item.end());
    }
    // Three records are sent and the library answers 4, so the reply word can only be the
    // library's result, not a record count.
    script().result = 4;
    EXPECT_EQ(ask(103, uart).payload, words({4}));
    ASSERT_EQ(script().uartRecords.size(), 3u);
    EXPECT_EQ(std::string({static_cast<char>(script().uartRecords[0].byte),
                           static_cast<char>(script().uartRecords[1].byte),
                           static_cast<char>(script().uartRecords[2].byte)}),
              "abc");
}

TEST_F(QORINetCanUartTest, CountsBeyondThePayloadAreRefused)
{
    // Every row is too short for what it announces or what its command needs. In the first, one
    // frame needs 120 bytes and 8 are there; 0xFFFFFFFF reads as -1; two UART items need 40 bytes
    // and 39 are there. The last three lack the count, the channel or everything.
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> cases = {
        {87, words({0, 1})},
        {91, withTail(words({0, 2}), 112, 0)},
        {92, words({0, 0xFFFFFFFF})},
        {103, withTail(words({0, 2}), 31, 0)},
        {103, words({0})},
        {84, words({0})},
        {90, {}},
    };
    for (const auto& [command, request] : cases) {
        SCOPED_TRACE(command);
        const Frame reply = ask(command, request);
        EXPECT_EQ(reply.u32(0), qorinet_api::kReplyFormatError);
        // A refusal keeps the size of the command's normal reply, which is two words for 90.
        EXPECT_EQ(reply.payload.size(), command == 90 ? 8u : 4u);
    }
    ask(99, {});
    // Refused requests leave not even the "+" and "-" entries that surround a library call.
    EXPECT_TRUE(callLog().take().empty());
}

// What a session leaves on the buses is stopped and closed when it ends, whichever way it ends.
class QORINetSessionBusesTest : public QORINetCanUartTest {
protected:
    struct Step {
        uint32_t command;
        std::vector<uint8_t> payload;
        int result = 0;
    };
    // Notice announces the end before the connection goes; Dropped just closes the connection.
    enum class Ending { Notice, Dropped };

    void SetUp() override
    {
        QORINetCanUartTest::SetUp();
        script().openValue = 1; // the library holds every board open
    }

    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            script().result = step.result;
            ask(step.command, step.payload);
        }
        // Puts the answer back to success, so that a step's failure does not carry over to the
        // calls made when the session ends. stopResult is left alone: a test that wants failing
        // stops sets it itself.
        script().result = 0;
        // The notices of the last command follow its reply: in before the next reply.
        ask(99, {});
    }

    // The bus calls and notices of the session's end, and a new session approved after it.
    Entries end(Ending ending)
    {
        callLog().take();
        if (ending == Ending::Notice)
            session.client->send(qorinet_api::kCloseNotice, {});
        else
            session.client->close();
        // The log is complete only once the disconnect is posted; read earlier, it could lack
        // calls of the end.
        EXPECT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
        Entries busCalls;
        for (std::string& entry : callLog().take()) {
            // Other entries are dropped. Starts and opens are kept although no end expects them,
            // so one made there would fail the comparison. No prefix begins another, so an entry
            // is taken once at most.
            for (const char* prefix : {"StopCAN", "CloseCAN", "StopDmaUart", "CloseDmaUart", "canStopped", "uartStopped",
                                       "holdBusReads", "resumeBusReads", "StartCAN", "OpenCAN", "StartDmaUart",
                                       "OpenDmaUart"}) {
                if (entry.rfind(prefix, 0) == 0)
                    busCalls.push_back(entry);
            }
        }
        session = approved();
        callLog().take();
        return busCalls;
    }
};

TEST_F(QORINetSessionBusesTest, TheEndStopsWhatTheSessionStartedAndClosesWhatItOpened)
{
    // The same value is logged as -1 by the library's stop and as 4294967295 by the notice.
    constexpr uint32_t all = 0xFFFFFFFF;
    const auto closeBoard = [](uint32_t board) { return words({board, qorinet_api::CMD_CLOSE_BOARD, 0}); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Entries released;
    };
    // A channel started singly is forgotten once stopped, but a start of all channels is undone by
    // one stop of all, even after channel 3 was stopped. Reads are held only where something has
    // to be stopped: "opened only" brings the close alone. Result 773 on a start of all channels
    // still counts as started, while 1026 on a single one does not. With two boards, each is held
    // as its turn comes, and both resume only after the last close.
    const std::vector<Case> cases = {
        {"two channels started, one stopped",
         {{80, words({1})}, {84, words({1, 0})}, {84, words({1, 2})}, {85, words({1, 2})}},
         {"holdBusReads 1", "StopCAN 1 0", "canStopped 1 0", "CloseCAN 1", "resumeBusReads 1"}},
        {"every channel started, one stopped",
         {{80, words({1})}, {84, words({1, all})}, {85, words({1, 3})}},
         {"holdBusReads 1", "StopCAN 1 -1", "canStopped 1 4294967295", "CloseCAN 1", "resumeBusReads 1"}},
        {"a warning counts as done",
         {{80, words({0}), -1}, {84, words({0, 1}), -2}},
         {"holdBusReads 0", "StopCAN 0 1", "canStopped 0 1", "CloseCAN 0", "resumeBusReads 0"}},
        {"a start of which some channels failed", {{80, words({1})}, {84, words({1, all}), 773}},
         {"holdBusReads 1", "StopCAN 1 -1", "canStopped 1 4294967295", "CloseCAN 1", "resumeBusReads 1"}},
        {"refused open and start", {{80, words({1}), 1026}, {84, words({1, 0}), 1026}}, {}},
        {"opened only", {{80, words({1})}}, {"CloseCAN 1"}},
        {"closed by the session", {{80, words({1})}, {84, words({1, 0})}, {81, words({1})}}, {}},
        {"a close that failed is tried again",
         {{80, words({1})}, {84, words({1, 0})}, {81, words({1}), 1026}},
         {"holdBusReads 1", "StopCAN 1 0", "canStopped 1 0", "CloseCAN 1", "resumeBusReads 1"}},
        {"the board closed by the session", {{80, words({1})}, {84, words({1, 0})}, {32, closeBoard(1)}}, {}},
        {"the board reset by the session",
         {{80, words({1})}, {84, words({1, 0})}, {96, words({1})}, {100, words({1, 0})},
          {32, words({1, static_cast<uint32_t>(::CMD_RESET_BOARD), 0})}},
         {}},
        {"UART", {{96, words({0})}, {100, words({0, 0})}},
         {"holdBusReads 0", "StopDmaUart 0 0", "uartStopped 0 0", "CloseDmaUart 0", "resumeBusReads 0"}},
        {"UART closed by the session", {{96, words({0})}, {100, words({0, 0})}, {97, words({0})}}, {}},
        {"both buses of two boards, board by board",
         {{80, words({1})}, {84, words({1, 1})}, {96, words({0})}, {100, words({0, all})}, {80, words({0})},
          {84, words({0, 0})}},
         {"holdBusReads 0", "StopCAN 0 0", "canStopped 0 0", "CloseCAN 0", "StopDmaUart 0 -1",
          "uartStopped 0 4294967295", "CloseDmaUart 0", "holdBusReads 1", "StopCAN 1 1", "canStopped 1 1", "CloseCAN 1",
          "resumeBusReads 0", "resumeBusReads 1"}},
    };
    // All cases run on one server, each in the session that the previous end() approved, so a
    // leftover of one case would also surface in the next.
    for (const Ending ending : {Ending::Notice, Ending::Dropped}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ending == Ending::Notice ? ", close notice" : ", dropped"));
            run(c.steps);
            EXPECT_EQ(end(ending), c.released);
            // Nothing is left for the next session's end.
            EXPECT_EQ(end(ending), Entries {});
        }
    }
}

TEST_F(QORINetSessionBusesTest, AStopTheLibraryRefusesIsNotAnnounced)
{
    run({{80, words({1})}, {84, words({1, 0})}});
    // Set after run(), so it meets only the stop made at the session's end. The notice is missing
    // then, but the close and the resume still follow.
    script().stopResult = 1028;
    EXPECT_EQ(end(Ending::Notice), (Entries {"holdBusReads 1", "StopCAN 1 0", "CloseCAN 1", "resumeBusReads 1"}));
}

// Their channels were stopped with the board: the data server reads them no more.
TEST_F(QORINetSessionBusesTest, BoardsTheLibraryHoldsClosedAreNotAsked)
{
    run({{80, words({1})}, {84, words({1, 0})}, {96, words({0})}});
    // The board is reported closed only after the channel was started. What remains is the notice
    // for that channel: no hold, stop or close is made, and the UART of board 0, opened but never
    // started, brings nothing.
    script().openValue = 0;
    EXPECT_EQ(end(Ending::Dropped), Entries {"canStopped 1 0"});
}

// The running session's channels are left alone by a client it refuses, and the same client
// taking over its session from a lost connection keeps them until its own end.
TEST_F(QORINetSessionBusesTest, ARefusedClientAndATakeOverLeaveTheChannelsRunning)
{
    run({{80, words({1})}, {84, words({1, 0})}});
    callLog().take();
    auto refused = connect("");
    ASSERT_GT(refused.reply.result, 0);
    EXPECT_EQ(refused.reply.u32(0), qorinet_api::kReplySessionRefused);
    // The session number stands at byte 4 of the approval's reply; sending it back marks this
    // connection as the same client.
    auto takeOver = connect("<session>" + std::to_string(session.reply.u64(4)) + "</session>");
    ASSERT_GT(takeOver.reply.result, 0);
    ASSERT_EQ(takeOver.reply.u32(0), 0u);
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_CONNECTED));
    // ask() and end() work on session, so it must be the new connection before either is used.
    session = std::move(takeOver);
    ask(99, {});
    for (const std::string& entry : callLog().take())
        EXPECT_EQ(entry.find("CAN"), std::string::npos) << entry;

    // The channel was started over the first connection, yet it is released here: the record of it
    // belongs to the session, not to the connection.
    EXPECT_EQ(end(Ending::Notice),
              (Entries {"holdBusReads 1", "StopCAN 1 0", "canStopped 1 0", "CloseCAN 1", "resumeBusReads 1"}));
}

} // namespace qorinet_server_can_uart_test
