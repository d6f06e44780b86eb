#pragma once

// The reader of a mode-check description of format version 2 into a list of mode-check
// records. Each list requires its own element name of the description.

#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test.h"
#include "qorin_api/top_level_api/services/self_meas/self_test_test_list.h"

#include <string>
#include <utility>
#include <vector>

class ModeChecksAITestList final : public SelfTestTestList<ModeChecksAITestTest> {
public:
    explicit ModeChecksAITestList(std::string name) : descriptionName(std::move(name)) {}
    ModeChecksAITestList(const ModeChecksAITestList&) = default;
    ModeChecksAITestList& operator=(const ModeChecksAITestList&) = default;
    ~ModeChecksAITestList() = default;

    // ranges: the ranges range checkpoints are wanted for; empty for all.
    int readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description, int32_t version,
                  const std::vector<Scalar>& ranges) override;
    int checkHeader(const pugi::xml_node& description, int32_t version) override;
    // Always 0: a checkpoint or test that cannot be read is left out.
    int readCheckpoints(int32_t boardNo, int32_t channel, int32_t version, const pugi::xpath_node_set& checkpoints,
                        const std::vector<Scalar>& ranges) override;
    int readBoardSettings(int32_t boardNo, int32_t channel, const pugi::xpath_node_set& settings);

    // The pending records of the board and channel, in list order.
    hwctestptrvec_t findPendingChannelTests(int32_t board, int32_t channel);

    std::string descriptionName;
};
