#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_factory.h"

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_kalo2.h"

namespace qorin {
namespace {

constexpr acq_clk::BackendChoice<IfStartStopAcq> kStartStopChoices[] = {
    {"kalo2", &acq_clk::makeBackend<IfStartStopAcq, StartStopAcqKalo2>},
};

} // namespace

std::shared_ptr<IfStartStopAcq> createStartStopAcq(int boardNo)
{
    const std::string name = acq_clk::baseBoardSelection(boardNo, "AcqCtrl", "StartStop");
    if (auto own = acq_clk::chooseBackend(name, kStartStopChoices, boardNo))
        return own;
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::startStopAcqs, name, boardNo);
}

} // namespace qorin
