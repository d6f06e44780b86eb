#pragma once

// The reader of a "GainSelfJustage" description of format version 2: per range checkpoint the
// steps of the self-adjustment (measured offsets and gains, gains computed from them).

#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test_list.h"

class SelfJustageAITestList final : public HWChecksAITestList {
public:
    // 0 for "GainSelfJustage" whose "Version" reads as the integer version; 2 otherwise.
    int checkHeader(const pugi::xml_node& description, int32_t version) override;
    // The checkpoints with "Range" and "Unit", in the ranges asked for. Always 0.
    int readCheckpoints(int32_t boardNo, int32_t channel, int32_t version, const pugi::xpath_node_set& checkpoints,
                        const std::vector<Scalar>& ranges) override;
};
