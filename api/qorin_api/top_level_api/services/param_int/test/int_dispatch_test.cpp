/*
 * Drives the integer parameter functions with literal command codes and checks the result, the
 * caller's value and what reaches the fakes behind them. The table test pins row counts and
 * sampled rows, and the two InternalSetParam tests run on a bare device table to check the board
 * checks and the log line. The IntDispatch tests use board 0 of a fixture whose fake device
 * records its calls: a test queues results or failures first, runs a command, then reads the
 * recorded operations and arguments. Out-values are often preset to a marker such as 7 or 1234,
 * which shows whether a failed call wrote to them.
 */
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/fake_update_timing.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_cmd_hooks.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/services/param_int/channel_commands.h"
#include "qorin_api/top_level_api/services/param_int/int_command_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include <set>
#include <string>

namespace int_dispatch_test {

using namespace qorin::param_int;
using qn_testing::AcqBoardFixture;

// The sizes are exact on purpose: a code added to the names or to a table fails here until the
// numbers below are brought in line.
TEST(IntCommandTable, EveryNamedCodeHasARouteAndTheFamiliesMatchTheirNames)
{
    const auto names = uni::log::commandNameTable();
    ASSERT_EQ(names.size(), 133U);
    for (const auto& entry : names)
        EXPECT_NE(findIntCommand(static_cast<int>(entry.code)), nullptr) << entry.name;

    // Family rows hold k instead of a full code, so a single row serves both buffers: k = 14
    // stands for 0x60E and 0x62E.
    ASSERT_EQ(bufferFamilyTable().size(), 19U);
    for (int k = 0; k < kBufferFamilySize; ++k) {
        EXPECT_EQ(bufferFamilyTable()[static_cast<size_t>(k)].code, k);
        for (int bs = 0; bs < 2; ++bs) {
            const int code = (bs == 0 ? kBuffer0Family : kBuffer1Family) + k;
            // Builds the expected name from its parts: bs = 1 and k = 0 give code 0x620 and
            // CMD_BUFFER_1_BLOCK_SIZE.
            EXPECT_EQ(uni::log::commandIdToName(static_cast<unsigned>(code)),
                      "CMD_BUFFER_" + std::to_string(bs) + "_" + bufferFamilySuffix(k));
            EXPECT_EQ(bufferOf(code), bs);
        }
    }
    // The codes between and after the families are unknown.
    for (const int code : {0x613, 0x61F, 0x633, 0, 36, 0xFFFF})
        EXPECT_EQ(findIntCommand(code), nullptr) << code;

    // Named codes plus the unnamed 97, 1040-1045, 1072-1075, 1281-1283, 1296 and 1297, less the
    // 38 family codes the family table serves.
    EXPECT_EQ(intCommandTable().size(), 133U - 38U + 16U);
    // The size above comes to 111 rows. Counting the rows without a name as well ties down the
    // split: 16 unnamed leave 95, which is the 133 names less the 38 family codes.
    std::set<unsigned> named;
    for (const auto& entry : names)
        named.insert(entry.code);
    int unnamed = 0;
    for (const IntCommand& row : intCommandTable())
        unnamed += named.count(row.code) == 0 ? 1 : 0;
    EXPECT_EQ(unnamed, 16);

    // Sampled rows.
    EXPECT_TRUE(findIntCommand(39)->set != nullptr && findIntCommand(39)->get == nullptr);
    // A lost zeroed flag would not show in a successful read, only in what the caller finds after
    // a getter that fails without writing.
    EXPECT_TRUE(findIntCommand(37)->zeroed);
    EXPECT_EQ(findIntCommand(28)->exit, SetExit::direct);
    EXPECT_EQ(findIntCommand(1072)->exit, SetExit::namedLine);
    EXPECT_TRUE(findIntCommand(4)->set != nullptr && findIntCommand(1)->get != nullptr);
    for (const int code : {1072, 1073})
        EXPECT_TRUE(findIntCommand(code)->set != nullptr) << code;
    EXPECT_TRUE(findIntCommand(0x60E)->zeroed);
    EXPECT_EQ(int64CommandTable().size(), 18U);
    // 0x62E has a 64-bit row of its own, while 0x60F has none and so goes through the 32-bit
    // functions.
    EXPECT_NE(findInt64Command(0x62E), nullptr);
    EXPECT_EQ(findInt64Command(0x60F), nullptr);
}

// The command ran past the board checks: it answered something else, or it needed the board
// manager or the configuration that this test does not create.
constexpr int kReached = -1;

// With an exact expectation the call must not throw and must return that number. With kReached a
// std::runtime_error counts as success, and so does a result other than the three board check
// errors. The marker is -1, so a case cannot expect -1 as a real result.
template <class Call>
void expectOutcome(Call call, int expected, const char* what)
{
    int result = 0;
    bool threw = false;
    try {
        result = call();
    } catch (const std::runtime_error&) {
        threw = true;
    }
    if (expected != kReached) {
        EXPECT_FALSE(threw) << what;
        EXPECT_EQ(result, expected) << what;
    } else if (!threw) {
        EXPECT_NE(result, ERR_BOARD_NOT_FOUND) << what;
        EXPECT_NE(result, ERR_INVALID_BOARD_NO) << what;
        EXPECT_NE(result, ERR_BOARD_NOT_OPEN) << what;
    }
}

TEST(InternalSetParam, BoardChecksInOrder)
{
    // The same board, code and table state are used for a set and then a get, because the two
    // sides exempt different codes from the checks.
    struct Case {
        const char* what;
        int count;
        bool opened;
        int board;
        int code;
        int setResult;
        int getResult;
    };
    // The count is looked at first, then the number, then the open state. Board 0 with no boards
    // is therefore not found rather than invalid, and with a count of 1 the number 1 is already
    // out of range. Closing a closed board passes the checks on the set side, and the warning is
    // the close command's own answer.
    const Case cases[] = {
        {"no boards", 0, false, 0, 4, ERR_BOARD_NOT_FOUND, ERR_BOARD_NOT_FOUND},
        {"at the count", 1, true, 1, 4, ERR_INVALID_BOARD_NO, ERR_INVALID_BOARD_NO},
        {"negative", 1, true, -1, 4, ERR_INVALID_BOARD_NO, ERR_INVALID_BOARD_NO},
        {"far negative", 1, true, -100000, 37, ERR_INVALID_BOARD_NO, ERR_INVALID_BOARD_NO},
        {"closed", 1, false, 0, 4, ERR_BOARD_NOT_OPEN, ERR_BOARD_NOT_OPEN},
        {"closed, 2561", 1, false, 0, 2561, ERR_BOARD_NOT_OPEN, ERR_BOARD_NOT_OPEN},
        // Open and close skip the open check; the getter of 1 too.
        {"open a closed board", 1, false, 0, 1, kReached, kReached},
        {"close a closed board", 1, false, 0, 2, WARNING_BOARD_NOT_OPEN, ERR_BOARD_NOT_OPEN},
        // The all-board codes pass every check on the set side only.
        {"1104, no boards", 0, false, 0, 1104, kReached, ERR_BOARD_NOT_FOUND},
        {"1105, past the count", 2, true, 7, 1105, kReached, ERR_INVALID_BOARD_NO},
        {"1106, negative", 1, true, -3, 1106, kReached, ERR_INVALID_BOARD_NO},
        {"1105, closed", 1, false, 0, 1105, kReached, ERR_BOARD_NOT_OPEN},
    };
    for (const Case& c : cases) {
        qn_testing::ScopedDeviceTable table;
        deviceTable().count = c.count;
        // Setting record 0 is enough: the cases with other numbers are either refused before the
        // open state matters or use codes that skip the checks.
        table.record(0).m_opened = c.opened ? 1 : 0;
        expectOutcome([&] { return InternalSetParam_i32(c.board, c.code, 0, false); }, c.setResult, c.what);
        int value = 55;
        expectOutcome([&] { return InternalGetParam_i32(c.board, c.code, &value); }, c.getResult, c.what);
        // A refused getter must leave the 55 alone. Once a getter is reached it may write, so the
        // value is not compared then.
        if (c.getResult != kReached) {
            EXPECT_EQ(value, 55) << c.what;
        }
    }
    // The 64-bit getter makes no exception for code 1.
    qn_testing::ScopedDeviceTable table;
    // The record is left closed here. The table above shows the 32-bit getter letting code 1
    // through in this same state.
    deviceTable().count = 1;
    int64_t wide = 9;
    EXPECT_EQ(InternalGetParam_i64(0, 1, &wide), ERR_BOARD_NOT_OPEN);
}

// The exit line of a failed set: an error at the error level, a warning (closing a closed
// board) at the warning level.
TEST(InternalSetParam, ExitLineTakesTheLevelOfTheResult)
{
    log_test::LogEnvironment logs;
    const std::filesystem::path devLog = logs.dir.path() / "dev.log";
    log_test::setUp({}, 0, devLog, 0);
    // The warning threshold lets both kinds of line into the file; a stricter one would drop the
    // first of the two expected lines.
    uni::log::setLogLevel(uni::log::LogOnWarning);
    qn_testing::ScopedDeviceTable table;
    deviceTable().count = 1;
    // The two failures come from different places: code 2 skips the open check and its command
    // answers the warning, while code 4 is stopped by the check itself.
    EXPECT_EQ(InternalSetParam_i32(0, 2, 0, false), WARNING_BOARD_NOT_OPEN);
    EXPECT_EQ(InternalSetParam_i32(0, 4, 0, false), ERR_BOARD_NOT_OPEN);
    // The log is flushed before it is read back, so that both lines are in the file.
    uni::log::flush();
    std::vector<std::string> lines;
    // Other log lines are skipped, and the text before the separator is cut off, which leaves the
    // level letter and the message to compare.
    for (const log_test::LogLine& line : log_test::readLog(devLog))
        if (line.message.find("nErrorCode") != std::string::npos)
            lines.push_back(line.level + line.message.substr(line.message.find(" : ")));
    // The sign of the number decides the level: -100401 is a warning and 261 an error. The
    // comparison also fixes the order and rules out a second line for either call.
    EXPECT_EQ(lines, (std::vector<std::string> {"W :  int nErrorCode = -100401,", "E :  int nErrorCode = 261,"}));
}

// GoogleTest builds a new fixture object for each test, so recorded calls and board settings made
// through fx start afresh.
class IntDispatch : public ::testing::Test {
protected:
    AcqBoardFixture fx;
};

// These values can be wider than 32 bits, so the 32-bit getter refuses with an error of its own
// instead of cutting them short.
TEST_F(IntDispatch, PointerAndPositionQueriesNeedThe64BitGetter)
{
    // The last eight codes are the same four family members, k = 2, 3, 7 and 10, for buffer 0 and
    // buffer 1.
    for (const int code : {32, 33, 38, 769, 0x602, 0x603, 0x607, 0x60A, 0x622, 0x623, 0x627, 0x62A}) {
        int value = 1234;
        EXPECT_EQ(InternalGetParam_i32(0, code, &value), ERROR_I32_CALLED_INSTEAD_I64) << code;
        // The rows of these codes must not be zeroed, or the marker would be gone although the
        // call is refused.
        EXPECT_EQ(value, 1234) << code;
        EXPECT_EQ(InternalSetParam_i32(0, code, 0, true), ERR_INVALID_PARAM_ID) << code;
    }
    int64_t start = 0;
    // Code 32 returns the address of the first buffer's data as a number; the pointer getter then
    // yields the same address for 0x602.
    ASSERT_EQ(InternalGetParam_i64(0, 32, &start), 0);
    EXPECT_EQ(start, static_cast<int64_t>(reinterpret_cast<uintptr_t>(fx.board()->getAcqBuffers()[0]->data())));
    void* pointer = nullptr;
    ASSERT_EQ(InternalGetParam_Ptr(0, 0x602, &pointer), 0);
    EXPECT_EQ(pointer, fx.board()->getAcqBuffers()[0]->data());
    // The pointer still holds an address from the call before, so null proves that a failed call
    // overwrites it.
    EXPECT_EQ(InternalGetParam_Ptr(5, 32, &pointer), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(pointer, nullptr);

    // The count is 12884901897, and the register answers 9, which is its low 32 bits. Code 769 has
    // to return the whole number, while code 10 read through the 32-bit getter gives only 9.
    fx.board()->setSampleCount(0, 3 * (uint64_t {1} << 32) + 9);
    fx.device.setResults("registerRead", {9});
    int64_t count = 0;
    ASSERT_EQ(InternalGetParam_i64(0, 769, &count), 0);
    EXPECT_EQ(count, 3 * (int64_t {1} << 32) + 9);
    int narrow = 0;
    ASSERT_EQ(InternalGetParam_i32(0, 10, &narrow), 0);
    EXPECT_EQ(narrow, 9);

    // The code is in neither table, so the refusal comes from the 32-bit getter, and its zero
    // replaces the 77.
    int64_t unknown = 77;
    EXPECT_EQ(InternalGetParam_i64(0, 0x633, &unknown), ERR_INVALID_PARAM_ID);
    EXPECT_EQ(unknown, 0);
}

TEST_F(IntDispatch, FixedAnswersAndTheLegacyReference)
{
    // The 5 is set again before the next deprecated read, so each 0 is the work of the call just
    // made: these getters answer a warning and still store a value.
    int value = 5;
    EXPECT_EQ(InternalSetParam_i32(0, 2561, 3, true), WARNING_PARAM_GETDATA_TIMEOUT_DEPRECATED);
    EXPECT_EQ(InternalGetParam_i32(0, 2561, &value), WARNING_PARAM_GETDATA_TIMEOUT_DEPRECATED);
    EXPECT_EQ(value, 0);
    value = 5;
    EXPECT_EQ(InternalGetParam_i32(0, 28, &value), WARNING_ASYNC_POLLING_TIME_DEPRECATED);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(InternalSetParam_i32(0, 29, 3, true), WARNING_CAN_FRAMESIZE_NOT_USED);
    // Not implemented is an answer from a handler. It differs from ERR_INVALID_PARAM_ID below,
    // which the dispatcher gives when there is no handler for that direction.
    EXPECT_EQ(InternalSetParam_i32(0, 114, 0, true), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(InternalGetParam_i32(0, 771, &value), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(InternalSetParam_i32(0, 85, 0, true), ERR_INVALID_PARAM_ID);
    EXPECT_EQ(InternalGetParam_i32(0, 85, &value), ERR_INVALID_PARAM_ID);
    EXPECT_EQ(InternalSetParam_i32(0, 865, 0, true), ERR_INVALID_PARAM_ID);
    EXPECT_EQ(InternalSetParam_i32(0, 1029, 0, true), 0);

    // Stored and applied, yet answered with the deprecation warning.
    EXPECT_EQ(InternalSetParam_i32(0, 513, 2500, true), WARNING_FUNCTION_DEPRECATED);
    EXPECT_EQ(InternalSetParam_i32(0, 514, 3, true), WARNING_FUNCTION_DEPRECATED);
    // Reading back shows that the warning did not stop the write: 2500 and 3 were stored.
    EXPECT_EQ(InternalGetParam_i32(0, 513, &value), 0);
    EXPECT_EQ(value, 2500);
    EXPECT_EQ(InternalGetParam_i32(0, 514, &value), 0);
    EXPECT_EQ(value, 3);
    int64_t wide = 0;
    EXPECT_EQ(InternalGetParam_i64(0, 513, &wide), 0);
    EXPECT_EQ(wide, 2500);
}

// The converter delay of the band that holds the board's reached rate.
TEST_F(IntDispatch, AdcDelayCodeAnswersFromTheBoardsRateBands)
{
    // The property tree gets a band with value 50000 and a delay of 12. A rate of 48000 falls into
    // that band, so code 770 must return 12, converted from the attribute's text.
    auto tree = std::make_shared<Prop::Board>(0);
    IDElement& band =
        tree->groups["AcqProp"].getProperties()["ADCFeatures"]->getElements().emplace_back(ValueVariant(50000.0F));
    *band.getAttributes()["Delay"] = ValueVariant("12");
    fx.board()->setProperties(tree);
    fx.board()->setAnalogRate(0, 48000.0);
    int value = -1;
    EXPECT_EQ(InternalGetParam_i32(0, 770, &value), 0);
    EXPECT_EQ(value, 12);
}

TEST_F(IntDispatch, BoardStateCodesReachTheirCommandFunctions)
{
    // Records the register updates as pairs of board and number, in call order; codes 54 and 55
    // must produce 209 and 210 for board 0.
    qn_testing::FakeAcqRegisterUpdate registers;
    fx.acqState.state = 2;

    int value = 0;
    ASSERT_EQ(InternalGetParam_i32(0, 50, &value), 0);
    EXPECT_EQ(value, 0xFFFF);
    int64_t wide = 0;
    ASSERT_EQ(InternalGetParam_i64(0, 50, &wide), 0);
    EXPECT_EQ(wide, 0xFFFF) << "widened from the 32-bit getter";

    EXPECT_EQ(InternalSetParam_i32(0, 54, 0, true), 0);
    EXPECT_EQ(InternalSetParam_i32(0, 55, 0, true), 0);
    EXPECT_EQ(registers.updates, (std::vector<std::pair<int, int>> {{0, 209}, {0, 210}}));

    // Board 0 has the legacy FPGA, whose flash has no write protection.
    EXPECT_EQ(InternalSetParam_i32(0, 1033, 1, true), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    // The 7 must become 0 although the read fails, so this code clears the value even on a board
    // without the function.
    value = 7;
    EXPECT_EQ(InternalGetParam_i32(0, 1033, &value), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(value, 0);
    // The value is judged before the board: 1 is acceptable and fails on the missing support,
    // whereas 2 is refused as a parameter.
    EXPECT_EQ(InternalSetParam_i32(0, 1033, 2, true), ERR_PARAM_INVALID);

    // Board 0 has no CAN backend and no peripheral devices.
    EXPECT_EQ(InternalSetParam_i32(0, 28, 9, true), ERR_INVALID_VALUE);
    // The read of 56 needs an open CAN backend and reports its absence, while setting 848 with no
    // peripheral devices has nothing to do and succeeds.
    EXPECT_EQ(InternalGetParam_i32(0, 56, &value), ERR_CAN_NOT_OPEN);
    EXPECT_EQ(InternalSetParam_i32(0, 848, 0, true), 0);
}

TEST_F(IntDispatch, UpdateCodesReachTheUpdateCommands)
{
    // The fixture's board acquires: the acquisition updates refuse, the composites fold that
    // refusal in, and the AO constant-value update of a board without analog outputs answers 0.
    fx.record().m_acq.AcqSettingsChanged = 1;
    // The board is open and passes the dispatcher's checks, so these refusals come from the update
    // commands themselves.
    EXPECT_EQ(InternalSetParam_i32(0, 19, 0, true), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(InternalSetParam_i32(0, 65, 0, true), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(InternalSetParam_i32(0, 17, 0, true), ERR_COMMAND_NOT_ALLOWED) << "its first step's error";
    EXPECT_EQ(InternalSetParam_i32(0, 84, 0, true), 0);
    EXPECT_EQ(InternalSetParam_i32(0, 25, 0, true), 0) << "no DI channels";
}

TEST_F(IntDispatch, RegisterCodesTakeTheOffsetFromTheUpperHalf)
{
    // The word is 0x00400502: the low half, 1282, picks the row, and the handler takes 0x40 from
    // the upper half as the register offset.
    const int command = (0x40 << 16) | 1282;
    // Uses the 64-bit setter to show two things at once: the command word arrives whole, so the
    // offset survives, and the value is cut to its low 32 bits, 0x11.
    EXPECT_EQ(InternalSetParam_i64(0, command, 0x1234567800000011LL, true), 0);
    ASSERT_EQ(fx.device.operations(), std::vector<std::string> {"registerWrite"});
    EXPECT_EQ(fx.device.calls()[0].arguments, (std::vector<uint64_t> {reinterpret_cast<uint64_t>(fx.handle()), 1, 0x40, 0x11}));

    // Drops the recorded write, so that calls 0 and 1 below are the two reads.
    fx.device.clear();
    fx.device.setResults("registerRead", {0xABCD});
    int value = 0;
    EXPECT_EQ(InternalGetParam_i32(0, (0x10 << 16) | 1283, &value), 0);
    EXPECT_EQ(value, 0xABCD);
    // The 64-bit road drops the upper half: offset 0.
    int64_t wide = 0;
    EXPECT_EQ(InternalGetParam_i64(0, (0x10 << 16) | 1283, &wide), 0);
    ASSERT_EQ(fx.device.calls().size(), 2U);
    // The third argument is the offset. It is 0x10 for the 32-bit read and 0 for the 64-bit one,
    // since that getter passes on only the low 16 bits of the command.
    EXPECT_EQ(fx.device.calls()[0].arguments[2], 0x10U);
    EXPECT_EQ(fx.device.calls()[1].arguments[2], 0U);

    // A failure of the driver call is not passed through as it is; the command turns it into
    // ERR_SET_VALUE.
    fx.device.setAnswer("registerWrite", ApiFailed);
    EXPECT_EQ(InternalSetParam_i32(0, 1281, 1, true), ERR_SET_VALUE);
}

// Codes 0x510 and 0x511 are 1296 and 1297. Both take the upper half as the address, but the second
// adds 0xFF0000: with 0x1100 they read 0x1100 and 0xFF1100.
TEST_F(IntDispatch, TimingByteCodesReadTheMicroControllerAtTheUpperHalf)
{
    int value = 7;
    EXPECT_EQ(InternalGetParam_i32(0, (0x1100 << 16) | 0x510, &value), ERR_INTERNAL_ERROR); // no updater

    auto timing = std::make_shared<qn_testing::FakeUpdateTiming>();
    timing->mcu[0x1100] = 0x5A;
    timing->mcu[0xFF1100] = 0xA5;
    BackendFactories factories;
    // The factory hands out the same shared object that the test holds, so the change to mcuResult
    // further down takes effect without building the backends again.
    factories.updateTiming = [timing](int) { return timing; };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createAll(0);
    fx.board()->setBackends(backends);
    EXPECT_EQ(InternalGetParam_i32(0, (0x1100 << 16) | 0x510, &value), 0);
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(InternalGetParam_i32(0, (0x1100 << 16) | 0x511, &value), 0);
    EXPECT_EQ(value, 0xA5);

    // The read error comes back unchanged and the 7 stays, so these getters write the value only
    // on success.
    timing->mcuResult = ERROR_REGISTER_READ_FAILED;
    value = 7;
    EXPECT_EQ(InternalGetParam_i32(0, (0x1100 << 16) | 0x510, &value), ERROR_REGISTER_READ_FAILED);
    EXPECT_EQ(value, 7);
}

TEST_F(IntDispatch, BufferCodesReachTheirBufferAndClearErrors)
{
    // Each check looks at arguments[1], the buffer index handed to the device: 1 for codes of the
    // 0x620 family and 0 for plain codes such as 37.
    fx.board()->setBufferEnabled(1, true);
    fx.device.setResults("getAvailSampleCount", {300});
    int value = 0;
    EXPECT_EQ(InternalGetParam_i32(0, 0x626, &value), 0);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(fx.device.calls().back().arguments[1], 1U);
    EXPECT_EQ(InternalGetParam_i32(0, 37, &value), 0);
    EXPECT_EQ(fx.device.calls().back().arguments[1], 0U);

    fx.device.clear();
    EXPECT_EQ(InternalSetParam_i32(0, 0x628, 12, true), 0);
    // Must stop the test when nothing was recorded, because front() on an empty list is undefined.
    ASSERT_FALSE(fx.device.calls().empty());
    // Looks at the first call, so the check holds even if the command goes on to make others.
    EXPECT_EQ(fx.device.calls().front().operation, "setFreeSampleCount");
    EXPECT_EQ(fx.device.calls().front().arguments[1], 1U);

    EXPECT_EQ(InternalSetParam_i32(0, 0x625, 0, true), 0);
    EXPECT_EQ(fx.device.calls().back().operation, "clearBufferError");
    EXPECT_EQ(fx.device.calls().back().arguments[1], 1U);
    // Repeats the clear through plain code 34 with a failing device, which must give
    // ERR_SET_VALUE.
    fx.device.setAnswer("clearBufferError", ApiFailed);
    EXPECT_EQ(InternalSetParam_i32(0, 34, 0, true), ERR_SET_VALUE);

    // A negative selector never comes from a code: unknown codes are refused.
    EXPECT_EQ(InternalGetParam_i32(0, 0x613, &value), ERR_INVALID_PARAM_ID);
}

TEST_F(IntDispatch, ChannelCodesRunTheInstalledChannelCommands)
{
    // Notes the name, board and channel of each call and answers 0. Open and close have no channel
    // and are noted with 0, so the value 2 sent with every code shows up only for start and stop.
    struct Recording final : qorin::IfChannelCommands {
        std::vector<std::string> calls;
        int openCAN(int b) override { return note("openCAN", b, 0); }
        int closeCAN(int b) override { return note("closeCAN", b, 0); }
        int startCAN(int b, int c) override { return note("startCAN", b, c); }
        int stopCAN(int b, int c) override { return note("stopCAN", b, c); }
        int openDmaUart(int b) override { return note("openDmaUart", b, 0); }
        int closeDmaUart(int b) override { return note("closeDmaUart", b, 0); }
        int startDmaUart(int b, int c) override { return note("startDmaUart", b, c); }
        int stopDmaUart(int b, int c) override { return note("stopDmaUart", b, c); }
        int note(const char* what, int b, int c)
        {
            calls.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(c));
            return 0;
        }
    } recording;
    // The installed commands are shared by the whole process and point at a local object here, so
    // the previous pointer must be put back before the test ends. The checks in between are
    // EXPECTs, which do not leave the function early.
    qorin::IfChannelCommands* previous = qorin::setChannelCommands(&recording);
    for (const int code : {1120, 1121, 1122, 1123, 1136, 1137, 1138, 1139})
        EXPECT_EQ(InternalSetParam_i32(0, code, 2, false), 0);
    // Without the library's exports installed the codes reach nothing.
    qorin::setChannelCommands(nullptr);
    EXPECT_EQ(InternalSetParam_i32(0, 1120, 0, false), ERR_INTERNAL_ERROR);
    qorin::setChannelCommands(previous);
    // Eight entries in code order: 1120 to 1123 for CAN, then 1136 to 1139 for the DMA UART. The
    // call made with nothing installed adds none.
    EXPECT_EQ(recording.calls, (std::vector<std::string> {"openCAN 0 0", "closeCAN 0 0", "startCAN 0 2", "stopCAN 0 2",
                                                           "openDmaUart 0 0", "closeDmaUart 0 0", "startDmaUart 0 2",
                                                           "stopDmaUart 0 2"}));
}

// A missing route would answer ERR_INVALID_PARAM_ID, so the TEDS error proves that each of the
// four codes has a setter and that it ran.
TEST_F(IntDispatch, ExtendedTedsCommandsTakeTheValueAsChannel)
{
    // The board has no TEDS access: each command reaches its operation, which says so.
    for (const int code : {1030, 1031, 1032, 1034})
        EXPECT_EQ(InternalSetParam_i32(0, code, 1, true), ERROR_TEDS_NOT_SUPPORTED) << code;
}

TEST_F(IntDispatch, ModuleRescanReidentifiesSimulatedModularBoards)
{
    // The fakes count resets, document generations and TEDS reads; they are created before the
    // first command so that both runs below are covered.
    qn_testing::FakeBoardCommands commands;
    qn_testing::FakeBoardDocuments documents;
    qn_testing::FakeChannelModuleTeds listing;
    qn_testing::FakeTedsChainTexts teds;
    qn_testing::ScopedTedsTemplates templates {std::map<std::string, std::string> {}};
    // The document describes two analog input channels and allows channel modules, the two facts
    // that the counts at the end rest on.
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string("<P><BoardFeatures><AI><Channels>2</Channels></AI>"
                     "<ChannelModuleSupport>true</ChannelModuleSupport></BoardFeatures></P>");
    fx.board()->setPropertyDoc(doc);
    // With simulation off the code still answers 0 but must not reset the board.
    EXPECT_EQ(InternalSetParam_i32(0, 1155, 0, true), 0);
    EXPECT_TRUE(commands.resets.empty()) << "a real board keeps its modules";

    // The flag is global. exchange returns the old state, which is restored right after the call
    // so that a failed check cannot leave simulation on for other tests.
    const bool saved = simulationActive.exchange(true);
    EXPECT_EQ(InternalSetParam_i32(0, 1155, 0, true), 0);
    simulationActive = saved;
    // One rescan makes one reset of board 0, one TEDS read for each of the two channels and one
    // new document.
    EXPECT_EQ(commands.resets, std::vector<int> {0});
    EXPECT_EQ(teds.reads.size(), 2U) << "both channels identified";
    EXPECT_EQ(documents.generations, 1);
}

} // namespace int_dispatch_test
