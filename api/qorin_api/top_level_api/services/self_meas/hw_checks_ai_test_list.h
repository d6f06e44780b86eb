#pragma once

// The reader of a "HardwareCheck" description of format version 2 into a list of AI
// hardware-check steps. The readers of the other descriptions of such steps derive from it and
// replace the header check and the checkpoint reader.

#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"
#include "qorin_api/top_level_api/services/self_meas/self_test_test_list.h"

class HWChecksAITestList : public SelfTestTestList<HWChecksAITestTest> {
public:
    HWChecksAITestList() = default;
    HWChecksAITestList(const HWChecksAITestList&) = default;
    HWChecksAITestList& operator=(const HWChecksAITestList&) = default;
    ~HWChecksAITestList() = default;

    // The header, then the description's "Setting" and "Checkpoint" children; a rejected
    // description leaves the list as it was. ranges: the ranges checkpoints are wanted for; empty
    // for all.
    int readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description, int32_t version,
                  const std::vector<Scalar>& ranges) override;
    int checkHeader(const pugi::xml_node& description, int32_t version) override;
    // Always 0: a checkpoint or test that cannot be read is left out.
    int readCheckpoints(int32_t boardNo, int32_t channel, int32_t version, const pugi::xpath_node_set& checkpoints,
                        const std::vector<Scalar>& ranges) override;
    int readBoardSettings(int32_t boardNo, int32_t channel, const pugi::xpath_node_set& settings);

protected:
    // Appends the step each element child of the checkpoint reads, at the range text given (none:
    // the step gets its range later).
    void readCheckpointSteps(int32_t boardNo, int32_t channel, int32_t version, const pugi::xml_node& checkpoint,
                             const std::string& rangeText);
};
