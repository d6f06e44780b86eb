/*
 * Clears and ends the background task records held by the boards, which are reached through the
 * board manager. A set data callback is what marks a task as active, and otherBoardsIdle tests
 * nothing else. Ending a task removes that callback and then fires the completion callback,
 * whereas clearing drops both without a call.
 */
#include "qorin_api/top_level_api/services/background/background_task.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <algorithm>
#include <utility>

BackgroundTaskRecord& backgroundTaskOf(int nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackgroundTask();
}

void clearTaskCallbacks(BackgroundTaskRecord& task)
{
    task.setFreeSamplesHandler(nullptr);
    task.finishing = nullptr;
    task.finishingData = nullptr;
    task.completion = nullptr;
    task.completionData = nullptr;
}

// Searches from board 0 up to the first invalid number and changes only the first list that holds
// nBoardNo; without a match nothing changes.
void detachFromDrainingBoard(int nBoardNo)
{
    QorinBoardMgr* manager = QorinBoardMgr::instance();
    for (int other = 0; other < 128 && manager->isValidBoard(other); ++other) {
        BackgroundTaskRecord& task = backgroundTaskOf(other);
        std::vector<int> list = task.otherBoards();
        if (std::find(list.begin(), list.end(), nBoardNo) == list.end())
            continue;
        list.erase(std::remove(list.begin(), list.end(), nBoardNo), list.end());
        task.setOtherBoards(std::move(list));
        return;
    }
}

int BackGroundAcquisitionError(int nBoardNo, int error)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int error = {},", nBoardNo, error);
    BackgroundTaskRecord& task = backgroundTaskOf(nBoardNo);
    // The error is stored only while the task is active, so a later call does not overwrite it,
    // though it still fires a completion that is left.
    if (task.freeSamplesHandler() != nullptr) {
        task.error = error;
        task.setFreeSamplesHandler(nullptr);
        task.finishing = nullptr;
        task.finishingData = nullptr;
    }
    // Disarmed before the call: a callback that ends the run again must not be called twice.
    if (const BackgroundTaskRecord::CompletionCallback completion = task.completion; completion != nullptr) {
        void* const data = task.completionData;
        task.completion = nullptr;
        task.completionData = nullptr;
        completion(data, nBoardNo, error);
    }
    return 0;
}

bool otherBoardsIdle(const std::vector<int>& vOtherBoards)
{
    return std::none_of(vOtherBoards.begin(), vOtherBoards.end(),
                        [](int board) { return backgroundTaskOf(board).freeSamplesHandler() != nullptr; });
}
