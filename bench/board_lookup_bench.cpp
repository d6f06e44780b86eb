// Cost of reaching a board by number through the board manager (hundreds of call sites do it
// per API call), from one and from eight threads, against indexing a plain array of board
// pointers in the same run (the floor of any lookup).
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int kBoardsInUse = 16;

QorinBoardMgr& manager()
{
    static QorinBoardMgr* mgr = [] {
        QorinBoardMgr* created = QorinBoardMgr::CreateInstance();
        deviceTable().count = kBoardsInUse;
        return created;
    }();
    return *mgr;
}

// Board numbers in use plus some out of range, as callers send them.
int numberAt(int64_t i)
{
    return static_cast<int>(i % (kBoardsInUse + 4)) - 2;
}

void GetBoard(benchmark::State& state)
{
    QorinBoardMgr& mgr = manager();
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.getBoard(numberAt(i++)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetBoard)->Threads(1)->Threads(8)->UseRealTime();

void PlainArrayIndex(benchmark::State& state)
{
    static std::array<QorinBoard*, QorinBoardMgr::kBoards> boards = [] {
        std::array<QorinBoard*, QorinBoardMgr::kBoards> table {};
        for (int n = 0; n < QorinBoardMgr::kBoards; ++n)
            table[static_cast<size_t>(n)] = manager().getBoardChecked(n);
        return table;
    }();
    static QorinBoard* const empty = manager().getBoard(-1);
    int64_t i = 0;
    for (auto _ : state) {
        const int n = numberAt(i++);
        benchmark::DoNotOptimize(n >= 0 && n < kBoardsInUse ? boards[static_cast<size_t>(n)] : empty);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlainArrayIndex)->Threads(1)->Threads(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
