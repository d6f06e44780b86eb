#pragma once

// The firmware update of a board's FPGA or micro-controller through the text parameter
// interface, and the FPGA flash write protection of command 1033.

#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"

#include <cstdint>
#include <string>

// Not a row: "FWUpdate" (sub-targets "Base", "mcu", "Con") selects and downloads an image.
int SetFirmwareUpdate_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                          const std::string& value);
// Reads the file and writes it with the target's updater, up to three attempts.
int DownloadFirmware(int nBoardNo, FirmwareTarget target, const char* FirmwareFile);

// protect 1 protects the FPGA flash, 0 opens it.
int SetFirmwareWriteProtect(int nBoardNo, int protect);
// isProtected (when given): 1 protected, 0 writable; unchanged on failure.
int GetFirmwareWriteProtect(int nBoardNo, uint8_t* isProtected);
