/*
 * Binds the shared description readers to the "HardwareCheck" element and to this list's own
 * storage. readTests hands the list itself to readDescription, which calls back checkHeader,
 * readBoardSettings and readCheckpoints in that order and stops at the first code other than 0. As
 * checkHeader and readCheckpoints are overrides, a derived reader can replace them and keep this
 * sequence.
 */
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test_list.h"

#include "qorin_api/top_level_api/services/self_meas/description_reading.h"

#include <pugixml.hpp>

int HWChecksAITestList::readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description, int32_t version,
                                  const std::vector<Scalar>& ranges)
{
    return self_meas_reading::readDescription(*this, boardNo, channel, description, version, ranges);
}

int HWChecksAITestList::checkHeader(const pugi::xml_node& description, int32_t version)
{
    return self_meas_reading::checkHeader(description, "HardwareCheck", version);
}

int HWChecksAITestList::readBoardSettings(int32_t boardNo, int32_t channel, const pugi::xpath_node_set& settings)
{
    // Settings are appended straight to the list's board settings, so a failure midway relies on
    // the backup in readDescription.
    return self_meas_reading::readSettings(settings, getBoardSettings(boardNo, channel));
}

int HWChecksAITestList::readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                        const pugi::xpath_node_set& checkpoints, const std::vector<Scalar>& ranges)
{
    return self_meas_reading::readCheckpointTests(tests, boardNo, channel, version, checkpoints, ranges);
}

void HWChecksAITestList::readCheckpointSteps(int32_t boardNo, int32_t channel, int32_t version,
                                             const pugi::xml_node& checkpoint, const std::string& rangeText)
{
    // With an empty rangeText setCheckpoint is not called before the test is read.
    self_meas_reading::readCheckpointSteps(tests, boardNo, channel, version, checkpoint, rangeText);
}
