/*
 * Runs the polling backends against a fake board whose registers, device record and setup key the
 * fixture lets each test set. Covered are the choice of class, the control bit, the register range
 * and the mapping from settings to used registers; one test goes through the board's whole read of
 * actual values. The last test stands outside the fixture because it needs the board manager to be
 * absent.
 */
#include "qorin_api/top_level_api/chips/polling/polling_backends.h"

#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace polling_backends_test {

class PollingBackends : public ::testing::Test {
protected:
    qn_testing::RegisterBoard<> fx;
};

TEST_F(PollingBackends, FactoryChoosesByKey)
{
    EXPECT_EQ(createPollingBackend(0), nullptr) << "no key";
    // The blanks around the text are trimmed before the comparison.
    fx.selectUpdater("PollingType", " polling_cc2 ");
    EXPECT_NE(dynamic_cast<polling::PollingBackendCC*>(createPollingBackend(0).get()), nullptr);
    fx.selectUpdater("PollingType", "POLLING_73XX_MULTI");
    EXPECT_NE(dynamic_cast<polling::PollingBackendMulti*>(createPollingBackend(0).get()), nullptr);
    fx.selectUpdater("PollingType", "Polling_Other");
    EXPECT_EQ(createPollingBackend(0), nullptr);
    // The limit is checked before the setup is read, so the key does not matter here.
    EXPECT_EQ(createPollingBackend(129), nullptr);
}

TEST_F(PollingBackends, ControlBitOnAndOffKeepsTheOtherBits)
{
    polling::PollingBackendCC cc(0);
    // 0x5 has bit 1 clear and the bits beside it set, so a write that replaced the whole word
    // would be noticed.
    fx.registers.preset(1, 0xE2C, 0x5);
    EXPECT_EQ(cc.setPollingEnabled(true), 0);
    EXPECT_EQ(fx.registers.value(1, 0xE2C), 0x7U);
    EXPECT_TRUE(cc.isPollingEnabled());
    EXPECT_EQ(cc.stopPolling(), 0);
    EXPECT_EQ(fx.registers.value(1, 0xE2C), 0x5U);
    EXPECT_FALSE(cc.isPollingEnabled());

    // With only writes failing, the read succeeds and the write gives ERR_SET_VALUE; once reads
    // fail as well, the call ends earlier with ERR_GET_VALUE.
    fx.registers.failWrites(1, 0xE2C);
    EXPECT_EQ(cc.setPollingEnabled(true), ERR_SET_VALUE);
    fx.registers.failReads(1, 0xE2C);
    EXPECT_EQ(cc.setPollingEnabled(true), ERR_GET_VALUE);
    EXPECT_FALSE(cc.isPollingEnabled());
    EXPECT_EQ(polling::PollingBackendCC(129).setPollingEnabled(true), ERR_INVALID_BOARD_NO);
    EXPECT_FALSE(polling::PollingBackendCC(129).isPollingEnabled());
}

TEST_F(PollingBackends, RangesEndAtTheControlRegister)
{
    EXPECT_EQ(polling::PollingBackendCC(0).getValueRegisterRange(), std::make_pair(0xE00U, 0xE2CU));
    EXPECT_EQ(polling::PollingBackendMulti(0).getValueRegisterRange(), std::make_pair(0xE00U, 0xE38U));
}

TEST_F(PollingBackends, UsedRegistersFollowTheChannelSettings)
{
    // These settings tell the classes apart: the board counter sits at 0xE20 for the controller
    // and at 0xE30 for the multi board, counter 1's second register at 0xE0C and 0xE2C.
    QorinDeviceRecord& record = fx.record();
    record.m_ai_channels[0].Used = 1;
    record.m_counter_channels[1].subCounterUsed = 1;
    record.m_board_counters[0].used = 1;
    record.m_di_bus[0].enabled = 1;
    polling::PollingBackendCC cc(0);
    polling::PollingBackendMulti multi(0);
    struct Case {
        uint32_t offset;
        bool cc;
        bool multi;
    };
    const Case cases[] = {
        {0xE00, false, true},  {0xE02, false, true}, // AI 0 for the multi board only
        {0xE08, false, false}, {0xE0C, true, false}, // counter 1's UsedSub; AI 3 unused
        {0xE20, true, false},  {0xE28, true, false}, // the board counter; DI bus 0 on the controller
        {0xE2C, false, true},  {0xE30, false, true}, // counter 1's UsedSub, the board counter on the multi
        {0xE34, false, false}, {0xE40, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cc.isValueRegisterUsed(c.offset), c.cc) << std::hex << c.offset;
        EXPECT_EQ(multi.isValueRegisterUsed(c.offset), c.multi) << std::hex << c.offset;
    }
    // The same backend object must see the change, as it reads the record anew at each call.
    record.m_counter_channels[1].subCounterUsed = 0;
    record.m_counter_channels[1].used = 1;
    EXPECT_TRUE(cc.isValueRegisterUsed(0xE08)) << "counter 1's Used";
    EXPECT_FALSE(cc.isValueRegisterUsed(0xE0C));
}

TEST_F(PollingBackends, ActualValuesReadOnlyTheUsedRegisters)
{
    fx.selectUpdater("PollingType", "Polling_73xx_MULTI");
    BackendFactories factories;
    factories.polling = &createPollingBackend;
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    // The key has to be set by now, since createPollingBackend reads it when it makes the backend.
    backends->createAll(0);
    fx.board().setBackends(backends);
    fx.record().m_ai_channels[3].Used = 1;
    // Each register holds its own offset, so a value shows where it came from: index 3 is 0xE00 +
    // 3 * 4 = 0xE0C.
    for (uint32_t offset = 0xE00; offset < 0xE38; offset += 4)
        fx.registers.preset(1, offset, offset);
    ASSERT_EQ(fx.board().readActualValues(), 0);
    // (0xE38 - 0xE00) / 4 is 14. Unused registers keep their place with the value 0, and the
    // control register is not counted.
    ASSERT_EQ(fx.board().getActSampleValueCount(), 14U);
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(fx.board().getActSampleValues()[i], i == 3 ? 0xE0CU : 0U) << i;
}

TEST(PollingBackendsWithoutManager, Throws)
{
    EXPECT_THROW(createPollingBackend(0), std::runtime_error);
}

} // namespace polling_backends_test
