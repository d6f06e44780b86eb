#pragma once

#include <cstdint>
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

// The board's acquisition register updater, built for one call: writes one register entry
// (209 and 210: frequency output and external trigger 0 and 1).
class IfAcqRegisterUpdate {
public:
    virtual ~IfAcqRegisterUpdate() = default;

    virtual int updateRegisterEntry(int nBoardNo, int entry) = 0;
};

// The installed hooks; the built-in stand-ins until something else is installed.
IfBackgroundHooks& backgroundHooks();
IfAcqRegisterUpdate& acqRegisterUpdate();
// Install (nullptr: the stand-in) and answer the previous one. Not synchronised with running
// commands: install before calling them.
IfBackgroundHooks* setBackgroundHooks(IfBackgroundHooks* hooks);
IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater);

} // namespace qorin
