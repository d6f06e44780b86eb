#pragma once

namespace qorin {

// The board's acquisition register updater, built for one call: writes one register entry
// (209 and 210: frequency output and external trigger 0 and 1).
class IfAcqRegisterUpdate {
public:
    virtual ~IfAcqRegisterUpdate() = default;

    virtual int updateRegisterEntry(int nBoardNo, int entry) = 0;
};

// The installed updater; the parameter updaters' own until something else is installed.
IfAcqRegisterUpdate& acqRegisterUpdate();
// Install (nullptr: the parameter updaters' own) and answer the previous one. Not synchronised
// with running commands: install before calling them.
IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater);

} // namespace qorin
