#pragma once

// Boards for the executor's tests: acquiring boards (acq_board_fixture.h) with a property
// document of the test's own, the self-test object, and steps built by hand.

#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace self_test_testing {

class SelfTestBoards : public ::testing::Test {
protected:
    explicit SelfTestBoards(int boards = 2) : fx(boards)
    {
        for (int n = 0; n < boards; ++n) {
            fx.record(n).m_acq_prop_used = 1;
            fx.record(n).m_channel_counts.ai = 16;
            fx.record(n).m_channel_counts.aref = 1;
            describe(n, "");
        }
        SelfTestAISingleton::CreateInstance();
        // addTest hands out references into the lists
        executor().testList.tests.reserve(64);
        selfJustage().testList.tests.reserve(64);
        threeWire().testList.tests.reserve(64);
    }
    ~SelfTestBoards() override { SelfTestAISingleton::DestroyInstance(); }

    SelfTestAI& executor() { return SelfTestAISingleton::instance()->selfTestAI(); }
    self_justage::SelfJustageAI& selfJustage() { return SelfTestAISingleton::instance()->selfJustageAI(); }
    three_wire::ThreeWireOffsetMeasurement& threeWire()
    {
        return SelfTestAISingleton::instance()->threeWireOffsetMeasurement();
    }

    // The board's property document: its archetype, AI channel count and "Variable" children.
    void describe(int n, const std::string& variable, const char* archetype = "TAT_7324_DLV", int channels = 16)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        const std::string text = fmt::format(
            "<Properties><Key2Name><KEY><InternalId><Archetype>{}</Archetype></InternalId></KEY></Key2Name>"
            "<BoardFeatures><AI><Channels>{}</Channels></AI></BoardFeatures><Variable>{}</Variable></Properties>",
            archetype, channels, variable);
        ASSERT_TRUE(doc->load_string(text.c_str()));
        fx.board(n)->setPropertyDoc(doc);
        fx.board(n)->setupFromPropertyDoc();
    }

    // A step read in by hand, pending; at most 64 a test and list.
    HWChecksAITestTest& addTest(int board, int channel, int32_t type, const char* checkpoint, int32_t operation = Meas)
    {
        return addTestTo(executor().testList, board, channel, type, checkpoint, operation);
    }
    static HWChecksAITestTest& addTestTo(SelfTestTestList<HWChecksAITestTest>& list, int board, int channel,
                                         int32_t type, const char* checkpoint, int32_t operation = Meas)
    {
        HWChecksAITestTest& test = list.tests.emplace_back(2, board, channel);
        test.testType = type;
        test.operation = operation;
        EXPECT_EQ(test.setCheckpoint(checkpoint), 0);
        test.state = eTR_Pending;
        return test;
    }

    qn_testing::AcqBoardFixture fx;
};

inline Scalar ms(float value)
{
    return {value, 0x00071003};
}

} // namespace self_test_testing
