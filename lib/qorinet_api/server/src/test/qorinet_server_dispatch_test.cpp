#include "qorinet_api/server/src/test/command_dispatch_fixture.h"
#include "testing/forked_child_mappings.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <tuple>

namespace qorinet_server_dispatch_test {

using namespace command_dispatch_testing;
using Entries = std::vector<std::string>;

class QORINetDispatchTest : public CommandDispatchTest {};

TEST_F(QORINetDispatchTest, RepliesMatchTheIndependentPeerByteForByte)
{
    struct Case {
        std::string golden;
        uint32_t command;
        std::vector<uint8_t> request;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        // Stale bytes after the request's words must not come back.
        {"getparam_i32", 33, withTail(words({2, 0x1234}), 24, 0xEE), [] { script().i32Value = 0x11223344; }},
        {"getparam_i64", 35, withTail(words({1, 0x20}), 8, 0xEE),
         [] {
             script().result = -3;
             script().i64Value = -2;
         }},
        {"setparam_i32", 32, words({7, 0x99, 1}), [] { script().result = 5; }},
        {"setparam_i64", 34, words({7, 0x99, 1, 0}), [] { script().result = -7; }},
        {"unknown_99", 99, withTail({}, 16, 0xEE), [] {}},
        {"getparamstruct_str", 49, document("<Cmd><target>BoardID0</target><command>Name</command></Cmd>"),
         [] { script().text = "abc"; }},
        {"getparamstruct_str_refused", 49, document("<Cmd><target>BoardID0</target></Cmd>"), [] {}},
        {"getparamstruct_strlen", 50, document("<Cmd><target>t</target><command>c</command></Cmd>"),
         [] { script().length = 42; }},
        {"board_status_1", 19, withTail(words({1}), 60, 0xEE), [] {}},
        {"board_status_unknown", 19, words({0xFFFFFFFF}), [] {}},
        {"board_properties_none", 18, withTail(words({2}), 12, 0xEE), [] {}},
        {"error_to_string", 112, words({7}), [] { script().errorText = "ERR_NONE (0)"; }},
        {"error_to_string_none", 112, withTail(words({7}), 4, 0), [] {}},
        {"set_node_info", 20, document("<Cmd><Node><name>bench</name></Node></Cmd>"), [] {}},
        {"format_error", 20, document("<Cmd><Node><id>12a</id></Node></Cmd>"), [] {}},
        {"format_error", 48, withTail(words({0, 400}), 10, 0x3C), [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden + " from command " + std::to_string(c.command));
        script() = Script {};
        c.prepare();
        const std::vector<uint8_t> golden = peerReply(c.golden);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(ask(c.command, c.request).payload, golden);
    }
}

TEST_F(QORINetDispatchTest, LibraryCallsSitInsideTheHeartbeatBracket)
{
    ask(33, words({2, 0x1234}));
    EXPECT_EQ(callLog().take(), (Entries {"+33", "GetParam_i32 2 4660", "-33"}));
    ask(35, words({0, 1}));
    EXPECT_EQ(callLog().take(), (Entries {"+35", "GetParam_i64 0 1", "-35"}));
    ask(50, document("<Cmd><target>t</target><command>c</command></Cmd>"));
    EXPECT_EQ(callLog().take(), (Entries {"+50", "GetParamStruct_strLEN t c", "-50"}));
    // The node commands make no bracket.
    ask(112, words({3}));
    ask(19, words({0}));
    EXPECT_EQ(callLog().take(), (Entries {"ErrorConstantToString 3"}));
}

TEST_F(QORINetDispatchTest, SetParamTellsTheDataServerAndTheNodeServer)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> request;
        int result;
        Entries calls;
        std::vector<int32_t> events;
        int openValue = 0;
        int32_t refusal = 0;
    };
    const std::vector<Case> cases = {
        {"stop refused: samplers stopped first, nothing after",
         words({0, 5, 0}), 9, {"+32", "stopSamplers", "SetParam_i32 0 5 0", "-32"}, {}},
        // Asked first whether its stream can run; a board without a ring is left to the library.
        {"start with a warning counts as started",
         words({1, 4, 0}), -1, {"+32", "startRefusal 1", "GetParam_i32 1 258", "SetParam_i32 1 4 0", "-32",
                                "startAcquisition 1"},
         {qorinet_api::EVENT_GOV_ACQU_STARTED, qorinet_api::EVENT_GOV_NODE_UPDATE}},
        {"a start whose stream cannot run never reaches the library", words({1, 4, 0}), 190612,
         {"+32", "startRefusal 1", "-32"}, {}, 0, 190612},
        {"stop accepted",
         words({1, 5, 0}), 0, {"+32", "stopSamplers", "SetParam_i32 1 5 0", "-32", "stopAcquisition 1"},
         {qorinet_api::EVENT_GOV_ACQU_STOPPED, qorinet_api::EVENT_GOV_NODE_UPDATE}},
        // The board's settings went back to its defaults: the master rule reads its role again.
        // A closing board is no longer asked its sample count; afterwards the data servers learn
        // what the library holds open, whatever the command's result. The library stops and
        // closes the buses of a board it closes or resets: the data server reads none of them
        // from before the call, and is told every channel stopped once the library answered.
        {"close", words({1, 2, 0}), -100401,
         {"+32", "setBoardOpen 1 false", "holdBusReads 1", "SetParam_i32 1 2 0", "-32", "GetParam_i32 1 1",
          "setBoardOpen 1 false", "canStopped 1 4294967295", "uartStopped 1 4294967295", "resumeBusReads 1",
          "refreshBoardRole 1"}, {}},
        {"reset", words({0, 3, 0}), 0,
         {"+32", "holdBusReads 0", "SetParam_i32 0 3 0", "-32", "canStopped 0 4294967295", "uartStopped 0 4294967295",
          "resumeBusReads 0", "refreshBoardRole 0"}, {}},
        {"reset refused", words({0, 3, 0}), 7,
         {"+32", "holdBusReads 0", "SetParam_i32 0 3 0", "-32", "canStopped 0 4294967295", "uartStopped 0 4294967295",
          "resumeBusReads 0"}, {}},
        {"close all", words({0, 1105, 0}), 0,
         {"+32", "setBoardOpen 0 false", "setBoardOpen 1 false", "holdBusReads 0", "holdBusReads 1",
          "SetParam_i32 0 1105 0", "-32", "GetParam_i32 0 1", "setBoardOpen 0 false", "GetParam_i32 1 1",
          "setBoardOpen 1 false", "canStopped 0 4294967295", "uartStopped 0 4294967295", "resumeBusReads 0",
          "canStopped 1 4294967295", "uartStopped 1 4294967295", "resumeBusReads 1", "refreshBoardRole 0",
          "refreshBoardRole 1"}, {}},
        {"open", words({1, 1, 0}), 0, {"+32", "SetParam_i32 1 1 0", "-32", "GetParam_i32 1 1", "setBoardOpen 1 true"},
         {}, 1},
        {"an open that failed can leave the board open", words({1, 1, 0}), 9,
         {"+32", "SetParam_i32 1 1 0", "-32", "GetParam_i32 1 1", "setBoardOpen 1 true"}, {}, 1},
        {"open all", words({0, 1104, 0}), 0,
         {"+32", "SetParam_i32 0 1104 0", "-32", "GetParam_i32 0 1", "setBoardOpen 0 true", "GetParam_i32 1 1",
          "setBoardOpen 1 true"}, {}, 1},
        {"a board without a record is told nothing", words({2, 1, 0}), 0, {"+32", "SetParam_i32 2 1 0", "-32"}, {}},
        {"reset all", words({0, 1106, 0}), 0,
         {"+32", "holdBusReads 0", "holdBusReads 1", "SetParam_i32 0 1106 0", "-32", "canStopped 0 4294967295",
          "uartStopped 0 4294967295", "resumeBusReads 0", "canStopped 1 4294967295", "uartStopped 1 4294967295",
          "resumeBusReads 1", "refreshBoardRole 0", "refreshBoardRole 1"}, {}},
        {"a board without a record is neither held nor told", words({2, 3, 0}), 0, {"+32", "SetParam_i32 2 3 0", "-32"},
         {}},
        {"a board without a record gets no post-processing",
         words({2, 4, 0}), 0,
         {"+32", "startRefusal 2", "GetParam_i32 2 258", "GetParam_i32 2 263", "GetParam_i32 2 50",
          "GetParamStruct_strLEN BoardID2/AcqProp SampleRate", "GetParamStruct_str BoardID2/AcqProp SampleRate in: size:1",
          "SetParam_i32 2 4 0", "-32"}, {}},
        {"other codes have nothing to do", words({0, 0x77, 3}), 0, {"+32", "SetParam_i32 0 119 3", "-32"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script().result = c.result;
        script().openValue = c.openValue;
        notices->refusal = c.refusal;
        EXPECT_EQ(ask(32, c.request).u32(0), static_cast<uint32_t>(c.result));
        // The post-processing runs after the reply: a second request orders it.
        ask(99, {});
        EXPECT_EQ(callLog().take(), c.calls);
        EXPECT_EQ(takeEvents(events), c.events);
    }
}

// The node server says which board streams.
TEST_F(QORINetDispatchTest, AcquisitionEventsCarryTheBoardNumber)
{
    for (const auto& [code, event] : {std::pair {4u, qorinet_api::EVENT_GOV_ACQU_STARTED},
                                      std::pair {5u, qorinet_api::EVENT_GOV_ACQU_STOPPED}}) {
        ask(32, words({1, code, 0}));
        uint32_t board = 0xFFFFFFFF;
        ASSERT_TRUE(waitForEvent(events, event, &board)) << code;
        EXPECT_EQ(board, 1u) << code;
    }
}

// Requests that make node events, sent as fast as the client can while the node server takes
// none: each kind waits once, the newest in the place of its last post, and the next session's
// connection comes right behind them.
TEST_F(QORINetDispatchTest, AFloodOfNodeEventsLeavesOneOfEachKindWaiting)
{
    constexpr int kRounds = 5'000;
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> round = {
        {20, document("<Cmd><Node><id>7</id><name>first</name></Node></Cmd>")},
        {32, words({0, 4, 0})},
        {48, document("<Cmd><target>enclosureid0</target><command>storedata</command><string>1</string></Cmd>")},
        {20, document("<Cmd><Node><id>8</id><name>second</name></Node></Cmd>")},
        {32, words({1, 5, 0})},
    };
    for (int n = 0; n < kRounds; ++n)
        for (const auto& [command, payload] : round)
            ASSERT_GT(session.client->send(static_cast<uint16_t>(command), payload), 0);
    for (int n = 0; n < kRounds * static_cast<int>(round.size()); ++n) {
        const Frame reply = session.client->receive();
        ASSERT_GT(reply.result, 0) << n;
        ASSERT_EQ(reply.u32(0), 0u) << n;
    }
    session.client->send(qorinet_api::kCloseNotice, {});
    session.client.reset();
    ASSERT_TRUE(eventually([&] { return (session = connect("")).reply.u32(0) == 0; }));
    // Answered once the approval posted its connection.
    ask(99, {});
    callLog().take();

    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {qorinet_api::EVENT_GOV_STORE_ENCLOSURE, 0},
        {qorinet_api::EVENT_GOV_NODE_UPDATE, 8},
        {qorinet_api::EVENT_GOV_DISCONNECTED, 0},
        {qorinet_api::EVENT_GOV_ACQU_STOPPED, 0},  // the approval's stop of every board
        {qorinet_api::EVENT_GOV_CONNECTED, 8},
    };
    std::vector<std::pair<int32_t, uint32_t>> waiting;
    int32_t id = 0;
    uint32_t length = 0;
    while (events.wait(id, length, 0) >= 0) {
        uint32_t value = 0;
        if (length == sizeof value)
            events.readData(&value, sizeof value);
        events.complete(0);
        waiting.emplace_back(id, value);
    }
    EXPECT_EQ(waiting, expected);
    EXPECT_EQ(server->getNodeTitle(), "second");
}

TEST_F(QORINetDispatchTest, BlockSizeIsTheLowWordAndFeedsTheNextUpdate)
{
    std::vector<uint8_t> request = words({1, 258});
    const uint64_t value = 0x100000200ULL;
    request.resize(16);
    std::memcpy(request.data() + 8, &value, sizeof value);
    ask(34, request);
    ask(32, words({1, 16, 0}));
    ask(32, words({0, 19, 0}));
    ask(99, {});
    EXPECT_EQ(callLog().take(), (Entries {"+34", "SetParam_i64 1 258 4294967808", "-34", "+32", "SetParam_i32 1 16 0",
                                          "-32", "configureDaq 1 512", "+32", "SetParam_i32 0 19 0", "-32",
                                          "configureDaq 0 0"}));

    // Only a size the library accepted, a warning included, is kept.
    script().result = 5;
    ask(32, words({1, 41, 0x300}));
    EXPECT_EQ(server->boardDetails().at(1).blockSize, 0x200u);
    script().result = -2;
    ask(32, words({1, 41, 0x300}));
    ask(99, {});
    EXPECT_EQ(server->boardDetails().at(1).blockSize, 0x300u);
}

// A block size the library took from the client is the client's until the board's ring is the
// board's own again: after its close, reset or re-initialisation, or those of all boards,
// whatever the library answered them. A block count is the library's alone.
TEST_F(QORINetDispatchTest, TheClientsBlockSizeIsKnownUntilTheRingIsTheBoardsAgain)
{
    const auto sizes = [this] {
        // The post-processing runs after the reply: a second request orders it.
        ask(99, {});
        std::vector<uint32_t> held;
        for (const auto& details : server->boardDetails())
            held.push_back(details.blockSize);
        return held;
    };
    using Sizes = std::vector<uint32_t>;
    script().result = 776;
    ask(32, words({0, 258, 10}));
    script().result = 0;
    EXPECT_EQ(sizes(), (Sizes {0, 0})) << "a size the library refused";
    ask(32, words({0, 263, 8}));
    ask(32, words({1, 1537, 8}));
    ask(32, words({1, 1536, 0x400}));
    EXPECT_EQ(sizes(), (Sizes {0, 0x400}));
    for (const uint32_t code : {2u, 3u, 1056u}) {
        for (const int result : {0, 1}) {
            ask(32, words({0, 258, 10}));
            ask(32, words({1, 258, 10}));
            script().result = result;
            ask(32, words({1, code, 0}));
            script().result = 0;
            EXPECT_EQ(sizes(), (Sizes {10, 0})) << "board 1's command " << code << " answered " << result;
        }
    }
    for (const uint32_t code : {1105u, 1106u}) {
        ask(32, words({0, 258, 10}));
        ask(32, words({1, 258, 10}));
        ask(32, words({0, code, 0}));
        EXPECT_EQ(sizes(), (Sizes {0, 0})) << "command " << code << " of all boards";
    }
}

TEST_F(QORINetDispatchTest, BoardReinitRereadsThatBoardsTexts)
{
    const std::string properties = "<P InstalledVersion=\"7\"/>";
    ask(32, words({1, 1536, 0x400}));
    script().text = properties;
    script().length = static_cast<int>(properties.size());
    // Refused, or for a board without a record: the library call alone.
    script().result = 1;
    ask(32, words({1, 1056, 0}));
    script().result = 0;
    ask(32, words({2, 1056, 0}));
    ask(99, {});
    EXPECT_EQ(callLog().take(),
              (Entries {"+32", "SetParam_i32 1 1536 1024", "-32", "+32", "setBoardOpen 1 false", "holdBusReads 1",
                        "SetParam_i32 1 1056 0", "-32", "GetParam_i32 1 1", "setBoardOpen 1 false",
                        "canStopped 1 4294967295", "uartStopped 1 4294967295", "resumeBusReads 1", "+32",
                        "SetParam_i32 2 1056 0", "-32"}));
    EXPECT_EQ(ask(18, words({1})).payload, words({1, 0}));

    ask(32, words({1, 1056, 0}));
    ask(99, {});
    EXPECT_EQ(callLog().take(),
              (Entries {"+32", "setBoardOpen 1 false", "holdBusReads 1", "SetParam_i32 1 1056 0", "-32",
                        "GetParam_i32 1 1", "setBoardOpen 1 false", "canStopped 1 4294967295",
                        "uartStopped 1 4294967295", "resumeBusReads 1", "GetParamStruct_strLEN BoardID1 BoardProperties",
                        "GetParamStruct_str BoardID1 BoardProperties in: size:26",
                        "GetParamStruct_strLEN BoardID1 BoardName", "GetParamStruct_str BoardID1 BoardName in: size:26",
                        "GetParamXML_str BoardID1/boardproperties/BoardInfo SerialNumber size:1024",
                        "GetParamStruct_str BoardID1/Base FWCheck in: size:1024",
                        "GetParamXML_str BoardID1/BaseEEPROM SVNRevision size:1024",
                        "GetParamXML_str BoardID1/ConEEPROM SVNRevision size:1024", "refreshBoardRole 1"}));
    // Stale bytes behind the index must not come back with the text.
    EXPECT_EQ(ask(18, withTail(words({1}), 40, 0xEE)).payload, peerReply("board_properties_1"));
    EXPECT_EQ(ask(18, words({0})).payload, words({0, 0}));
    EXPECT_EQ(server->getBoardName(1), properties);
    const std::vector<qorinet_api::QORINetBoardDetails> details = server->boardDetails();
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[1].connectorEepromRevision, properties);
}

// The size a text command hands the library for its whole room: the longest text a reply
// carries and its zero byte.
const std::string kWholeRoom = "size:" + std::to_string(qorinet_api::kMaxCommandPayload - 8);

TEST_F(QORINetDispatchTest, ALongTextIsOneLibraryCallAndTheMessageBufferStaysAsItWas)
{
    script().text.assign(20'000, 'x');
    const Frame reply = ask(49, document("<Cmd><target>BoardID0</target><command>Big</command></Cmd>"));
    ASSERT_EQ(reply.payload.size(), 20'009u);
    EXPECT_EQ(reply.u32(0), 0u);
    EXPECT_EQ(reply.u32(4), 20'000u);
    EXPECT_EQ(std::string(reply.payload.begin() + 8, reply.payload.end() - 1), script().text);
    EXPECT_EQ(reply.payload.back(), 0);
    EXPECT_EQ(callLog().take(), (Entries {"+49", "GetParamStruct_str BoardID0 Big in: " + kWholeRoom, "-49"}));
    EXPECT_EQ(server->messageBufferSize(), qorinet_api::QORINetBaseServer::bufferSize());

    // The extended call gets its argument, an input string reaches the library, and a shorter
    // answer after a long one carries none of it.
    ask(51, document("<Cmd><target>t</target><command>c</command><argument>a1</argument></Cmd>"));
    script().text = "out";
    const Frame shorter = ask(49, document("<Cmd><target>t</target><command>c</command><string>seed</string></Cmd>"));
    EXPECT_EQ(shorter.payload, (std::vector<uint8_t> {0, 0, 0, 0, 3, 0, 0, 0, 'o', 'u', 't', 0}));
    EXPECT_EQ(callLog().take(), (Entries {"+51", "GetParamStructEx_str t c a1 " + kWholeRoom, "-51", "+49",
                                          "GetParamStruct_str t c in:seed " + kWholeRoom, "-49"}));

}

// Whatever the spelling of the request and the length of the answer, a text is one call of the
// library, with the whole room, and with it one evaluation and one print of the answer.
TEST_F(QORINetDispatchTest, EveryFetchIsOneLibraryCallWhateverTheSpelling)
{
    const std::vector<std::string> spellings = {"BoardID0", "boardid0", "BOARDID0", "BoardID0"};
    for (const size_t textLength : {size_t {100}, size_t {20'000}, size_t {100}}) {
        script().text.assign(textLength, 'x');
        for (const std::string& target : spellings) {
            SCOPED_TRACE(target + " " + std::to_string(textLength));
            const std::string tail = "<target>" + target + "</target><command>BoardProperties</command>";
            EXPECT_EQ(ask(49, document("<Cmd>" + tail + "</Cmd>")).u32(4), textLength);
            EXPECT_EQ(ask(51, document("<Cmd>" + tail + "<argument>a</argument></Cmd>")).u32(4), textLength);
            EXPECT_EQ(ask(57, document("<Cmd>" + tail + "</Cmd>")).u32(4), textLength);
            EXPECT_EQ(callLog().take(),
                      (Entries {"+49", "GetParamStruct_str " + target + " BoardProperties in: " + kWholeRoom, "-49",
                                "+51", "GetParamStructEx_str " + target + " BoardProperties a " + kWholeRoom, "-51",
                                "+57", "GetParamXML_str " + target + " BoardProperties " + kWholeRoom, "-57"}));
        }
    }
}

// How much of the pages of a room's first bytes holds memory now: none once the room is given
// back, whatever the address range holds since.
size_t residentBytes(const char* room, size_t bytes)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(room) / page * page;
    std::vector<unsigned char> pages((reinterpret_cast<uintptr_t>(room) + bytes - first + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), pages.size() * page, pages.data()) != 0)
        return 0;
    return page * static_cast<size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
}

// The text room's pages, once written, serve every later answer of the session and of a
// session approved soon after it ended; once the node has been without a client for a while,
// they are given back.
TEST_F(QORINetDispatchTest, TheTextRoomOutlivesItsAnswersAndIsGivenBackOnceNoClientIsThere)
{
    constexpr size_t kLong = 256 << 10;
    const std::vector<uint8_t> request = document("<Cmd><target>BoardID0</target><command>Big</command></Cmd>");
    const auto askLong = [&] {
        script().text.assign(kLong, 'x');
        EXPECT_EQ(ask(49, request).u32(4), kLong);
        return script().textBuffer;
    };
    const char* const room = askLong();
    ASSERT_NE(room, nullptr);
    EXPECT_GE(residentBytes(room, kLong), kLong);
    EXPECT_EQ(qn_testing::mappedInForkedChild(room), false) << "a fork copies none of it";
    script().text = "short";
    ask(57, document("<Cmd><target>t</target><command>c</command></Cmd>"));
    EXPECT_EQ(askLong(), room);
    EXPECT_GE(residentBytes(room, kLong), kLong);

    // Ended, the session leaves its room to the next one approved within the time.
    session.client->send(qorinet_api::kCloseNotice, {});
    session.client.reset();
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    clockUs += qorinet_api::QORINetServer::kTextRoomKeptUs - 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(residentBytes(room, kLong), kLong);
    session = approved();
    clockUs += qorinet_api::QORINetServer::kTextRoomKeptUs;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(askLong(), room);

    session.client.reset();
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    clockUs += qorinet_api::QORINetServer::kTextRoomKeptUs;
    EXPECT_TRUE(eventually([&] { return residentBytes(room, kLong) == 0; }));
}

// The library counts what the node spent on a request before its call (reading the message,
// checking its digest, parsing its document) in the request's limit: a text call for a request
// finds it, the more the longer the message, and another thread meanwhile finds nothing, nor
// do the calls the server makes on its own thread outside a request (its scan at the start).
TEST_F(QORINetDispatchTest, ATextCallFindsWhatItsRequestSpentBeforeIt)
{
    std::vector<int64_t> spent;
    const auto takeSpent = [&spent] {
        std::lock_guard<std::mutex> order(callLog().lock);
        spent = std::exchange(script().requestSpentNs, {});
    };
    takeSpent();
    ASSERT_FALSE(spent.empty()) << "the scan's text calls";
    EXPECT_EQ(std::count(spent.begin(), spent.end(), 0), static_cast<std::ptrdiff_t>(spent.size()));

    std::atomic<int64_t> elsewhere {-1};
    script().atTextCall = [&elsewhere] {
        std::thread([&elsewhere] { elsewhere = qorinet_request_spent_ns(); }).join();
    };
    ask(57, document("<Cmd><target>t</target><command>c</command></Cmd>"));
    const std::string item(4 << 20, 'p');
    ask(57, document("<Cmd><target>t</target><command>" + item + "</command></Cmd>"));
    ask(49, document("<Cmd><target>t</target><command>c</command><string>" + item + "</string></Cmd>"));
    takeSpent();
    ASSERT_EQ(spent.size(), 3U);
    EXPECT_GT(spent[0], 0);
    EXPECT_GT(spent[1], 10 * spent[0]) << "a message of 4 MiB against one of 50 bytes";
    EXPECT_GT(spent[2], 10 * spent[0]);
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST_F(QORINetDispatchTest, XmlTextReplies)
{
    // A warning still carries the text.
    script().result = -4;
    script().text = "<a/>";
    Frame reply = ask(57, document("<Cmd><target>t</target><command>c</command></Cmd>"));
    EXPECT_EQ(static_cast<int32_t>(reply.u32(0)), -4);
    EXPECT_EQ(reply.u32(4), 4u);
    EXPECT_EQ(reply.payload.size(), 13u);

    // An error carries no text, whatever the library left in the room.
    script() = Script {};
    script().result = 7;
    script().text = "<a/>";
    reply = ask(57, document("<Cmd><target>t</target><command>c</command></Cmd>"));
    EXPECT_EQ(reply.payload, (std::vector<uint8_t> {7, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A text that does not fit the longest reply could not be sent: the library's answer goes back,
// and no length query or further call is made for it.
TEST_F(QORINetDispatchTest, ATextLongerThanAReplyCarriesIsTooSmallARoom)
{
    const struct {
        uint32_t command;
        std::vector<int> results;
        Entries calls;
    } cases[] = {
        {49, {230001}, {"+49", "GetParamStruct_str t c in: " + kWholeRoom, "-49"}},
        {51, {230001}, {"+51", "GetParamStructEx_str t c  " + kWholeRoom, "-51"}},
        {57, {230001}, {"+57", "GetParamXML_str t c " + kWholeRoom, "-57"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        script() = Script {};
        script().textResults = c.results;
        const Frame reply = ask(c.command, document("<Cmd><target>t</target><command>c</command></Cmd>"));
        EXPECT_EQ(reply.payload, (std::vector<uint8_t> {0x71, 0x82, 0x03, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(callLog().take(), c.calls);
    }
}

TEST_F(QORINetDispatchTest, StoreEventOnlyForAnAcceptedEnclosureStore)
{
    const std::string store = "<Cmd><target>ENCLOSUREID0</target><command>STOREDATA</command><string>1</string></Cmd>";
    EXPECT_EQ(ask(48, document(store)).u32(0), 0u);
    EXPECT_EQ(takeEvents(events, 50), (std::vector<int32_t> {qorinet_api::EVENT_GOV_STORE_ENCLOSURE}));
    script().result = 1;
    EXPECT_EQ(ask(48, document(store)).u32(0), 1u);
    script().result = 0;
    ask(48, document("<Cmd><target>enclosureid1</target><command>storedata</command><string>1</string></Cmd>"));
    EXPECT_TRUE(takeEvents(events, 50).empty());
    EXPECT_EQ(callLog().take().size(), 9u);
}

TEST_F(QORINetDispatchTest, UnusableDocumentsNeverReachTheLibrary)
{
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> cases = {
        {48, document("<Cmd><target>t</target><command>c</command></Cmd>")}, // no string
        {56, document("<Cmd><target>t</target><string>s</string></Cmd>")},
        {50, document("<Other><target>t</target><command>c</command></Other>")},
        {58, document("<Cmd><target>t</target><command>c</")},
        {57, document("<Cmd><command>c</command></Cmd>")},
        {51, words({0})},                                   // shorter than the layout
        {49, withTail(words({0, 100}), 20, 0x20)},          // L beyond the payload
        {49, withTail(words({0, 0xFFFFFFFF}), 20, 0x20)},
    };
    for (const auto& [command, request] : cases) {
        SCOPED_TRACE(command);
        const Frame reply = ask(command, request);
        EXPECT_EQ(reply.u32(0), qorinet_api::kReplyFormatError);
        const bool text = command == 49 || command == 51 || command == 57;
        const bool length = command == 50 || command == 58;
        EXPECT_EQ(reply.payload.size(), text ? 9u : length ? 8u : 4u);
        if (reply.payload.size() > 4) {
            EXPECT_EQ(reply.u32(4), 0u);
        }
        EXPECT_EQ(callLog().take(), (Entries {fmt::format("+{}", command), fmt::format("-{}", command)}));
    }
}

// A set whose request refers to U+0000 or to an entity XML does not predefine never reaches the
// library: its parse kept the texts only up to the reference, or the entity's reference as it
// stands. It is answered as the library answers a value it does not take.
TEST_F(QORINetDispatchTest, SetsReferringToU0000OrAnEntityAreRefusedAsTheLibraryRefusesAValue)
{
    for (const uint32_t command : {48U, 56U}) {
        for (const char* value : {"x&#0;y", "x&#x0;y", "x&#x00000;y", "&#0;", "x&e;y", "&LT;"}) {
            SCOPED_TRACE(fmt::format("{} {}", command, value));
            const std::string xml = std::string("<Cmd><target>BoardID0/boardproperties/BoardInfo</target>"
                                                "<command>SerialNumber</command><string>") + value + "</string></Cmd>";
            EXPECT_EQ(ask(command, document(xml)).u32(0), static_cast<uint32_t>(qorinet_api::ERR_PARAM_INVALID));
            EXPECT_EQ(callLog().take(), (Entries {fmt::format("+{}", command), fmt::format("-{}", command)}));
        }
    }
    // A reference to the digit zero, or one the document only spells, is a text like any other.
    ask(56, document("<Cmd><target>t</target><command>c</command><string>x&#48;&amp;#0;&amp;e;</string></Cmd>"));
    EXPECT_EQ(callLog().take(), (Entries {"+56", "SetParamXML_str t c x0&#0;&e;", "-56"}));
}

// A client names no file of the library's: a structure set of a key that names one is refused as
// the library refuses a request its caller may not make, and the library is not called. The
// neighbouring keys, simulated boards defined without a data file, and the XML call with the
// same texts reach the library as before.
TEST_F(QORINetDispatchTest, SetsOfTheLibrarysFileKeysNeverReachTheLibrary)
{
    const auto request = [](const char* target, const char* item, const char* value = "x.log") {
        return document(fmt::format("<Cmd><target>{}</target><command>{}</command><string>{}</string></Cmd>",
                                    target, item, value));
    };
    const char* dataFile = "&lt;S&gt;&lt;ID0&gt;&lt;CANDataFile&gt;x&lt;/CANDataFile&gt;&lt;/ID0&gt;&lt;/S&gt;";
    for (const auto& [target, item, value] :
         {std::tuple {"Driver/API", "LogFileLocation", "x.log"},
          {"driver/api7", "cmdlogfilelocation", "x.log"},
          {"driver/api/config/ENCLOSURE_E2PROM", "redirect_file", "x.log"},
          {"driver/api/config/*exclusive_lock", "custom_path", "x.log"},
          {"driver/api/config/simulation", "SimulatedBoards", dataFile}}) {
        SCOPED_TRACE(fmt::format("{} {}", target, item));
        EXPECT_EQ(ask(48, request(target, item, value)).u32(0), 100015u);
        EXPECT_EQ(callLog().take(), (Entries {"+48", "-48"}));
    }
    EXPECT_EQ(ask(48, request("driver/api/config/simulation", "SimulatedBoards", "&lt;ID0/&gt;")).u32(0), 0u);
    EXPECT_EQ(callLog().take(),
              (Entries {"+48", "SetParamStruct_str driver/api/config/simulation SimulatedBoards <ID0/>", "-48"}));
    EXPECT_EQ(ask(48, request("driver/api", "loglevel")).u32(0), 0u);
    EXPECT_EQ(callLog().take(), (Entries {"+48", "SetParamStruct_str driver/api loglevel x.log", "-48"}));
    EXPECT_EQ(ask(48, request("driver/api/config/simulation", "simulatedenclosures")).u32(0), 0u);
    EXPECT_EQ(callLog().take(),
              (Entries {"+48", "SetParamStruct_str driver/api/config/simulation simulatedenclosures x.log", "-48"}));
    EXPECT_EQ(ask(56, request("driver/api", "logfilelocation")).u32(0), 0u);
    EXPECT_EQ(callLog().take(), (Entries {"+56", "SetParamXML_str driver/api logfilelocation x.log", "-56"}));
}

TEST_F(QORINetDispatchTest, NodeInfoChangesOnlyWhatTheDocumentNames)
{
    const uint32_t id = server->getNodeId();
    EXPECT_EQ(ask(20, document("<Cmd><Node><name>left</name></Node></Cmd>")).u32(0), 0u);
    EXPECT_EQ(server->getNodeTitle(), "left");
    EXPECT_EQ(server->getNodeId(), id);
    uint32_t posted = 0;
    EXPECT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_UPDATE, &posted));
    EXPECT_EQ(posted, id);

    const std::vector<std::string> refused = {
        "<Cmd><Name/></Cmd>",
        "<Cmd><Node><id>7</id><name>right</name><recording>x</recording></Node></Cmd>",
        "<Cmd><Node><id>-1</id></Node></Cmd>",
        "<Cmd><Node><id>99999999999</id></Node></Cmd>",
        "<Cmd><Node>",
        "<Cmd><Node><id>7&#0;9</id></Node></Cmd>", // the parse would keep "7"
        "<Cmd><Node><id>7&e;9</id></Node></Cmd>",  // and "7&e;9"
    };
    for (const std::string& xml : refused) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(ask(20, document(xml)).u32(0), qorinet_api::kReplyFormatError);
    }
    EXPECT_EQ(server->getNodeTitle(), "left");
    EXPECT_EQ(server->getNodeId(), id);
    EXPECT_FALSE(server->isRecording());
    EXPECT_TRUE(takeEvents(events, 50).empty());

    EXPECT_EQ(ask(20, document("<Cmd><Node><id>12</id><recording>3</recording></Node></Cmd>")).u32(0), 0u);
    EXPECT_EQ(server->getNodeId(), 12u);
    EXPECT_TRUE(server->isRecording());
}

// The name goes into the discovery answer, which must fit one datagram and be read by every
// strict XML parser: a name beyond its bound (as the document's text escapes it), or one that is
// not UTF-8 or holds a character XML does not allow (as the document gives it once parsed), is
// refused and changes nothing, nor is it told.
TEST_F(QORINetDispatchTest, NodeInfoRefusesANameThatCannotBeTheNodes)
{
    ASSERT_EQ(ask(20, document("<Cmd><Node><name>kept</name></Node></Cmd>")).u32(0), 0u);
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_UPDATE));
    const uint32_t id = server->getNodeId();
    const auto amps = [](size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += "&amp;";
        return text;
    };
    const std::string a254(254, 'a');
    const std::vector<std::string> refused = {
        std::string(256, 'n'), std::string(70'000, 'n'), amps(52), std::string(250, 'n') + "&lt;&gt;",
        a254 + "\xC3\xA9",  // a character across the bound
        "a&#1;b", "a&#31;b", "a&#x1F;b", "x\xFF\xFEy", a254 + "\xC3", "n\xC3\x28m", "a&#xFFFE;b", "\xEF\xBF\xBF",
        "a&#xD800;b", "\xC0\xAF", "\xF4\x90\x80\x80",
        "&#1;" + std::string(250, 'n'),  // within its bound, and still not taken
        "a&#0;b", "a&#x0;b", "a&#x00000;b", // the parse would keep "a"
        "a&e;b", "a&LT;b",                  // and "a&e;b"
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name.substr(0, 12) + "... of " + std::to_string(name.size()));
        const std::string xml = "<Cmd><Node><id>77</id><name>" + name + "</name><recording>1</recording></Node></Cmd>";
        EXPECT_EQ(ask(20, document(xml)).u32(0), qorinet_api::kReplyFormatError);
    }
    EXPECT_EQ(server->getNodeTitle(), "kept");
    EXPECT_EQ(server->getNodeId(), id);
    EXPECT_FALSE(server->isRecording());
    EXPECT_TRUE(takeEvents(events, 50).empty());

    const std::vector<std::pair<std::string, std::string>> taken = {
        {std::string(255, 'n'), std::string(255, 'n')},
        {amps(51), std::string(51, '&')},
        {"a&#9;b&#10;c&#13;d", "a\tb\nc\rd"},
        {"a\xEF\xBF\xBD", "a\xEF\xBF\xBD"},  // U+FFFD
        {"&#xFFFD;&#x10FFFF;", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
        {std::string(253, 'a') + "\xC3\xA9", std::string(253, 'a') + "\xC3\xA9"},  // ends at the bound
    };
    for (const auto& [name, title] : taken) {
        SCOPED_TRACE(name.substr(0, 12) + "... of " + std::to_string(name.size()));
        EXPECT_EQ(ask(20, document("<Cmd><Node><name>" + name + "</name></Node></Cmd>")).u32(0), 0u);
        EXPECT_EQ(server->getNodeTitle(), title);
        EXPECT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_UPDATE));
    }
}

TEST_F(QORINetDispatchTest, EachLibraryCommandWritesItsServerLine)
{
    struct Case {
        uint32_t command;
        std::vector<uint8_t> request;
        Entries lines;
    };
    const std::string store = "<Cmd><target>ENCLOSUREID0</target><command>STOREDATA</command><string>1</string></Cmd>";
    const std::string seed = "<Cmd><target>t</target><command>c</command><string>seed</string></Cmd>";
    const std::vector<Case> cases = {
        {33, words({2, 0x1234}), {"##SRV## CMD_GETPARAM_I32: bid:2 cmd:0x1234 val:17 --> -1"}},
        {35, words({2, 0x12345}), {"##SRV## CMD_GETPARAM_I64: bid:2 cmd:0x12345 val:-9 --> -1"}},
        {32, words({1, 4, 6}),
         {"##SRV## CMD_SETPARAM_I32: bid:1 cmd:0x0004 val:6 --> -1", "##SRV## CMD_START_ACQUISITION --> -1"}},
        {32, words({1, 17, 0}),
         {"##SRV## CMD_SETPARAM_I32: bid:1 cmd:0x0011 val:0 --> -1", "##SRV## CMD_UPDATE_PARAM_ALL --> -1"}},
        {48, document(store),
         {"##SRV## CMD_SETPARAMSTRUCT_STR: tgt:ENCLOSUREID0 cmd:STOREDATA str:1 len:1 --> -1"}},
        {49, document(seed),
         {fmt::format("##SRV## CMD_GETPARAMSTRUCT_STR: (xml_len:{})  tgt:t cmd:c in:seed out:abc len:3 --> -1",
                      seed.size())}},
        {50, document(seed), {"##SRV## CMD_GETPARAMSTRUCT_STRLEN: tgt:t cmd:c len:0 --> 0"}},
        {56, document(seed), {"##SRV## CMD_SETPARAMXML_STR: tgt:t cmd:c len:4 --> -1"}},
        {84, words({1, 2}), {"##SRV## CMD_CAN_START: bid:1 chid:2 --> -1"}},
        {90, words({0, 1}), {"##SRV## CMD_CAN_ERRORCNT: bid:0 chid:1 --> -1 cnt:0"}},
        {100, words({1, 2}), {"##SRV## CMD_UART_START: bid:1 chid: 2 --> -1"}},
        {87, words({3, 0}), {"##SRV## CMD_CAN_WRITE: bid:3 cnt:0 --> -1 cnt:0"}},
        {103, words({0, 0}), {"##SRV## CMD_UART_WRITE: bid:0 cnt: 0 --> -1 cnt: 0"}},
        {19, words({0}), {}},
    };
    script().result = -1;
    script().i32Value = 17;
    script().i64Value = -9;
    script().text = "abc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        serverLines();
        ask(c.command, c.request);
        ask(99, {});
        EXPECT_EQ(serverLines(), c.lines);
    }

    // The store event is named right after the prefix.
    script().result = 0;
    ask(48, document(store));
    EXPECT_EQ(serverLines(), (Entries {"##SRV## CMD_SETPARAMSTRUCT_STR:Generate Firmware store event "
                                       "tgt:ENCLOSUREID0 cmd:STOREDATA str:1 len:1 --> 0"}));
}

TEST_F(QORINetDispatchTest, RandomRequestsEachGetOneReply)
{
    std::mt19937 random(4711);
    const uint32_t commands[] = {18, 19, 20, 32, 33, 34, 35, 48, 49, 50, 51, 56, 57, 58, 112, 80, 81, 84, 85, 87,
                                 90, 91, 92, 96, 97, 100, 101, 103, 7};
    script().text = "t";
    script().errorText = "E";
    for (int round = 0; round < 300; ++round) {
        const uint32_t command = commands[random() % std::size(commands)];
        std::vector<uint8_t> payload(random() % 300);
        for (uint8_t& byte : payload)
            byte = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 3);
        if (payload.size() >= 8 && random() % 2 == 0) {
            const uint32_t count = random() % 4;
            std::memcpy(payload.data() + 4, &count, sizeof count);
        }
        SCOPED_TRACE(command);
        ask(command, payload);
    }
}

} // namespace qorinet_server_dispatch_test
