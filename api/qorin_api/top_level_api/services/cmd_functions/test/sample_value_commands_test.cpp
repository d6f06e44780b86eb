/*
 * Checks the commands that give a caller the count and the address of a board's current sample
 * values, and the new-sample callback commands, which answer that they are not implemented. A fake
 * polling backend supplies the register range and says which offsets are in use; installPolling
 * puts it on board 0 with the fixture's start/stop backend. The value array belongs to the board
 * and takes its size from the range known at that set-up, while each successful pointer request
 * reads the active registers into it again.
 */
#include "qorin_api/top_level_api/services/cmd_functions/sample_value_commands.h"

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>


namespace sample_value_commands_test {

// Four registers from 0x100; the one at 0x108 is inactive.
class FakePolling final : public polling::IfPollingBackend {
public:
    int stopPolling() override { return 0; }
    int setPollingEnabled(bool) override { return 0; }
    bool isPollingEnabled() override { return false; }
    // The end is exclusive and the range counts bytes: 0x100 to 0x110 holds the 4-byte registers
    // 0x100, 0x104, 0x108 and 0x10C, hence the count of 4.
    std::pair<uint32_t, uint32_t> getValueRegisterRange() override { return {0x100, 0x100 + length}; }
    bool isValueRegisterUsed(uint32_t offset) override { return offset != 0x108; }
    // Read on each range query, so a test can change the range after the backends are set up.
    uint32_t length = 16;
};

class ActSampleValues : public ::testing::Test {
protected:
    // The constructor does not call this, so a test can also see the board without a polling
    // backend.
    void installPolling()
    {
        BackendFactories factories = defaultBackendFactories();
        factories.polling = [this](int) { return polling; };
        factories.startStopAcq = [this](int) { return fx.startStop; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        fx.board()->setBackends(backends);
    }

    qn_testing::AcqBoardFixture fx;
    std::shared_ptr<FakePolling> polling = std::make_shared<FakePolling>();
};

TEST_F(ActSampleValues, WithoutAPollingBackendThereIsNothingToRead)
{
    // The outputs start at 7 so that the zeros below are known to be written by the commands, even
    // where the pointer command answers an error.
    int count = 7;
    EXPECT_EQ(CmdGetActSampleValueCount(0, &count), 0);
    EXPECT_EQ(count, 0);
    int64_t address = 7;
    EXPECT_EQ(CmdGetActSampleValuePointer(0, &address), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(address, 0);
    EXPECT_EQ(CmdGetActSampleValueCount(0, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(CmdGetActSampleValuePointer(0, nullptr), ERR_PARAM_INVALID);
}

TEST_F(ActSampleValues, RefreshReadsTheActiveRegistersAndKeepsItsAddress)
{
    installPolling();
    int count = 0;
    ASSERT_EQ(CmdGetActSampleValueCount(0, &count), 0);
    EXPECT_EQ(count, 4);

    fx.device.setResults("registerRead", {11});
    int64_t address = 0;
    ASSERT_EQ(CmdGetActSampleValuePointer(0, &address), 0);
    // The integer is the address of the board's own array, as the comparison with
    // getActSampleValues at the end shows; the caller must not free it.
    const auto* values = reinterpret_cast<const uint32_t*>(address);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[0], 11U);
    EXPECT_EQ(values[2], 0U); // inactive
    // The third argument of a recorded device call is the register offset. 0x108 is missing from
    // the list: an inactive register keeps its slot and is counted, but is not read. As calls() is
    // walked without a filter, the list also shows that the refresh made no further device call.
    std::vector<uint64_t> offsets;
    for (const auto& call : fx.device.calls())
        offsets.push_back(call.arguments[2]);
    EXPECT_EQ(offsets, (std::vector<uint64_t> {0x100, 0x104, 0x10C}));

    // A failed read stops the refresh and answers no address.
    fx.device.setAnswer("registerRead", ApiFailed);
    EXPECT_EQ(CmdGetActSampleValuePointer(0, &address), ERR_GET_VALUE);
    EXPECT_EQ(address, 0);

    // A range that changed without a new set-up of the backends no longer fits.
    fx.device.setAnswer("registerRead", ApiSuccess);
    // 32 bytes mean 8 registers, against an array laid out for 4.
    polling->length = 32;
    int64_t changed = 1;
    EXPECT_EQ(CmdGetActSampleValuePointer(0, &changed), ERR_INTERNAL_ERROR);
    EXPECT_EQ(changed, 0);

    // Close empties the array but keeps its storage: the address stays readable.
    fx.board()->close();
    EXPECT_EQ(fx.board()->getActSampleValueCount(), 0U);
    EXPECT_EQ(fx.board()->getActSampleValues(), values);
    EXPECT_EQ(values[0], 11U);
}

TEST(NewSampleCallback, IsNotImplementedAndLeavesZero)
{
    qn_testing::AcqBoardFixture fx;
    uint64_t value = 5;
    EXPECT_EQ(CmdGetNewSampleCallbackPointer(0, &value), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(value, 0U);
    // The first command has already zeroed the variable; without a new start value the next check
    // would pass even if nothing were written.
    value = 5;
    EXPECT_EQ(CmdGetNewSampleCallbackContext(0, &value), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(value, 0U);
    EXPECT_EQ(CmdSetNewSampleCallbackPointer(0, 1), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(CmdSetNewSampleCallbackContext(0, 1), ERR_FUNCTION_NOT_IMPLEMENTED);
}

} // namespace sample_value_commands_test
