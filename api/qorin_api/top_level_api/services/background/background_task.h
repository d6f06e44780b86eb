#pragma once

// A board's background task: its record, clearing and ending it, and whether boards still
// have one. The task record is the board's BackgroundTaskRecord; its fields are written only
// under the global API mutex.

#include <vector>

struct BackgroundTaskRecord;

// The board's task record.
BackgroundTaskRecord& backgroundTaskOf(int nBoardNo);
// Clears the task's data callback, processing function and completion callback.
void clearTaskCallbacks(BackgroundTaskRecord& task);
// Takes the board out of the list of further boards of the board that drains it.
void detachFromDrainingBoard(int nBoardNo);
// Ends the board's task with error: clears the data callback and the processing function
// (keeping the error), then calls the error callback once and disarms it. Always 0.
int BackGroundAcquisitionError(int nBoardNo, int error);
// No listed board has a data callback set; an empty list is idle.
bool otherBoardsIdle(const std::vector<int>& vOtherBoards);
