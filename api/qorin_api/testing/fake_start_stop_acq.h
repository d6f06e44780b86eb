#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"

#include <memory>
#include <vector>

namespace qn_testing {

// Stands in for a board's acquisition start/stop backend (the acquisition start and stop
// backends replace it): answers a scripted state and
// scripted start and stop results, and records the calls.
class FakeStartStopAcq : public qorin::IfStartStopAcq {
public:
    explicit FakeStartStopAcq(int state = 0) : state(state) {}

    int getAcqState(int nBoardNo) override
    {
        ++calls;
        lastBoard = nBoardNo;
        return state;
    }

    int startAcquisition(int nBoardNo) override
    {
        starts.push_back(nBoardNo);
        return startResult;
    }
    int stopAcquisition(int nBoardNo) override
    {
        stops.push_back(nBoardNo);
        return stopResult;
    }

    int state;
    int calls = 0;
    int lastBoard = -1;
    int startResult = 0;
    int stopResult = 0;
    std::vector<int> starts;
    std::vector<int> stops;
};

// Gives the board fresh backends whose start/stop backend is the given one (null: none).
inline void installStartStopAcq(QorinBoard& board, std::shared_ptr<qorin::IfStartStopAcq> backend)
{
    BackendFactories factories = defaultBackendFactories();
    factories.startStopAcq = [backend](int) { return backend; };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createAll(board.getBoardNo());
    board.setBackends(backends);
}

} // namespace qn_testing
