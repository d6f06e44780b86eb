#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"

#include <atomic>
#include <memory>
#include <vector>

namespace qn_testing {

// A board's start/stop backend for tests of its callers: answers a scripted state and scripted
// start and stop results, and records the calls.
class FakeStartStopAcq : public qorin::IfStartStopAcq {
public:
    explicit FakeStartStopAcq(int state = 0) : state(state) {}

    int startAcquisition(int board_no) override
    {
        starts.push_back(board_no);
        lastBoard = board_no;
        return startResult;
    }
    int stopAcquisition(int board_no) override
    {
        stops.push_back(board_no);
        lastBoard = board_no;
        return stopResult;
    }
    int getAcqState(int board_no) override
    {
        ++calls;
        lastBoard = board_no;
        return state;
    }

    // Atomic: buffer commands may ask the state from several threads.
    std::atomic<int> state;
    std::atomic<int> calls = 0;
    std::atomic<int> lastBoard = -1;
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
