#pragma once

#include <cstdint>

namespace qorin {

// The firmware flash write protection of a board, through its firmware updater: 0,
// ERR_INTERNAL_ERROR without an updater, ERR_FUNCTION_NOT_VALID_FOR_BOARD when the updater has
// no write protection, else the updater's result.
class IfFirmwareWriteProtect {
public:
    virtual ~IfFirmwareWriteProtect() = default;

    virtual int setFirmwareWriteProtect(int nBoardNo, bool on) = 0;
    // out: 1 protected, 0 not; left as it was for any other state.
    virtual int getFirmwareWriteProtect(int nBoardNo, uint8_t* out) = 0;
};

// The board's acquisition register updater, built for one call: writes one register entry
// (209 and 210: frequency output and external trigger 0 and 1).
class IfAcqRegisterUpdate {
public:
    virtual ~IfAcqRegisterUpdate() = default;

    virtual int updateRegisterEntry(int nBoardNo, int entry) = 0;
};

// The installed hooks; the built-in stand-ins until something else is installed.
IfFirmwareWriteProtect& firmwareWriteProtect();
IfAcqRegisterUpdate& acqRegisterUpdate();
// Install (nullptr: the stand-in) and answer the previous one. Not synchronised with running
// commands: install before calling them.
IfFirmwareWriteProtect* setFirmwareWriteProtectAccess(IfFirmwareWriteProtect* services);
IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater);

} // namespace qorin
