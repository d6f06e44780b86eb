#pragma once

// Ending a board's background task, and whether boards still have one. The task record is the
// board's BackgroundTaskRecord; its fields are written only under the global API mutex.

#include <vector>

// Ends the board's task with error: clears the data callback and the processing function
// (keeping the error), then calls the error callback once and disarms it. Always 0.
int BackGroundAcquisitionError(int nBoardNo, int error);
// No listed board has a data callback set; an empty list is idle.
bool otherBoardsIdle(const std::vector<int>& vOtherBoards);
