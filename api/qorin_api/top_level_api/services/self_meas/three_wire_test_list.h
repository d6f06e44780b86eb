#pragma once

// The reader of a "ThreeWireInternalLineResistance" description of format version 2: the two
// line-resistance steps of each channel. Its checkpoints name no range: a step takes its
// channel's range and excitation when it is set up.

#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test_list.h"

class ThreeWireOffsetMeasurementTestList final : public HWChecksAITestList {
public:
    // 0 for "ThreeWireInternalLineResistance" whose "Version", blanks around it removed, reads as
    // the integer version; 2 otherwise.
    int checkHeader(const pugi::xml_node& description, int32_t version) override;
    // Every element child of every checkpoint is read as one step; the range filter is not
    // used. Always 0.
    int readCheckpoints(int32_t boardNo, int32_t channel, int32_t version, const pugi::xpath_node_set& checkpoints,
                        const std::vector<Scalar>& ranges) override;
};
