/*
 * Builds the board for the linear-scaling tests: a record with eight used inputs and a fake
 * calibration access held by both the fixture and the installed backends. Tests preset its answers
 * and read its writes through cal.
 */
#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace fpga_linear_scaling_test {

using Writes = std::vector<std::pair<int, int>>;

// An eight-input board whose calibration access records the channels written.
class FpgaLinearScaling_Test : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    FpgaLinearScaling_Test()
    {
        describe("TAT_8652_V", "qorin-8652-v");
        table[0].ai = 8;
        for (int c = 0; c < 8; ++c)
            record().m_ai_channels[static_cast<size_t>(c)].Used = 1;
        BackendFactories factories;
        // Captures the fixture itself, so the factory must not be called once the fixture is gone.
        factories.calAccess = [this](int) { return cal; };
        installBackends(factories);
    }
    // The group list outlives the fixture; left filled, it would carry over into the next test.
    ~FpgaLinearScaling_Test() override { aiGroupList(0).clear(); }

    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return record().m_ai_channels[static_cast<size_t>(c)]; }

    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
};

} // namespace fpga_linear_scaling_test
