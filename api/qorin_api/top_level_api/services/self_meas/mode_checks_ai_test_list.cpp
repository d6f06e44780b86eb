#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test_list.h"

#include "qorin_api/top_level_api/services/self_meas/description_reading.h"

#include <pugixml.hpp>

int ModeChecksAITestList::readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description,
                                    int32_t version, const std::vector<Scalar>& ranges)
{
    return self_meas_reading::readDescription(*this, boardNo, channel, description, version, ranges);
}

int ModeChecksAITestList::checkHeader(const pugi::xml_node& description, int32_t version)
{
    return self_meas_reading::checkHeader(description, descriptionName.c_str(), version);
}

int ModeChecksAITestList::readBoardSettings(int32_t boardNo, int32_t channel, const pugi::xpath_node_set& settings)
{
    return self_meas_reading::readSettings(settings, getBoardSettings(boardNo, channel));
}

int ModeChecksAITestList::readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                          const pugi::xpath_node_set& checkpoints, const std::vector<Scalar>& ranges)
{
    return self_meas_reading::readCheckpointTests(tests, boardNo, channel, version, checkpoints, ranges);
}

ModeChecksAITestList::hwctestptrvec_t ModeChecksAITestList::findPendingChannelTests(int32_t board, int32_t channel)
{
    hwctestptrvec_t found;
    for (ModeChecksAITestTest& test : tests)
        if (test.state == eTR_Pending && test.boardNo == board && test.channel == channel)
            found.push_back(&test);
    return found;
}
