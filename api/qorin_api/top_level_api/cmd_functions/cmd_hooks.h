#pragma once

#include <vector>

namespace qorin {

// What the buffer commands need of a background measurement: ending a pending background
// acquisition with an error, and driving the averaging and the other boards of a free.
class IfBackgroundHooks {
public:
    virtual ~IfBackgroundHooks() = default;

    virtual void BackGroundAcquisitionError(int nBoardNo, int result) = 0;
    virtual bool backgroundAvgComplete(void* context) = 0;
    virtual bool boardsIdle(const std::vector<int>& boards) = 0;
    virtual int pumpOtherBoards(const std::vector<int>& boards, bool lockHeld) = 0;
};

// The acquisition state of a board as the acquisition settings report it (3: started).
class IfAcqStateQuery {
public:
    virtual ~IfAcqStateQuery() = default;

    virtual int GetAcqState(int nBoardNo) = 0;
};

// The installed hooks; the built-in stand-ins until something else is installed.
IfBackgroundHooks& backgroundHooks();
IfAcqStateQuery& acqStateQuery();
// Install (nullptr: the stand-in) and answer the previous one. Not synchronised with running
// commands: install before calling them.
IfBackgroundHooks* setBackgroundHooks(IfBackgroundHooks* hooks);
IfAcqStateQuery* setAcqStateQuery(IfAcqStateQuery* query);

} // namespace qorin
