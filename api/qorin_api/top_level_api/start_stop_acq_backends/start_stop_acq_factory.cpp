#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_factory.h"

#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_kalo2.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_tirvo.h"

namespace qorin {
namespace {

constexpr acq_clk::BackendChoice<IfStartStopAcq> kStartStopChoices[] = {
    {"tirvo", &acq_clk::makeBackend<IfStartStopAcq, StartStopAcqTirvo>},
    {"kalo2", &acq_clk::makeBackend<IfStartStopAcq, StartStopAcqKalo2>},
};

} // namespace

std::shared_ptr<IfStartStopAcq> createStartStopAcq(int boardNo)
{
    return acq_clk::chooseBackend(acq_clk::baseBoardSelection(boardNo, "AcqCtrl", "StartStop"), kStartStopChoices,
                                  boardNo);
}

} // namespace qorin
